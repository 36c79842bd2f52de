// The circuit window's life: its components as the form defines them, creation,
// the first show, and closing.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/circuitengine.h"

#include "app/circuit/circuitform.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStatusBar>
#include <QStyle>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QVBoxLayout>
#include <QMainWindow>

#include <algorithm>
#include <cstring>

#include "app/circuit/circuitglobals.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittexts.h"
#include "app/circuit/headercontrol.h"
#include "app/circuit/onlinethread.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/shared/toolframe.h"
#include "app/shared/commandstate.h"
#include "app/shared/componentnames.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/programsettings.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"
#include "platform/inifile.h"
#include "platform/paths.h"

// Builds the circuit window, prepares its buffers, painter and menus, shows it for the first time
// and takes it down again. Construction makes the widgets before the settings and captions are
// applied to them; the first show then places the window and enters read or write mode. Grid, page
// bar, timer, resize and close events pass through handlers_, a table of member functions that
// belongs to the current mode, so the connections stay while the mode changes. Closing stops the
// timer and the refresh thread before it frees the buffers, and workText being null marks a window
// already closed.
bool TCircuitForm::monitorViewAvailable = true;

namespace {

// The text starts out as the object name; items that CaptionComponents does not list keep it. The
// shortcut and the menu may be null.
QAction* NewItem(QObject* owner, QMenu* menu, const char* name, const char* shortcut = nullptr) {
  auto* a = new QAction(owner);
  a->setObjectName(name);
  a->setText(name);
  if (shortcut) a->setShortcut(QKeySequence(shortcut));
  if (menu) menu->addAction(a);
  return a;
}

// The menu's own action gets a name too, so the menu "File" has the action "FileMenuItem".
QMenu* NewMenu(QWidget* owner, const char* name) {
  auto* m = new QMenu(name, owner);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "MenuItem");
  return m;
}

// A key and a header mode in a line item's Tag: key in bits 24-31, mode in 16-23.
int LineItemTag(int key, int mode) { return static_cast<int>((static_cast<unsigned>(key) << 24) | (mode << 16)); }

}  // namespace

// FormCreate sets fonts, captions and handlers on the widgets, so BuildComponents has to run
// before it.
TCircuitForm::TCircuitForm(ToolFrame* main, QWidget* parent) : QWidget(parent), Main(main) {
  setObjectName("CircuitForm");
  setAttribute(Qt::WA_DeleteOnClose, false);  // the MDI sub-window frees the window
  BuildComponents();
  FormCreate();
}

TCircuitForm::~TCircuitForm() {
  // A window the main window destroys without closing it first frees only what
  // it owns here; the main window is no longer there to be told.
  // Its end handler and the step it may be handing over both need the GUI
  // thread: wait while handling events, never by blocking on the worker.
  if (refreshRunning) StopRefreshThread();
  // After a normal close FormClose has already made this call; for a window destroyed without
  // closing this is the one that frees the model.
  CircuitProcessingDelete(&circuitModel);
}

// Null when the window does not stand in an MDI sub-window; callers then work on the window
// itself.
QMdiSubWindow* TCircuitForm::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

// Closing the sub-window takes the frame away together with its content; closing only this widget
// would address the content alone.
void TCircuitForm::CloseWindow() {
  if (QMdiSubWindow* sub = SubWindow())
    sub->close();
  else
    close();
}

// An item is usable only when its own state and write mode both allow it. The own state is kept
// apart in "ownEnabled": Select switched on in read mode stays grey, yet EditItemEnabled already
// answers true for it.
void TCircuitForm::SetEditItemEnabled(QAction* item, bool on) {
  if (!item) return;
  item->setProperty("ownEnabled", on);
  const bool write = item->property("writeMode").toBool();
  item->setEnabled(on && write);
}

// Answers the item's own state, not what the menu shows, and false for null. The palette clicks
// read the range selection's state from it.
bool TCircuitForm::EditItemEnabled(const QAction* item) { return item && item->property("ownEnabled").toBool(); }

// ---- components ----------------------------------------------------------------------

