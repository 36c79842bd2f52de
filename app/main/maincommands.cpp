// The main window's commands outside the project tree: the end of the control
// block editor, the launcher buttons that open a tool and then set the tool
// mode, the settings, compare and list dialogs, the message list, and the form
// lookups other windows use.
#include "app/main/maincommands.h"
#include "app/main/frameservices.h"
#include "app/shared/componentnames.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QGroupBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QPointer>
#include <QTableWidget>
#include <QToolBar>
#include <QTreeWidget>

#include <functional>
#include <utility>

#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/memoplace.h"
#include "app/shared/programcommon.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/main/toolmodes.h"
#include "app/shared/toolwindows.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

// Raised by OpenListDialog just before it asks the list tool for the operand list.
unsigned char ListViewPending = 0;

namespace {

// Every form of the application: the MDI children, then the top-level windows.
std::vector<QWidget*> AllForms(TMainForm* f) {
  // A subwindow is entered as the widget it holds, or as itself when it holds none. A null f
  // leaves just the top-level windows.
  std::vector<QWidget*> forms;
  if (f)
    for (QMdiSubWindow* s : f->MdiArea()->subWindowList()) forms.push_back(s->widget() ? s->widget() : s);
  for (QWidget* w : QApplication::topLevelWidgets()) forms.push_back(w);
  return forms;
}

// The open window of a one-window tool, or null.
template <class Tool>
auto CurrentWindow() -> decltype(std::declval<Tool>().Current()) {
  // A tool that is not registered gives the same null as a tool without a window, so callers need
  // one test for both.
  Tool* t = seam::Get<Tool>();
  return t ? t->Current() : nullptr;
}

// The panel of the compile boxes below the project tree.
QWidget* CompilePanel(TMainForm* f) { return f->GroupBox1 ? f->GroupBox1->parentWidget() : nullptr; }

// The window's own events that the commands answer.
// It keeps guarded pointers to what it watches: the window's children are
// deleted while it is still installed, and their last events must not read
// them through the window.
class MainEvents : public QObject {
 public:
  // Being a child of f, the filter is destroyed with the form. panel_ stays null when the form has
  // no GroupBox1.
  explicit MainEvents(TMainForm* f)
      : QObject(f), f_(f), tree_(f->ProjectTree), memo_(f->InformationMemo->viewport()), panel_(CompilePanel(f)) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    // A cleared guard compares equal to null, so a null watched would pass for a deleted widget in
    // the tests below.
    if (!watched) return false;
    // While a tree item is being edited, Insert and Delete must reach its text editor and not add
    // or delete a program.
    if (watched == tree_ && e->type() == QEvent::KeyPress && !ProjectTreeIsEditing(f_)) {
      switch (static_cast<QKeyEvent*>(e)->key()) {
        case Qt::Key_Insert:
          ProgNewClick(f_);
          return true;
        case Qt::Key_Delete:
          TreeDeleteClick(f_);
          return true;
        default:
          break;
      }
    }
    if (watched == memo_ && e->type() == QEvent::MouseButtonDblClick) {
      InformationMemoDblClick(f_, static_cast<QMouseEvent*>(e)->position().toPoint());
      return true;
    }
    // Unlike the keys and the double click above, the press is not consumed: it falls through to
    // false and the panel still receives it.
    if (watched == panel_ && e->type() == QEvent::MouseButtonPress)
      Panel3MouseDown(f_, static_cast<QMouseEvent*>(e)->modifiers() & Qt::ControlModifier);
    return false;
  }

 private:
  TMainForm* f_;
  QPointer<QObject> tree_, memo_, panel_;
};

// A command whose tool is reached through a seam but that does more than open
// the tool: the seam stays its enabled state, the click runs the handler.
void Bind(TMainForm* f, const char* name, std::function<void(TMainForm*, QObject*)> handler) {
  QAction* a = f->Act(name);
  if (!a) return;
  // This removes only connections whose receiver is the action itself. The new one below has f as
  // its receiver, so binding the same action twice would run its handler twice; the guard in
  // AttachMainCommands prevents that.
  QObject::disconnect(a, &QAction::triggered, a, nullptr);  // the seam's own binding
  QObject::connect(a, &QAction::triggered, f, [f, a, handler]() { handler(f, a); });
}

