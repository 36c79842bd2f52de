// The keys and element actions of monitor mode: F10 switches the number base
// of the shown values, F3 returns to read mode; a double click opens a
// function block's parameter window with live values, or on a call element
// offers the choice between that window and the called program's circuit
// window. While such a parameter window shows the circuit window refuses to
// close. Also read mode's F2, which enters monitor mode.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/blockinfo.h"
#include "circuitfile/circuitimage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>

#include <string>

#include "app/circuit/blocklayout.h"
#include "app/circuit/blockparamwindow.h"
#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/headercontrol.h"
#include "app/shared/toolframe.h"
#include "common/cellcode.h"
#include "ctrllink/qvdll.h"
#include "platform/inifile.h"

namespace {

// The header modes in which the monitor keys act.
bool MonitorHeader(int mode) { return mode == 15 || mode == 16; }

bool IsCallElement(uint16_t code) { return code == circuit::kProgCallEnd || code == circuit::kProgCall; }

std::string Trimmed(std::string s) {
  const size_t first = s.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

// The choice list's own keys and clicks go to the window.
class SubSelectEvents : public QObject {
 public:
  explicit SubSelectEvents(TCircuitForm* w) : QObject(w), w_(w) {}

 protected:
  bool eventFilter(QObject*, QEvent* e) override {
    if (e->type() == QEvent::KeyPress) return w_->SubSelectKeyPress(static_cast<QKeyEvent*>(e));
    return false;
  }

 private:
  TCircuitForm* w_;
};

void HookSubSelect(TCircuitForm* w) {
  if (w->SubSelect->property("monitorHooked").toBool()) return;
  w->SubSelect->setProperty("monitorHooked", true);
  w->SubSelect->installEventFilter(new SubSelectEvents(w));
  QObject::connect(w->SubSelect, &QListWidget::itemClicked, w, [w]() { w->ApplySubSelect(); });
}

}  // namespace

// ---- read mode's F2 -------------------------------------------------------------------

void TCircuitForm::ReadModeMonitorHandOver() {
  bool usable = AdrIniEnable();
  if (!usable) {
    // No code engine yet: make it and ask again.
    SwitchOfPLCIFProcess();
    usable = AdrIniEnable();
  }
  if (usable) MonitorModeMenuClick(nullptr);
}

// ---- monitor keys -----------------------------------------------------------------------

bool TCircuitForm::IgnoreKeyPress(QKeyEvent*) { return false; }

bool TCircuitForm::MonitorKeyDown(QKeyEvent* e) {
  if (!MonitorHeader(headerMode)) return false;
  switch (e->key()) {
    case Qt::Key_F9:
      CrossReferenceSearch();
      return false;
    case Qt::Key_F10:
      ToggleNumberBase(numberBase == 16 ? 10 : 16);
      RedrawMonitorAll();
      HeaderControl->update();
      CircuitGrid->viewport()->update();
      return true;
    case Qt::Key_F3:
      if (!IsMonitoring()) return false;
      ReadModeMenuClick(ReadModeMenu);
      return true;
    default:
      return false;
  }
}

// ---- element actions ------------------------------------------------------------------------

void TCircuitForm::MonitorDblClick() {
  if (CaretColumn() <= 0) return;
  const int row = CursorRow(), column = CursorColumn();
  if (row < 0 || row >= kImageRows || column < 0 || 2 * column + 1 >= kImageRowBytes) return;
  if (!IsCallElement(ReadCellCode(imageRows[row], 2 * column))) {
    OpenMonitorBlockWindow();
    return;
  }
  // The choice over the cursor line, right of the cursor cell.
  HookSubSelect(this);
  const QRect cell = GridCellRect(column + 2, row + 1);
  SubSelect->move(cell.right() + 1, cell.top());
  SubSelect->setCurrentRow(-1);
  SubSelect->adjustSize();
  SubSelect->show();
  SubSelect->raise();
  SubSelect->setFocus();
  QApplication::processEvents();
}

void TCircuitForm::ApplySubSelect() {
  SubSelect->hide();
  switch (SubSelect->currentRow()) {
    case 0: OpenMonitorBlockWindow(); break;
    case 1: OpenCalledProgram(); break;
    default: break;
  }
}

bool TCircuitForm::SubSelectKeyPress(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      ApplySubSelect();
      return true;
    case Qt::Key_Escape:
      SubSelect->hide();
      return true;
    default:
      return false;
  }
}

void TCircuitForm::OpenCalledProgram() {
  const int caret = CaretColumn();
  if (caret <= 0 || !Main) return;
  const int row = CursorRow(), column = CursorColumn();
  if (row < 1 || row >= kImageRows || column < 1) return;
  // The called program's name: six bytes of the row above, from one cell left
  // of the cursor cell.
  const std::string name = Trimmed(std::string(imageRows[row - 1] + 2 * (column - 1), 6));
  const std::string descriptor = programName + "," + name + "," + std::to_string(circuitNo) + "," +
                                 std::to_string(row / 3 + 1) + "," + std::to_string(2 * caret / 8 + 1);
  Main->OpenCircuitWindow(descriptor);
}

void TCircuitForm::OpenMonitorBlockWindow() {
  if (!circuitModel) return;
  ElementContext context{};
  InitElementContext(circuitModel, context, circuitNo, CursorRow(), CaretColumn(), imageRowPointers, numberBase,
                     programName.c_str(), subDisplayDescriptor.c_str());
  NameFixedBlock(CheckTable(), context);
  const std::string label = Trimmed(std::string(context.label, strnlen(context.label, sizeof context.label)));
  // Only the blocks of the list have a parameter window; no other window
  // stands in for the rest.
  if (!HasBlockForm(kdtq::IniFile(SpbIniPath()), label)) return;
  if (FuncParaCheck(context, 1) == 0) return;
  // The outermost window holds the header's page (a window opened from
  // another one finds the header held already).
  const int mode = headerMode;
  if (mode >= 0) heldHeaderMode = mode;
  SetHeaderMode(-1);
  // Read-only until it hides, with live values only while monitoring (read
  // mode shows the stored arguments and needs no drive); the refresh goes on
  // meanwhile.
  ::OpenBlockParameterWindow(this, context, TSBEditForm::kEditMonitor, IsMonitoring(),
                             QPoint(PopupLeft(), PopupTop()));
  // The outermost window gives the page back: the one held, or the page of
  // the mode chosen meanwhile.
  if (mode >= 0) {
    const int page = heldHeaderMode;
    heldHeaderMode = -1;
    SetHeaderMode(page);
  }
}

bool TCircuitForm::MonitorCloseQuery() {
  if (headerMode != -1) return true;
  for (const TSBEditForm* window : findChildren<TSBEditForm*>())
    if (window->isVisible()) return false;
  return true;
}