void TCircuitForm::BuildComponents() {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  outer->setSpacing(0);

  HeaderControl = new CircuitHeaderControl(this);
  HeaderControl->setObjectName("HeaderControl");
  outer->addWidget(HeaderControl);

  auto* body = new QWidget(this);
  auto* row = new QHBoxLayout(body);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  outer->addWidget(body, 1);

  CircuitGrid = new CircuitDrawGrid(kGridCols, kGridRows, body);
  CircuitGrid->setObjectName("CircuitGrid");
  row->addWidget(CircuitGrid, 1);

  // As a child of the viewport the entry box lies over the cells, takes its position in the
  // viewport's coordinates and is clipped at the grid's edge. The combo boxes and the selection
  // list below are placed the same way.
  Edit = new CircuitEntryBox(CircuitGrid->viewport());
  Edit->setObjectName("Edit");
  Edit->hide();
  Edit->installEventFilter(this);
  // Key releases of the grid (its presses come through keyDown).
  CircuitGrid->installEventFilter(this);
  Edit->commitText = [this](const std::string& text) { CommitInputText(text); };

  PanelPage = new QFrame(body);
  PanelPage->setObjectName("PanelPage");
  auto* pageLayout = new QVBoxLayout(PanelPage);
  pageLayout->setContentsMargins(2, 2, 2, 2);
  // A fresh bar stands at 0, so the first circuit's position is a change.
  ScrollBarPage = new QScrollBar(Qt::Vertical, PanelPage);
  ScrollBarPage->setObjectName("ScrollBarPage");
  ScrollBarPage->setRange(0, 0);
  ScrollBarPage->setToolTip("Circuit No");
  ScrollBarPage->installEventFilter(this);
  pageLayout->addWidget(ScrollBarPage);
  row->addWidget(PanelPage);

  ListPanel = new QFrame(body);
  ListPanel->setObjectName("ListPanel");
  ListPanel->hide();
  auto* listLayout = new QVBoxLayout(ListPanel);
  ListScrollBar = new QScrollBar(Qt::Vertical, ListPanel);
  ListScrollBar->setObjectName("ListScrollBar");
  listLayout->addWidget(ListScrollBar);
  row->addWidget(ListPanel);
  ListPopupMenu = NewMenu(this, "ListPopupMenu");
  // CaptionComponents gives these items their texts by position, so this order must match its list
  // of keys.
  for (const char* n : {"ListMove", "ListCopy", "ListDelete", "ListDivision"}) NewItem(this, ListPopupMenu, n);

  Splitter1 = new QSplitter(body);
  Splitter1->setObjectName("Splitter1");
  Splitter1->hide();
  Bevel1 = new QFrame(body);
  Bevel1->setObjectName("Bevel1");
  Bevel1->hide();
  ComboBox1 = new QComboBox(CircuitGrid->viewport());
  ComboBox1->setObjectName("ComboBox1");
  ComboBox1->hide();
  ComboBox2 = new QComboBox(CircuitGrid->viewport());
  ComboBox2->setObjectName("ComboBox2");
  ComboBox2->hide();
  SubSelect = new QListWidget(CircuitGrid->viewport());
  SubSelect->setObjectName("SubSelect");
  // Both rows must exist by the time CaptionComponents runs, since it sets the texts of items 0
  // and 1 without checking for them.
  SubSelect->addItems({"Parametor", "Circuit"});
  SubSelect->hide();
  SPBList = new QComboBox(CircuitGrid->viewport());
  SPBList->setObjectName("SPBList");
  SPBList->hide();

  Timer1 = new QTimer(this);
  Timer1->setObjectName("Timer1");
  connect(Timer1, &QTimer::timeout, this, [this]() { TimerTick(); });

  BuildMenus();

  // Grid and page bar events go to the handlers of the mode.
  CircuitGrid->selectCell = [this](int c, int r, bool& can) {
    // The table is looked up at the time of the event, so a change of mode needs no new
    // connection. An empty entry means that the mode ignores the event.
    if (handlers_.selectCell) (this->*handlers_.selectCell)(c, r, can);
  };
  CircuitGrid->topLeftChanged = [this]() {
    if (handlers_.topLeftChanged) (this->*handlers_.topLeftChanged)();
  };
  CircuitGrid->keyDown = [this](QKeyEvent* e) { return CircuitGridKeyDown(e); };
  CircuitGrid->dblClick = [this]() {
    if (handlers_.dblClick) (this->*handlers_.dblClick)();
  };
  connect(ScrollBarPage, &QScrollBar::valueChanged, this, [this](int) {
    if (handlers_.pageChange) (this->*handlers_.pageChange)();
  });
  // Qt sends actionTriggered when the slider position has moved but the value has not yet
  // followed, so sliderPosition gives the place the bar is going to.
  connect(ScrollBarPage, &QScrollBar::actionTriggered, this,
          [this](int) { ScrollBarPageScroll(ScrollBarPage->sliderPosition()); });
  ConnectGridView();

  // The window's activation among the MDI children. While the main window is
  // inactive the area names no child; the current one stays active for us.
  if (Main)
    connect(Main->MdiArea(), &QMdiArea::subWindowActivated, this, [this](QMdiSubWindow* w) {
      // Nothing while the main window is being destroyed around its children.
      if (!w || TheFrame() != Main) return;
      // The activate handler runs only on the change from inactive to active. When the main window
      // loses and regains the focus with the same child in front, activeChild_ is still true and
      // nothing runs.
      const bool mine = w == SubWindow();
      if (mine && !activeChild_) {
        activeChild_ = true;
        if (handlers_.activate) (this->*handlers_.activate)();
      } else if (!mine) {
        activeChild_ = false;
      }
    });
}

