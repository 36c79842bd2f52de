/*
 * Runs the parameter console: a window with one grid of 499 parameters for each of two setting
 * blocks, menus lent to the main window, and the opening, comparing, saving and closing of
 * parameter sets. A set comes in through InitParameterSet, after which a hooked page builder fills
 * the grids by way of Pages, whose grid views end in SetCell. Saving goes the other way, from the
 * two value arrays and the P-area names into a set file and its CSV copy. ConsoleState records
 * what is open and whether it has changed. FormCreate must succeed before the window is used,
 * since it creates info_ and loads the texts.
 */
#include "app/console/conmainform.h"

#include <QAction>
#include <QKeySequence>
#include <QCloseEvent>
#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QSplitter>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <cerrno>

#include "app/console/consolefonts.h"
#include "app/console/consolemonitor.h"
#include "app/console/parametertransfer.h"
#include "app/console/setfile.h"
#include "app/console/settingrange.h"
#include "app/shared/componentnames.h"
#include "app/shared/folders.h"
#include "app/shared/commandstate.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/shared/toolsubwindow.h"
#include "app/shared/toolwindows.h"
#include "app/shared/toolframe.h"
#include "app/parampages/pagedispatch.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/textlines.h"
#include "common/parametersetfile.h"
#include "common/writefailuretext.h"
#include "platform/datahome.h"
#include "platform/diskname.h"
#include "platform/folderbatch.h"
#include "platform/msgbox.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr const char* kCaption = "Console Dataset";
constexpr size_t kMaxTextFileBytes = 1u << 20;
// Rows of the table widget, without the titles. Cell and SetCell count the titles as row 0, so
// their row r is widget row r - 1: parameter 498 is row 499 there and widget row 498.
constexpr int kTableRows = 499;
constexpr int kMessageNotWritten = 78;  // parameters 0..498 in rows 1..499 (row 0: the titles)
// A value a set file could not keep was saved without its line breaks: a
// P-area name (%1 row, %2 column), an [info] value (%1 key).
constexpr int kMessageSavedWithoutLineBreak = 81;
constexpr int kMessageInfoWithoutLineBreak = 82;

// The one console window, not owned here. CreateConsoleWindow sets it after FormCreate has
// succeeded, and the destructor clears it, which lets a new console be created.
TConMainForm* g_console = nullptr;
// A value outside its setting range.
const QColor kOutsideRangeText(176, 0, 0);
const QColor kOutsideRangeBack(255, 224, 224);

// A block's grid as the parameter pages see it.
class GridView : public ParameterGrid {
 public:
  // block is 1 or 2, as Cell and SetCell expect it. Writes go through SetCell and not straight to
  // the table, so a value written by a page builder is also checked against its setting range.
  GridView(TConMainForm* w, int block) : w_(w), block_(block) {}
  std::string Cell(int col, int row) const override { return w_->Cell(block_, col, row); }
  void SetCell(int col, int row, const std::string& text) override { w_->SetCell(block_, col, row, text); }

 private:
  TConMainForm* w_;
  int block_;
};

// Gives the page builders the window's two ways of speaking: Show opens a box, Log adds a line to
// the main window's message list.
class WindowReporter : public PageReporter {
 public:
  explicit WindowReporter(TConMainForm* w) : w_(w) {}
  void Show(const std::string& text) override { ShowPlainMessage(text.c_str()); }
  void Log(const std::string& text) override { w_->AddMemoLine(text); }

 private:
  TConMainForm* w_;
};

// The position in this list is the index AreaSelectChange receives and looks up in AreaFirst, so
// the order must stay that of the model's area table.
const char* const kAreaItems[15] = {"Fund", "A", "b", "c", "d", "E", "F", "G", "H", "i", "J", "L", "n", "o", "P"};
// Index i is the same field here, in kLabelKeys, Labels, Fields and the texts array of ShowHeader;
// a change of order has to be made in all of them.
const char* const kFieldNames[5] = {"mac", "mode", "cap", "aply", "rom"};
const char* const kLabelKeys[5] = {"Machine", "CtrlMode", "Capacity", "AplyMode", "Version"};
// Caption keys of grid columns 0 to 7, in column order.
const char* const kColumnKeys[8] = {"Area", "Title", "SetBand", "IniSet", "Dotpos", "Yukou", "SetVal", "DriveSet"};

// Literals in this source are UTF-8 while the console's texts are CP932, the form ToQ takes; a
// literal passed to ToQ without this step would come out garbled.
QString Sj(const char* utf8) { return ToQ(kdtq::Utf8ToCp932(utf8)); }

}  // namespace

// Nothing here can fail. The caption file is not read yet, so the title falls back to kCaption and
// the menu items show their own names until FormCreate runs ApplyConsoleTexts.
TConMainForm::TConMainForm(ToolFrame* main) : QWidget(nullptr), main_(main) {
  setObjectName(ui::ConMainForm);
  ShowTitle();
  resize(916, 535);
  BuildControls();
  BuildMenus();
}

// A window whose FormCreate failed is deleted before g_console is set, hence the comparison before
// clearing it.
TConMainForm::~TConMainForm() {
  if (g_console == this) g_console = nullptr;
  // FormDestroy: the main window as it was before the console.
  if (main_) {
    // Withdraws the five menus BuildMenus lent to the main window. They are children of this
    // window and are destroyed with it, so the main window must let go of them first.
    main_->SetChildMenusOf(this, {});
    main_->MessageList()->clear();
    main_->EnterToolMode(3);
    FormDeactivate();  // the editor's panels back when the editor is open
  }
}

// ---- layout -------------------------------------------------------------------------

