// The main window's components, as its form defines them: names, initial
// visibility and enabled states, Tags, shortcuts and the commands' seams.
// Captions and hints come later from the message files (screentexts.cpp).
#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QSplitter>
#include <QStatusBar>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/main/mainform.h"
#include "app/main/seams.h"

namespace {

enum : unsigned { kHidden = 1, kDisabled = 2, kChecked = 4 };

struct Item {
  const char* name;
  unsigned state;
  const char* seam;  // null: handled by the main window itself
  int tag;
  const char* shortcut;
};

QAction* MakeAction(QObject* owner, const Item& it) {
  auto* a = new QAction(owner);
  a->setObjectName(it.name);
  a->setText(it.name);
  if (it.state & kHidden) a->setVisible(false);
  if (it.state & kChecked) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  if (it.tag) SetTag(a, it.tag);
  if (it.shortcut) a->setShortcut(QKeySequence(it.shortcut));
  if (it.seam) BindSeam(a, it.seam);
  SetCommandEnabled(a, !(it.state & kDisabled));
  return a;
}

template <size_t N>
void AddItems(QWidget* target, QObject* owner, const Item (&items)[N]) {
  for (const Item& it : items) {
    if (!it.name) {
      if (auto* m = qobject_cast<QMenu*>(target)) m->addSeparator();
      if (auto* t = qobject_cast<QToolBar*>(target)) t->addSeparator();
      continue;
    }
    target->addAction(MakeAction(owner, it));
  }
}

QMenu* NewMenu(QWidget* parent, const char* name, unsigned state) {
  auto* m = new QMenu(name, parent);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "MenuItem");
  if (state & kHidden) m->menuAction()->setVisible(false);
  if (state & kDisabled) m->menuAction()->setEnabled(false);
  return m;
}

QToolBar* NewToolBar(QMainWindow* w, const char* name, int tag, unsigned state) {
  auto* t = new QToolBar(name, w);
  t->setObjectName(name);
  if (tag) SetTag(t, tag);
  if (state & kHidden) t->hide();
  if (state & kDisabled) t->setEnabled(false);
  t->setIconSize(QSize(16, 16));
  return t;
}