// Makes the menus and their fixed properties only. The edit, find and tool bar items are connected
// in InitialiseWindow, the mode items here.
void TCircuitForm::BuildMenus() {
  File = NewMenu(this, "File");
  ReadModeMenu = NewItem(this, File, "ReadModeMenu", "Ctrl+R");
  WriteModeMenu = NewItem(this, File, "WriteModeMenu", "Ctrl+E");
  MonitorModeMenu = NewItem(this, File, "MonitorModeMenu", "Ctrl+M");
  DebugModeMenu = NewItem(this, File, "DebugModeMenu", "Ctrl+D");
  ListViewMenu = NewItem(this, File, "ListViewMenu");
  File->addSeparator();
  EndMenu = NewItem(this, File, "EndMenu");
  // The exclusive group keeps one mode item checked at a time, but by itself it would follow the
  // click even where the mode did not change.
  ModeGroup = new QActionGroup(this);
  ModeGroup->setExclusive(true);
  for (QAction* a : {ReadModeMenu, WriteModeMenu, MonitorModeMenu, DebugModeMenu}) {
    a->setCheckable(true);
    ModeGroup->addAction(a);
  }
  ReadModeMenu->setChecked(true);
  DebugModeMenu->setEnabled(false);
  DebugModeMenu->setVisible(false);
  ListViewMenu->setEnabled(false);
  ListViewMenu->setVisible(false);
  MonitorModeMenu->setEnabled(false);
  connect(ReadModeMenu, &QAction::triggered, this, [this]() { ReadModeMenuClick(ReadModeMenu); });
  connect(WriteModeMenu, &QAction::triggered, this, [this]() { WriteModeMenuClick(WriteModeMenu); });
  connect(MonitorModeMenu, &QAction::triggered, this, [this]() { MonitorModeMenuClick(MonitorModeMenu); });
  connect(DebugModeMenu, &QAction::triggered, this, [this]() { DebugModeMenuClick(DebugModeMenu); });
  connect(ListViewMenu, &QAction::triggered, this, [this]() { ListViewMenuClick(ListViewMenu); });
  connect(EndMenu, &QAction::triggered, this, [this]() { EndMenuClick(EndMenu); });
  // A radio item re-checked by its own click must show the mode the window is in.
  for (QAction* a : {ReadModeMenu, WriteModeMenu, MonitorModeMenu})
    connect(a, &QAction::triggered, this, [this]() {
      // Qt calls slots in the order of their connection, so this one runs after the click handler
      // and modeStates holds the outcome. If the window stayed in read mode after a click on the
      // write item, the mark goes back to the read item.
      ReadModeMenu->setChecked(modeStates[0]);
      WriteModeMenu->setChecked(modeStates[1]);
      MonitorModeMenu->setChecked(modeStates[2]);
    });

  CircuitEdit = NewMenu(this, "CircuitEdit");
  SelectM = NewItem(this, CircuitEdit, "SelectM");
  CutM = NewItem(this, CircuitEdit, "CutM", "Ctrl+X");
  CopyM = NewItem(this, CircuitEdit, "CopyM", "Ctrl+C");
  PasteM = NewItem(this, CircuitEdit, "PasteM", "Ctrl+V");
  CancelM = NewItem(this, CircuitEdit, "CancelM");
  CircuitEdit->addSeparator();
  LineInsert = NewItem(this, CircuitEdit, "LineInsert");
  LineClear = NewItem(this, CircuitEdit, "LineClear");
  LineDelete = NewItem(this, CircuitEdit, "LineDelete");
  CircuitEdit->addSeparator();
  Find = NewItem(this, CircuitEdit, "Find");
  Replace = NewItem(this, CircuitEdit, "Replace");
  Comment = NewItem(this, CircuitEdit, "Comment");
  // The comment list of a relay area: offered in read mode.
  Comment->setEnabled(false);
  WriteModeEnabledAction = new QAction(this);
  WriteModeEnabledAction->setObjectName("WriteModeEnabledAction");
  WriteModeEnabledAction->setEnabled(false);
  // Each item starts with its own state on but write mode off, so it shows disabled until its
  // "writeMode" property is set and SetEditItemEnabled is called again.
  for (QAction* a : EditItems()) {
    a->setProperty("writeMode", false);
    SetEditItemEnabled(a, true);
  }

  View = NewMenu(this, "View");
  PageChange = NewItem(this, View, "PageChange");
  Magnification = NewMenu(this, "Magnification");
  View->addMenu(Magnification);
  // Runs parallel to kSizeTags: entry i names the item, while the number from kSizeTags becomes
  // its text and its Tag. A size added or moved must change both lists alike.
  static const char* const kSizeNames[12] = {"SP5",  "SP17", "SP25", "SP40",  "SP50",  "SP70",
                                             "SP75", "SP80", "SP90", "SP100", "SP110", "SP120"};
  for (int i = 0; i < 12; ++i) {
    QAction* a = NewItem(this, Magnification, kSizeNames[i]);
    a->setText(QString::number(kSizeTags[i]));
    a->setCheckable(true);
    SetTag(a, kSizeTags[i]);
    SizeItems[i] = a;
  }
  CrossReferenceMenu = NewItem(this, View, "CrossReferenceMenu");
  GlobalCross = NewItem(this, View, "GlobalCross");
  ToolBar = NewMenu(this, "ToolBar");
  ToolBar->menuAction()->setVisible(false);
  View->addMenu(ToolBar);
  for (const char* n : {"ViewToolBarMain", "ViewToolBarCommon", "ViewToolBarTrend"}) NewItem(this, ToolBar, n);
  // The index becomes the item's Tag, with which InitialiseWindow and ToolBarToggleClick pick a
  // bar from their own arrays; all three lists must keep the same order.
  const char* const kToolBarItems[4] = {"ViewToolBarLadder", "ViewToolBarCalculation", "ViewToolBarFunction",
                                        "ViewToolBarFunction2"};
  for (int i = 0; i < 4; ++i) {
    toolBarItems[i] = NewItem(this, ToolBar, kToolBarItems[i]);
    toolBarItems[i]->setCheckable(true);
    SetTag(toolBarItems[i], i);
  }
  RlyRegList = NewMenu(this, "RlyRegList");
  View->addMenu(RlyRegList);
  CirRly = NewItem(this, RlyRegList, "CirRly");
  CirReg = NewItem(this, RlyRegList, "CirReg");
  CirP_Reg = NewItem(this, RlyRegList, "CirP_Reg");
}