void TConMainForm::BuildControls() {
  // Builds both tab sheets with one loop. The loop's b is 0 or 1 and indexes Labels, Fields and
  // PopupMenu, while object names, ConsoleGrid and the handlers take the block number b + 1. For b
  // = 0 and i = 0 the label is named mac1_Labl and the field mac_1.
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(8, 10, 8, 10);
  auto* panel1 = new QHBoxLayout;
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  f_path = new QLineEdit(this);
  f_path->setObjectName("f_path");
  f_path->setReadOnly(true);
  f_path->setFixedWidth(519);
  q_sel = new QLabel(Sj("ｸｲｯｸｴﾘｱｾﾚｸﾄ"), this);
  q_sel->setObjectName("q_sel");
  AreaSelect = new QComboBox(this);
  AreaSelect->setObjectName("AreaSelect");
  AreaSelect->setMaxVisibleItems(15);
  for (const char* a : kAreaItems) AreaSelect->addItem(a);
  // The activated signal comes from a choice by the user, not from setCurrentIndex, so resetting
  // the selector in FormCreate and Close1Click does not move the grids.
  connect(AreaSelect, QOverload<int>::of(&QComboBox::activated), this, &TConMainForm::AreaSelectChange);
  panel1->addWidget(Label1);
  panel1->addWidget(f_path);
  panel1->addStretch();
  panel1->addWidget(q_sel);
  panel1->addWidget(AreaSelect);
  outer->addLayout(panel1);

  PageControl1 = new QTabWidget(this);
  PageControl1->setObjectName("PageControl1");
  // The active tab's caption is bold.
  PageControl1->setStyleSheet("QTabBar::tab:selected { font-weight: bold; }");
  for (int b = 0; b < 2; ++b) {
    auto* sheet = new QWidget(PageControl1);
    sheet->setObjectName(b == 0 ? "TabSheet1" : "TabSheet2");
    auto* v = new QVBoxLayout(sheet);
    v->setContentsMargins(0, 0, 0, 0);
    auto* header = new QHBoxLayout;
    header->setSpacing(4);
    auto* marker = new QFrame(sheet);
    marker->setObjectName(b == 0 ? "Panel9" : "Panel10");
    marker->setFixedSize(20, 23);
    marker->setAutoFillBackground(true);
    header->addWidget(marker);
    for (int i = 0; i < 5; ++i) {
      auto* l = new QLabel(sheet);
      l->setObjectName(QString("%1%2_Labl").arg(kFieldNames[i]).arg(b + 1));
      auto* e = new QLineEdit(sheet);
      e->setObjectName(QString("%1_%2").arg(kFieldNames[i]).arg(b + 1));
      e->setReadOnly(true);
      e->setFixedWidth(i == 0 ? 112 : 80);
      header->addWidget(l);
      header->addWidget(e);
      Labels[b][i] = l;
      Fields[b][i] = e;
    }
    header->addStretch();
    v->addLayout(header);
    auto* grid = new ConsoleGrid(this, b + 1, kTableRows, 8, sheet);
    grid->setObjectName(b == 0 ? "StringGrid1" : "StringGrid2");
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setDefaultSectionSize(24);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    // Stays disabled until New1Click or Open1Click has a set to show; Close1Click disables it
    // again.
    grid->setEnabled(false);
    grid->setContextMenuPolicy(Qt::CustomContextMenu);
    v->addWidget(grid);
    PopupMenu[b] = new QMenu(grid);
    PopupMenu[b]->setObjectName(b == 0 ? "PopupMenu1" : "PopupMenu2");
    QAction* item = PopupMenu[b]->addAction(Sj("モニタ入力起動"));
    item->setObjectName(b == 0 ? "N17" : "N18");
    connect(item, &QAction::triggered, this, [this, b]() { MonitorInputClick(b + 1); });
    // PopupMenuPopup runs before the menu opens because it decides whether the item is enabled.
    // The position Qt hands over for a scroll area is relative to its viewport, so the viewport
    // and not the grid converts it to screen coordinates.
    connect(grid, &QWidget::customContextMenuRequested, this, [this, b, grid](const QPoint& at) {
      PopupMenuPopup(b + 1);
      PopupMenu[b]->popup(grid->viewport()->mapToGlobal(at));
    });
    PageControl1->addTab(sheet, b == 0 ? "  1st Setting Block" : "  2nd Setting Block");
    if (b == 0) {
      TabSheet1 = sheet;
      Panel9 = marker;
      StringGrid1 = grid;
    } else {
      TabSheet2 = sheet;
      Panel10 = marker;
      StringGrid2 = grid;
    }
  }
  outer->addWidget(PageControl1, 1);
}

// One name serves as the action's object name, its first text and its key in items_, by which
// UpdateConsoleMenus and ApplyConsoleTexts find it. Handlers that take a QObject* do not fit slot;
// their callers pass nullptr and connect the action themselves.
QAction* TConMainForm::AddItem(QMenu* menu, const char* name, void (TConMainForm::*slot)()) {
  QAction* a = menu->addAction(name);
  a->setObjectName(name);
  if (slot) connect(a, &QAction::triggered, this, [this, slot]() { (this->*slot)(); });
  items_[name] = a;
  return a;
}

