// The main window's commands on a project made from the template: the tree's
// program commands (popup states, task programs, delete, rename in place, keys),
// the end of the editor, launcher follow-ups, list dialogs, message list, menu
// states per project state, the address lists of a drive variant, and which
// commands still wait for their tool.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFont>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QTreeWidget>

#include <map>

#include "app/monitor/kdmonitor.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/shared/toolwindows.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/shareddialogs.h"
#include "app/main/startmenu.h"
#include "app/main/toolmodes.h"
#include "common/addresstables.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/app/faketools.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class MainCommands : public ProjectCycle {
 protected:
  // A new project "Fan" from the template (FAN_H, FAN_L), shown, with files.
  std::unique_ptr<TMainForm> NewFan() {
    auto f = Start(1);
    Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
    AnswerDialog(Dir() + "Fan.kdpn");
    NewProjectClick(f.get());
    f->show();
    QApplication::processEvents();
    return f;
  }
  static ProjectNode* Node(TMainForm* f, const std::string& text) {
    for (ProjectNode* n : AllNodes(Model(f)))
      if (NodeText(n) == text) return n;
    return nullptr;
  }
  // Selects a node in the widget, as a click does.
  static void Select(TMainForm* f, const std::string& text) {
    f->ProjectTree->setCurrentItem(ItemOf(f, Node(f, text)));
  }
  static bool Wanted(TMainForm* f, const char* name) { return CommandWanted(f->Act(name)); }
  static void Key(QWidget* w, int key) {
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(w, &press);
  }
  // Renames the selected program in place as a user types it.
  static void RenameTo(TMainForm* f, const char* text) {
    ProgramNameChgClick(f);
    QApplication::processEvents();
    auto* editor = f->ProjectTree->viewport()->findChild<QLineEdit*>();
    ASSERT_NE(nullptr, editor);
    editor->setText(QString::fromUtf8(text));
    Key(editor, Qt::Key_Return);
    QApplication::processEvents();
  }
  std::string TaskList(TMainForm* f, const char* name) { return ReadFile(Work(f) + name); }
};

}  // namespace

TEST_F(MainCommands, ThePrintCommandShowsThePrintDialogOfTheOpenProject) {
  auto f = NewFan();
  std::string caption;
  int rows = 0;
  int programs = 0;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(nullptr, d);
    EXPECT_EQ("PrintForm", d->objectName().toStdString());
    caption = d->windowTitle().toStdString();
    if (auto* grid = d->findChild<QTableWidget*>("StringGrid1")) rows = grid->rowCount();
    if (auto* list = d->findChild<QListWidget*>("CheckListBox2")) programs = list->count();
    auto* close = d->findChild<QPushButton*>("Button2");
    ASSERT_NE(nullptr, close);
    close->click();
  });
  EXPECT_EQ(0, seam::Run(seam::kPrinting, nullptr));
  EXPECT_EQ("Print", caption);
  // The project's two programs, for the constants; the circuit grid offers
  // programs with circuits only, and a new project's have none.
  EXPECT_EQ(2, programs);
  EXPECT_EQ(1, rows);
}

TEST_F(MainCommands, CommandsWaitingForTheirToolsAndTheSeamsStillOpen) {
  // The seams as the main window's own commands fill them before its window exists
  // (the program's entry then adds the circuit windows, the trend windows, the circuit editor's
  // menus and menu pictures and the read-back, tested with them); the monitor
  // fills its own.
  kdmon::InstallMonitorSeam();
  EXPECT_EQ((std::vector<std::string>{"EditorMenus", "MenuPictures", "ModelSelect", "CircuitWindow",
                                      "TrendGraph", "Console", "ReadBack", "OnlineCommands",
                                      "CrossReference"}),
            seam::OpenNames());
  auto f = Start();
  // Every command bound to an open seam is disabled, whatever its wanted state;
  // the commands of this window's own seams are enabled as the form sets them.
  std::map<std::string, std::vector<std::string>> waiting;
  for (QAction* a : f->findChildren<QAction*>()) {
    const std::string s = a->property("seam").toString().toStdString();
    if (s.empty() || !seam::IsOpen(s)) continue;
    EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
    waiting[s].push_back(a->objectName().toStdString());
  }
  for (const char* s : {"Console", "TrendGraph"}) EXPECT_FALSE(waiting[s].empty()) << s;
  EXPECT_TRUE(waiting["Monitor"].empty()) << "no monitor command waits";
  // The print dialog is there.
  EXPECT_TRUE(waiting["Printing"].empty());
  EXPECT_NE(nullptr, seam::Get<PrintTool>());
  // The environment colours are there.
  EXPECT_TRUE(waiting["Settings"].empty());
  EXPECT_TRUE(f->Act("Environment")->isEnabled());
  // The communication settings are there: their command is enabled.
  EXPECT_NE(nullptr, seam::Get<CommSettingsTool>());
  EXPECT_TRUE(f->Act("Comm")->isEnabled());
  // So are the relay, register and used-register lists (their menu follows the project).
  EXPECT_NE(nullptr, seam::Get<ListWindowTool>());
  for (const char* n : {"RlyList", "RegList", "UsePList"}) EXPECT_TRUE(f->Act(n)->isEnabled()) << n;
  EXPECT_EQ((std::vector<std::string>{"TrendGraph"}), waiting["TrendGraph"]);
  // (A hidden action reads as disabled: the wanted state and the seam tell.)
  for (const char* n : {"ProgNew", "TreeDelete", "ProjectTreeView1", "Clear1", "Save1", "CBEEND"}) {
    QAction* a = f->Act(n);
    EXPECT_TRUE(CommandWanted(a) && !seam::IsOpen(a->property("seam").toString().toStdString())) << n;
  }
  // Without a project the commands that need one wait for it.
  for (const char* n : {"FileProjectSave", "ProjectSaveAs", "ProjectZip", "ProjectClose", "CBEPrjSave"})
    EXPECT_FALSE(CommandWanted(f->Act(n))) << n;
  // The old-series conversion is there: its command is enabled.
  EXPECT_TRUE(f->Act("Convert")->isEnabled());
  // A seam emptied and filled again: its commands follow.
  seam::Set(seam::kConversion, {});
  EXPECT_FALSE(f->Act("Convert")->isEnabled());
  seam::Set(seam::kConversion, [](QObject*) { return 0; });
  EXPECT_TRUE(f->Act("Convert")->isEnabled());
}