// ---- creation -------------------------------------------------------------------------

void TCircuitForm::FormCreate() {
  // Sets up what needs the finished widgets. The font comes first because the painter is made from
  // the grid's font.
  circuitModel = nullptr;
  circuitFontName = MainIniReadString("Setting", IsNonJapaneseSystem() ? "EFont" : "JFont", "");
  if (!circuitFontName.empty()) {
    QFont f = CircuitGrid->font();
    f.setFamily(ToQ(circuitFontName));
    CircuitGrid->setFont(f);
    HeaderControl->setFont(f);
  }
  {
    // The painter takes the grid's font as the canvas gives it.
    QImage scratch(1, 1, QImage::Format_RGB32);
    QPainter canvas(&scratch);
    canvas.setFont(CircuitGrid->font());
    // The painter has to exist before InitialiseWindow, which takes the background colour of the
    // grid and of the snapshot from it.
    painter = std::make_unique<SYMBOL>(&canvas);
  }
  InstallModeHandlers(CreationTable());
  InitialiseWindow();
  programSize = 0;
  closing = false;
  // The file is looked up without regard to upper and lower case. When it is missing a message is
  // shown and creation goes on, with codeIni made for that path all the same.
  const std::string code = kdtq::path::FindCaseInsensitive(IniDirPath() + "CCODE.INI");
  if (!kdtq::path::FileExists(code)) ShowPlainMessage("CCODE.ini nothing.");
  codeIni = std::make_unique<kdtq::IniFile>(code);
  // Pairs the window's own File, Edit and View menus with those of the main window.
  if (Main)
    Main->SetChildMenusOf(this, {{File, Main->Menu(FrameMenu::File)},
                                 {CircuitEdit, Main->Menu(FrameMenu::Edit)},
                                 {View, Main->Menu(FrameMenu::View)}});
}