// The trend tool bar acts on the current trend window.
TrendWindow* ActiveTrend(TMainForm* f) {
  // Gives null when the trend tool is missing or does not know the active child; the tool bar
  // handlers then do nothing.
  TrendTool* tool = seam::Get<TrendTool>();
  return tool ? tool->Of(f->ActiveChild()) : nullptr;
}

void AttachTrendToolBar(TMainForm* f) {
  using Command = void (TrendWindow::*)();
  const std::pair<const char*, Command> commands[] = {
      {ui::PauseButton, &TrendWindow::PauseClick},          {ui::KeisenButton, &TrendWindow::KeisenClick},
      {ui::GraphPrintToolButton, &TrendWindow::PrintClick}, {ui::GraphSaveToolButton, &TrendWindow::BmpSaveClick},
      {ui::CsvSaveToolButton, &TrendWindow::CsvSaveClick}};
  // The member pointer is copied into call because a structured binding cannot be captured by its
  // plain name before C++20. The trend window is looked up at the click, since the active child
  // may have changed after the binding.
  for (const auto& [name, command] : commands)
    Bind(f, name, [call = command](TMainForm* m, QObject*) {
      if (TrendWindow* t = ActiveTrend(m)) (t->*call)();
    });
  // These two are on/off commands, so their actions carry a checked state; the print and save
  // actions stay plain.
  for (const char* n : {ui::PauseButton, ui::KeisenButton})
    if (QAction* a = f->Act(n)) a->setCheckable(true);
  if (auto* scroll = qobject_cast<QScrollBar*>(f->Component(ui::TrendScrollBar)))
    QObject::connect(scroll, &QScrollBar::valueChanged, f, [f](int position) {
      if (TrendWindow* t = ActiveTrend(f)) t->HistoryScroll(position);
    });
  // The sample time is kept on the form and not in a trend window, so it can be set while none is
  // open.
  QObject::connect(f->SampleTimeUpDown, &QSpinBox::valueChanged, f, [f](int ms) { f->SampleTimeMs = ms; });
}

void RegisterTreeCommands() {
  // The sender is dropped here, so ProgNewClick cannot tell from its arguments whether a new or a
  // copy command was chosen.
  auto progNew = [](TMainForm* f, QObject*) { ProgNewClick(f); };
  for (const char* n : {ui::ProgNew, ui::ProgCopy, ui::ProgramNew, ui::ProgramCopy}) RegisterProjectCommand(n, progNew);
  auto del = [](TMainForm* f, QObject*) { TreeDeleteClick(f); };
  for (const char* n : {ui::TreeDelete, ui::ProgramDelete}) RegisterProjectCommand(n, del);
  RegisterProjectCommand(ui::ProgramNameChg, [](TMainForm* f, QObject*) { ProgramNameChgClick(f); });
  RegisterProjectCommand(ui::ProjectTreeView1, [](TMainForm* f, QObject*) { ProjectTreeView1Click(f); });
  // TrendGraphClick is registered directly and so receives the sender, by which these four
  // commands can be told apart.
  for (const char* n : {ui::RelayDisplay, ui::ResisterDisplay, ui::POUEffective, ui::POUInvalid})
    RegisterProjectCommand(n, TrendGraphClick);
  auto popup = [](TMainForm* f, QObject*) { TreePopupMenuPopup(f); };
  for (const char* n : {ui::TreePopupMenu, ui::Edit}) RegisterProjectCommand(n, popup);
  RegisterProjectCommand(ui::CBEEND, [](TMainForm* f, QObject*) { CBEENDClick(f); });
}

}  // namespace

void InstallMainCommands() {
  RegisterTreeCommands();
  // The result tells the caller whether the command was taken: 0 after a clear or save, -1 for
  // another sender or while there is no main form. MainForm is read at the call, so this may be
  // installed before the form exists.
  seam::Set(seam::kMessageList, [](QObject* sender) {
    if (!MainForm || !sender) return -1;
    if (sender->objectName() == ui::Clear1)
      Clear1Click(MainForm);
    else if (sender->objectName() == ui::Save1)
      Save1Click(MainForm);
    else
      return -1;
    return 0;
  });
  seam::Set(seam::kVariantAddFiles, [](QObject*) {
    CopyVariantAddFiles(0);
    return 0;
  });
  InstallFrameProjectServices();
  // These two slots are overwritten on each call, while those filled by
  // InstallFrameProjectServices keep a value already there.
  Services().setProjectMenuState = SetProjectMenuState;
  Services().copyVariantAddFiles = CopyVariantAddFiles;
}