TEST_F(MainCommands, CommunicationSettingsWindowOfTheProgram) {
  auto f = NewFan();
  seam::Run(seam::kStartMenu, nullptr);
  WriteRegString("COM", "COM3");
  WriteRegInt("EIGO", 0);
  // The command shows the one window modally: the user picks COM5 and English,
  // applies the port and closes the window.
  QWidget* shown = nullptr;
  QTimer::singleShot(0, [&]() {
    shown = QApplication::activeModalWidget();
    if (!shown || shown->objectName() != "Form6") return;
    auto* port = shown->findChild<QComboBox*>("ComboBox3");
    port->setCurrentIndex(port->findText("COM5"));
    shown->findChild<QComboBox*>("ComboBox2")->setCurrentIndex(1);
    shown->findChild<QPushButton*>("Button1")->click();
    shown->findChild<QPushButton*>("Button3")->click();
  });
  f->Act("Comm")->trigger();
  ASSERT_NE(nullptr, shown);
  EXPECT_EQ("Form6", shown->objectName().toStdString());
  EXPECT_FALSE(shown->isVisible());
  EXPECT_EQ(f.get(), shown->parentWidget());
  char buf[500];
  EXPECT_EQ("COM5", std::string(ReadRegString("COM", buf, "")));
  EXPECT_NE(nullptr, Node(f.get(), "COM5"));
  // The language is stored only when the program ends, from the hidden window.
  EXPECT_EQ(0, ReadRegInt("EIGO", -1));
  EXPECT_EQ(1, seam::Get<CommSettingsTool>()->LanguageIndex());
  f->close();
  QApplication::processEvents();
  EXPECT_FALSE(f->isVisible());
  EXPECT_EQ(1, ReadRegInt("EIGO", -1));
}

TEST_F(MainCommands, PopupStatesFollowTheSelectedNode) {
  auto f = NewFan();
  WriteProgramFiles(f.get(), "SUB1");
  AddProgramToTree(f.get(), 4, "SUB1", true);
  struct Case {
    const char* node;  // null: nothing selected
    bool shown;        // CircuitView, ProgNew, TreeDelete
    bool program;      // task program: TrendGraph, UsedMark ...
    bool anyProgram;   // also group 4: TreeDelete, MovesUp, ProgramNameChg ...
    bool progNew;
    const char* circuitCaption;
  } cases[] = {
      // Both tasks hold their program: there is no program to add anywhere.
      {"Fan", false, false, false, false, "Open"},
      {"COM1", false, false, false, false, "Open"},
      {"KdTqG", false, false, false, false, "Open"},
      {"Task1(PLCH)", true, false, false, false, "Open"},
      {"FAN_H", true, true, true, false, "[FAN_H] Open circuit"},
      {"SUB1", true, false, true, false, "[SUB1] Open circuit"},
      {"Circuit", true, false, false, false, "Open"},
      {nullptr, false, false, false, false, "Open"},
  };
  for (const Case& c : cases) {
    f->ProjectTree->setCurrentItem(c.node ? ItemOf(f.get(), Node(f.get(), c.node)) : nullptr);
    f->TreePopupMenu->aboutToShow();
    const std::string at = c.node ? c.node : "(none)";
    for (const char* n : {"CircuitView", "ProgNew", "TreeDelete"}) EXPECT_EQ(c.shown, f->Act(n)->isVisible()) << at << n;
    for (const char* n : {"TrendGraph", "UsedMark", "Param", "Pattern"}) EXPECT_EQ(c.program, Wanted(f.get(), n)) << at << n;
    for (const char* n : {"TreeDelete", "ProgCopy", "MovesUp", "MovesDown", "ProgramNameChg", "ProgramDelete", "MovesUpMenu"})
      EXPECT_EQ(c.anyProgram, Wanted(f.get(), n)) << at << n;
    EXPECT_EQ(c.progNew, Wanted(f.get(), "ProgNew")) << at;
    // A program's circuit cannot open before the circuit window exists.
    EXPECT_EQ(c.node && !c.anyProgram, Wanted(f.get(), "CircuitView")) << at;
    EXPECT_FALSE(f->Act("RelayDisplay")->isVisible());
    if (c.node) {
      EXPECT_EQ(c.circuitCaption, f->Act("CircuitView")->text().toStdString()) << at;
    }
  }
  Select(f.get(), "FAN_H");
  f->MainMenuEdit->aboutToShow();
  EXPECT_EQ("[FAN_H] Delete program", f->Act("ProgramDelete")->text().toStdString());
  // The trend graph opens for a task program only, once its tool is there.
  auto trend = std::make_shared<faketools::FakeTrendTool>();
  seam::Install(trend);
  f->Act("TrendGraph")->trigger();
  Select(f.get(), "SUB1");
  f->Act("TrendGraph")->trigger();
  EXPECT_EQ((std::vector<std::string>{"FAN_H:TrendGraph"}), trend->opened);
}