// Allocates the working buffers, then reads the saved size, captions the items and connects the
// commands. FormClose frees the buffers made here.
void TCircuitForm::InitialiseWindow() {
  workText = std::make_unique<char[]>(kWorkTextBytes);
  std::memset(workText.get(), 0, kWorkTextBytes);
  // Each row is filled with blanks and ends in a zero byte, so it can be read as a C string. The
  // palette clicks write into the image through imageRowPointers, which must therefore point at
  // these rows.
  for (int r = 0; r < kImageRows; ++r) {
    std::memset(imageRows[r], ' ', kImageRowBytes - 1);
    imageRows[r][kImageRowBytes - 1] = 0;
    imageRowPointers[r] = imageRows[r];
  }
  // make_unique fills these arrays with zeros; only the monitor addresses need another starting
  // value.
  stateRows = std::make_unique<int32_t[]>(kImageRows * kStateRowEntries);
  monitorItems = std::make_unique<MonitorItemRecord[]>(kMonitorItemCount);
  monitorAddresses = std::make_unique<int32_t[]>(kMonitorSlots);
  std::fill_n(monitorAddresses.get(), kMonitorSlots, -1);  // no operands listed yet
  monitorSlotFlags = std::make_unique<uint8_t[]>(kMonitorSlots);
  numberBase = 10;

  SetGridBackground();

  // A saved size outside the ladder's range would give a cell of no size or one
  // larger than the snapshot holds: the standard size then.
  savedSizeTag = UserIniReadInt("Magnification", 20);
  if (savedSizeTag < 1 || savedSizeTag > 24) savedSizeTag = 20;
  for (QAction* a : SizeItems) connect(a, &QAction::triggered, this, [this, a]() { MagnificationClick(a); });
  MagnificationClick(nullptr);

  FillFunctionKeyLabels();

  // A new QImage holds undefined pixels, so it is filled at once, in the background colour that
  // the grid has too.
  snapshotBitmap = std::make_unique<QImage>(kSnapshotSide, kSnapshotSide, QImage::Format_RGB32);
  snapshotBitmap->fill(ColorFromValue(painter->BackColor));

  CaptionComponents();

  for (QAction* a : {SelectM, CutM, CopyM, PasteM, CancelM, LineInsert, LineClear, LineDelete})
    connect(a, &QAction::triggered, this, [this, a]() { RunEditCommand(a); });
  // The state with no range selected: Select is on, while Cut, Copy and Paste are off. The palette
  // clicks ask for Select on and Cut and Copy off before they place an element.
  SetEditItemEnabled(SelectM, true);
  for (QAction* a : {CutM, CopyM, PasteM}) SetEditItemEnabled(a, false);
  // The Tag packs the function key and the header mode under which the command runs: key 117 (F6)
  // with mode 13 gives 0x750D0000. Clear and Delete use 118 and 119, the next two keys, in the
  // same mode.
  SetTag(LineInsert, LineItemTag(117, 13));
  SetTag(LineClear, LineItemTag(118, 13));
  SetTag(LineDelete, LineItemTag(119, 13));
  connect(Find, &QAction::triggered, this, [this]() { FindClick(); });
  connect(Replace, &QAction::triggered, this, [this]() { ReplaceClick(); });
  connect(Comment, &QAction::triggered, this, [this]() { CommentClick(); });
  connect(CrossReferenceMenu, &QAction::triggered, this, [this]() { CrossReferenceSearch(); });
  if (Main) {
    connect(GlobalCross, &QAction::triggered, this, [this]() { Main->CrossReferenceAll(); });
    // The item starts disabled when the cross reference window is already open.
    GlobalCross->setEnabled(!seam::IsOpen(seam::kCrossReference));
  }
  for (QAction* a : toolBarItems) {
    connect(a, &QAction::triggered, this, [this, a]() { ToolBarToggleClick(a); });
    if (Main) {
      QToolBar* bars[4] = {Main->Bar(ui::ToolBarLadder), Main->Bar(ui::ToolBarCalculation), Main->Bar(ui::ToolBarFunction),
                           Main->Bar(ui::ToolBarFunction2)};
      // isHidden tells whether the bar itself was hidden; isVisible would also be false while the
      // main window is not on the screen.
      a->setChecked(!bars[TagOf(a)]->isHidden());
    }
  }

  CopyTextCut(monitorMessage, sizeof monitorMessage, GetMsgPtr("MoniMsg1"));
  // The keys run from MoniStatus0 to MoniStatus15, twelve characters at the longest, so the buffer
  // of 20 holds them. The texts are cut to the size of their fixed arrays.
  for (int i = 0; i < 16; ++i) {
    char key[20];
    std::snprintf(key, sizeof key, "MoniStatus%d", i);
    CopyTextCut(monitorStatusTexts[i], sizeof monitorStatusTexts[i], GetMsgPtr(key));
  }
  circuitNoLabel = GetMsgPtr("CircuitNo");
  circuitCountLabel = GetMsgPtr("MaxCircuitNumber");

  ScrollBarPage->setFixedWidth(10);
  PanelPage->setFixedWidth(16);
  refreshState = -1;
}

