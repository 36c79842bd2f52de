// The circuit window's modes: the handler tables, the three mode menu states,
// entering write mode, leaving it (store, then compile), entering monitor mode
// (the drive's program stamp checked first), the close query of write mode,
// and the cursor operations the modes use.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <optional>
#include <string>
#include <vector>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitglobals.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/headercontrol.h"
#include "app/compiler/compilesequence.h"
#include "app/drivelink/drivelink.h"
#include "app/shared/programcommon.h"
#include "app/shared/toolframe.h"
#include "common/linksettings.h"
#include "common/messages.h"
#include "common/programfileset.h"
#include "common/programsettings.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "platform/msgbox.h"

// ---- handler tables -------------------------------------------------------------------
//
// An entry not named here has no handler in that mode: a null entry does
// nothing.

const CircuitModeTable& ReadModeTable() {
  static const CircuitModeTable t = {
      .editKeyPress = nullptr,
      .editKeyDown = &TCircuitForm::ReadKeyDown,
      .activate = &TCircuitForm::FormActivate,
      .pageChange = &TCircuitForm::ScrollBarPageChange,
      .resize = &TCircuitForm::FormResize,
      .topLeftChanged = &TCircuitForm::CircuitGridTopLeftChanged,
      .selectCell = &TCircuitForm::CircuitGridSelectCell,
      .closeQuery = &TCircuitForm::MonitorCloseQuery,
      .dblClick = &TCircuitForm::MonitorDblClick,
      .timerTick = nullptr,
      .editPopup = false,
  };
  return t;
}

// {} leaves a handler as the mode before installed it.
const CircuitModeTable& WriteModeTable() {
  static const CircuitModeTable t = {
      .editKeyPress = &TCircuitForm::WriteKeyPress,
      .editKeyDown = &TCircuitForm::WriteKeyDown,
      .activate = {},
      .pageChange = &TCircuitForm::ScrollBarPageChange,
      .resize = {},
      .topLeftChanged = {},
      .selectCell = {},
      .closeQuery = &TCircuitForm::WriteModeCloseQuery,
      .dblClick = &TCircuitForm::CircuitGridDblClick,
      .timerTick = nullptr,
      .editPopup = true,
  };
  return t;
}

const CircuitModeTable& MonitorModeTable() {
  static const CircuitModeTable t = {
      .editKeyPress = &TCircuitForm::IgnoreKeyPress,
      .editKeyDown = &TCircuitForm::MonitorKeyDown,
      .activate = &TCircuitForm::MonitorActivate,
      .pageChange = &TCircuitForm::MonitorPageChange,
      .resize = &TCircuitForm::RedrawMonitorAll,
      .topLeftChanged = &TCircuitForm::RedrawMonitorAll,
      .selectCell = &TCircuitForm::MonitorSelectCell,
      .closeQuery = &TCircuitForm::MonitorCloseQuery,
      .dblClick = &TCircuitForm::MonitorDblClick,
      .timerTick = &TCircuitForm::MonitorTimerTick,
      .editPopup = {},
  };
  return t;
}

CircuitModeTable CreationTable() {
  CircuitModeTable t = ReadModeTable();
  t.resize.reset();
  t.closeQuery.reset();
  t.dblClick.reset();
  return t;
}

void TCircuitForm::InstallModeHandlers(const CircuitModeTable& t) {
  if (t.editKeyPress) handlers_.editKeyPress = *t.editKeyPress;
  if (t.editKeyDown) handlers_.editKeyDown = *t.editKeyDown;
  if (t.activate) handlers_.activate = *t.activate;
  if (t.pageChange) handlers_.pageChange = *t.pageChange;
  if (t.resize) handlers_.resize = *t.resize;
  if (t.topLeftChanged) handlers_.topLeftChanged = *t.topLeftChanged;
  if (t.selectCell) handlers_.selectCell = *t.selectCell;
  if (t.closeQuery) handlers_.closeQuery = *t.closeQuery;
  if (t.dblClick) handlers_.dblClick = *t.dblClick;
  if (t.timerTick) handlers_.timerTick = *t.timerTick;
  if (t.editPopup) {
    handlers_.editPopup = *t.editPopup;
    CircuitGrid->popupMenu = handlers_.editPopup && Main ? Main->EditPopupMenu() : nullptr;
  }
}