using namespace seam;
const Item kFileItems[] = {
    {"FileNewProject", kHidden, kProject, 0, nullptr},
    {"FileProjectOpen", kHidden, kProject, 0, "Ctrl+O"},
    {"AddPLCH", kHidden | kDisabled, kProject, 0, nullptr},
    {"AddPLCL", kHidden | kDisabled, kProject, 0, nullptr},
    {"FileProjectSave", kHidden, kProject, 0, "Ctrl+S"},
    {"ProjectSaveAs", 0, kProject, 0, nullptr},
    {"ProjectZip", kHidden, kProject, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"FigureFrameSetup", kHidden | kDisabled, kPrinting, 0, nullptr},
    {"Print", kHidden, kPrinting, 0, "Ctrl+P"},
    {"CPUType", kHidden | kDisabled, kOnlineCommands, 0, nullptr},
    {"CompareCheck", kHidden, kCompare, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"ProjectClose", 0, kProject, 0, nullptr},
    {"CBEEND", kHidden, kControlBlockEditor, 0, nullptr},
    {"End", 0, nullptr, 0, nullptr},
};
const Item kEditItems[] = {
    {"MovesUpMenu", 0, kProgramCommands, 0, nullptr},
    {"MovesDownMenu", 0, kProgramCommands, 0, nullptr},
    {"ProgramNameChg", 0, kProgramCommands, 0, nullptr},
    {"ProgramNew", 0, kProgramCommands, 0, nullptr},
    {"ProgramDelete", 0, kProgramCommands, 0, nullptr},
    {"ProgramCopy", 0, kProgramCommands, 0, nullptr},
    {"ProgramAdd", 0, kProgramCommands, 0, nullptr},
};
const Item kViewItems[] = {
    {"ProjectTreeView1", kChecked, kProgramCommands, 0, nullptr},
    {"GlobalCross", 0, kCrossReference, 0, nullptr},
};
const Item kViewToolBarItems[] = {
    {"ViewToolBarMain", 0, nullptr, 0, nullptr},
    {"ViewToolBarCommon", 0, nullptr, 0, nullptr},
    {"ViewToolBarTrend", 0, nullptr, 0, nullptr},
    {"ViewToolBarLadder", 0, nullptr, 0, nullptr},
    {"ViewToolBarCalculation", 0, nullptr, 0, nullptr},
    {"ViewToolBarFunction", 0, nullptr, 0, nullptr},
    {"ViewToolBarFunction2", 0, nullptr, 0, nullptr},
};
const Item kListViewItems[] = {
    {"RlyList", 0, kListWindows, 0, nullptr},
    {"RegList", 0, kListWindows, 0, nullptr},
    {"UsePList", 0, kListWindows, 0, nullptr},
};
const unsigned kHD = kHidden | kDisabled;
const Item kOnlineItems[] = {
    {"Load", kDisabled, kFirmwareWriter, 0, nullptr},
    {"DownLoad", 0, kReadBack, 0, nullptr},
    {"PrmSmbDOWNLOAD", kHD, kOnlineCommands, 0, nullptr},
    {"SysDefDownload", kHD, kOnlineCommands, 7, nullptr},
    {"PLCConnect", kHD, kOnlineCommands, 5, nullptr},
    {"Reset", kHD, kOnlineCommands, 3, nullptr},
    {"PLCRun", kHD, kOnlineCommands, 2, nullptr},
    {"PLCStop", kHD, kOnlineCommands, 1, nullptr},
    {"DualChange", kHD, kOnlineCommands, 8, nullptr},
    {"SystemInitialize", kHD, kOnlineCommands, 4, nullptr},
    {"PCCARDDownload", kHD, kOnlineCommands, 0, nullptr},
    {"FlashmemoryPreservation", kHD, kOnlineCommands, 0, nullptr},
    {"MemoryLoadSave", kHD, kOnlineCommands, 0, nullptr},
    {"FaultDisplay", kHD, kOnlineCommands, 0, nullptr},
    {"ClockSetting", kHD, kOnlineCommands, 0, nullptr},
    {"Resourcedialog", kHD, kOnlineCommands, 0, nullptr},
};
const Item kToolItems[] = {
    {"Environment", 0, kSettings, 0, nullptr},
    {"EditorCustomize", kHD, kCustomize, 0, nullptr},
    {"TraceBack", kHD, kOnlineCommands, 4, nullptr},
    {"TraceBackSetsH", kHD, kOnlineCommands, 0, nullptr},
};
const Item kWindowItems[] = {
    {"MenuTileHorizontal", 0, nullptr, 0, nullptr},
    {"MenuTileVertical", 0, nullptr, 0, nullptr},
    {"MenuCascade", 0, nullptr, 0, nullptr},
};
const Item kHelpItems[] = {
    {"Help1", 0, kHelp, 0, nullptr},
    {"VersionInformation", 0, kAboutBox, 0, nullptr},
};
const Item kTreePopupItems[] = {
    {"CircuitView", 0, kProgramCommands, 0, nullptr},
    {"TrendGraph", 0, kProgramCommands, 1, nullptr},
    {"RelayDisplay", kHD, kProgramCommands, 2, nullptr},
    {"ResisterDisplay", kHD, kProgramCommands, 3, nullptr},
    {"TraceBackP", kHD, kOnlineCommands, 4, nullptr},
    {"POUEffective", kHD, kProgramCommands, 0, nullptr},
    {"POUInvalid", kHD, kProgramCommands, 0, nullptr},
    {"OneProgDownLoad", kHD, kOnlineCommands, 0, nullptr},
    {"ProgNew", 0, kProgramCommands, 0, nullptr},
    {"TreeDelete", 0, kProgramCommands, 0, nullptr},
    {"ProgCopy", kHD, kProgramCommands, 0, nullptr},
    {"MovesUp", kHD, kProgramCommands, 0, nullptr},
    {"MovesDown", kHD, kProgramCommands, 0, nullptr},
    {"ScanTime", kHD, kProgramCommands, 0, nullptr},
    {"UsedMark", kHD, kProgramCommands, 0, nullptr},
    {"Param", kHD, kProgramCommands, 0, nullptr},
    {"Pattern", kHD, kProgramCommands, 0, nullptr},
};
const Item kMemoItems[] = {
    {"Clear1", 0, kMessageList, 0, nullptr},
    {"Save1", 0, kMessageList, 0, nullptr},
};
// Tool buttons that take their picture from the main INI carry Tag 1.
const Item kCommonButtons[] = {
    {"CBE", 0, kControlBlockEditor, 1, nullptr},
    {"Con", 0, kConsole, 1, nullptr},
    {"Moni", 0, kMonitor, 1, nullptr},
    {"Comm", 0, kCommSettings, 1, nullptr},
    {"Convert", 0, kConversion, 1, nullptr},
    {"KdHelp", 0, kHelp, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"CBEPrjOpen", 0, kProject, 1, nullptr},
    {"CBEPrjSave", 0, kProject, 1, nullptr},
    {"CBEPrint", 0, kPrinting, 1, nullptr},
    {"CBELoad", 0, kFirmwareWriter, 1, nullptr},
    {"CBEUnLoad", 0, kReadBack, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"ConNew", 0, kConsole, 1, nullptr},
    {"ConPri", 0, kConsole, 1, nullptr},
    {"ConSave", 0, kConsole, 1, nullptr},
    {"ConSaveAs", 0, kConsole, 1, nullptr},
    {"ConOpen", 0, kConsole, 1, nullptr},
    {"ConLoad", 0, kConsole, 1, nullptr},
    {"ConUnLoad", 0, kConsole, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"MoniStr", 0, kMonitor, 1, nullptr},
    {"MoniTBk", 0, kMonitor, 1, nullptr},
    {"MoniTre", 0, kMonitor, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"ZoomIn", 0, nullptr, 1, nullptr},
    {"ZoomOut", 0, nullptr, 1, nullptr},
    {"ToolButtonTrend", kHidden, nullptr, 0, nullptr},
    {"ToolButtonRelay", kHidden, nullptr, 0, nullptr},
    {"ToolButtonResister", kHidden, nullptr, 0, nullptr},
    {"LineDelete", kHD, nullptr, 0, nullptr},
    {"HexDex", kHD, nullptr, 0, nullptr},
    {"RelayONOFF", kHD, nullptr, 0, nullptr},
    {"ResisterChange", kHD, nullptr, 0, nullptr},
};
const Item kMainButtons[] = {
    {"ToolButtonProjectOpen", 0, kProject, 1, nullptr},
    {"ToolButtonProjectSave", 0, kProject, 1, nullptr},
    {"ToolButtonPrint", 0, kPrinting, 1, nullptr},
    {"ToolButtonDownLoad", 0, kReadBack, 1, nullptr},
    {"ToolButtonProgramDownload", 0, kOnlineCommands, 1, nullptr},
    {"ToolButtonPLCConnect", 0, kOnlineCommands, 1, nullptr},
    {"ToolButtonReset", 0, kOnlineCommands, 1, nullptr},
    {"ToolButtonRun", 0, kOnlineCommands, 1, nullptr},
    {"ToolButtonStop", 0, kOnlineCommands, 1, nullptr},
};
const Item kTrendButtons[] = {
    {"PauseButton", 0, nullptr, 1, nullptr},
    {"KeisenButton", 0, nullptr, 1, nullptr},
    {"GraphPrintToolButton", 0, nullptr, 1, nullptr},
    {"GraphSaveToolButton", 0, nullptr, 1, nullptr},
    {"CsvSaveToolButton", 0, nullptr, 1, nullptr},
};
const Item kActionList[] = {
    {"ActiCircuitForm", 0, nullptr, 0, nullptr},
    {"ActiCircuitFormWrite", 0, nullptr, 0, nullptr},
    {"ActiTrendGraphForm", 0, nullptr, 0, nullptr},
    {"ActiToolBarMain", 0, nullptr, 0, nullptr},
    {"ActiToolBarCommon", 0, nullptr, 0, nullptr},
    {"ActiToolBarTrend", 0, nullptr, 0, nullptr},
    {"ActiToolBarLadder", 0, nullptr, 0, nullptr},
    {"ActiToolBarCalculation", 0, nullptr, 0, nullptr},
    {"ActiToolBarFunction", 0, nullptr, 0, nullptr},
    {"ActiToolBarFunction2", 0, nullptr, 0, nullptr},
};