// Replaces the placeholder names with the texts of the message table. A menu is captioned through
// its menuAction, which lets menus and plain items share one table.
void TCircuitForm::CaptionComponents() {
  struct Caption {
    QObject* item;
    const char* key;
  };
  const Caption captions[] = {
      {File->menuAction(), "File"},
      {ReadModeMenu, "ReadMode"},
      {WriteModeMenu, "WriteMode"},
      {MonitorModeMenu, "MonitorMode"},
      {DebugModeMenu, "DebugMode"},
      {EndMenu, "CircuitEnd"},
      {CircuitEdit->menuAction(), "CircuitEdit"},
      {Find, "Find"},
      {Replace, "Replace"},
      {Comment, "Comment"},
      {View->menuAction(), "View"},
      {PageChange, "PageChange"},
      {Magnification->menuAction(), "Magnification"},
      {RlyRegList->menuAction(), "RlyRegList"},
      {CirReg, "CirReg"},
      {CirRly, "CirRly"},
      {CirP_Reg, "CirP_Reg"},
      {CrossReferenceMenu, "CrossReference"},
      {SelectM, "pfdtbl[202]"},
      {CutM, "pfdtbl[203]"},
      {CopyM, "pfdtbl[204]"},
      {PasteM, "pfdtbl[205]"},
      {CancelM, "pfdtbl[206]"},
      {LineInsert, "LineInsert"},
      {LineClear, "LineClear"},
      {LineDelete, "LineDelete"},
      {GlobalCross, "GlobalCross"},
      {toolBarItems[0], "ViewToolBarLadder"},
      {toolBarItems[1], "ViewToolBarCalculation"},
      {toolBarItems[2], "ViewToolBarFunction"},
      {toolBarItems[3], "ViewToolBarFunction2"},
  };
  for (const Caption& c : captions)
    if (auto* a = qobject_cast<QAction*>(c.item)) a->setText(MsgQ(c.key));
  // The ampersand makes L the item's access key in the menu.
  ListViewMenu->setText(MsgQ("pfdtbl[5]") + "(&L)");
  const char* const kListKeys[4] = {"ListMove", "ListCopy", "ListDelete", "ListDivision"};
  const QList<QAction*> listItems = ListPopupMenu->actions();
  // Matched by position with the items made in BuildComponents; the second condition stops at the
  // shorter of the two lists.
  for (int i = 0; i < 4 && i < listItems.size(); ++i) listItems[i]->setText(MsgQ(kListKeys[i]));
  SubSelect->item(0)->setText(MsgQ("SubPrm1"));
  SubSelect->item(1)->setText(MsgQ("SubPrm2"));
}

// The grid takes the painter's background colour.
void TCircuitForm::SetGridBackground() {
  // The colour goes into both Base and Window, so the viewport is filled with it whichever of the
  // two roles it uses as its background.
  QPalette pal = CircuitGrid->viewport()->palette();
  const QColor back = ColorFromValue(painter->BackColor);
  pal.setColor(QPalette::Base, back);
  pal.setColor(QPalette::Window, back);
  CircuitGrid->viewport()->setPalette(pal);
  CircuitGrid->viewport()->setAutoFillBackground(true);
}

// Takes over colours changed in the user's settings while the window is open. After FormClose the
// painter is gone and nothing happens.
void TCircuitForm::ApplyColorSettings() {
  if (!painter) return;
  const int font = UserIniReadInt("FontColor", 0);
  const int back = UserIniReadInt("BackColor", 0xFFFFFF);
  const int lines = UserIniReadInt("CurcuitColor", 65280);
  // With unchanged colours the window is neither repainted nor brought to the front.
  if (font == painter->FontColor && back == painter->BackColor && lines == painter->CurcuitColor) return;
  // The painter gets the new colours first, because SetGridBackground reads the background from
  // it.
  painter->FontColor = font;
  painter->BackColor = back;
  painter->CurcuitColor = lines;
  if (snapshotBitmap) snapshotBitmap->fill(ColorFromValue(back));
  SetGridBackground();
  RepaintVisibleCells();
  QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
  frame->show();
  frame->raise();
}