TEST_F(MainCommands, TaskProgramsDeleteAndTreeKeys) {
  auto f = NewFan();
  const std::string work = Work(f.get());
  // Delete answered No: nothing changes; Yes: files, node and list entry go.
  Select(f.get(), "FAN_H");
  boxes.Answer(kdtq::kIdNo);
  TreeDeleteClick(f.get());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("[FAN_H] will be deleted. Are you sure?", boxes.boxes()[0].text);
  EXPECT_NE(nullptr, Node(f.get(), "FAN_H"));
  EXPECT_TRUE(kdtq::path::FileExists(work + "FAN_H.smb"));
  boxes.Answer(kdtq::kIdYes);
  Key(f->ProjectTree, Qt::Key_Delete);
  EXPECT_EQ(nullptr, Node(f.get(), "FAN_H"));
  for (const char* e : {".par", ".smb", ".msg", ".cmt"}) EXPECT_FALSE(kdtq::path::Exists(work + "FAN_H" + e)) << e;
  EXPECT_EQ("", TaskList(f.get(), "Tk1List.txt"));
  EXPECT_EQ(0, ProgramGroupOf(f.get(), "FAN_H", 0));
  EXPECT_TRUE(Wanted(f.get(), "AddPLCH"));   // task 1 has no program now
  EXPECT_FALSE(Wanted(f.get(), "AddPLCL"));  // task 2 keeps FAN_L
  // The root and a node that is no program are never deleted.
  boxes.Clear();
  for (const char* n : {"Fan", "Task2(PLCL)"}) {
    Select(f.get(), n);
    TreeDeleteClick(f.get());
    EXPECT_NE(nullptr, Node(f.get(), n));
  }
  EXPECT_TRUE(boxes.boxes().empty());

  // New program on the task-1 node: the project's "_H" program; a second time
  // nothing; on another node the "_L" program, which exists already.
  Select(f.get(), "Task1(PLCH)");
  Key(f->ProjectTree, Qt::Key_Insert);
  ASSERT_NE(nullptr, Node(f.get(), "FAN_H"));
  EXPECT_EQ(Node(f.get(), "Task1(PLCH)"), Node(f.get(), "FAN_H")->parent);
  EXPECT_EQ("FAN_H\r\n", TaskList(f.get(), "Tk1List.txt"));
  EXPECT_FALSE(Wanted(f.get(), "AddPLCH"));
  const std::string shape = TreeShape(f.get());
  Select(f.get(), "Task1(PLCH)");
  ProgNewClick(f.get());
  Select(f.get(), "Task2(PLCL)");
  ProgNewClick(f.get());
  EXPECT_EQ(shape, TreeShape(f.get()));
  EXPECT_FALSE(Wanted(f.get(), "AddPLCL"));
  // The root selected adds nothing.
  Select(f.get(), "Fan");
  ProgNewClick(f.get());
  EXPECT_EQ(shape, TreeShape(f.get()));

  // While a node's text is edited, the keys belong to the editor.
  Select(f.get(), "FAN_L");
  ProgramNameChgClick(f.get());
  QApplication::processEvents();
  Key(f->ProjectTree, Qt::Key_Delete);
  Key(f->ProjectTree, Qt::Key_Insert);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(shape, TreeShape(f.get()));
}

TEST_F(MainCommands, RenameInPlace) {
  auto f = NewFan();
  const std::string work = Work(f.get());
  WriteProgramFiles(f.get(), "PUMP1");
  AddProgramToTree(f.get(), 2, "PUMP1", true);
  const std::string pump = ReadFile(work + "PUMP1.smb");
  struct Case {
    const char* typed;
    int answer;              // to "exists already" (0: no question)
    const char* nodeAfter;   // the program's name after the edit
    const char* boxText;     // the box shown, null none
  } cases[] = {
      {"Pump2", 0, "PUMP2", nullptr},                       // upper case, files follow
      {"pump2", 0, "PUMP2", nullptr},                       // same name in another case
      {"FAN_H", kdtq::kIdNo, "PUMP2", "A program of this name exists already. Use it anyway?"},
      {"FAN_H", kdtq::kIdYes, "PUMP2", nullptr},            // FAN_H's files are never replaced
      {"a*b", 0, "PUMP2", nullptr},                         // refused by the name check
      {"PUMP1", 0, "PUMP1", nullptr},                       // and back
  };
  const std::string fanH = ReadFile(work + "FAN_H.smb");
  for (const Case& c : cases) {
    boxes.Clear();
    Select(f.get(), Node(f.get(), "PUMP2") ? "PUMP2" : "PUMP1");
    if (c.answer) boxes.Answer(c.answer);
    RenameTo(f.get(), c.typed);
    EXPECT_NE(nullptr, Node(f.get(), c.nodeAfter)) << c.typed;
    EXPECT_EQ(pump, ReadFile(work + c.nodeAfter + ".smb")) << c.typed;
    EXPECT_EQ(std::string(c.nodeAfter) == "PUMP1" ? "FAN_H\r\nPUMP1\r\n" : "FAN_H\r\nPUMP2\r\n",
              TaskList(f.get(), "Tk1List.txt"))
        << c.typed;
    EXPECT_NE(0, ProgramGroupOf(f.get(), c.nodeAfter, 0)) << c.typed;
    if (c.boxText) {
      ASSERT_FALSE(boxes.boxes().empty()) << c.typed;
      EXPECT_EQ(c.boxText, boxes.boxes()[0].text) << c.typed;
    }
  }
  EXPECT_EQ(fanH, ReadFile(work + "FAN_H.smb"));
  EXPECT_FALSE(kdtq::path::Exists(work + "PUMP2.smb"));
  // The root and non-program nodes are not edited.
  for (const char* n : {"Fan", "Scan Time"}) EXPECT_FALSE(ProjectTreeEditing(f.get(), Node(f.get(), n))) << n;
}