QLineEdit* ReadOnlyBox(QWidget* parent, const char* name, bool hidden) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  if (hidden) e->hide();
  return e;
}

QLabel* NamedLabel(QWidget* parent, const char* name, bool hidden) {
  auto* l = new QLabel(name, parent);
  l->setObjectName(name);
  if (hidden) l->hide();
  return l;
}

}  // namespace

void TMainForm::BuildComponents() {
  // Menus.
  QMenuBar* bar = menuBar();
  bar->setObjectName("MainMenu");
  MainMenuFile = NewMenu(this, "File", 0);
  AddItems(MainMenuFile, this, kFileItems);
  MainMenuEdit = NewMenu(this, "Edit", kHidden | kDisabled);
  AddItems(MainMenuEdit, this, kEditItems);
  MainMenuView = NewMenu(this, "View", kHidden);
  AddItems(MainMenuView, this, kViewItems);
  ViewToolBarMenu = NewMenu(MainMenuView, "ToolBar", 0);
  AddItems(ViewToolBarMenu, this, kViewToolBarItems);
  MainMenuView->addMenu(ViewToolBarMenu);
  ListViewMenu = NewMenu(MainMenuView, "ListView", 0);
  AddItems(ListViewMenu, this, kListViewItems);
  MainMenuView->addMenu(ListViewMenu);
  MainMenuOnline = NewMenu(this, "OnlineMenu", kHidden);
  AddItems(MainMenuOnline, this, kOnlineItems);
  MainMenuTool = NewMenu(this, "Tool", kHidden);
  AddItems(MainMenuTool, this, kToolItems);
  MainMenuWindow = NewMenu(this, "MenuWindow", kHidden);
  AddItems(MainMenuWindow, this, kWindowItems);
  MainMenuHelp = NewMenu(this, "Help", 0);
  AddItems(MainMenuHelp, this, kHelpItems);
  for (QMenu* m : {MainMenuFile, MainMenuEdit, MainMenuView, MainMenuOnline, MainMenuTool, MainMenuWindow, MainMenuHelp})
    bar->addMenu(m);

  TreePopupMenu = NewMenu(this, "TreePopupMenu", 0);
  AddItems(TreePopupMenu, this, kTreePopupItems);
  ProgListPopupMenu = NewMenu(this, "ProgListPopupMenu", 0);
  PopupMenuEdit = NewMenu(this, "PopupMenuEdit", 0);
  MemoPopMenu = NewMenu(this, "MemoPopMenu", 0);
  AddItems(MemoPopMenu, this, kMemoItems);
  for (const Item& it : kActionList) MakeAction(this, it);

  // Toolbars, in ToolBarSet order.
  ToolBarMain = NewToolBar(this, "ToolBarMain", 0, kHidden | kDisabled);
  AddItems(ToolBarMain, this, kMainButtons);
  ToolBarCommon = NewToolBar(this, "ToolBarCommon", 0, 0);
  AddItems(ToolBarCommon, this, kCommonButtons);
  ToolBarTrend = NewToolBar(this, "ToolBarTrend", 0, kHidden | kDisabled);
  auto* scroll = new QScrollBar(Qt::Horizontal, ToolBarTrend);
  scroll->setObjectName("TrendScrollBar");
  scroll->setMinimumWidth(160);
  ToolBarTrend->addWidget(scroll);
  AddItems(ToolBarTrend, this, kTrendButtons);
  SampleTimeUpDown = new QSpinBox(ToolBarTrend);
  SampleTimeUpDown->setObjectName("SampleTimeUpDown");
  SampleTimeUpDown->setRange(0, 10000);
  SampleTimeUpDown->setSingleStep(100);
  SampleTimeUpDown->setValue(100);
  ToolBarTrend->addWidget(SampleTimeUpDown);
  ToolBarTrend->addWidget(new QLabel("[ms]", ToolBarTrend));
  ToolBarLadder = NewToolBar(this, "ToolBarLadder", 0, kHidden);
  ToolBarCalculation = NewToolBar(this, "ToolBarCalculation", 1, kHidden);
  ToolBarFunction = NewToolBar(this, "ToolBarFunction", 3, kHidden);
  ToolBarFunction2 = NewToolBar(this, "ToolBarFunction2", 2, kHidden | kDisabled);
  ToolBarSet = {ToolBarMain, ToolBarCommon, ToolBarTrend, ToolBarLadder, ToolBarCalculation, ToolBarFunction, ToolBarFunction2};
  addToolBar(Qt::TopToolBarArea, ToolBarMain);
  addToolBar(Qt::TopToolBarArea, ToolBarCommon);
  addToolBar(Qt::TopToolBarArea, ToolBarTrend);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, ToolBarLadder);
  addToolBar(Qt::TopToolBarArea, ToolBarCalculation);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, ToolBarFunction);
  addToolBar(Qt::TopToolBarArea, ToolBarFunction2);
  for (QToolBar* t : ToolBarSet) t->setVisible(false);
  ToolBarCommon->setVisible(true);

  // Left panel: project tree above, compile boxes below.
  LeftPanel = new QWidget(this);
  LeftPanel->setObjectName("LeftPanel");
  auto* leftLayout = new QVBoxLayout(LeftPanel);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(LeftPanel);
  PageControl1->setObjectName("PageControl1");
  leftLayout->addWidget(PageControl1);
  auto* sheet = new QSplitter(Qt::Vertical);
  sheet->setObjectName("Splitter5");
  PageControl1->addTab(sheet, "TabSheet1");
  auto* panel2 = new QWidget(sheet);
  panel2->setObjectName("Panel2");
  auto* p2 = new QVBoxLayout(panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  ProjectTree = new QTreeWidget(panel2);
  ProjectTree->setObjectName("ProjectTree");
  ProjectTree->setHeaderHidden(true);
  ProjectTree->setEnabled(false);
  p2->addWidget(ProjectTree);
  auto* panel3 = new QWidget(sheet);
  panel3->setObjectName("Panel3");
  auto* p3 = new QVBoxLayout(panel3);
  GroupBox1 = new QGroupBox(panel3);
  GroupBox1->setObjectName("GroupBox1");
  auto* g1 = new QVBoxLayout(GroupBox1);
  PLCBRK = new QComboBox(GroupBox1);
  PLCBRK->setObjectName("PLCBRK");
  PLCBRK->addItems({"Auto", "2", "3", "4"});
  g1->addWidget(PLCBRK);
  GroupBox2 = new QGroupBox(panel3);
  GroupBox2->setObjectName("GroupBox2");
  auto* g2 = new QVBoxLayout(GroupBox2);
  for (const char* n : {"Edit2", "Edit4", "Edit8"}) g2->addWidget(ReadOnlyBox(GroupBox2, n, false));
  p3->addWidget(GroupBox1);
  p3->addWidget(GroupBox2);
  for (const char* n : {"Label1", "Label3", "Label6"}) p3->addWidget(NamedLabel(panel3, n, true));
  for (const char* n : {"Edit1", "Edit3", "Edit6"}) p3->addWidget(ReadOnlyBox(panel3, n, true));
  for (const char* n : {"Label7", "PLCHa", "PLCHb"}) p3->addWidget(NamedLabel(panel3, n, false));
  p3->addStretch(1);
  sheet->setSizes({175, 300});
  LeftPanel->hide();
  LeftPanel->resize(160, LeftPanel->height());

  // Centre: MDI area beside the left panel, message list below.
  Splitter3 = new QSplitter(Qt::Vertical, this);
  Splitter3->setObjectName("Splitter3");
  Splitter2 = new QSplitter(Qt::Horizontal, Splitter3);
  Splitter2->setObjectName("Splitter2");
  Splitter2->addWidget(LeftPanel);
  mdi_ = new QMdiArea(Splitter2);
  mdi_->setObjectName("MdiArea");
  Splitter2->addWidget(mdi_);
  Splitter2->setStretchFactor(1, 1);
  auto* panel4 = new QWidget(Splitter3);
  panel4->setObjectName("Panel4");
  auto* p4 = new QVBoxLayout(panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  InformationMemo = new QPlainTextEdit(panel4);
  InformationMemo->setObjectName("InformationMemo");
  InformationMemo->setReadOnly(true);
  InformationMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(InformationMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { MemoPopMenu->popup(InformationMemo->mapToGlobal(p)); });
  p4->addWidget(InformationMemo);
  Splitter3->addWidget(Splitter2);
  Splitter3->addWidget(panel4);
  Splitter3->setStretchFactor(0, 1);
  Splitter3->setSizes({600, 82});
  setCentralWidget(Splitter3);

  ProjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(ProjectTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { TreePopupMenu->popup(ProjectTree->viewport()->mapToGlobal(p)); });

  // Status bar: four panels.
  QStatusBar* sb = statusBar();
  sb->setObjectName("StatusBar1");
  const int widths[4] = {300, 400, 300, 200};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(sb);
    l->setObjectName(QString("StatusPanel%1").arg(i));
    l->setMinimumWidth(widths[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sb->addWidget(l, i == 3 ? 1 : 0);
    StatusPanels[i] = l;
  }
}