// ---- showing --------------------------------------------------------------------------

void TCircuitForm::showEvent(QShowEvent* e) {
  // Qt sends a show event each time the window reappears. Only the first may run FormShow, which
  // would otherwise place the window again and put it back into its starting mode.
  QWidget::showEvent(e);
  if (shownOnce_) return;
  shownOnce_ = true;
  FormShow();
}

// Runs once, at the first show. The cell size is applied before the frame is placed, since the
// default and smallest frame sizes are counted in cells.
void TCircuitForm::FormShow() {
  SetReadModeMenus(true);
  ApplySizeTag(sizeTag);
  if (Main) {
    QWidget* frame = SubWindow() ? static_cast<QWidget*>(SubWindow()) : this;
    // Windows are stepped down by 20 pixels for each one in the area: with three in the list the
    // top is 60.
    int top = 20 * static_cast<int>(Main->MdiArea()->subWindowList().size());
    int left = 0;
    const int size = std::max(sizeTag, 1);
    // Without a saved size the main window's size, less a margin, is rounded down to whole cells:
    // a height of 800 with cells of 20 gives 690 / 20 * 20 = 680. The same rule serves the width.
    const int height = UserIniReadInt("CircuitFormHeight", (Main->FrameMainWindow()->height() - 110) / size * size);
    const int width = UserIniReadInt("CircuitFormWidth", (Main->FrameMainWindow()->width() - 20) / size * size);
    Main->PlaceChild(frame, top, left, width, height, MinimumFrameSize());
  }
  // The value 2 means a header at the bottom, the form in which FormClose stores it; any other
  // value puts it at the top.
  PlaceHeader(UserIniReadInt("HeaderControl->Align", 1) == 2);
  if (Main) {
    // The wiring has to come before the disconnect below. Otherwise a click on one of the four
    // items would reach the main window as well as ToolBarToggleClick, and the bar would be
    // toggled by both.
    Main->WireToolBarMenu(ToolBar, true);
    // The four editor tool bar items toggle through the window's own handler.
    for (QAction* a : toolBarItems) QObject::disconnect(a, &QAction::triggered, Main->FrameMainWindow(), nullptr);
  }
  headerMode = 0;
  // Read mode is entered first; an answer of -1 from OpenCircuitContext then moves the window on
  // to write mode.
  ReadModeMenuClick(nullptr);
  if (OpenCircuitContext() == -1) WriteModeMenuClick(nullptr);
  // Row 0 is the grid's heading and cannot be selected, so the cursor starts in row 1.
  SetCursorRow(1);
  SetCursorColumn(0);
  if (Main) Main->AddWindowMenuEntry(this, &windowMenuSlot);
  SetMonitoringFlag(CircuitGroup(), false);
  if (Main) Main->UpdateActions();
}

// The title bar, the function-key header, the column numbers and three ladder
// lines (three rows each) above the grid's scroll bar; twelve cells beside the
// row numbers and the page bar.
QSize TCircuitForm::MinimumFrameSize() const {
  constexpr int kLines = 3, kCells = 12;
  const QWidget* frame = SubWindow() ? static_cast<const QWidget*>(SubWindow()) : this;
  const QStyle* style = frame->style();
  const int border = style->pixelMetric(QStyle::PM_MdiSubWindowFrameWidth, nullptr, frame);
  const int title = style->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, frame);
  const int bar = style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, CircuitGrid);
  const int cell = std::max(sizeTag, 1);
  // Three lines of three rows are nine rows: with cells of 20 pixels they add 180 to the fixed
  // row, the header, the scroll bar and the frame.
  const int height = title + border + HeaderControl->height() + 2 * CircuitGrid->frameWidth() + bar +
                     (CircuitDrawGrid::kFixedRows + 3 * kLines) * cell;
  const int width = 2 * border + 2 * CircuitGrid->frameWidth() + bar + PanelPage->width() +
                    (CircuitDrawGrid::kFixedCols + kCells) * cell;
  return QSize(width, height);
}

// The program is identified by the name in brackets in the window title, so the title built by
// ShowCircuitCaption is more than decoration: a change to its form must leave the name where
// TextInBrackets finds it. Without a main window the answer is -1.
int TCircuitForm::CircuitGroup() {
  if (!Main) return -1;
  return Main->ProgramTask(TextInBrackets(FromQ(windowTitle())));
}