TEST_F(MainCommands, EditorEndCommPortViewAndCompileTotals) {
  auto f = NewFan();
  // The communication settings' port goes to the tree's port node.
  int commRuns = 0;
  seam::Set(seam::kCommSettings, [&](QObject*) { return ++commRuns; });
  seam::Run(seam::kStartMenu, nullptr);
  WriteRegString("COM", "COM7");
  f->Act("Comm")->trigger();
  EXPECT_EQ(1, commRuns);
  EXPECT_NE(nullptr, Node(f.get(), "COM7"));
  EXPECT_EQ(Node(f.get(), "Communication"), Node(f.get(), "COM7")->parent);

  // The left panel's view command.
  QAction* view = f->Act("ProjectTreeView1");
  f->LeftPanel->show();
  view->trigger();
  EXPECT_TRUE(f->LeftPanel->isHidden());
  EXPECT_FALSE(view->isChecked());
  view->trigger();
  EXPECT_FALSE(f->LeftPanel->isHidden());
  EXPECT_TRUE(view->isChecked());

  // Ctrl + click on the compile panel shows the totals of both tasks, again hides them.
  QWidget* panel = f->GroupBox1->parentWidget();
  for (bool shown : {true, false}) {
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QApplication::sendEvent(panel, &press);
    for (const char* n : {"Label1", "Label3", "Edit1", "Edit3"}) EXPECT_EQ(!shown, panel->findChild<QWidget*>(n)->isHidden()) << n;
  }

  // End of the editor: back to the start menu, the project closed.
  StartMenu->BitBtn3Click();
  Select(f.get(), "FAN_H");
  boxes.fallback = kdtq::kIdNo;
  f->Act("CBEEND")->trigger();
  EXPECT_EQ(0, EditorActive);
  EXPECT_TRUE(f->LeftPanel->isHidden());
  EXPECT_FALSE(f->Act("ProjectTreeView1")->isChecked());
  for (QMenu* m : {f->MainMenuEdit, f->MainMenuView, f->MainMenuOnline, f->MainMenuTool, f->MainMenuWindow})
    EXPECT_FALSE(m->menuAction()->isVisible());
  for (const char* n : {"FileNewProject", "FileProjectSave", "Print", "CBEEND", "ProjectClose", "AddPLCH"})
    EXPECT_FALSE(f->Act(n)->isVisible()) << n;
  EXPECT_EQ(0, f->ProjectTree->topLevelItemCount());
  EXPECT_EQ(ToQ(f->Config().TitleText), f->windowTitle());
  EXPECT_TRUE(Wanted(f.get(), "FileNewProject"));  // no project: new and open again
  EXPECT_FALSE(Wanted(f.get(), "FileProjectSave"));
}

TEST_F(MainCommands, LaunchersSetToolModesAndListDialogFlags) {
  auto f = Start();
  seam::Run(seam::kStartMenu, nullptr);
  // The console opens as an MDI child; its data set decides the transfer buttons.
  auto consoleTool = std::make_shared<faketools::FakeConsoleTool>(f.get());
  seam::Install(consoleTool);
  struct Case {
    bool loaded;
    bool load, unload;  // ConLoad / ConUnLoad: mode 6 / mode 2
  } cases[] = {{false, false, true}, {true, true, false}};
  for (const Case& c : cases) {
    f->Act("Con")->trigger();
    ASSERT_NE(nullptr, consoleTool->console);
    consoleTool->console->loaded = c.loaded;
    f->Act("Con")->trigger();
    EXPECT_EQ(c.load, Wanted(f.get(), "ConLoad")) << c.loaded;
    EXPECT_EQ(c.unload, Wanted(f.get(), "ConUnLoad"));
    EXPECT_FALSE(Wanted(f.get(), "MoniTre"));  // mode 5
  }
  EXPECT_EQ(4, consoleTool->runs);  // created once, shown again after
  EXPECT_TRUE(IsFormOpen(f.get(), "ConMain"));
  EXPECT_FALSE(IsFormOpen(f.get(), "KdMonitor"));
  // The console's buttons run its own commands with the button as sender.
  f->Act("ConNew")->trigger();
  for (const char* n : {"ConOpen", "ConPri", "ConSave", "ConSaveAs", "ConLoad", "ConUnLoad"})
    ConsoleCommandClick(f.get(), f->Act(n));
  EXPECT_EQ((std::vector<std::string>{"New1Click:ConNew", "Open1Click:ConOpen", "Print1Click:ConPri",
                                      "Save1Click:ConSave", "SaveAs1Click:ConSaveAs", "Write1Click:ConLoad",
                                      "Read1Click:ConUnLoad"}),
            consoleTool->console->calls);

  // The monitor: modes 3 then 4 (monitor buttons on, console off); its mode
  // buttons choose the monitor's own modes.
  auto monitorTool = std::make_shared<faketools::FakeMonitorTool>(f.get());
  seam::Install(monitorTool);
  MoniTreClick(f.get(), f->Act("MoniTre"));  // no monitor yet: nothing
  f->Act("Moni")->trigger();
  ASSERT_NE(nullptr, monitorTool->monitor);
  EXPECT_TRUE(Wanted(f.get(), "MoniTre"));
  EXPECT_FALSE(Wanted(f.get(), "ConNew"));
  for (const char* n : {"MoniTBk", "MoniStr", "MoniTre"}) f->Act(n)->trigger();
  EXPECT_EQ((std::vector<std::string>{"Traceback1", "Strage1", "TRend1"}), monitorTool->monitor->calls);

  // Relay and register lists: the dialog learns its kind and list-only mode.
  std::vector<std::string> lists;
  auto listTool = std::make_shared<faketools::FakeListTool>();
  listTool->onShow = [&](const std::string& op, QObject* s) {
    lists.push_back(op + ":" + s->objectName().toStdString() + ":" + std::to_string(MainForm->ListViewKind) +
                    std::to_string(MainForm->ListViewActive) + std::to_string(ListViewPending));
    ListViewPending = 0;
  };
  seam::Install(listTool);
  f->Act("RlyList")->trigger();
  f->Act("RegList")->trigger();
  f->Act("UsePList")->trigger();
  EXPECT_EQ((std::vector<std::string>{"Operand:RlyList:111", "Operand:RegList:011", "Used:UsePList:010"}), lists);
  SetProjectMenuState(f.get(), -1);
  EXPECT_EQ(0, f->ListViewActive);

  // Settings: the open circuit window takes the new colours.
  seam::Set(seam::kSettings, [](QObject*) { return 0; });
  auto circuits = std::make_shared<faketools::FakeCircuitTool>(f.get());
  seam::Install(circuits);
  faketools::FakeCircuitWindow* circuit = circuits->Add();
  circuit->loaded = true;
  circuit->readMode = true;
  f->Act("Environment")->trigger();
  EXPECT_EQ((std::vector<std::string>{"ApplyColorSettings"}), circuit->calls);
  EXPECT_TRUE(IsFormOpen(f.get(), "CircuitForm"));
  EXPECT_TRUE(CurrentCircuitReadMode());
  circuit->loaded = false;
  EXPECT_FALSE(CurrentCircuitReadMode());

  // Compare: the chosen file and the project's name go to the compare tool.
  auto compare = std::make_shared<faketools::FakeCompareTool>();
  seam::Install(compare);
  std::string lastFilter;
  auto answer = Services().fileDialog;
  Services().fileDialog = [&, answer](const FileDialogRequest& req, std::string& chosen) {
    lastFilter = req.filter;
    return answer(req, chosen);
  };
  // (No project is open here, so the menu item is disabled: the command is called.)
  AnswerDialog("");
  CompareCheckClick(f.get());
  EXPECT_TRUE(compare->compared.empty());
  AnswerDialog("/p/Other.kdpn");
  CompareCheckClick(f.get());
  EXPECT_EQ((std::vector<std::string>{"/p/Other.kdpn|"}), compare->compared);
  EXPECT_EQ("Projects (*.kdpn)|*.kdpn", lastFilter);
}