void AttachMainCommands(TMainForm* f) {
  // A second pass would install a second event filter and connect the handlers again, so one click
  // would run them twice. The mark is kept on the form, so a new form is attached afresh.
  if (f->property("mainCommands").toBool()) return;
  f->setProperty("mainCommands", true);
  auto* events = new MainEvents(f);
  f->ProjectTree->installEventFilter(events);
  f->InformationMemo->viewport()->installEventFilter(events);
  if (QWidget* panel3 = CompilePanel(f)) panel3->installEventFilter(events);
  AttachTreeEditing(f);
  QObject::connect(f->MainMenuTool, &QMenu::aboutToShow, f, [f]() { ToolClick(f); });
  // View > ToolBar shows each bar's true visible state.
  QObject::connect(f->ViewToolBarMenu, &QMenu::aboutToShow, f, [f]() {
    // isHidden reads the bar's own hidden flag, where isVisible would also be false whenever the
    // main window is not shown. Actions without a matching tool bar are left as they are.
    for (QAction* a : f->ViewToolBarMenu->actions())
      if (QToolBar* t = FindToolBarFor(f, a)) {
        a->setCheckable(true);
        a->setChecked(!t->isHidden());
      }
  });
  QObject::connect(f->ProgListPopupMenu, &QMenu::aboutToShow, f, [f]() { TreePopupMenuPopup(f); });
  // Bind can remove only a connection that already exists, so the seams must have bound their
  // actions before this point; otherwise both the seam and the handler would run.
  Bind(f, ui::Con, [](TMainForm* m, QObject*) { ConClick(m); });
  Bind(f, ui::Moni, [](TMainForm* m, QObject*) { MoniClick(m); });
  Bind(f, ui::Comm, [](TMainForm* m, QObject*) { CommClick(m); });
  Bind(f, ui::Environment, EnvironmentClick);
  Bind(f, ui::CompareCheck, [](TMainForm* m, QObject*) { CompareCheckClick(m); });
  for (const char* n : {ui::ConNew, ui::ConOpen, ui::ConPri, ui::ConSave, ui::ConSaveAs, ui::ConLoad, ui::ConUnLoad})
    Bind(f, n, ConsoleCommandClick);
  for (const char* n : {ui::MoniTBk, ui::MoniStr, ui::MoniTre}) Bind(f, n, MoniTreClick);
  Bind(f, ui::RlyList, RlyListClick);
  Bind(f, ui::RegList, RegListClick);
  Bind(f, ui::GlobalCross, [](TMainForm* m, QObject*) { GlobalCrossClick(m); });
  AttachTrendToolBar(f);
  // The trend graph command opens a tool: it follows that tool's seam.
  if (QAction* a = f->Act(ui::TrendGraph)) {
    a->setProperty("seam", QString(seam::kTrendGraph));
    Bind(f, ui::TrendGraph, TrendGraphClick);
    f->RefreshSeamStates();
  }
}

// ---- commands ------------------------------------------------------------------

void CBEENDClick(TMainForm* f) {
  EditorActive = 0;
  SetToolMode(f, 1);
  f->LeftPanel->hide();
  // The check mark is read back from the panel, so the menu agrees with what is shown.
  if (QAction* v = f->Act(ui::ProjectTreeView1)) v->setChecked(!f->LeftPanel->isHidden());
  // A menu is taken off the menu bar through its menuAction; hiding the QMenu itself would only
  // close its popup.
  for (QMenu* m : {f->MainMenuEdit, f->MainMenuView, f->MainMenuOnline, f->MainMenuTool, f->MainMenuWindow})
    m->menuAction()->setVisible(false);
  for (const char* n : {ui::FileNewProject, ui::FileProjectOpen, ui::FileProjectSave, ui::ProjectSaveAs, ui::ProjectZip, ui::Print,
                        ui::CompareCheck, ui::AddPLCH, ui::AddPLCL, ui::CBEEND, ui::ProjectClose})
    if (QAction* a = f->Act(n)) a->setVisible(false);
  // The project is closed only if the tree has a current node. The caption is set afterwards, so
  // the plain program title replaces whatever the close left there.
  if (CurrentNode(f)) ProjectCloseClick(f);
  f->SetCaption(ToQ(f->Config().TitleText));
  if (StartMenu)
    if (QWidget* frame = StartMenu->Frame()) frame->showNormal();
}