// ---- menu states ----------------------------------------------------------------------

namespace {

struct MenuState {
  bool read, write, monitor, debug, listView;
  int header;
};

}  // namespace

static void ApplyMenuState(TCircuitForm* w, QAction* checkedItem, bool checked, const MenuState& s) {
  checkedItem->setChecked(checked);
  // Each item keeps the state asked for ("ownEnabled"): a hidden item reads
  // as disabled, and the monitor item waits for the monitor view.
  const std::pair<QAction*, bool> items[] = {{w->ReadModeMenu, s.read},
                                             {w->WriteModeMenu, s.write},
                                             {w->MonitorModeMenu, s.monitor},
                                             {w->DebugModeMenu, s.debug},
                                             {w->ListViewMenu, s.listView}};
  for (const auto& [item, on] : items) {
    item->setProperty("ownEnabled", on);
    item->setEnabled(on && (item != w->MonitorModeMenu || TCircuitForm::monitorViewAvailable));
  }
  // While a block's parameter window holds the header, the mode's page
  // waits under it (greyed) until the window is gone.
  if (w->headerMode == -1) {
    w->heldHeaderMode = s.header;
    w->HeaderControl->update();
  } else {
    w->SetHeaderMode(s.header);
  }
  w->CopyModeStates();
  w->WriteModeEnabledActionUpdate();
  if (w->Main) w->Main->UpdateActions();
}

void TCircuitForm::SetReadModeMenus(bool checked) {
  ApplyMenuState(this, ReadModeMenu, checked, {true, true, true, false, true, 0});
  Comment->setEnabled(checked);
}

void TCircuitForm::SetWriteModeMenus(bool checked) {
  ApplyMenuState(this, WriteModeMenu, checked, {true, true, false, false, false, 1});
}

void TCircuitForm::SetMonitorModeMenus(bool checked) {
  ApplyMenuState(this, MonitorModeMenu, checked, {true, false, true, true, false, 15});
}

void TCircuitForm::SetHeaderMode(int mode) {
  headerMode = mode;
  HeaderControl->update();
}

void TCircuitForm::CopyModeStates() {
  modeStates[0] = ReadModeMenu->isChecked();
  modeStates[1] = WriteModeMenu->isChecked();
  modeStates[2] = MonitorModeMenu->isChecked();
  modeStates[3] = DebugModeMenu->isChecked();
}

// The eight edit items are usable exactly in write mode; each keeps its own
// state (the range editing sets Select, Cut, Copy and Paste) under that.
void TCircuitForm::WriteModeEnabledActionUpdate() {
  const bool on = IsWriteMode();
  WriteModeEnabledAction->setEnabled(on);
  for (QAction* a : EditItems()) {
    a->setProperty("writeMode", on);
    a->setEnabled(on && EditItemEnabled(a));
  }
}

// ---- write mode ---------------------------------------------------------------------------

void TCircuitForm::WriteModeMenuClick(QObject* sender) {
  if (!modeStates[0]) return;
  if (sender && ListViewMenu->isChecked()) ListViewMenuClick(sender);
  SetHourglass(true);
  if (circuitModel) ImConvdh(circuitModel, circuitNo, numberBase);
  RepaintVisibleCells();
  Edit->clear();
  Edit->show();
  if (Edit->isVisible()) Edit->setFocus();
  SetCursorRow(CursorRow() / 3 * 3 + 1);
  SetCursorColumn(0);
  CommitCursorCell();
  SetWriteModeMenus(true);
  InstallModeHandlers(WriteModeTable());
  PageChange->setEnabled(false);
  SetHourglass(false);
}

bool TCircuitForm::WriteModeCloseQuery() {
  if (closing) return true;
  closing = true;
  SetHourglass(true);
  bool allow = MonitorCloseQuery();
  if (allow) {
    ReadModeMenuClick(this);
    allow = !modeStates[1];
  }
  closing = false;
  SetHourglass(false);
  return allow;
}