void TCircuitForm::MainStatusSimpleText(const QString& text) {
  if (!Main) return;
  if (text.isEmpty())
    Main->FrameMainWindow()->statusBar()->clearMessage();
  else
    Main->FrameMainWindow()->statusBar()->showMessage(text);
}

// ---- closing ----------------------------------------------------------------------------

void TCircuitForm::closeEvent(QCloseEvent* e) {
  // The mode may refuse the close; this is asked before FormClose, because after that the buffers
  // are gone and the window could not go on. A mode without this handler closes at once.
  if (handlers_.closeQuery && !(this->*handlers_.closeQuery)()) {
    e->ignore();
    return;
  }
  FormClose();
  e->accept();
}

// Saves the window's settings and releases what InitialiseWindow and FormCreate made. workText
// goes first, so a second call returns at once and handlers that test it, such as FormActivate,
// skip their work.
void TCircuitForm::FormClose() {
  if (!workText) return;
  workText.reset();
  // The window's own flag is cleared before AnyMonitoring is asked; otherwise it would count
  // itself, and the last monitoring window would not reach COMMUNICATION(-1).
  SetMonitoringFlag(CircuitGroup(), false);
  if (!AnyMonitoring()) {
    MainStatusSimpleText(QString());
    COMMUNICATION(-1);
  }
  SetHourglass(true);
  if (QMdiSubWindow* sub = SubWindow()) {
    UserIniWriteInt("CircuitFormHeight", sub->height());
    UserIniWriteInt("CircuitFormWidth", sub->width());
  }
  UserIniWriteInt("HeaderControl->Align", headerAtBottom ? 2 : 1);
  // The timer and cell drawing are switched off before the thread is stopped, because
  // StopRefreshThread handles events while it waits, and a tick or a repaint could then run in a
  // half-closed window.
  Timer1->stop();
  CircuitGrid->drawCell = nullptr;
  if (refreshRunning) StopRefreshThread();
  UserIniWriteInt("Magnification", sizeTag);
  // The painter and the buffers go only after the refresh thread has ended.
  painter.reset();
  snapshotBitmap.reset();
  stateRows.reset();
  monitorItems.reset();
  monitorAddresses.reset();
  monitorSlotFlags.reset();
  CircuitProcessingDelete(&circuitModel);
  if (Main) Main->RemoveWindowMenuEntry(this, windowMenuSlot);
  SetHourglass(false);
  codeIni.reset();
}

// Returns only when the end handler has cleared refreshRunning. That handler runs in the GUI
// thread, so events are processed in the loop; other pending events can run here too, and callers
// must be prepared for that.
void TCircuitForm::StopRefreshThread() {
  if (refreshThread) refreshThread->Terminate();
  // The end handler joins the worker before it clears the flag; the thread
  // object then frees itself.
  while (refreshRunning) {
    // The short sleep keeps the wait from using a whole processor core.
    QThread::msleep(10);
    QCoreApplication::processEvents();
  }
  // The thread object frees itself, so the pointer is dropped and not deleted.
  refreshThread = nullptr;
}

// ---- events ------------------------------------------------------------------------------

void TCircuitForm::resizeEvent(QResizeEvent* e) {
  // Resize events can arrive while no handler table is installed yet, hence the test.
  QWidget::resizeEvent(e);
  if (handlers_.resize) (this->*handlers_.resize)();
}

// Keys pressed in the entry box or on the page bar are treated as grid keys, and a true answer
// keeps them from the widget itself. The grid's own presses are left out here, because they
// already arrive through keyDown and would be handled twice.
bool TCircuitForm::eventFilter(QObject* watched, QEvent* e) {
  if ((watched == Edit || watched == ScrollBarPage) && e->type() == QEvent::KeyPress)
    return CircuitGridKeyDown(static_cast<QKeyEvent*>(e));
  if ((watched == Edit || watched == ScrollBarPage || watched == CircuitGrid) && e->type() == QEvent::KeyRelease)
    return CircuitGridKeyUp(static_cast<QKeyEvent*>(e));
  return QWidget::eventFilter(watched, e);
}


// Zero has to be caught here, since a QTimer started with 0 fires on every pass of the event loop.
// Starting a running timer begins its interval anew.
void TCircuitForm::SetTimerInterval(int ms) {
  // Interval 0 stops the timer.
  if (ms <= 0)
    Timer1->stop();
  else
    Timer1->start(ms);
}

// In a mode without a tick handler the timer may run on without effect.
void TCircuitForm::TimerTick() {
  if (handlers_.timerTick) (this->*handlers_.timerTick)();
}
