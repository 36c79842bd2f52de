// The main window's components, as its form defines them: names, initial
// visibility and enabled states, Tags, shortcuts and the commands' seams.
// Captions and hints come later from the message files (screentexts.cpp).
#include <QAction>
#include <QComboBox>
#include <QFont>
#include <QFormLayout>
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
#include <QStringList>
#include <QTabWidget>
#include <QToolBar>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/main/mainform.h"
#include "app/main/messagelistbar.h"
#include "app/main/projecttree.h"
#include "app/shared/componentnames.h"
#include "app/shared/seams.h"

namespace {

// Single bits, to be joined with |: hidden and disabled together give 1 | 2 = 3. A state of 0
// means visible, enabled and not checkable.
enum : unsigned { kHidden = 1, kDisabled = 2, kChecked = 4 };

// One row of a menu or toolbar table. A null name makes the row a separator and its other fields
// are ignored; tag 0 and a null shortcut mean that none is set.
struct Item {
  const char* name;
  unsigned state;
  const char* seam;  // null: handled by the main window itself
  int tag;
  const char* shortcut;
};

// Builds the action of one table row, owned by owner and not yet shown in any widget. Its text is
// the component name, which serves until the captions are loaded.
QAction* MakeAction(QObject* owner, const Item& it) {
  auto* a = new QAction(owner);
  a->setObjectName(it.name);
  a->setText(it.name);
  if (it.state & kHidden) a->setVisible(false);
  // Only rows with this flag become checkable, so it also decides whether an action can be toggled
  // at all.
  if (it.state & kChecked) {
    a->setCheckable(true);
    a->setChecked(true);
  }
  if (it.tag) SetTag(a, it.tag);
  if (it.shortcut) a->setShortcut(QKeySequence(it.shortcut));
  if (it.seam) BindSeam(a, it.seam);
  // Called for every row, with true or false, and after the seam is bound, so the table's enabled
  // state is the last one set here.
  SetCommandEnabled(a, !(it.state & kDisabled));
  return a;
}

// Puts a table into a menu or toolbar in row order. The array is taken by reference, so its length
// N is deduced and the tables need no end marker. target shows the actions while owner keeps them,
// so deleting a menu does not delete its items.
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

// The entry that stands for a menu in its parent is a separate action. It gets the menu's name
// with "MenuItem" appended, so that both can be looked up, and it carries the hidden and disabled
// states, because it is what the menu bar shows.
QMenu* NewMenu(QWidget* parent, const char* name, unsigned state) {
  auto* m = new QMenu(name, parent);
  m->setObjectName(name);
  m->menuAction()->setObjectName(QString(name) + "MenuItem");
  if (state & kHidden) m->menuAction()->setVisible(false);
  if (state & kDisabled) m->menuAction()->setEnabled(false);
  return m;
}

// Creates the toolbar without placing it: BuildComponents adds it to an area later and then
// decides its visibility anew. Only the disabled state given here lasts through the build.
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
// Row order is menu order. The shortcuts of all tables are in this one, and End is its only
// command without a seam. Nothing in BuildComponents reveals the rows that start hidden.
const Item kFileItems[] = {
    {ui::FileNewProject, kHidden, kProject, 0, nullptr},
    {ui::FileProjectOpen, kHidden, kProject, 0, "Ctrl+O"},
    {ui::AddPLCH, kHidden | kDisabled, kProject, 0, nullptr},
    {ui::AddPLCL, kHidden | kDisabled, kProject, 0, nullptr},
    {ui::FileProjectSave, kHidden, kProject, 0, "Ctrl+S"},
    {ui::ProjectSaveAs, 0, kProject, 0, nullptr},
    {ui::ProjectZip, kHidden, kProject, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::FigureFrameSetup, kHidden | kDisabled, kPrinting, 0, nullptr},
    {ui::Print, kHidden, kPrinting, 0, "Ctrl+P"},
    {ui::CPUType, kHidden | kDisabled, kOnlineCommands, 0, nullptr},
    {ui::CompareCheck, kHidden, kCompare, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::ProjectClose, 0, kProject, 0, nullptr},
    {ui::CBEEND, kHidden, kControlBlockEditor, 0, nullptr},
    {ui::End, 0, nullptr, 0, nullptr},
};
// The rows themselves are visible and enabled; the whole menu is built hidden and disabled
// instead, so its own entry has to be switched on before any of them can be reached.
const Item kEditItems[] = {
    {ui::MovesUpMenu, 0, kProgramCommands, 0, nullptr},
    {ui::MovesDownMenu, 0, kProgramCommands, 0, nullptr},
    {ui::ProgramNameChg, 0, kProgramCommands, 0, nullptr},
    {ui::ProgramNew, 0, kProgramCommands, 0, nullptr},
    {ui::ProgramDelete, 0, kProgramCommands, 0, nullptr},
    {ui::ProgramCopy, 0, kProgramCommands, 0, nullptr},
    {ui::ProgramAdd, 0, kProgramCommands, 0, nullptr},
};
// ProjectTreeView1 is the only checkable row in these tables. The toolbar and list submenus are
// appended after these two items.
const Item kViewItems[] = {
    {ui::ProjectTreeView1, kChecked, kProgramCommands, 0, nullptr},
    {ui::GlobalCross, 0, kCrossReference, 0, nullptr},
};
const Item kViewToolBarItems[] = {
    {ui::ViewToolBarMain, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarCommon, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarTrend, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarLadder, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarCalculation, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarFunction, 0, nullptr, 0, nullptr},
    {ui::ViewToolBarFunction2, 0, nullptr, 0, nullptr},
};
const Item kListViewItems[] = {
    {ui::RlyList, 0, kListWindows, 0, nullptr},
    {ui::RegList, 0, kListWindows, 0, nullptr},
    {ui::UsePList, 0, kListWindows, 0, nullptr},
};
// 1 | 2 = 3. To offer such a command, other code must both show it and enable it; doing one leaves
// it out of reach.
const unsigned kHD = kHidden | kDisabled;
// Most rows share the kOnlineCommands seam, and the non-zero tags differ within this table.
// Several rows on that seam have tag 0, so a tag alone does not identify a command; a new row with
// a tag should not reuse one from here.
const Item kOnlineItems[] = {
    {ui::Load, kDisabled, kFirmwareWriter, 0, nullptr},
    {ui::DownLoad, 0, kReadBack, 0, nullptr},
    {ui::PrmSmbDOWNLOAD, kHD, kOnlineCommands, 0, nullptr},
    {ui::SysDefDownload, kHD, kOnlineCommands, 7, nullptr},
    {ui::PLCConnect, kHD, kOnlineCommands, 5, nullptr},
    {ui::Reset, kHD, kOnlineCommands, 3, nullptr},
    {ui::PLCRun, kHD, kOnlineCommands, 2, nullptr},
    {ui::PLCStop, kHD, kOnlineCommands, 1, nullptr},
    {ui::DualChange, kHD, kOnlineCommands, 8, nullptr},
    {ui::SystemInitialize, kHD, kOnlineCommands, 4, nullptr},
    {ui::PCCARDDownload, kHD, kOnlineCommands, 0, nullptr},
    {ui::FlashmemoryPreservation, kHD, kOnlineCommands, 0, nullptr},
    {ui::MemoryLoadSave, kHD, kOnlineCommands, 0, nullptr},
    {ui::FaultDisplay, kHD, kOnlineCommands, 0, nullptr},
    {ui::ClockSetting, kHD, kOnlineCommands, 0, nullptr},
    {ui::Resourcedialog, 0, kResourceMonitor, 0, nullptr},
};
// TraceBack carries tag 4 on the same seam as TraceBackP in the tree's popup. SystemInitialize in
// the online menu has that pair as well, so tags are not unique across tables.
const Item kToolItems[] = {
    {ui::Environment, 0, kSettings, 0, nullptr},
    {ui::EditorCustomize, 0, kCustomize, 0, nullptr},
    {ui::TraceBack, kHD, kOnlineCommands, 4, nullptr},
    {ui::TraceBackSetsH, kHD, kOnlineCommands, 0, nullptr},
};
const Item kWindowItems[] = {
    {ui::MenuTileHorizontal, 0, nullptr, 0, nullptr},
    {ui::MenuTileVertical, 0, nullptr, 0, nullptr},
    {ui::MenuCascade, 0, nullptr, 0, nullptr},
};
const Item kHelpItems[] = {
    {ui::Help1, 0, kHelp, 0, nullptr},
    {ui::VersionInformation, 0, kAboutBox, 0, nullptr},
};
// Tags 1 to 3 mark the three display commands on kProgramCommands. TraceBackP continues with 4 but
// goes to kOnlineCommands, so a tag has to be read together with its seam.
const Item kTreePopupItems[] = {
    {ui::CircuitView, 0, kProgramCommands, 0, nullptr},
    {ui::TrendGraph, 0, kProgramCommands, 1, nullptr},
    {ui::RelayDisplay, kHD, kProgramCommands, 2, nullptr},
    {ui::ResisterDisplay, kHD, kProgramCommands, 3, nullptr},
    {ui::TraceBackP, kHD, kOnlineCommands, 4, nullptr},
    {ui::POUEffective, kHD, kProgramCommands, 0, nullptr},
    {ui::POUInvalid, kHD, kProgramCommands, 0, nullptr},
    {ui::OneProgDownLoad, kHD, kOnlineCommands, 0, nullptr},
    {ui::ProgNew, 0, kProgramCommands, 0, nullptr},
    {ui::TreeDelete, 0, kProgramCommands, 0, nullptr},
    {ui::ProgCopy, kHD, kProgramCommands, 0, nullptr},
    {ui::MovesUp, kHD, kProgramCommands, 0, nullptr},
    {ui::MovesDown, kHD, kProgramCommands, 0, nullptr},
    {ui::ScanTime, kHD, kProgramCommands, 0, nullptr},
    {ui::UsedMark, kHD, kProgramCommands, 0, nullptr},
    {ui::Param, kHD, kProgramCommands, 0, nullptr},
    {ui::Pattern, kHD, kProgramCommands, 0, nullptr},
};
// The edit popup's fixed items; the circuit editor gives them captions, Tags and
// handlers and appends the items of its function files.
const Item kPopupEditItems[] = {
    {"LineTo", 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"Select", 0, nullptr, 0, nullptr},
    {"Cut", kDisabled, nullptr, 0, nullptr},
    {"Copy", kDisabled, nullptr, 0, nullptr},
    {"Paste", kDisabled, nullptr, 0, nullptr},
    {"Cancel", 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {"LineIns", 0, nullptr, 0, nullptr},
    {"LineDel", 0, nullptr, 0, nullptr},
    {"LineClr", 0, nullptr, 0, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
};
// Context menu of the message list; both commands go to the same seam and have no tag, which
// leaves the object name to tell them apart.
const Item kMemoItems[] = {
    {ui::Clear1, 0, kMessageList, 0, nullptr},
    {ui::Save1, 0, kMessageList, 0, nullptr},
};
// Tool buttons that take their picture from the main INI carry Tag 1.
const Item kCommonButtons[] = {
    {ui::CBE, 0, kControlBlockEditor, 1, nullptr},
    {ui::Con, 0, kConsole, 1, nullptr},
    {ui::Moni, 0, kMonitor, 1, nullptr},
    {ui::Comm, 0, kCommSettings, 1, nullptr},
    {ui::Convert, 0, kConversion, 1, nullptr},
    {ui::KdHelp, 0, kHelp, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::CBEPrjOpen, 0, kProject, 1, nullptr},
    {ui::CBEPrjSave, 0, kProject, 1, nullptr},
    {ui::CBEPrint, 0, kPrinting, 1, nullptr},
    {ui::CBELoad, 0, kFirmwareWriter, 1, nullptr},
    {ui::CBEUnLoad, 0, kReadBack, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::ConNew, 0, kConsole, 1, nullptr},
    {ui::ConPri, 0, kConsole, 1, nullptr},
    {ui::ConSave, 0, kConsole, 1, nullptr},
    {ui::ConSaveAs, 0, kConsole, 1, nullptr},
    {ui::ConOpen, 0, kConsole, 1, nullptr},
    {ui::ConLoad, 0, kConsole, 1, nullptr},
    {ui::ConUnLoad, 0, kConsole, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::MoniStr, 0, kMonitor, 1, nullptr},
    {ui::MoniTBk, 0, kMonitor, 1, nullptr},
    {ui::MoniTre, 0, kMonitor, 1, nullptr},
    {nullptr, 0, nullptr, 0, nullptr},
    {ui::ZoomIn, 0, nullptr, 1, nullptr},
    {ui::ZoomOut, 0, nullptr, 1, nullptr},
    {ui::ToolButtonTrend, kHidden, nullptr, 0, nullptr},
    {ui::ToolButtonRelay, kHidden, nullptr, 0, nullptr},
    {ui::ToolButtonResister, kHidden, nullptr, 0, nullptr},
    {ui::LineDelete, kHD, nullptr, 0, nullptr},
    {ui::HexDex, kHD, nullptr, 0, nullptr},
    {ui::RelayONOFF, kHD, nullptr, 0, nullptr},
    {ui::ResisterChange, kHD, nullptr, 0, nullptr},
};
// Every button here has tag 1, so the five that share kOnlineCommands cannot be told apart by tag,
// unlike the tagged rows of the online menu.
const Item kMainButtons[] = {
    {ui::ToolButtonProjectOpen, 0, kProject, 1, nullptr},
    {ui::ToolButtonProjectSave, 0, kProject, 1, nullptr},
    {ui::ToolButtonPrint, 0, kPrinting, 1, nullptr},
    {ui::ToolButtonDownLoad, 0, kReadBack, 1, nullptr},
    {ui::ToolButtonProgramDownload, 0, kOnlineCommands, 1, nullptr},
    {ui::ToolButtonPLCConnect, 0, kOnlineCommands, 1, nullptr},
    {ui::ToolButtonReset, 0, kOnlineCommands, 1, nullptr},
    {ui::ToolButtonRun, 0, kOnlineCommands, 1, nullptr},
    {ui::ToolButtonStop, 0, kOnlineCommands, 1, nullptr},
};
// No seams: the main window handles these buttons itself. BuildComponents puts them between the
// scroll bar and the sample time box.
const Item kTrendButtons[] = {
    {ui::PauseButton, 0, nullptr, 1, nullptr},
    {ui::KeisenButton, 0, nullptr, 1, nullptr},
    {ui::GraphPrintToolButton, 0, nullptr, 1, nullptr},
    {ui::GraphSaveToolButton, 0, nullptr, 1, nullptr},
    {ui::CsvSaveToolButton, 0, nullptr, 1, nullptr},
};
// These actions are put into no menu or toolbar. They exist as named children of the window, to be
// found by name.
const Item kActionList[] = {
    {ui::ActiCircuitForm, 0, nullptr, 0, nullptr},
    {ui::ActiCircuitFormWrite, 0, nullptr, 0, nullptr},
    {ui::ActiTrendGraphForm, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarMain, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarCommon, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarTrend, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarLadder, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarCalculation, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarFunction, 0, nullptr, 0, nullptr},
    {ui::ActiToolBarFunction2, 0, nullptr, 0, nullptr},
};

// Shared base of the result boxes: read-only rather than disabled, so the text can still be
// selected and copied.
QLineEdit* ReadOnlyBox(QWidget* parent, const char* name, bool hidden) {
  auto* e = new QLineEdit(parent);
  e->setObjectName(name);
  e->setReadOnly(true);
  if (hidden) e->hide();
  return e;
}

// A box of the compile result's figures. Its digits and decimal point are
// drawn in the Latin font the English screens use: at this size the Japanese
// screen font draws the point low and with a tail, and "3.434" reads as a
// comma's 3434 there.
QLineEdit* FigureBox(QWidget* parent, const char* name, bool hidden) {
  QLineEdit* e = ReadOnlyBox(parent, name, hidden);
  QFont f = e->font();
  QStringList families{QStringLiteral("DejaVu Sans")};
  // A font may name a single family and leave the list empty; then that one name is used. Either
  // way the former families stay behind the Latin one, so characters it lacks still find a glyph.
  families += f.families().isEmpty() ? QStringList{f.family()} : f.families();
  f.setFamilies(families);
  e->setFont(f);
  return e;
}

// The label shows its own component name until a caption replaces it.
QLabel* NamedLabel(QWidget* parent, const char* name, bool hidden) {
  auto* l = new QLabel(name, parent);
  l->setObjectName(name);
  if (hidden) l->hide();
  return l;
}

}  // namespace

// Builds everything in the main window in dependency order: menus, toolbars, left panel, centre,
// status bar. Later parts use earlier ones, for instance the message list's context menu and the
// splitter that takes in LeftPanel. Components are given object names because other code finds
// them by name, so a renamed or dropped one breaks such lookups without a compile error.
void TMainForm::BuildComponents() {
  // Menus.
  QMenuBar* bar = menuBar();
  bar->setObjectName(ui::MainMenu);
  MainMenuFile = NewMenu(this, ui::File, 0);
  AddItems(MainMenuFile, this, kFileItems);
  // Both flags go to the menu's entry in the bar, so showing this menu later also takes enabling
  // it.
  MainMenuEdit = NewMenu(this, ui::Edit, kHidden | kDisabled);
  AddItems(MainMenuEdit, this, kEditItems);
  MainMenuView = NewMenu(this, ui::View, kHidden);
  AddItems(MainMenuView, this, kViewItems);
  // Submenus are children of the view menu and are added after its own items, which fixes the
  // order: view items, toolbars, lists.
  ViewToolBarMenu = NewMenu(MainMenuView, ui::ToolBar, 0);
  AddItems(ViewToolBarMenu, this, kViewToolBarItems);
  MainMenuView->addMenu(ViewToolBarMenu);
  ListViewMenu = NewMenu(MainMenuView, ui::ListView, 0);
  AddItems(ListViewMenu, this, kListViewItems);
  MainMenuView->addMenu(ListViewMenu);
  MainMenuOnline = NewMenu(this, ui::OnlineMenu, kHidden);
  AddItems(MainMenuOnline, this, kOnlineItems);
  MainMenuTool = NewMenu(this, ui::Tool, kHidden);
  AddItems(MainMenuTool, this, kToolItems);
  MainMenuWindow = NewMenu(this, ui::MenuWindow, kHidden);
  AddItems(MainMenuWindow, this, kWindowItems);
  MainMenuHelp = NewMenu(this, ui::Help, 0);
  AddItems(MainMenuHelp, this, kHelpItems);
  // The order of this list is the order in the menu bar.
  for (QMenu* m : {MainMenuFile, MainMenuEdit, MainMenuView, MainMenuOnline, MainMenuTool, MainMenuWindow, MainMenuHelp})
    bar->addMenu(m);

  // This menu and the three after it are never added to the bar; they open as context menus.
  // ProgListPopupMenu starts empty, having no table.
  TreePopupMenu = NewMenu(this, ui::TreePopupMenu, 0);
  AddItems(TreePopupMenu, this, kTreePopupItems);
  ProgListPopupMenu = NewMenu(this, ui::ProgListPopupMenu, 0);
  // The fixed items must be in place before BuildEditorMenus runs: it looks them up by name and
  // appends its groups after the table's last separator.
  PopupMenuEdit = NewMenu(this, ui::PopupMenuEdit, 0);
  AddItems(PopupMenuEdit, this, kPopupEditItems);
  MemoPopMenu = NewMenu(this, ui::MemoPopMenu, 0);
  AddItems(MemoPopMenu, this, kMemoItems);
  // The returned pointers are not kept; the window owns the actions.
  for (const Item& it : kActionList) MakeAction(this, it);

  // Toolbars, in ToolBarSet order.
  ToolBarMain = NewToolBar(this, ui::ToolBarMain, 0, kHidden | kDisabled);
  AddItems(ToolBarMain, this, kMainButtons);
  ToolBarCommon = NewToolBar(this, ui::ToolBarCommon, 0, 0);
  AddItems(ToolBarCommon, this, kCommonButtons);
  ToolBarTrend = NewToolBar(this, ui::ToolBarTrend, 0, kHidden | kDisabled);
  // A plain widget, not an action, so it is added by hand. Added before the buttons, it comes
  // first in the toolbar.
  auto* scroll = new QScrollBar(Qt::Horizontal, ToolBarTrend);
  scroll->setObjectName(ui::TrendScrollBar);
  scroll->setMinimumWidth(160);
  ToolBarTrend->addWidget(scroll);
  AddItems(ToolBarTrend, this, kTrendButtons);
  SampleTimeUpDown = new QSpinBox(ToolBarTrend);
  SampleTimeUpDown->setObjectName(ui::SampleTimeUpDown);
  // The range comes before the value: a new spin box stops at 99, so setting 100 first would be
  // cut to 99.
  SampleTimeUpDown->setRange(0, 10000);
  SampleTimeUpDown->setSingleStep(100);
  SampleTimeUpDown->setValue(100);
  ToolBarTrend->addWidget(SampleTimeUpDown);
  ToolBarTrend->addWidget(new QLabel("[ms]", ToolBarTrend));
  // The interval of the newest trend sample.
  auto* interval = new QLabel(ToolBarTrend);
  interval->setObjectName(ui::SamTPanel);
  interval->setMinimumWidth(90);
  ToolBarTrend->addWidget(interval);
  // This toolbar and the next three get no items here. The last three are tagged 1, 3 and 2, so
  // ToolBarFunction has the higher tag although it stands before ToolBarFunction2.
  ToolBarLadder = NewToolBar(this, ui::ToolBarLadder, 0, kHidden);
  ToolBarCalculation = NewToolBar(this, ui::ToolBarCalculation, 1, kHidden);
  ToolBarFunction = NewToolBar(this, ui::ToolBarFunction, 3, kHidden);
  ToolBarFunction2 = NewToolBar(this, ui::ToolBarFunction2, 2, kHidden | kDisabled);
  // The position in this array is not the tag: ToolBarCalculation is at index 4 with tag 1.
  ToolBarSet = {ToolBarMain, ToolBarCommon, ToolBarTrend, ToolBarLadder, ToolBarCalculation, ToolBarFunction, ToolBarFunction2};
  addToolBar(Qt::TopToolBarArea, ToolBarMain);
  addToolBar(Qt::TopToolBarArea, ToolBarCommon);
  addToolBar(Qt::TopToolBarArea, ToolBarTrend);
  // The breaks give three rows: main, common and trend; ladder and calculation; the two function
  // toolbars.
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, ToolBarLadder);
  addToolBar(Qt::TopToolBarArea, ToolBarCalculation);
  addToolBarBreak(Qt::TopToolBarArea);
  addToolBar(Qt::TopToolBarArea, ToolBarFunction);
  addToolBar(Qt::TopToolBarArea, ToolBarFunction2);
  // Replaces the visibility NewToolBar gave: after this only the common toolbar is shown.
  // ToolBarMain, ToolBarTrend and ToolBarFunction2 also stay disabled, so showing one of them is
  // not enough to make it usable.
  for (QToolBar* t : ToolBarSet) t->setVisible(false);
  ToolBarCommon->setVisible(true);

  // Left panel: project tree above, compile boxes below.
  LeftPanel = new QWidget(this);
  LeftPanel->setObjectName(ui::LeftPanel);
  auto* leftLayout = new QVBoxLayout(LeftPanel);
  leftLayout->setContentsMargins(0, 0, 0, 0);
  PageControl1 = new QTabWidget(LeftPanel);
  PageControl1->setObjectName(ui::PageControl1);
  leftLayout->addWidget(PageControl1);
  // Created without a parent; addTab below hands it to the tab widget, which then owns it.
  auto* sheet = new QSplitter(Qt::Vertical);
  sheet->setObjectName(ui::Splitter5);
  PageControl1->addTab(sheet, ui::TabSheet1);
  auto* panel2 = new QWidget(sheet);
  panel2->setObjectName(ui::Panel2);
  auto* p2 = new QVBoxLayout(panel2);
  p2->setContentsMargins(0, 0, 0, 0);
  ProjectTree = new QTreeWidget(panel2);
  ProjectTree->setObjectName(ui::ProjectTree);
  ProjectTree->setHeaderHidden(true);
  // Starts disabled; nothing in this method enables it again.
  ProjectTree->setEnabled(false);
  // Gets only the window, so ProjectTree must be assigned by now.
  AttachProjectTreeView(this);
  p2->addWidget(ProjectTree);
  auto* panel3 = new QWidget(sheet);
  panel3->setObjectName(ui::Panel3);
  auto* p3 = new QVBoxLayout(panel3);
  GroupBox1 = new QGroupBox(panel3);
  GroupBox1->setObjectName(ui::GroupBox1);
  auto* g1 = new QVBoxLayout(GroupBox1);
  PLCBRK = new QComboBox(GroupBox1);
  PLCBRK->setObjectName(ui::PLCBRK);
  // The index is not the number shown: "Auto" is 0 and "2" is 1, so "3" sits at index 2.
  PLCBRK->addItems({"Auto", "2", "3", "4"});
  g1->addWidget(PLCBRK);
  GroupBox2 = new QGroupBox(panel3);
  GroupBox2->setObjectName(ui::GroupBox2);
  // The compile results, each with its label beside it: task 1's slices, task
  // 2's period, the total time.
  auto* g2 = new QFormLayout(GroupBox2);
  g2->addRow(NamedLabel(GroupBox2, ui::PLCHa, false), FigureBox(GroupBox2, ui::Edit2, false));
  g2->addRow(NamedLabel(GroupBox2, ui::PLCHb, false), FigureBox(GroupBox2, ui::Edit4, false));
  g2->addRow(NamedLabel(GroupBox2, ui::Label7, false), FigureBox(GroupBox2, ui::Edit8, false));
  p3->addWidget(GroupBox1);
  p3->addWidget(GroupBox2);
  // These labels and the boxes after them are created hidden; the figures the user sees are the
  // three rows above. They still exist under their names, so lookups by name find them.
  for (const char* n : {ui::Label1, ui::Label3, ui::Label6}) p3->addWidget(NamedLabel(panel3, n, true));
  for (const char* n : {ui::Edit1, ui::Edit3, ui::Edit6}) p3->addWidget(FigureBox(panel3, n, true));
  p3->addStretch(1);
  // Dragging the handle can shrink the tree or the boxes to their minimum but not make them
  // vanish.
  sheet->setChildrenCollapsible(false);
  // Extra height goes to the tree, while the compile boxes keep theirs.
  sheet->setStretchFactor(0, 1);
  sheet->setStretchFactor(1, 0);
  sheet->setSizes({175, 300});
  // An explicit hide keeps the panel out of sight when the main window is shown; only a later show
  // brings it up.
  LeftPanel->hide();
  LeftPanel->resize(160, LeftPanel->height());

  // Centre: MDI area beside the left panel, message list below.
  Splitter3 = new QSplitter(Qt::Vertical, this);
  Splitter3->setObjectName(ui::Splitter3);
  Splitter2 = new QSplitter(Qt::Horizontal, Splitter3);
  Splitter2->setObjectName(ui::Splitter2);
  Splitter2->addWidget(LeftPanel);
  mdi_ = new QMdiArea(Splitter2);
  mdi_->setObjectName(ui::MdiArea);
  // The tool windows inside never widen the main window: without a minimum
  // of its own the area would ask for the largest minimum of its children,
  // and the frame would grow past the screen and stay so. A tool lays itself
  // out in the room the area has (scrolling where it must).
  mdi_->setMinimumSize(1, 1);
  Splitter2->addWidget(mdi_);
  // Index 1 is the MDI area, as the left panel was added first. It takes the extra width when the
  // window grows.
  Splitter2->setStretchFactor(1, 1);
  // The width the user drags the panel to is the one kept for the next start.
  connect(Splitter2, &QSplitter::splitterMoved, this, [this]() {
    // The width of a hidden panel is not the user's choice, so it must not replace the kept one.
    if (!LeftPanel->isHidden()) leftPanelWidth_ = LeftPanel->width();
  });
  auto* panel4 = new QWidget(Splitter3);
  panel4->setObjectName(ui::Panel4);
  auto* p4 = new QVBoxLayout(panel4);
  p4->setContentsMargins(0, 0, 0, 0);
  InformationMemo = new QPlainTextEdit(panel4);
  InformationMemo->setObjectName(ui::InformationMemo);
  InformationMemo->setReadOnly(true);
  MessageListScrollBar::InstallOn(InformationMemo);
  // A list of status lines nobody edits keeps no history of its edits: each
  // run's lines would stay in it twice, for as long as the program runs.
  InformationMemo->document()->setUndoRedoEnabled(false);
  {
    // Plain status lines: drawn without the font's shaping (kerning and
    // ligatures, which neither Latin nor Japanese text needs, were most of
    // what each line the list takes cost). Only that is set: the rest of the
    // font is the window's, as the window's font changes.
    QFont plain;
    plain.setStyleStrategy(QFont::PreferNoShaping);
    InformationMemo->setFont(plain);
  }
  // Without this policy the text box would open its own standard menu instead of sending the
  // signal that opens MemoPopMenu.
  InformationMemo->setContextMenuPolicy(Qt::CustomContextMenu);
  connect(InformationMemo, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { MemoPopMenu->popup(InformationMemo->mapToGlobal(p)); });
  p4->addWidget(InformationMemo);
  // Adding the two in this order puts the work area at index 0 and the message list at index 1,
  // which the stretch factor and sizes below rely on.
  Splitter3->addWidget(Splitter2);
  Splitter3->addWidget(panel4);
  Splitter3->setStretchFactor(0, 1);
  // Starting proportions rather than fixed heights: the splitter scales 600 and 82 to the room it
  // has.
  Splitter3->setSizes({600, 82});
  setCentralWidget(Splitter3);

  ProjectTree->setContextMenuPolicy(Qt::CustomContextMenu);
  // A scroll area reports this position in the coordinates of its viewport, so it is the viewport
  // that maps it to the screen.
  connect(ProjectTree, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& p) { TreePopupMenu->popup(ProjectTree->viewport()->mapToGlobal(p)); });

  // Status bar: four panels.
  QStatusBar* sb = statusBar();
  sb->setObjectName(ui::StatusBar1);
  // Minimum widths, 1200 in total; only the last panel stretches, so it takes whatever the window
  // has beyond that.
  const int widths[4] = {300, 400, 300, 200};
  for (int i = 0; i < 4; ++i) {
    auto* l = new QLabel(sb);
    // Gives the names StatusPanel0 to StatusPanel3, matching the indexes in StatusPanels.
    l->setObjectName(QString("StatusPanel%1").arg(i));
    l->setMinimumWidth(widths[i]);
    l->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    sb->addWidget(l, i == 3 ? 1 : 0);
    StatusPanels[i] = l;
  }
}