// ---- read mode ----------------------------------------------------------------------------

namespace {

// Holds back the engine's plain notices while it stores a circuit, so that
// the window can tell where a refused circuit went wrong; questions still go
// to the user at once.
class StoreNotices {
 public:
  StoreNotices() : previous_(kdtq::GetMessageBoxHandler()) {
    active_ = this;
    kdtq::SetMessageBoxHandler(&Hold);
  }
  ~StoreNotices() {
    kdtq::SetMessageBoxHandler(previous_);
    active_ = nullptr;
  }
  StoreNotices(const StoreNotices&) = delete;
  StoreNotices& operator=(const StoreNotices&) = delete;

  // Shows what was held as it came.
  void Release() {
    kdtq::SetMessageBoxHandler(previous_);
    for (const Notice& n : held_) kdtq::MessageBox(n.text, n.caption, n.flags);
    held_.clear();
  }
  // Forgets what was held; the caller tells it in its own words.
  void Drop() {
    kdtq::SetMessageBoxHandler(previous_);
    held_.clear();
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const Notice& n : held_) texts.push_back(n.text);
    return texts;
  }

 private:
  struct Notice {
    std::string text, caption;
    unsigned flags;
  };
  static int Hold(const std::string& text, const std::string& caption, unsigned flags) {
    StoreNotices* self = active_;
    if (!self || (flags & 0x0F) != kdtq::kMbOk) {
      kdtq::MessageBoxHandler h = self ? self->previous_ : nullptr;
      kdtq::SetMessageBoxHandler(h);
      const int answer = kdtq::MessageBox(text, caption, flags);
      kdtq::SetMessageBoxHandler(&Hold);
      return answer;
    }
    self->held_.push_back({text, caption, flags});
    return kdtq::kIdOk;
  }

  static inline StoreNotices* active_ = nullptr;
  kdtq::MessageBoxHandler previous_;
  std::vector<Notice> held_;
};

// While write mode is left, the grid draws only the rows the store and the
// change of mode alter: the window's requests for the whole grid wait, and
// the rows that differ from what the grid last drew of them are drawn when
// asked (before a box shows over the grid) and at the end.
class ChangedRowsOnly {
 public:
  explicit ChangedRowsOnly(TCircuitForm* w) : w_(w) { ++w_->wholeGridHeld; }
  ~ChangedRowsOnly() {
    --w_->wholeGridHeld;
    w_->DrawChangedRows();
  }
  ChangedRowsOnly(const ChangedRowsOnly&) = delete;
  ChangedRowsOnly& operator=(const ChangedRowsOnly&) = delete;
  void DrawNow() const { w_->DrawChangedRows(); }

 private:
  TCircuitForm* w_;
};

}  // namespace

std::string TCircuitForm::CellPlaceText(int row, int byteColumn) const {
  return programName + "  " + LookupMsgText("PlacePage") + std::to_string(circuitNo) + " [" + std::to_string(row / 3 + 1) + "][" +
         std::to_string(byteColumn / 8 + 1) + "]";
}

void TCircuitForm::ReportStoreFault(const std::vector<std::string>& texts) {
  std::string located;
  for (const std::string& text : texts) {
    const std::string line = CellPlaceText(storeRow, storeColumn) + " " + text;
    if (Main && Main->MessageList()) Main->MessageList()->appendPlainText(ToQ(line));
    located += (located.empty() ? "" : "\n") + line;
  }
  // The cursor already stands on the cell the message names.
  if (!located.empty())
    kdtq::MessageBox(located, LookupMsgText("AboutMsg1"), kdtq::kMbOk | kdtq::kMbIconError);
}

void TCircuitForm::LeaveMonitorMode() {
  SetTimerInterval(0);
  if (Main) Main->SetStatusPanelText("", 1);
  for (int i = 0; i < 2 && PLCCommCheck() && refreshState == 0; ++i) {
    RefreshCircuitMonitor();
    QThread::msleep(10);
  }
  if (circuitModel) ImConvdh(circuitModel, circuitNo, numberBase);
  SetMonitoringFlag(CircuitGroup(), false);
  if (!AnyMonitoring()) {
    MainStatusSimpleText(QString());
    COMMUNICATION(-1);
  }
}