void ConClick(TMainForm* f) {
  // The launcher button comes first because it may open the console, and the loaded state is read
  // from the window that is current afterwards. The modes set are 6 then 5 with a data set loaded,
  // else 2 then 5.
  if (StartMenu) StartMenu->BitBtn1Click();
  ConsoleWindow* console = CurrentWindow<ConsoleTool>();
  const bool loaded = console && console->DataSetLoaded();
  SetToolMode(f, loaded ? 6 : 2);
  SetToolMode(f, 5);
}

void MoniClick(TMainForm* f) {
  // Both modes are set in this order even when there is no start menu to open the monitor.
  if (StartMenu) StartMenu->BitBtn2Click();
  SetToolMode(f, 3);
  SetToolMode(f, 4);
}

void ConsoleCommandClick(TMainForm*, QObject* sender) {
  using Command = void (ConsoleWindow::*)(QObject*);
  // Maps the action's object name to the console method. The sender is passed on, so the method
  // sees the same action the user chose.
  static const std::pair<const char*, Command> kCommands[] = {
      {ui::ConNew, &ConsoleWindow::New1Click},       {ui::ConOpen, &ConsoleWindow::Open1Click},
      {ui::ConPri, &ConsoleWindow::Print1Click},     {ui::ConSave, &ConsoleWindow::Save1Click},
      {ui::ConSaveAs, &ConsoleWindow::SaveAs1Click}, {ui::ConLoad, &ConsoleWindow::Write1Click},
      {ui::ConUnLoad, &ConsoleWindow::Read1Click}};
  ConsoleWindow* console = CurrentWindow<ConsoleTool>();
  if (!console || !sender) return;
  for (const auto& [name, command] : kCommands)
    if (sender->objectName() == name) (console->*command)(sender);
}

void MoniTreClick(TMainForm*, QObject* sender) {
  MonitorWindow* monitor = CurrentWindow<MonitorTool>();
  if (!monitor || !sender) return;
  const QString name = sender->objectName();
  // Trend is the fallback: a sender with a name other than the storage and traceback ones also
  // lands there.
  monitor->Traceback1Click(name == ui::MoniStr   ? MonitorMode::Storage
                           : name == ui::MoniTBk ? MonitorMode::Traceback
                                                 : MonitorMode::Trend);
}

void CommClick(TMainForm* f) {
  // Only a port the user applied goes into the project: looking at the
  // settings leaves the project's own port as it is.
  if (!StartMenu || StartMenu->BitBtn4Click() != 1) return;
  char buf[500];
  const std::string port = ReadRegString("COM", buf, "COM1");
  // The port is the text of the first child under the node at position 1. If that reads "COM1" and
  // "COM3" was applied, the text is replaced and the project marked modified; applying "COM1"
  // again changes nothing, so the project is not marked without cause.
  if (ProjectNode* comm = NodeAtPosition(Model(f), 1); comm && comm->ChildCount() > 0 && NodeText(comm->Child(0)) != port) {
    SetNodeText(comm->Child(0), port);
    SetProjectModified(f, true);
    ShowProjectTree(f);
  }
}

void EnvironmentClick(TMainForm* f, QObject* sender) {
  // The dialog's result is not looked at: an open circuit window takes up the colour settings
  // after it in either case.
  seam::Run(seam::kSettings, sender);
  if (IsFormOpen(f, ui::CircuitForm))
    if (CircuitWindow* circuit = CurrentWindow<CircuitWindowTool>()) circuit->ApplyColorSettings();
}

void CompareCheckClick(TMainForm* f) {
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.title = LookupMsgText("CompareCheck");
  // Another project is most often found beside the open one.
  if (IsProjectOpen(f) && !ProjectFileSetting().empty()) req.folder = kdtq::path::DirOf(ProjectFileSetting());
  // The project filter (a bare extension is made a filter of its files).
  req.filter = LookupMsgText("ProjectFilter");
  // A bare "abc" becomes "abc|*.abc". The search has to be the CP932 one, because the second byte
  // of a two-byte character can have the same value as '|'.
  if (kdtq::cp932::Find(req.filter, '|') == kdtq::cp932::npos) req.filter += "|*." + req.filter;
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  // The chosen file is compared with the open project, which is passed by its root name.
  if (CompareTool* compare = seam::Get<CompareTool>())
    compare->Compare(chosen, Model(f).RootName());
}