TEST_F(MainCommands, CompareResourceAndRouteAreReachedFromTheEditorsMenus) {
  auto f = Start();
  seam::Run(seam::kStartMenu, nullptr);
  StartMenu->BitBtn3Click();
  auto inMenu = [](QMenu* m, QAction* a) { return m->actions().contains(a); };
  QAction* compare = f->Act("CompareCheck");
  QAction* resources = f->Act("Resourcedialog");
  ASSERT_TRUE(inMenu(f->MainMenuFile, compare));
  ASSERT_TRUE(inMenu(f->MainMenuOnline, resources));
  EXPECT_TRUE(f->MainMenuOnline->menuAction()->isVisible());

  // The compare command shows in the editor and waits for a project.
  EXPECT_TRUE(compare->isVisible());
  EXPECT_FALSE(compare->isEnabled());
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  EXPECT_TRUE(compare->isEnabled());
  auto fake = std::make_shared<faketools::FakeCompareTool>();
  seam::Install(fake);
  AnswerDialog(Dir() + "Other.kdpn");
  compare->trigger();
  EXPECT_EQ((std::vector<std::string>{Dir() + "Other.kdpn|Fan"}), fake->compared);
  // The real compare window is the one the program installs.
  InstallCompareSeam();
  std::string compareForm;
  AnswerDialog(Dir() + "Fan.kdpn");
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(nullptr, d);
    compareForm = d->objectName().toStdString();
    d->close();
  });
  compare->trigger();
  EXPECT_EQ("CompareForm", compareForm);
  ProjectCloseClick(f.get());
  EXPECT_FALSE(compare->isEnabled());

  // The resource monitor needs no project: without a drive answering, it
  // opens, stops polling and closes again.
  EXPECT_TRUE(resources->isVisible());
  EXPECT_TRUE(resources->isEnabled());
  std::string resourceForm;
  QTimer::singleShot(0, [&] {
    QWidget* d = QApplication::activeModalWidget();
    ASSERT_NE(nullptr, d);
    resourceForm = d->objectName().toStdString();
    auto* close = d->findChild<QPushButton*>("CloseBitBtn");
    ASSERT_NE(nullptr, close);
    close->click();
  });
  resources->trigger();
  EXPECT_EQ("RInfForm", resourceForm);

  // The connection route: the environment dialog's route button.
  std::vector<std::string> shown;
  QTimer::singleShot(0, [&] {
    QWidget* settings = QApplication::activeModalWidget();
    ASSERT_NE(nullptr, settings);
    shown.push_back(settings->objectName().toStdString());
    auto* route = settings->findChild<QPushButton*>("RouteButton");
    ASSERT_NE(nullptr, route);
    EXPECT_TRUE(route->isVisible());
    EXPECT_EQ("Connection route", route->text().toStdString());
    QTimer::singleShot(0, [&] {
      QWidget* d = QApplication::activeModalWidget();
      ASSERT_NE(nullptr, d);
      shown.push_back(d->objectName().toStdString() + ":" + d->windowTitle().toStdString());
      if (auto* cancel = d->findChild<QPushButton*>("Button2")) cancel->click();
    });
    route->click();
    if (auto* close = settings->findChild<QPushButton*>("CloseBitBtn")) close->click();
  });
  f->Act("Environment")->trigger();
  EXPECT_EQ((std::vector<std::string>{"SettingForm", "KeiroForm:Connection route settings"}), shown);
}