void TCircuitForm::ReadModeMenuClick(QObject* sender) {
  SetHourglass(true);
  // The list of blocks offered after a placed block is done with once the
  // circuit is stored.
  SPBList->hide();
  const bool wasWrite = modeStates[1];
  std::optional<ChangedRowsOnly> rows;
  if (modeStates[2]) {
    LeaveMonitorMode();
  } else if (modeStates[1]) {
    rows.emplace(this);
    storeRow = CursorRow();
    storeColumn = CaretColumn();
    CommitCursorCell();
    // What the store asks shows over the circuit as the cell left it.
    rows->DrawNow();
    StoreNotices notices;
    // The stored circuit's files reach the disk with the compile's, as one
    // set; alone when the compile writes nothing.
    HeldProgramFiles storeFiles;
    int result = circuitModel ? Scrct(circuitModel, 0, &storeRow, &storeColumn, &circuitNo, &circuitCount)
                              : kScrctNotStored;
    const bool refused = result == kScrctNotStored || result == kScrctOnlyCircuitEmpty;
    // A box about the store shows over the circuit as stored.
    if (!notices.Texts().empty() || circuitCount <= 0) rows->DrawNow();
    if (refused && !notices.Texts().empty()) {
      // One message that names the program, circuit and cell, with the
      // cursor on that cell; a refused circuit is not "no circuit".
      const std::vector<std::string> texts = notices.Texts();
      notices.Drop();
      SetCursorRow(storeRow);
      SetCursorColumn(storeColumn / 2);
      ReportStoreFault(texts);
    } else {
      notices.Release();
      if (circuitCount <= 0) ShowWarningBox("Serr_mes[40]");
    }
    if (circuitCount <= 0) circuitCount = 1;
    if (result == kScrctEmptyDeleted && circuitModel) ImConvdh(circuitModel, circuitNo, numberBase);
    // What was stored belongs to the project now: closing it asks to save.
    if ((result == kScrctStored || result == kScrctEmptyDeleted) && Main) Main->MarkProjectModified(true);
    ScrollBarPage->setRange(1, circuitCount);
    ScrollBarPage->setValue(circuitNo);
    // The rows the store changed are drawn with the compile's lines while its
    // files go to the disk, and not again after it.
    rows->DrawNow();
    bool stored = result == kScrctStored || result == kScrctEmptyDeleted;
    result = Main ? Main->CompileProject(result) : RunCompileSequence(nullptr, nullptr, result);
    if (!storeFiles.Settle()) {
      // Not stored after all: the circuit stays in write mode to be stored again.
      rows->DrawNow();
      ShowErrorBox("Sym_Msg20");
      result = kScrctNotStored;
      stored = false;
    }
    if (CompileKeepsWriteMode(result)) {
      // The cell the store stopped at.
      SetCursorRow(storeRow);
      SetCursorColumn(storeColumn / 2);
      if (!sender) {
        RepaintVisibleCells();
        SetHourglass(false);
        return;
      }
      rows->DrawNow();
      // A stored circuit whose compile was refused keeps what was stored;
      // only a circuit not stored loses its changes.
      if (ShowMsgBox(stored ? "Sym_Msg3Compile" : "Sym_Msg3", "Title", kdtq::kMbYesNo | kdtq::kMbIconQuestion) ==
          kdtq::kIdNo) {
        CircuitGrid->viewport()->update();
        SetHourglass(false);
        return;
      }
    }
  }
  CommitCursorCell();
  SetCursorRow(CursorRow() / 3 * 3 + 1);
  SetCursorColumn(0);
  InstallModeHandlers(ReadModeTable());
  // The menus are those of read mode before the note on the stored project
  // shows (once: the note's box changes none of them).
  SetReadModeMenus(true);
  if (Main && Main->ProjectModified() && wasWrite) {
    if (rows) rows->DrawNow();
    ShowInfoBox("Sym_Msg70");
  }
  // The grid takes the focus before the caret box hides: the hidden box's
  // focus would pass through the window's frame first (its title drawn
  // again for nothing).
  CircuitGrid->setFocus();
  ShowReadCursor();
  PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
  RepaintVisibleCells();
  PageChange->setEnabled(true);
  SetHourglass(false);
}