static void OpenListDialog(TMainForm* f, QObject* sender, int kind) {
  // The kind and both flags are set before the tool is called, so they already hold while the list
  // is being shown. They are set even when no list tool is registered.
  f->ListViewActive = 1;
  f->ListViewKind = kind;
  ListViewPending = 1;
  if (ListWindowTool* lists = seam::Get<ListWindowTool>()) lists->ShowOperandList(sender);
}

void RlyListClick(TMainForm* f, QObject* sender) { OpenListDialog(f, sender, 1); }
void RegListClick(TMainForm* f, QObject* sender) { OpenListDialog(f, sender, 0); }

// Runs each time the Tool menu is about to show, so the state is worked out then and need not be
// kept current in between.
void ToolClick(TMainForm* f) { SetCommandEnabled(f->Act(ui::TraceBackSetsH), TaskIniTypeIs7()); }

void Clear1Click(TMainForm* f) { f->InformationMemo->clear(); }

void Save1Click(TMainForm* f) {
  // The lines as they are when the command is chosen.
  const QStringList lines = f->InformationMemo->toPlainText().split('\n');
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.filter = "Text|*.txt";
  req.save = true;
  std::string chosen;
  if (!Services().fileDialog(req, chosen)) return;
  // The extension is forced whatever the user typed: "log.dat" is saved as "log.txt".
  const std::string path = kdtq::path::ChangeExt(chosen, ".txt");
  std::string text;
  // Each line gets its own line end, the last one too. An empty memo splits into one empty line,
  // so the file then holds a single line end.
  for (const QString& line : lines) text += FromQ(line) + "\n";
  // Written whole: a failed save leaves an existing file as it was.
  if (!kdtq::AtomicWriteFile(path, text)) ShowPlainMessage(MsgTextOr("ListSaveFailed", kdtq::Utf8ToCp932("保存できませんでした。")).c_str());
}

void Panel3MouseDown(TMainForm* f, bool ctrlHeld) {
  QWidget* panel = CompilePanel(f);
  if (!ctrlHeld || !panel) return;
  auto* label1 = panel->findChild<QWidget*>(ui::Label1);
  // Label1 decides for all four widgets, so they switch together even if one was out of step.
  // Without Label1 the others are hidden.
  const bool show = label1 && label1->isHidden();
  for (const char* n : {ui::Label1, ui::Label3, ui::Edit1, ui::Edit3})
    if (auto* w = panel->findChild<QWidget*>(n)) w->setVisible(show);
}

void ClearCompileResults(TMainForm* f) {
  QWidget* panel = CompilePanel(f);
  // With no panel the boxes are skipped, but the PLCBRK choice below still goes back to its first
  // entry.
  for (const char* n : {ui::Edit1, ui::Edit2, ui::Edit3, ui::Edit4, ui::Edit6, ui::Edit8})
    if (auto* e = panel ? panel->findChild<QLineEdit*>(n) : nullptr) e->clear();
  if (f->PLCBRK) f->PLCBRK->setCurrentIndex(0);
}

// ---- lookups ----------------------------------------------------------------------

bool IsFormOpen(TMainForm* f, const char* name) {
  // Each window is asked in turn whether it answers to the name, MDI children before top-level
  // windows, and the first that does ends the search.
  for (QWidget* w : AllForms(f))
    if (DispatchToolCommand(f, w, name)) return true;
  return false;
}

QObject* FindFormComponent(QObject* form, const char* name) {
  // The search covers children at any depth but not the form itself; a null form or name gives
  // null.
  return form && name ? form->findChild<QObject*>(QString::fromUtf8(name)) : nullptr;
}

bool IsCircuitReadMode(QWidget* w) {
  CircuitWindowTool* tool = seam::Get<CircuitWindowTool>();
  CircuitWindow* c = tool && w ? tool->Of(w) : nullptr;
  // False does not mean edit mode: it is also the answer for a null widget, one that is not a
  // circuit window, and a circuit window with nothing loaded.
  return c && c->IsLoaded() && c->IsReadMode();
}