// The shortcut customisation is a command of the editor's Tools menu: shown
// and enabled once the editor runs, with or without a project, and it opens
// the window on the installed list of popup entries.
TEST_F(MainCommands, CustomizationIsReachedFromTheToolsMenu) {
  auto f = Start();
  f->show();
  QAction* customize = f->Act("EditorCustomize");
  ASSERT_NE(nullptr, customize);
  ASSERT_TRUE(f->MainMenuTool->actions().contains(customize));
  seam::Run(seam::kStartMenu, nullptr);
  StartMenu->BitBtn3Click();
  EXPECT_TRUE(f->MainMenuTool->menuAction()->isVisible());
  EXPECT_TRUE(customize->isVisible());
  EXPECT_TRUE(customize->isEnabled());
  Q_EMIT f->MainMenuTool->aboutToShow();  // the menu's own update leaves it as it is
  EXPECT_TRUE(customize->isVisible());
  EXPECT_TRUE(customize->isEnabled());
  customize->trigger();
  QApplication::processEvents();
  auto* window = f->findChild<QWidget*>("CustomizeForm");
  ASSERT_NE(nullptr, window);
  EXPECT_TRUE(window->isVisible());
  auto* list = window->findChild<QTreeWidget*>();
  ASSERT_NE(nullptr, list);
  EXPECT_GT(list->topLevelItemCount(), 0) << "the editor's popup entries of the installed list";
  window->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(nullptr, f->findChild<QWidget*>("CustomizeForm"));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(MainCommands, MessageListClearAndSave) {
  auto f = Start();
  struct Case {
    const char* chosen;  // "" cancels
    const char* written;  // null: no file
  } cases[] = {
      {"log1.log", "log1.txt"},
      {"log2", "log2.txt"},
      {"log3.txt", "log3.txt"},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    f->InformationMemo->setPlainText(QString::fromUtf8("first\nzweite Zeile\n三行目"));
    AnswerDialog(c.chosen[0] ? Dir() + c.chosen : std::string());
    f->Act("Save1")->trigger();
    if (c.written) {
      EXPECT_EQ("first\nzweite Zeile\n" + Sj("三行目") + "\n", ReadFile(Dir() + c.written)) << c.chosen;
    }
  }
  EXPECT_FALSE(kdtq::path::Exists(Dir() + "log1.log"));
  EXPECT_TRUE(boxes.boxes().empty());
  // A folder that is not there: the message in the screen's language, no file.
  AnswerDialog(Dir() + "missing/log.txt");
  f->Act("Save1")->trigger();
  EXPECT_TRUE(BoxShown("The list could not be saved."));
  EXPECT_FALSE(kdtq::path::Exists(Dir() + "missing/log.txt"));
  // Clear by command; a double click on a line keeps every line (it leads to
  // the place a line names).
  f->Act("Clear1")->trigger();
  EXPECT_TRUE(f->InformationMemo->toPlainText().isEmpty());
  f->InformationMemo->setPlainText("x");
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(2, 2), QPointF(2, 2), Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(f->InformationMemo->viewport(), &dbl);
  EXPECT_EQ(QString("x"), f->InformationMemo->toPlainText());
}

// The message list draws its lines without the font's shaping (plain status
// text: kerning and ligatures were most of what each line it took cost), and
// still takes the window's font as the window's font changes.
TEST_F(MainCommands, TheMessageListFollowsTheWindowsFontWithoutShaping) {
  auto f = Start();
  QPlainTextEdit* list = f->InformationMemo;
  EXPECT_TRUE(list->font().styleStrategy() & QFont::PreferNoShaping);
  for (const QFont& font : {QFont("DejaVu Serif", 13), QFont("DejaVu Sans Mono", 9)}) {
    f->setFont(font);
    EXPECT_EQ(font.family(), list->font().family());
    EXPECT_EQ(font.pointSize(), list->font().pointSize());
    EXPECT_TRUE(list->font().styleStrategy() & QFont::PreferNoShaping);
  }
}

TEST_F(MainCommands, ProjectMenuStatesAndCheckList) {
  auto f = NewFan();
  // The marks are the instance's (its work folder); the installed list is
  // only looked for, never written.
  const std::string installed = f->Config().ExeDir + "cbEditor/P_Check.ini";
  const std::string installedText = ReadFile(installed);
  const int64_t installedTime = kdtq::path::ModifiedTime(installed);
  const std::string check = Work(f.get()) + "P_Check.ini";
  WriteFile(check, "[Save]\r\nP00=1\r\nP01=1\r\n[Other]\r\nK=1\r\n");
  struct Case {
    int state;
    bool project;  // save, save as, close, GlobalCross, Load
    bool addH, addL;
  } cases[] = {{1, true, false, false}, {-1, false, false, false}, {2, true, false, false}, {3, true, false, false}};
  for (const Case& c : cases) {
    f->ListViewActive = 1;
    SetProjectMenuState(f.get(), c.state);
    EXPECT_EQ(0, f->ListViewActive);
    for (const char* n : {"FileProjectSave", "ProjectSaveAs", "ProjectClose", "GlobalCross", "Load", "Print"})
      EXPECT_EQ(c.project, Wanted(f.get(), n)) << c.state << n;
    for (const char* n : {"FileNewProject", "FileProjectOpen", "DownLoad"}) EXPECT_EQ(!c.project, Wanted(f.get(), n)) << c.state << n;
    EXPECT_EQ(c.project, f->ListViewMenu->menuAction()->isEnabled());
    EXPECT_EQ(c.addH, Wanted(f.get(), "AddPLCH")) << c.state;
    EXPECT_EQ(c.addL, Wanted(f.get(), "AddPLCL")) << c.state;
  }
  kdtq::IniFile ini(check);
  EXPECT_EQ("", ini.ReadString("Save", "P00", "?"));
  EXPECT_EQ("", ini.ReadString("Save", "P01", "?"));
  EXPECT_EQ("1", ini.ReadString("Other", "K", "?"));
  EXPECT_EQ(check, PCheckListPath());
  EXPECT_EQ(installedText, ReadFile(installed));
  EXPECT_EQ(installedTime, kdtq::path::ModifiedTime(installed));
  // States 2 and 3 switch a task's add command on while the task has no program.
  Select(f.get(), "FAN_L");
  boxes.Answer(kdtq::kIdYes);
  TreeDeleteClick(f.get());
  SetCommandEnabled(f->Act("AddPLCL"), false);
  SetProjectMenuState(f.get(), 2);
  EXPECT_TRUE(Wanted(f.get(), "AddPLCL"));
  EXPECT_FALSE(Wanted(f.get(), "AddPLCH"));
  // New program on task 2's nodes adds its program; on task 1's it has nothing to add.
  Select(f.get(), "Task2(PLCL)");
  f->TreePopupMenu->aboutToShow();
  EXPECT_TRUE(Wanted(f.get(), "ProgNew"));
  Select(f.get(), "FAN_H");
  f->TreePopupMenu->aboutToShow();
  EXPECT_FALSE(Wanted(f.get(), "ProgNew"));
  // No check list: the message, the states all the same.
  boxes.Clear();
  kdtq::path::RemoveFile(check);
  SetProjectMenuState(f.get(), -1);
  EXPECT_FALSE(BoxShown("'P_Check.ini' is not found."));
  EXPECT_EQ(installed, PCheckListPath());
  EXPECT_FALSE(kdtq::path::Exists(check));
  kdtq::path::RemoveFile(installed);
  SetProjectMenuState(f.get(), -1);
  EXPECT_TRUE(BoxShown("'P_Check.ini' is not found."));
  EXPECT_TRUE(Wanted(f.get(), "FileNewProject"));
}

// A new project starts with an empty message list: the compile messages of
// the project before it are gone.
TEST_F(MainCommands, ANewProjectStartsWithoutTheMessagesOfTheOneBefore) {
  auto f = Start(1);
  f->InformationMemo->setPlainText("OLD_H  Page:1 [1][1] a message of the project before");
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  EXPECT_EQ(QString(), f->InformationMemo->toPlainText());
}

// A project opened starts with an empty message list and no compile results,
// as a new one does: those of the project before are gone. An open that
// fails leaves the project before open, and its messages with it.
TEST_F(MainCommands, AnOpenedProjectStartsWithoutTheMessagesOfTheOneBefore) {
  auto f = NewFan();
  ASSERT_TRUE(kdtq::path::FileExists(Dir() + "Fan.kdpn"));
  auto* errors = f->findChild<QLineEdit*>("Edit1");
  ASSERT_NE(nullptr, errors);
  struct Case {
    const char* path;
    bool opened;
  } const cases[] = {{"Nowhere.kdpn", false}, {"Fan.kdpn", true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    f->InformationMemo->setPlainText("FAN_H  Page:1 [1][1] a message of the project before");
    errors->setText("3");
    EXPECT_EQ(c.opened, OpenProject(f.get(), Dir() + c.path));
    EXPECT_EQ(c.opened, f->InformationMemo->toPlainText().isEmpty());
    EXPECT_EQ(c.opened, errors->text().isEmpty());
  }
}

// While a project is open the read-back command is off (it makes a project
// of its own), and its hint in the menu and on the tool button says why.
TEST_F(MainCommands, TheReadBackCommandSaysWhyItIsOffWhileAProjectIsOpen) {
  auto f = NewFan();
  QAction* readBack = f->Act("DownLoad");
  ASSERT_NE(nullptr, readBack);
  EXPECT_FALSE(Wanted(f.get(), "DownLoad"));
  EXPECT_EQ(MsgQ("DownloadOff"), readBack->toolTip());
  bool shownInMenu = false;
  for (QObject* o : readBack->associatedObjects())
    if (auto* menu = qobject_cast<QMenu*>(o)) shownInMenu = shownInMenu || menu->toolTipsVisible();
  EXPECT_TRUE(shownInMenu);
  EXPECT_TRUE(f->Act("CBEUnLoad")->toolTip().endsWith(MsgQ("DownloadOff")));
  ProjectCloseClick(f.get());
  EXPECT_TRUE(Wanted(f.get(), "DownLoad"));
  EXPECT_NE(MsgQ("DownloadOff"), readBack->toolTip());
  EXPECT_FALSE(f->Act("CBEUnLoad")->toolTip().contains(MsgQ("DownloadOff")));
}

TEST_F(MainCommands, AddressListsOfADriveVariantAndModelIndex) {
  auto f = Start();
  const std::string ini = f->Config().IniDir;
  // The address tables are this instance's (its work folder), the operand list
  // is the model's installed one; nothing installed is written.
  const std::string cb = Work(f.get());
  const std::string installed = f->Config().ExeDir + "cbEditor/";
  const std::string installedReg = ReadFile(installed + "RegAdd.INI"), installedRly = ReadFile(installed + "RlyAdd.INI");
  const std::string installedSpb = ReadFile(ini + "SPBList.lst");
  auto put = [&](const char* name, const char* text) { WriteFile(ini + name, text); };
  put("RegAdd_original.ini", "reg-orig");
  put("RegAdd_Chopper.ini", "reg-chop");
  for (const char* n : {"RegAdd_KdTqG.ini", "RlyAdd_Chopper.ini", "SPBList_KdTqG.lst", "SPBList_Chopper.lst"})
    kdtq::path::RemoveFile(ini + n);
  put("RlyAdd_original.ini", "rly-orig");
  put("RlyAdd_KdTqG.ini", "rly-g");
  put("SPBList_original.lst", "spb-orig");
  struct Case {
    int variant;
    const char *reg, *rly, *spb;
  } cases[] = {{2, "reg-orig", "rly-g", "spb-orig"}, {1, "reg-chop", "rly-orig", "spb-orig"}, {7, "reg-chop", "rly-orig", "spb-orig"}};
  for (const Case& c : cases) {
    CopyVariantAddFiles(c.variant);  // 7: no such variant, the lists stay as they are
    EXPECT_EQ(c.reg, ReadFile(cb + "RegAdd.INI")) << c.variant;
    EXPECT_EQ(c.rly, ReadFile(cb + "RlyAdd.INI")) << c.variant;
    EXPECT_EQ(AddressFilePath("RegAdd.INI"), cb + "RegAdd.INI");
    EXPECT_EQ(c.spb, ReadFile(ModelOperandListPath())) << c.variant;
    for (const char* plain : {"RegAdd.ini", "RlyAdd.ini"})
      EXPECT_FALSE(kdtq::path::Exists(kdtq::path::FindCaseInsensitive(ini + plain))) << plain;
    EXPECT_EQ(installedSpb, ReadFile(ini + "SPBList.lst"));
    EXPECT_FALSE(kdtq::path::Exists(cb + "SPBList.INI"));
    EXPECT_EQ(installedReg, ReadFile(installed + "RegAdd.INI"));
    EXPECT_EQ(installedRly, ReadFile(installed + "RlyAdd.INI"));
  }
  EXPECT_TRUE(boxes.boxes().empty());
  // A list with no variant and no "_original": the message, later lists untouched.
  kdtq::path::RemoveFile(ini + "RlyAdd_original.ini");
  put("SPBList_original.lst", "spb-new");
  put("SPBList_KdTqR.lst", "spb-r");
  CopyVariantAddFiles(0);
  EXPECT_TRUE(BoxShown(ini + "RlyAdd_original.ini" + Sj("が見つかりません.")));
  EXPECT_EQ("reg-orig", ReadFile(cb + "RegAdd.INI"));
  EXPECT_EQ("rly-orig", ReadFile(cb + "RlyAdd.INI"));
  EXPECT_EQ("spb-new", ReadFile(ModelOperandListPath()));  // the same file, changed meanwhile
  kdtq::path::RemoveFile(ini + "SPBList_original.lst");
  EXPECT_EQ(installedSpb, ReadFile(ModelOperandListPath()));  // its list gone: the plain one
  put("RlyAdd_original.ini", "rly-orig");
  CopyVariantAddFiles(3);
  EXPECT_EQ("spb-r", ReadFile(ModelOperandListPath()));

  // The project's model among the drive models.
  Services().modelNames = []() { return std::vector<std::string>{"KdTq", "Chopper", "KdTqG", "KdTqR"}; };
  EXPECT_EQ(-1, ProjectModelIndex());  // no project tree
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  EXPECT_EQ(2, ProjectModelIndex());
  SetNodeText(NodeAtPosition(Model(f.get()), 4), "Other");
  EXPECT_EQ(-1, ProjectModelIndex());
}


TEST_F(MainCommands, ToolWindowsGetTheMainWindowsCommandsAsTypedCalls) {
  auto f = NewFan();
  seam::Run(seam::kStartMenu, nullptr);
  // A seam filled by a plain handler offers no contract.
  EXPECT_EQ(nullptr, seam::Get<ConsoleTool>());
  auto console = std::make_shared<faketools::FakeConsoleTool>(f.get());
  auto circuits = std::make_shared<faketools::FakeCircuitTool>(f.get());
  ASSERT_TRUE(seam::Install(console));
  ASSERT_TRUE(seam::Install(circuits));
  EXPECT_EQ(console.get(), seam::Get<ConsoleTool>());
  EXPECT_EQ(circuits.get(), seam::Get<CircuitWindowTool>());

  // The console: the launcher creates it, the tool buttons the mode enables
  // reach its commands with the button as sender.
  f->Act("Con")->trigger();
  ASSERT_NE(nullptr, console->console);
  for (const char* n : {"ConNew", "ConOpen", "ConSave", "ConUnLoad"}) f->Act(n)->trigger();
  EXPECT_EQ((std::vector<std::string>{"New1Click:ConNew", "Open1Click:ConOpen", "Read1Click:ConUnLoad"}),
            console->console->calls);

  // A circuit window: a double click on a program opens it; zoom and palette
  // commands reach the active one.
  Select(f.get(), "FAN_H");
  OpenSelectedNodeClick(f.get(), f->ProjectTree);
  EXPECT_EQ((std::vector<std::string>{"FAN_H"}), circuits->opened);
  auto* circuit = dynamic_cast<faketools::FakeCircuitWindow*>(circuits->Current());
  ASSERT_NE(nullptr, circuit);
  QApplication::processEvents();
  f->Act("ZoomIn")->trigger();
  f->Act("ZoomOut")->trigger();
  QAction* button = nullptr;
  for (QAction* b : f->PaletteButtons)
    if (!button && b && (static_cast<uint32_t>(TagOf(b)) >> 24) >= 0x70) button = b;
  ASSERT_NE(nullptr, button);
  circuit->loaded = true;
  circuit->writeMode = true;
  f->UpdateActions();
  button->trigger();
  EXPECT_EQ((std::vector<std::string>{"ZoomIn", "ZoomOut", "Edit:" + std::to_string(TagOf(button))}), circuit->calls);
  EXPECT_TRUE(IsCircuitWriteMode(circuit));
  EXPECT_FALSE(IsCircuitDebugMode(circuit));

  // Taken out of their seams, the tools get nothing more.
  seam::Install<ConsoleTool>(nullptr);
  seam::Install<CircuitWindowTool>(nullptr);
  ConsoleCommandClick(f.get(), f->Act("ConNew"));
  ZoomInClick(f.get());
  EXPECT_EQ(3u, console->console->calls.size());
  EXPECT_EQ(3u, circuit->calls.size());
  EXPECT_FALSE(f->Act("Con")->isEnabled());
}