void TConMainForm::BuildMenus() {
  File1 = new QMenu(this);
  File1->setObjectName("File1");
  Show1 = new QMenu(this);
  Show1->setObjectName("Show1");
  Exec1 = new QMenu(this);
  Exec1->setObjectName("Exec1");
  Comm1 = new QMenu(this);
  Comm1->setObjectName("Comm1");
  Help1 = new QMenu(this);
  Help1->setObjectName("Help1");
  // Wraps a handler that takes a QObject*. sender() is called when the action fires, not when the
  // connection is made, and then gives the action, because the connection names this window as
  // receiver.
  auto contract = [this](void (TConMainForm::*m)(QObject*)) {
    return [this, m]() { (this->*m)(sender()); };
  };
  QAction* a = AddItem(File1, "New1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::New1Click));
  a = AddItem(File1, "Open1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::Open1Click));
  a = AddItem(File1, "Save1", nullptr);
  // The save key saves the parameter set while the console is the active
  // window, never the project of the main window behind it.
  a->setShortcut(QKeySequence(QKeySequence::Save));
  connect(a, &QAction::triggered, this, contract(&TConMainForm::Save1Click));
  a = AddItem(File1, "SaveAs1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::SaveAs1Click));
  AddItem(File1, "Close1", nullptr);
  connect(items_["Close1"], &QAction::triggered, this, [this]() { Close1Click(); });
  File1->addSeparator();
  AddItem(File1, "FileComp1", &TConMainForm::FileComp1Click);
  AddItem(File1, "CSV1", &TConMainForm::CSV1Click)->setEnabled(false);
  a = AddItem(File1, "Print1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::Print1Click));
  File1->addSeparator();
  AddItem(File1, "Exit1", &TConMainForm::Exit1Click);
  AddItem(Show1, "InvChg1", &TConMainForm::InvChg1Click);
  a = AddItem(Exec1, "Write1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::Write1Click));
  BlkChg = Exec1->addMenu("BlkChg");
  BlkChg->setObjectName("BlkChg");
  // A submenu is shown and enabled through its menu action; entering that in items_ lets Item
  // treat BlkChg like any other entry.
  items_["BlkChg"] = BlkChg->menuAction();
  for (int b = 1; b <= 2; ++b) {
    QAction* blk = BlkChg->addAction(b == 1 ? "Blk1" : "Blk2");
    blk->setObjectName(b == 1 ? "Blk1" : "Blk2");
    blk->setCheckable(true);
    items_[b == 1 ? "Blk1" : "Blk2"] = blk;
    connect(blk, &QAction::triggered, this, [this, b]() {
      if (Hooks().oneShot) Hooks().oneShot(this, b);
    });
  }
  a = AddItem(Exec1, "OneIn1", nullptr);
  connect(a, &QAction::triggered, this, [this]() {
    // 0 stands where the Blk1 and Blk2 entries pass their block number 1 or 2, so one hook serves
    // all three starts.
    if (Hooks().oneShot) Hooks().oneShot(this, 0);
  });
  a = AddItem(Exec1, "Read1", nullptr);
  connect(a, &QAction::triggered, this, contract(&TConMainForm::Read1Click));
  AddItem(Comm1, "ComSet", &TConMainForm::ComSetClick);
  AddItem(Help1, "Help2", &TConMainForm::Help2Click);
  AddItem(Help1, "About1", &TConMainForm::About1Click);
  if (main_)
    main_->SetChildMenusOf(this, {{File1, main_->Menu(FrameMenu::File)},
                                  {Show1, main_->Menu(FrameMenu::Edit)},
                                  {Exec1, main_->Menu(FrameMenu::Online)},
                                  {Comm1, main_->Menu(FrameMenu::Tool)},
                                  {Help1, main_->Menu(FrameMenu::Help)}});
}

// Null for an unknown name, without adding it to items_. Callers that use the result unchecked,
// such as Close1Click, rely on BuildMenus having created the entry.
QAction* TConMainForm::Item(const std::string& name) const {
  auto it = items_.find(name);
  return it == items_.end() ? nullptr : it->second;
}

// ---- creation and texts ---------------------------------------------------------------

bool TConMainForm::FormCreate() {
  // Second half of the construction, with the steps that can fail. It returns false after telling
  // the user which file is absent, and CreateConsoleWindow then deletes the window. SetOpen has to
  // be false before ApplyConsoleTexts runs below, or that call would build pages for a set that is
  // not there.
  ConsoleState.SetOpen = false;
  // A new window starts without unsaved changes, whatever the last one left.
  ConsoleState.Modified = false;
  Block1Values.fill(0);
  Block2Values.fill(0);
  if (TheStartMenu())
    for (PAreaRecord& r : TheStartMenu()->PAreas()) r = PAreaRecord{0, 0, 0, 5};
  // Set before the two file checks, which look in this folder. The trailing separator lets file
  // names be appended directly.
  ProgramDir = main_ ? main_->Config().ExeDir : kdtq::DataHome();
  ProgramDir = kdtq::path::WithTrailingSep(ProgramDir);
  CpfLines.clear();
  const std::string infoPath = InfoIni::PathIn(ProgramDir);
  if (!kdtq::path::FileExists(infoPath)) {
    ShowPlainMessage(kdtq::Utf8ToCp932("infomation.iniが無い。コンソールを開けません。").c_str());
    return false;
  }
  if (!kdtq::path::FileExists(ConsoleTextFile())) {
    ShowPlainMessage(kdtq::Utf8ToCp932("ConIndicateMsg.smgが無い。コンソールを開けません。").c_str());
    return false;
  }
  // Created after the file is known to exist. WriteParameterSetFile dereferences info_ without a
  // check, so it depends on this line having run.
  info_ = std::make_unique<InfoIni>(infoPath);
  UpdateConsoleMenus(4);
  AreaSelect->setEnabled(false);
  AreaSelect->setCurrentIndex(0);
  for (int b = 1; b <= 2; ++b) Grid(b)->scrollToTop();
  ChangeMode = false;
  ConsoleState.CompareView = false;
  ApplyConsoleTexts();
  CloseConfirmed = false;
  return true;
}

std::string TConMainForm::CaptionOf(const char* key) const { return ConsoleCaption(textLines_, key); }

std::string TConMainForm::FormCaption() const { return ConsoleCaptionOr(textLines_, "ConsoleForm", kCaption); }

// titleFile_ is kept apart from the title, so that the title can be rebuilt whenever the caption
// changes. With the default caption and a file a.cds it reads Console Dataset - [a.cds].
void TConMainForm::ShowTitle() {
  QString title = ToQ(FormCaption());
  if (!titleFile_.empty()) title += " - [" + ToQPath(kdtq::path::FileNameOf(titleFile_)) + "]";
  setWindowTitle(title);
}

// design is the filter used when the caption file has no text under key, so a dialog does not open
// with an empty filter.
std::string TConMainForm::FileFilter(const char* key, const char* design) const {
  const std::string filter = CaptionOf(key);
  return filter.empty() ? design : filter;
}

// Puts the caption file's texts on all controls and can be run again at any time, as Close1Click
// does. The lines are read into a local list first: when reading fails, the window keeps the texts
// it had.
void TConMainForm::ApplyConsoleTexts() {
  std::vector<std::string> lines;
  if (!ReadTextLines(ConsoleTextFile(), lines, kMaxTextFileBytes)) {
    ShowPlainMessage(kdtq::Utf8ToCp932("ConIndicateMsg.smgが無い。").c_str());
    return;
  }
  textLines_ = std::move(lines);
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 5; ++i) Labels[b][i]->setText(ToQ(CaptionOf(kLabelKeys[i])));
  q_sel->setText(ToQ(CaptionOf("Q_select")));
  Label1->setText(ToQ(CaptionOf("File")));
  PageControl1->setTabText(0, ToQ(CaptionOf("TabS1")));
  PageControl1->setTabText(1, ToQ(CaptionOf("TabS2")));
  // Each menu's object name is also its caption key.
  for (QMenu* m : {File1, Show1, Exec1, Comm1, Help1}) m->setTitle(ToQ(CaptionOf(m->objectName().toLatin1().constData())));
  for (const char* key : {"New1", "Open1", "FileComp1", "Save1", "SaveAs1", "Print1", "Close1", "Exit1", "Write1", "Read1",
                          "OneIn1", "InvChg1", "BlkChg", "Blk1", "Blk2", "ComSet", "Help2", "About1"})
    if (QAction* a = Item(key)) a->setText(ToQ(CaptionOf(key)));
  Item("CSV1")->setText(ToQ(CaptionOf("FileCompCSV")));
  // The grids' pop-up: the monitor input start.
  const std::string monitorInput = ConsoleCaptionOr(textLines_, "N17", kdtq::Utf8ToCp932("モニタ入力起動").c_str());
  for (QMenu* popup : PopupMenu)
    if (QAction* item = popup->actions().value(0)) item->setText(ToQ(monitorInput));
  ShowTitle();
  // Left positions: a missing or non-numeric key leaves the control where it is.
  auto position = [this](const char* key, std::initializer_list<QWidget*> widgets) {
    std::string v;
    if (!ValueOfName(textLines_, key, v)) return;
    const int left = IntegerOfText(v, -1);
    if (left < 0) return;
    // The number is stored as a dynamic property called left; the layouts made in BuildControls
    // still place the widgets. A missing key, a text that is no number and a negative number all
    // return before this point.
    for (QWidget* w : widgets) w->setProperty("left", left);
  };
  for (int i = 0; i < 5; ++i) {
    // One key serves both blocks: mac_1 goes to the field of block 1 and to that of block 2, so
    // the two tabs match.
    position((std::string(kFieldNames[i]) + "_1").c_str(), {Fields[0][i], Fields[1][i]});
    position((std::string(kFieldNames[i]) + "1_Labl").c_str(), {Labels[0][i], Labels[1][i]});
  }
  position("AreaSelect", {AreaSelect});
  position("f_path", {f_path});

  const bool english = UseEnglishTexts();
  setFont(ConsoleFont(ConsoleFontRole::Window));
  // W is 69 pixels. With English texts A is 15 and B is 35, which makes column 1 2 * 69 + 15 + 20
  // = 173 wide and column 5 69 + 35 = 104; otherwise they are 158 and 79.
  const int W = 64 + 5;
  const int A = english ? 15 : 0, B = english ? 35 : 10;
  const int widths[8] = {W, 2 * W + A + 20, 3 * W + 10, W + 6, W, W + B, W, W + B};
  for (int b = 1; b <= 2; ++b) {
    QTableWidget* g = Grid(b);
    for (int c = 0; c < 8; ++c) {
      // The caption must be in the header before the width is chosen, because sectionSizeHint
      // below measures it.
      SetCell(b, c, 0, CaptionOf(kColumnKeys[c]));
      // A caption wider than its column in the language widens the column.
      g->setColumnWidth(c, std::max(widths[c], g->horizontalHeader()->sectionSizeHint(c)));
    }
  }
  // Loaded before the pages are built again: the builders and MarkSettingRange take their message
  // texts from this list.
  ConsoleMessageList = LoadConsoleMessages(ConsoleTextFile());
  if (ConsoleState.SetOpen) {
    // An open set is built anew so that its texts follow the caption file. Before this build
    // KeepPAreaNames copies the P-area names out of the grid, and with source 2 it reads that copy
    // afterwards.
    BuildParameterPage(ModelSelection.CMode1, 1, 2);
    BuildParameterPage(ModelSelection.CMode2, 2, 2);
  }
}

// ---- menu states ----------------------------------------------------------------------

void TConMainForm::UpdateConsoleMenus(int state) {
  // Applies one row of the menu state table. A negative entry leaves the item as it is, 1 enables
  // it and 0 disables it, but an item whose hook is not installed stays disabled even at 1. An
  // unknown state changes nothing.
  const auto* table = ConsoleMenuState(state);
  if (!table) return;
  menuState_ = state;
  for (int i = 0; i < kConsoleMenuItems; ++i) {
    const int8_t v = (*table)[i];
    if (v < 0) continue;
    const char* name = kConsoleMenuItemNames[i];
    const bool on = v == 1 && ConsoleMenuItemHooked(name);
    // The last seven entries are main window buttons, the others items of this window's menus. The
    // table's value is remembered in buttons_ because the main window shares its buttons with
    // other tools, and FormShow has to restore them.
    if (i >= kConsoleMenuItems - 7) {
      buttons_[i - (kConsoleMenuItems - 7)] = v;
      if (main_) SetCommandEnabled(main_->Act(name), on);
    } else if (QAction* a = Item(name)) {
      a->setEnabled(on);
    }
  }
}

// Runs when the console is created and each time its subwindow becomes active. The buttons are set
// after the EnterToolMode calls, so buttons_ has the last word over whatever those modes did.
void TConMainForm::FormShow() {
  PageControl1->setCurrentIndex(0);
  if (!main_) return;
  main_->EnterToolMode(-20);
  main_->EnterToolMode(2);
  main_->EnterToolMode(5);
  // The console buttons as the console's state has them (also in compare view,
  // where Write stays off).
  for (int i = 0; i < 7; ++i) {
    const char* name = kConsoleMenuItemNames[kConsoleMenuItems - 7 + i];
    SetCommandEnabled(main_->Act(name), buttons_[i] == 1 && ConsoleMenuItemHooked(name));
  }
  main_->ProjectPanel()->hide();
  // The menu's check mark is read back from the panel itself, so the two cannot disagree.
  if (QAction* v = main_->Act(ui::ProjectTreeView1)) v->setChecked(!main_->ProjectPanel()->isHidden());
  if (QWidget* memo = main_->FrameMainWindow()->findChild<QWidget*>("Panel4")) memo->show();
}

// Gives the editor its panels back, but only when the editor is open and the project panel is
// hidden. A second call, for instance from the destructor after the subwindow was deactivated,
// finds the panel shown and does nothing.
void TConMainForm::FormDeactivate() {
  if (!main_ || EditorActive != 1 || !main_->ProjectPanel()->isHidden()) return;
  main_->ProjectPanel()->show();
  if (auto* beside = qobject_cast<QWidget*>(main_->Component(ui::Splitter2))) beside->show();
  if (QAction* v = main_->Act(ui::ProjectTreeView1)) v->setChecked(!main_->ProjectPanel()->isHidden());
  main_->EnterToolMode(20);
}

// Judges by the grids, not by ConsoleState: both blocks must have text in column 0 of the first
// parameter row.
bool TConMainForm::DataSetLoaded() const { return !Cell(1, 0, 1).empty() && !Cell(2, 0, 1).empty(); }

// ---- messages -------------------------------------------------------------------------

std::string TConMainForm::Message(int n) const {
  // An index outside the list, which includes every index while the list is still empty, gives a
  // fixed text, so callers need not check first.
  if (n < 0 || n >= static_cast<int>(ConsoleMessageList.size())) return "ErrMessage=-1";
  return ConsoleMessageList[n];
}

void TConMainForm::ShowMessage(int n, bool memo) {
  const std::string text = Message(n);
  ShowPlainMessage(text.c_str());
  if (memo) AddMemoLine(text);
}

// Without a main window there is no message list, and the line is dropped.
void TConMainForm::AddMemoLine(const std::string& text) {
  if (main_) main_->MessageList()->appendPlainText(ToQ(text));
}

// ---- grids ----------------------------------------------------------------------------

std::string TConMainForm::Cell(int block, int col, int row) const {
  // Row 0 is the title row, kept in the table's header; rows 1 to 499 are parameters. A position
  // outside the grid or a cell that has no item yet reads as an empty string, so callers cannot
  // tell these from an empty cell.
  QTableWidget* g = Grid(block);
  if (col < 0 || col > 7 || row < 0 || row > kTableRows) return std::string();
  if (row == 0) {
    QTableWidgetItem* h = g->horizontalHeaderItem(col);
    return h ? FromQ(h->text()) : std::string();
  }
  QTableWidgetItem* it = g->item(row - 1, col);
  return it ? FromQ(it->text()) : std::string();
}

void TConMainForm::SetCell(int block, int col, int row, const std::string& text) {
  QTableWidget* g = Grid(block);
  if (col < 0 || col > 7 || row < 0 || row > kTableRows) return;
  if (row == 0) {
    // The table takes ownership of the new item and deletes the one it replaces.
    g->setHorizontalHeaderItem(col, new QTableWidgetItem(ToQ(text)));
    return;
  }
  if (QTableWidgetItem* it = g->item(row - 1, col))
    it->setText(ToQ(text));
  else
    g->setItem(row - 1, col, new QTableWidgetItem(ToQ(text)));
  // Either column can change the verdict, so the row is judged after a write to either. A builder
  // may therefore write range and value in any order.
  if (col == kColSetVal || col == kColSetBand) MarkSettingRange(block, row);
}

// Colours the value cell of a row whose value lies outside its range. The background colour
// doubles as the mark that MarkedOutsideRange reads. It changes the item directly and not through
// SetCell, which would call back into this method.
void TConMainForm::MarkSettingRange(int block, int row) {
  QTableWidgetItem* it = Grid(block)->item(row - 1, kColSetVal);
  // The range was written before the value; SetCell calls again when the value arrives.
  if (!it) return;
  const std::string range = Cell(block, kColSetBand, row);
  if (OutsideSettingRange(range, Cell(block, kColSetVal, row))) {
    std::string note = Message(kMsgOutsideRange);
    kdtq::cp932::ReplaceFirst(note, "%1", range);
    it->setForeground(kOutsideRangeText);
    it->setBackground(kOutsideRangeBack);
    it->setToolTip(ToQ(note));
  } else if (it->data(Qt::BackgroundRole).isValid()) {
    // An empty QVariant removes the colour, so the cell goes back to the table's own look and no
    // longer counts as marked. Setting white instead would leave it marked.
    it->setData(Qt::ForegroundRole, QVariant());
    it->setData(Qt::BackgroundRole, QVariant());
    it->setToolTip(QString());
  }
}

bool TConMainForm::MarkedOutsideRange(int block, int row) const {
  const QTableWidgetItem* it = row >= 1 && row <= kTableRows ? Grid(block)->item(row - 1, kColSetVal) : nullptr;
  return it && it->data(Qt::BackgroundRole).isValid();
}

void TConMainForm::ClearGrids() {
  // The names must be copied out before the cells go. Afterwards namesInGrid_ is false, so
  // PAreaName reads the copy and not the emptied grid.
  KeepPAreaNames(0, true);
  namesInGrid_ = false;
  for (int b = 1; b <= 2; ++b)
    for (int r = 0; r < kTableRows; ++r)
      for (int c = 0; c < 8; ++c) delete Grid(b)->takeItem(r, c);
}

// In console rows. rowAt gives -1 when no row lies at the top of the view, which makes the result
// 0.
int TConMainForm::TopRow(int block) const { return Grid(block)->rowAt(0) + 1; }

void TConMainForm::SelectCell(int block, int col, int row) {
  if (row >= 1 && row <= kTableRows) Grid(block)->setCurrentCell(row - 1, col);
}

// 0 when no cell is current, and Cell takes row 0 as the titles.
int TConMainForm::CurrentRow(int block) const { return Grid(block)->currentRow() + 1; }
int TConMainForm::CurrentCol(int block) const { return Grid(block)->currentColumn(); }

// Runs the installed page builder for one block and passes its result on; Open1Click takes
// anything but 0 as a failure. The P-area names are shown in the grid of block 1 alone, so only
// builds of that block are framed by KeepPAreaNames, once before the cells change and once after.
int TConMainForm::BuildParameterPage(int cmode, int block, int source) {
  if (Hooks().buildParameterPage) {
    if (block == 1) KeepPAreaNames(source, true);
    const int result = Hooks().buildParameterPage(this, cmode, block, source);
    if (block == 1) KeepPAreaNames(source, false);
    return result;
  }
  ShowPlainMessage(kdtq::Utf8ToCp932(kNoPageBuilderText).c_str());
  return -1;
}

void TConMainForm::ShowHeader() {
  const std::string* texts[2][5] = {{&Header.mac_1, &Header.mode_1, &Header.cap_1, &Header.aply_1, &Header.rom_1},
                                    {&Header.mac_2, &Header.mode_2, &Header.cap_2, &Header.aply_2, &Header.rom_2}};
  for (int b = 0; b < 2; ++b)
    for (int i = 0; i < 5; ++i) Fields[b][i]->setText(ToQ(*texts[b][i]));
  // The run mode is kept under its model information name and shown in the
  // window's language, as the model selection shows it.
  for (int b = 0; b < 2; ++b) Fields[b][3]->setText(ToQ(ModelChoiceText(*texts[b][3])));
  // More than a hint for the user: outside compare view CsvOfWindow writes this tooltip as the
  // mode, in place of the field's text.
  Fields[0][1]->setToolTip(ToQ(Header.mode_1Hint));
  Fields[1][1]->setToolTip(ToQ(Header.mode_2Hint));
}

// The result points into this window and the start menu's table and owns neither, so it should be
// used at once and not kept. Without a start menu pAreaTable is null.
ParameterSetTarget TConMainForm::SetTarget() {
  ParameterSetTarget t;
  t.info = info_.get();
  t.pAreaTable = TheStartMenu() ? &TheStartMenu()->PAreas() : nullptr;
  t.header = &Header;
  t.showMessage = [this](int n) { ShowMessage(n); };
  return t;
}

// Refreshes and returns the one context of this window. The grid views are made on first use,
// since they need a finished window; the rest is assigned on every call. The value arrays are
// shared by pointer, but model, file and mode are as they were at the call, so after a change of
// these Pages must be called again.
PageContext& TConMainForm::Pages() {
  if (!gridView_[0]) {
    gridView_[0] = std::make_unique<GridView>(this, 1);
    gridView_[1] = std::make_unique<GridView>(this, 2);
    reporter_ = std::make_unique<WindowReporter>(this);
  }
  PageContext& c = pages_;
  c.StringGrid1 = gridView_[0].get();
  c.StringGrid2 = gridView_[1].get();
  c.Reporter = reporter_.get();
  c.Info = info_ ? &info_->File() : nullptr;
  c.PAreaTable = TheStartMenu() ? &TheStartMenu()->PAreas() : nullptr;
  c.Block1Values = &Block1Values;
  c.Block2Values = &Block2Values;
  c.ConsoleMessageList = &ConsoleMessageList;
  c.ProgramDir = ProgramDir;
  c.CurrentFile = ConsoleState.CurrentFile;
  c.MachineCode = ModelSelection.Machine;
  c.ModelName = ModelSelection.ModelName;
  c.RomVersionText = ModelSelection.RomVersionText;
  c.CMode1 = ModelSelection.CMode1;
  c.CMode2 = ModelSelection.CMode2;
  c.ChangeInProgress = ConsoleState.ChangeInProgress;
  c.CapacityConversionCase = CapacityConversionCase;
  c.OldMotorCapacityDecimals = OldMotorCapacityDecimals;
  c.OldRatedCurrentDecimals = OldRatedCurrentDecimals;
  c.ProjectNotApplied = ProjectNotApplied;
  c.ApplyProjectFormats = ApplyProjectFormats;
  c.PAreaNameFile = PAreaNameFile;
  return c;
}

// ---- File menu ------------------------------------------------------------------------

void TConMainForm::New1Click(QObject*) {
  // Also true in compare view: the open content has to be closed before another set can take over
  // the grids.
  if (ConsoleState.SetOpen || ConsoleState.CompareView) {
    ShowMessage(0);
    return;
  }
  if (!Hooks().modelSelection) return;
  // Cleared before the selection hook runs and read after it. The value arrays and the places of
  // the P area are reset beforehand as well, so the selection starts from an empty set.
  SelectionCancelled = false;
  ChangeMode = false;
  Block1Values.fill(0);
  Block2Values.fill(0);
  if (TheStartMenu())
    for (PAreaRecord& r : TheStartMenu()->PAreas()) {
      r.Dot = 0;
      r.Keta = 5;
    }
  Hooks().modelSelection(this, false);
  if (SelectionCancelled) return;
  ConsoleState.SetOpen = true;
  UpdateConsoleMenus(0);
  AreaSelect->setEnabled(true);
  SelectCell(1, 6, 1);
  StringGrid1->setEnabled(true);
  StringGrid2->setEnabled(true);
  // A new set is in no file yet, so closing it must ask, even if the user has changed nothing.
  ConsoleState.Modified = true;
}

// Changes what is shown, not ConsoleState.CurrentFile, which the callers set. Save1Click takes an
// empty f_path as a set without a file.
void TConMainForm::SetFileCaption(const std::string& path) {
  f_path->clear();
  f_path->setText(ToQPath(path));
  titleFile_ = path;
  ShowTitle();
}

void TConMainForm::Open1Click(QObject*) {
  if (ConsoleState.SetOpen || ConsoleState.CompareView) {
    ShowMessage(0);
    return;
  }
  std::string path;
  FileDialogRequest req;
  req.filter = FileFilter("SetFileFilter", "Parameter set (*.cds)|*.cds");
  // Beside the set last opened or saved here, else where the dialogs were last.
  if (!ConsoleState.CurrentFile.empty()) req.folder = kdtq::path::DirOf(ConsoleState.CurrentFile);
  if (!Services().fileDialog || !Services().fileDialog(req, path)) {
    ShowMessage(7);
    return;
  }
  SetHourglass(true);
  // Kept for the failure branch below, which puts it back.
  const std::string previous = ConsoleState.CurrentFile;
  // Set before the pages are built, because Pages hands this path to the builder.
  ConsoleState.CurrentFile = path;
  // The condition below runs strictly from left to right and stops at the first failure:
  // InitParameterSet must have taken in the file before the two control modes are read from
  // ModelSelection for the builds.
  ParameterSetTarget target = SetTarget();
  // A set that cannot be taken in opens nothing: no half-built grids, no path
  // that a Save would write the previous set's values to.
  if (InitParameterSet(target, 1, path) != 0 || BuildParameterPage(ModelSelection.CMode1, 1, 1) != 0 ||
      BuildParameterPage(ModelSelection.CMode2, 2, 1) != 0) {
    ConsoleState.CurrentFile = previous;
    ClearGrids();
    SetHourglass(false);
    return;
  }
  ShowHeader();
  SetFileCaption(path);
  ConsoleState.SetOpen = true;
  UpdateConsoleMenus(2);
  AreaSelect->setEnabled(true);
  SelectCell(1, 6, 1);
  ConsoleState.CompareView = false;
  StringGrid1->setEnabled(true);
  StringGrid2->setEnabled(true);
  SetHourglass(false);
}

// Returns true once the window is empty again, false when the set stays open. An answer other than
// Yes drops the changes.
bool TConMainForm::Close1Click() {
  if (ConsoleState.Modified) {
    if (kdtq::MessageBox(Message(70), FormCaption(), kdtq::kMbYesNo | kdtq::kMbIconWarning) == kdtq::kIdYes) {
      // SaveAs1Click returns nothing, so Modified tells the outcome: WriteParameterSetFile clears
      // it when the set file is in place.
      SaveAs1Click(nullptr);
      // Cancelled or failed: the set stays open with its changes.
      if (ConsoleState.Modified) return false;
    }
  }
  for (int b = 0; b < 2; ++b) {
    for (QLineEdit* e : Fields[b]) e->clear();
    Fields[b][1]->setToolTip(QString());
  }
  Header = ConsoleHeader{};
  // Makes Save1Click ask for a name again. ConsoleState.CurrentFile is left alone and goes on
  // giving the file dialogs their starting folder.
  f_path->clear();
  ClearGrids();
  ConsoleState.SetOpen = false;
  ConsoleState.ChangeInProgress = false;
  ConsoleState.CompareView = false;
  UpdateConsoleMenus(1);
  AreaSelect->setEnabled(false);
  AreaSelect->setCurrentIndex(0);
  for (int b = 1; b <= 2; ++b) Grid(b)->scrollToTop();
  Panel9->setPalette(QPalette());
  Panel10->setPalette(QPalette());
  ConsoleState.TransferMode = 'r';
  titleFile_.clear();
  ShowTitle();
  StringGrid1->setEnabled(false);
  StringGrid2->setEnabled(false);
  Item("Blk1")->setChecked(false);
  Item("Blk2")->setChecked(false);
  if (main_) main_->MessageList()->clear();
  ConsoleState.Modified = false;
  for (int b = 1; b <= 2; ++b) Grid(b)->setEditTriggers(QAbstractItemView::NoEditTriggers);
  // Must come after SetOpen became false, otherwise it would build the closed set's pages into the
  // grids just cleared.
  ApplyConsoleTexts();
  return true;
}

// Asks about unsaved changes, where Yes means closing without saving. CloseConfirmed remembers the
// consent, because Exit1Click asks here first and the close it starts arrives at closeEvent, which
// asks here again.
bool TConMainForm::FormCloseQuery() {
  if (CloseConfirmed) return true;
  if (ConsoleState.Modified) {
    if (kdtq::MessageBox(Message(10), FormCaption(), kdtq::kMbYesNo | kdtq::kMbIconWarning) != kdtq::kIdYes) {
      CloseConfirmed = false;
      return false;
    }
  }
  CloseConfirmed = true;
  return true;
}

// Reached by every way of closing the window, so the question also comes when the user closes the
// subwindow and not the menu's Exit1. Ignoring the event keeps the window open.
void TConMainForm::closeEvent(QCloseEvent* e) {
  if (!FormCloseQuery()) {
    e->ignore();
    return;
  }
  // FormClose: the start menu may open a new console.
  ConsoleActive = 0;
  e->accept();
}

void TConMainForm::Exit1Click() {
  if (!FormCloseQuery()) return;
  if (main_) main_->EnterToolMode(3);
  // In the main window this form sits inside a subwindow. Closing the form alone would leave the
  // empty frame standing, so the frame is closed and takes the form with it.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TConMainForm::FileComp1Click() {
  if (ConsoleState.SetOpen || ConsoleState.CompareView) {
    ShowMessage(0);
    return;
  }
  if (!Hooks().compare) return;
  // Counts as open while the hook runs. A comparison that succeeds sets CompareView, and both
  // flags then stay until Close1Click; if CompareView is still false afterwards, the state is put
  // back to nothing open.
  ConsoleState.SetOpen = true;
  UpdateConsoleMenus(5);
  AreaSelect->setEnabled(true);
  SelectCell(1, 6, 1);
  Hooks().compare(this);
  if (!ConsoleState.CompareView) {
    ConsoleState.SetOpen = false;
    ConsoleState.ChangeInProgress = false;
    ConsoleState.CompareView = false;
    UpdateConsoleMenus(6);
  }
}

void TConMainForm::InvChg1Click() {
  // Both hooks are required: a selection for an open set is of use only if its result can be
  // applied to that set. The true marks this case, where New1Click passes false.
  if (Hooks().modelSelection && Hooks().changeOpenSet) Hooks().modelSelection(this, true);
}

void TConMainForm::Print1Click(QObject*) {
  if (Hooks().print) Hooks().print(this);
}
void TConMainForm::Write1Click(QObject*) {
  if (Hooks().write) Hooks().write(this);
}
void TConMainForm::Read1Click(QObject*) {
  if (Hooks().read) Hooks().read(this);
}

void TConMainForm::About1Click() { seam::Run(seam::kAboutBox, this); }
void TConMainForm::ComSetClick() {
  if (StartMenuWindow* menu = TheStartMenu()) menu->BitBtn4Click();
}
void TConMainForm::Help2Click() {
  if (StartMenuWindow* menu = TheStartMenu()) menu->BitBtn5Click();
}

// ---- saving ---------------------------------------------------------------------------

bool TConMainForm::AskSaveName(const char* ext, std::string& path) {
  // Asks for a file name and returns true when it may be written. False means that the dialog was
  // cancelled or an existing file is not to be overwritten; path may already be changed in the
  // second case, so callers must go by the result.
  FileDialogRequest req;
  req.save = true;
  req.confirmOverwrite = false;  // asked below, for the name that is written
  // The third character tells the two extensions in use apart: .cds has a d there, .csv an s.
  req.filter = ext[1] == 'c' && ext[2] == 'd' ? FileFilter("SetFileFilter", "Parameter set (*.cds)|*.cds")
                                              : FileFilter("CsvFileFilter", "CSV (*.csv)|*.csv");
  if (!ConsoleState.CurrentFile.empty()) req.folder = kdtq::path::DirOf(ConsoleState.CurrentFile);
  std::string chosen;
  if (!Services().fileDialog || !Services().fileDialog(req, chosen)) return false;
  // The name is completed first and checked for existence second, since it is the completed name,
  // not the one chosen, that gets written.
  path = SetFileName(chosen, ext);
  if (kdtq::path::Exists(path)) {
    std::string question;
    GetMsgText(question, "ProjectMes1");
    if (kdtq::MessageBox(path + "\r\n" + question, FormCaption(), kdtq::kMbYesNo | kdtq::kMbIconWarning) != kdtq::kIdYes)
      return false;
  }
  return true;
}

// The write's result is not needed here, as WriteParameterSetFile reports a failure itself.
void TConMainForm::Save1Click(QObject*) {
  if (f_path->text().isEmpty()) {
    SaveAs1Click(nullptr);
    return;
  }
  WriteParameterSetFile(ConsoleState.CurrentFile);
}

void TConMainForm::SaveAs1Click(QObject*) {
  std::string path;
  if (!AskSaveName(".cds", path)) {
    ShowMessage(6);
    return;
  }
  if (WriteParameterSetFile(path) != 0) return;
  // The name becomes the set's file only once it holds the set.
  SetFileCaption(path);
  ConsoleState.CurrentFile = path;
  // A set that now has a file can be saved without a dialog, so Save1 and the main window's button
  // are switched on, whatever the last menu state said.
  Item("Save1")->setEnabled(true);
  // Kept with the menu state's buttons, so that activating the console again keeps it.
  for (int i = 0; i < 7; ++i)
    if (std::string(kConsoleMenuItemNames[kConsoleMenuItems - 7 + i]) == ui::ConSave) buttons_[i] = 1;
  if (main_) SetCommandEnabled(main_->Act(ui::ConSave), true);
}

// Writes the open set to path and its CSV copy beside it under the same name. Returns 0 when the
// set is in place and -1 otherwise, after a report to the user. On failure Modified stays as it
// was, so the changes still count as unsaved.
int TConMainForm::WriteParameterSetFile(const std::string& path) {
  SetHourglass(true);
  AddMemoLine(Message(71));
  SetFileContent content;
  content.block1 = &Block1Values;
  content.block2 = &Block2Values;
  // An empty P area for a console without a start menu. It is static because content holds only a
  // pointer to it.
  static PAreaRecords noTable{};
  content.pArea = TheStartMenu() ? &TheStartMenu()->PAreas() : &noTable;
  content.pAreaName = [this](int k) { return PAreaName(k); };
  // The set file and its CSV file are one set: both are written aside, then
  // put in place together. A failure of either leaves the old pair, and a kill
  // between the two renames is finished by the next start.
  const std::string csvPath = SetFileName(path, ".csv");
  const std::string setName = kdtq::path::FileNameOf(path), csvName = kdtq::path::FileNameOf(csvPath);
  std::string setText;
  SetFileCleaned cleaned;
  bool setPlaced = false, csvPlaced = false;
  kdtq::WriteFailure failure;
  // Three ways on: no text could be made for the set, the CSV file is read-only, or both files go
  // into the batch. In the first case failure stays empty unless the set file is read-only, and
  // the report then has no system reason to show.
  if (SetFileContentText(*info_, path, content, setText, &cleaned) != 0) {
    // A read-only file is never replaced: the system would refuse to write it.
    if (IsReadOnlyFile(path)) failure = {kdtq::disk::Name(path), EACCES};
  } else if (IsReadOnlyFile(csvPath)) {
    // No system call has failed at this point, so the error code is supplied by hand for the
    // report.
    failure = {kdtq::disk::Name(csvPath), EACCES};
  } else {
    kdtq::FolderBatch batch(kdtq::path::DirOf(path));
    // CommitSet runs only after both files were added, so a failed Add puts nothing in place. The
    // two flags turn true together because the commit covers the pair.
    if (batch.Add(setName, setText) && batch.Add(csvName, ParameterCsvText(CsvOfWindow())) &&
        batch.CommitSet([](const std::string&) {}) == 0)
      setPlaced = csvPlaced = true;
    else
      failure = batch.Failure();
  }
  SetHourglass(false);
  if (setPlaced) {
    ConsoleState.Modified = false;
    AddMemoLine(Message(72) + path);
    // The values the file could not keep as they stand, by cell.
    std::string notes;
    // Puts each note in the memo at once and collects them, so that the user gets a single box at
    // the end and not one for each value.
    auto note = [&](std::string text) {
      AddMemoLine(text);
      notes += (notes.empty() ? "" : "\r\n") + text;
    };
    for (int k : cleaned.pAreaNames) {
      std::string text = Message(kMessageSavedWithoutLineBreak);
      // k counts from the first P-area name, whereas the user looks for the grid row; for k = 0
      // that is kPAreaFirstRow.
      kdtq::cp932::ReplaceFirst(text, "%1", std::to_string(kPAreaFirstRow + k));
      kdtq::cp932::ReplaceFirst(text, "%2", std::to_string(kColSetBand));
      note(text);
    }
    for (const std::string& key : cleaned.infoKeys) {
      std::string text = Message(kMessageInfoWithoutLineBreak);
      kdtq::cp932::ReplaceFirst(text, "%1", key);
      note(text);
    }
    if (!notes.empty()) ShowPlainMessage(notes.c_str());
  }
  if (csvPlaced) AddMemoLine(Message(72) + csvPath);
  if (!setPlaced || !csvPlaced) {
    // What is on disk now, file by file, and what the system said.
    std::string report;
    // The report names the files that were written, then gives the failure message, then the files
    // that were not.
    for (const auto& [placed, file] : {std::pair{setPlaced, path}, std::pair{csvPlaced, csvPath}})
      if (placed) report += Message(72) + file + "\r\n";
    report += Message(kMessageNotWritten);
    for (const auto& [placed, file] : {std::pair{setPlaced, path}, std::pair{csvPlaced, csvPath}})
      if (!placed) report += "\r\n" + file;
    report = WithWriteFailure(report, failure);
    AddMemoLine(report);
    ShowPlainMessage(report.c_str());
  }
  // The set counts as saved once its file holds it (the CSV file is its copy).
  return setPlaced ? 0 : -1;
}

// The name with index k, counted from the start of the P area. While the grid shows the names it
// is the source, so a change made there is what gets saved; otherwise the kept copy answers. An
// index out of range gives an empty name.
std::string TConMainForm::PAreaName(int k) const {
  if (k < 0 || k >= kPAreaNameCount) return std::string();
  return namesInGrid_ ? Cell(1, 2, kPAreaFirstRow + k) : pAreaNames_[static_cast<size_t>(k)];
}

// Called in pairs around a build of block 1: with before true it rescues the names from the grid,
// with before false it records whether the grid shows names now. After opening a file (source 1)
// they are in the grid. A later rebuild with source 2 copies them first, then clears namesInGrid_,
// and the copy keeps them for saving.
void TConMainForm::KeepPAreaNames(int source, bool before) {
  if (before) {
    // A build may write other texts where the names are shown: they are kept first.
    if (namesInGrid_)
      for (int k = 0; k < kPAreaNameCount; ++k) pAreaNames_[static_cast<size_t>(k)] = Cell(1, 2, kPAreaFirstRow + k);
    return;
  }
  // The page builders load the names into column 2 of the P-area rows only
  // when they build a set from a file or with the project's formats; any other
  // build leaves the setting ranges there, which are no names. A new set
  // without the project's formats has none.
  namesInGrid_ = (source == 0 && ApplyProjectFormats == 1) || (source == 1 && !ConsoleState.ChangeInProgress);
  if (source == 0 && !namesInGrid_) pAreaNames_.fill(std::string());
}

// Describes the window as it stands for the CSV writer, with captions and fields in the language
// shown. The cell function reads the grids when it is called, so the result must not outlive the
// window.
CsvSource TConMainForm::CsvOfWindow() {
  CsvSource s;
  s.tabCaption[0] = FromQ(PageControl1->tabText(0));
  s.tabCaption[1] = FromQ(PageControl1->tabText(1));
  for (int b = 0; b < 2; ++b) {
    for (int i = 0; i < 5; ++i) s.header[b][i] = FromQ(Fields[b][i]->text());
    if (!ConsoleState.CompareView) s.header[b][1] = FromQ(Fields[b][1]->toolTip());
  }
  s.compareView = ConsoleState.CompareView;
  // The CSV writer counts blocks from 0 and gives the row before the column; Cell wants neither. A
  // call with (0, 1, 6) becomes Cell(1, 6, 1).
  s.cell = [this](int block, int row, int col) { return Cell(block + 1, col, row); };
  s.areaFirst = AreaFirst;
  return s;
}

bool TConMainForm::ExportParameterCsv(const std::string& path) { return WriteParameterCsv(path, CsvOfWindow()); }

void TConMainForm::CSV1Click() {
  std::string path;
  if (!AskSaveName(".csv", path)) return;
  if (!ExportParameterCsv(path)) ShowMessage(6);
}

// ---- area selection and pop-ups -------------------------------------------------------

void TConMainForm::AreaSelectChange(int k) {
  // Scrolls both grids to the first row of area k, so the two blocks stay side by side. If
  // AreaFirst[k] is 100, row is 101 and the widget row 100. An entry of 600 would be limited to
  // row 499, widget row 498. Without an area table the first row is used.
  if (k < 0 || k > 14) return;
  const int row = (k == 0 || !AreaFirst) ? 1 : AreaFirst[k] + 1;
  for (int b = 1; b <= 2; ++b) {
    QTableWidget* g = Grid(b);
    const int r = std::max(1, std::min(row, kTableRows)) - 1;
    g->setCurrentCell(r, 6);
    g->scrollTo(g->model()->index(r, 6), QAbstractItemView::PositionAtTop);
  }
}

void TConMainForm::PopupMenuPopup(int block) {
  // Only a cell of the value column decides anew whether the monitor input can start.
  if (CurrentCol(block) != 6) return;
  QAction* item = PopupMenu[block == 2 ? 1 : 0]->actions().value(0);
  if (!item) return;
  // Enabled first, because the menu is reused and an earlier row may have left the item disabled.
  item->setEnabled(true);
  if (Cell(block, 7, CurrentRow(block)) == "NG") {
    ShowMessage(8, true);
    item->setEnabled(false);
  }
}

// The dialog lives on the stack and exec returns when it is closed, so its labels and block are
// filled in beforehand. SetBlock counts blocks from 0, hence block - 1.
void TConMainForm::MonitorInputClick(int block) {
  TConMoni form(this);
  const int row = CurrentRow(block);
  form.Label9->setText(ToQ(Cell(block, 0, row)));
  form.Label10->setText(ToQ(Cell(block, 1, row)));
  form.Label11->setText(ToQ(Cell(block, 2, row)));
  form.Label4->setText(ToQ(Cell(block, 6, row)));
  form.SetBlock(block - 1);
  form.exec();
}

// ---- the one window -------------------------------------------------------------------

TConMainForm* ConsoleForm() { return g_console; }

// Returns the existing console if there is one, so there are never two. Null means that FormCreate
// failed and has told the user why. g_console is set after that check, so ConsoleForm does not
// hand out a window that is about to be deleted.
TConMainForm* CreateConsoleWindow(ToolFrame* main) {
  if (g_console) return g_console;
  auto* w = new TConMainForm(main);
  if (!w->FormCreate()) {
    delete w;
    return nullptr;
  }
  g_console = w;
  if (main) {
    // Closing destroys both the form and its subwindow, and the form's destructor clears
    // g_console. Without a main window this is not set, and the caller has to delete the window.
    w->setAttribute(Qt::WA_DeleteOnClose);
    QMdiSubWindow* sub = AddToolSubWindow(main->MdiArea(), w);
    sub->setAttribute(Qt::WA_DeleteOnClose);
    // Passing w as the context ends the connection when the console is destroyed. last outlives a
    // single console, since it is static, and may point to a subwindow that is gone; it is only
    // compared, not dereferenced. FormDeactivate runs only when the console was the active
    // subwindow just before.
    QObject::connect(main->MdiArea(), &QMdiArea::subWindowActivated, w, [w, sub](QMdiSubWindow* active) {
      static QMdiSubWindow* last = nullptr;
      if (active == sub) w->FormShow();
      else if (last == sub) w->FormDeactivate();
      last = active;
    });
    sub->showMaximized();
    main->MdiArea()->setActiveSubWindow(sub);
    // Called directly, so that the main window is set up whether or not the activation signal has
    // already done it.
    w->FormShow();
  }
  return w;
}

namespace {

// The console as the other tools reach it, without including its window class. Run brings an
// existing console to the front or creates one, and returns -1 with ConsoleActive cleared when
// that fails.
class ConsoleSeam : public ConsoleTool {
 public:
  int Run(QObject*) override {
    if (TConMainForm* w = ConsoleForm()) {
      if (auto* sub = qobject_cast<QMdiSubWindow*>(w->parentWidget())) sub->showMaximized();
      return 0;
    }
    if (!CreateConsoleWindow(TheFrame())) {
      ConsoleActive = 0;
      return -1;
    }
    return 0;
  }
  ConsoleWindow* Of(QWidget* child) override {
    TConMainForm* w = ConsoleForm();
    // The null check on child matters for a console outside the main window: its parentWidget is
    // null too, and a null child would otherwise match it.
    if (!w || !child) return nullptr;
    return (child == w || child == w->parentWidget()) ? w : nullptr;
  }
  ConsoleWindow* Current() override { return ConsoleForm(); }
};

}  // namespace

void InstallPageBuilder(PageBuilder build) {
  // The lambda below would make a non-empty hook even around a null builder, and
  // BuildParameterPage would call it. An empty hook makes that method report the lack and return
  // -1.
  if (!build) {
    Hooks().buildParameterPage = nullptr;
    return;
  }
  Hooks().buildParameterPage = [build](TConMainForm* form, int cmode, int block, int source) {
    // Fetched for each build, so the builder works with the current model, file and modes.
    PageContext& ctx = form->Pages();
    const int result = build(ctx, cmode, block, source);
    // The area selector scrolls by the model's area pair (AreaFirst), which the
    // pages' area tables repeat; what the window keeps of a build is the
    // definition file's lines.
    form->CpfLines = ctx.CpfLines;
    return result;
  };
}

void InstallConsoleSeam() { seam::Install(std::shared_ptr<ConsoleTool>(std::make_shared<ConsoleSeam>())); }