// ---- monitor mode ---------------------------------------------------------------------------

void TCircuitForm::MonitorModeMenuClick(QObject*) {
  if (MonitorEntryBusy) return;
  MonitorEntryBusy = true;
  SetHourglass(true);
  auto end = [this]() {
    SetHourglass(false);
    MonitorEntryBusy = false;
  };
  if (!IsMonitoring()) {
    // The stamps of the program's function blocks against the drive's.
    // Without the link's code engine there is nothing to compare.
    if (AdrIniEnable() && !FBTimeStampCheck(0, 0, circuitNo) && ShowQuestionBox("MoniMsg3", kdtq::kMbYesNo) == kdtq::kIdNo) return end();

    // The drive's program stamp, over the program's link to the drive. A link
    // someone else holds (the drive monitor, the console) is left alone.
    DriveLinkPort& link = DriveLinkPort::Instance();
    if (link.IsOpen()) {
      ShowWarningBox("MoniComment1");
      return end();
    }
    COMMUNICATION(0);
    DriveLinkToken token = 0;
    if (link.Open(&token) != kLinkOpened) {
      ShowWarningBox("MoniComment1");
      link.Close(token);
      return end();
    }
    int32_t stamp = 0;
    const int read = ReadDriveValue(0x7FFC, 4, &stamp);
    link.Close(token);
    if (read != 0) {
      ShowWarningBox("MoniComment1");
      return end();
    }
    if (stamp != ReadRegInt("MotVer", 0) && ShowQuestionBox("MoniComment3", kdtq::kMbYesNo) == kdtq::kIdNo)
      return end();

    if (COMMUNICATION(1) < 0) {
      ShowWarningBox("MoniComment1");
      return end();
    }
    const LinkSettings settings = ReadLinkSettings();
    linkStatusText = "[" + settings.port + " " + std::to_string(settings.baud) + "bps TimeOut" +
                     std::to_string(settings.timeOutMs) + "ms]";

    InstallModeHandlers(MonitorModeTable());
    SetTimerInterval(MainIniReadInteger("Monitor", "MonitorInterval", 100));
    SetCursorRow(CursorRow() / 3 * 3 + 1);
    SetCursorColumn(0);
    ShowMonitorEditor();
    CopyGridToSnapshot();
    if (handlers_.activate) (this->*handlers_.activate)();
    SetMonitoringFlag(CircuitGroup(), true);
  }
  SetMonitorModeMenus(true);
  end();
}

// ---- cursor -----------------------------------------------------------------------------------

int TCircuitForm::CursorRow() const { return CircuitGrid->Row() - 1; }
int TCircuitForm::CursorColumn() const { return CircuitGrid->Col() - 2; }
int TCircuitForm::CaretColumn() const { return CircuitGrid->Col() - 2 + Edit->cursorPosition() / 2; }

void TCircuitForm::SetCursorRow(int r) {
  const int row = r + 1 >= CircuitGrid->RowCount() ? CircuitGrid->RowCount() - 1 : r + 1;
  CircuitGrid->SetRow(row);
}

void TCircuitForm::SetCursorColumn(int c) {
  const int col = c < 0 || c + 2 >= CircuitGrid->ColCount() - 1 ? 2 : c + 2;
  CircuitGrid->SetCol(col);
}

void TCircuitForm::CommitCursorCell() {
  const int r = CursorRow(), c = CursorColumn();
  if (CircuitGrid->Row() >= CircuitGrid->RowCount() - 1) {
    PlaceSymbolAtCursor(r - 1, c, 0);
    PlaceSymbolAtCursor(r, c, 0);
  } else {
    PlaceSymbolAtCursor(r + 1, c, 0);
    PlaceSymbolAtCursor(r, c, 0);
  }
}
