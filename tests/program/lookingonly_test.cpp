// Looking at a project changes nothing: opening it (also on a PC whose serial
// port is another than the project's), expanding and selecting its tree,
// printing, comparing, the monitors and a refused transfer leave the project
// unchanged, so closing or quitting asks nothing and the user's files keep
// their bytes. An opened archive's tree is shown whole from the start.
#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <map>
#include <string>

#include "app/console/conmainform.h"
#include "app/console/modelselectform.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/startmenu.h"
#include "app/main/unsavedchanges.h"
#include "app/monitor/kdmonitor.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "print/printform.h"
#include "print/printjobs.h"
#include "tests/program/programfixture.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/filesnapshot.h"

namespace {

class LookingOnly : public WholeProgram, public ::testing::WithParamInterface<bool> {
 protected:
  // A project made on this PC with its serial port COM1, and its archive; then
  // the communication settings choose another port.
  void MakeProject() {
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "COM", "COM1");
    Start(GetParam());
    QTimer::singleShot(0, [] {
      if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
    });
    AnswerDialog(project);
    main->Act(ui::FileNewProject)->trigger();
    Settle();
    ASSERT_TRUE(IsProjectOpen(main.get()));
    // A program with circuits to print and compare.
    kdtq::test::BuildSampleProject(main->Config().WorkDir);
    AddProgramToTree(main.get(), 2, "MAIN", true);
    main->Act(ui::FileProjectSave)->trigger();
    Settle();
    ASSERT_FALSE(ProjectHasUnsavedChanges(main.get()));
    AnswerDialog(archive);
    main->Act(ui::ProjectZip)->trigger();
    main->Act(ui::ProjectClose)->trigger();
    Settle();
    ASSERT_TRUE(kdtq::path::FileExists(archive));
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, "COM", "COM3");
    boxes.Clear();
  }

  void Open(const std::string& path) {
    AnswerDialog(path);
    main->Act(ui::FileProjectOpen)->trigger();
    Settle();
    ASSERT_TRUE(IsProjectOpen(main.get())) << path;
  }

  // The project is as it was saved after a step, and no box was shown; with
  // a snapshot of the work folder taken, its files keep their bytes.
  void ExpectUnchanged(const std::string& step) {
    Settle();
    SCOPED_TRACE(step + (GetParam() ? " (Japanese)" : " (English)"));
    EXPECT_FALSE(IsProjectModified(main.get()));
    EXPECT_EQ("", ProjectDifference(main.get()));
    EXPECT_FALSE(ProjectHasUnsavedChanges(main.get()));
    if (!workBefore.empty()) ExpectSameBytes(workBefore, WorkBytes());
  }

  // Every file under a folder with its bytes, by its path below the folder;
  // the lock files of a running program (names starting with '.') left out.
  static std::map<std::string, std::string> Bytes(const std::string& root) {
    std::map<std::string, std::string> files;
    std::error_code ec;
    for (std::filesystem::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      if (!it->is_regular_file(ec) || it->path().filename().string()[0] == '.') continue;
      files[std::filesystem::relative(it->path(), root).string()] = kdtq::test::ReadFile(it->path().string());
    }
    return files;
  }
  // The work folder's files but the user settings file, which keeps the
  // places of the windows looked at.
  std::map<std::string, std::string> WorkBytes() const {
    std::map<std::string, std::string> files = Bytes(main->Config().WorkDir);
    if (kdtq::IniFile* user = UserIniFile()) files.erase(kdtq::path::FileNameOf(user->FileName()));
    return files;
  }
  static void ExpectSameBytes(const std::map<std::string, std::string>& before,
                              const std::map<std::string, std::string>& after) {
    for (const auto& [name, bytes] : before) {
      const auto now = after.find(name);
      if (now == after.end())
        ADD_FAILURE() << name << " is gone";
      else if (now->second != bytes)
        ADD_FAILURE() << name << " changed (" << bytes.size() << " bytes before, " << now->second.size() << " now)";
    }
    for (const auto& [name, bytes] : after)
      if (!before.count(name)) ADD_FAILURE() << name << " is new";
  }

  // Every look of the project the program offers, each followed by the check
  // that nothing changed: the tree expanded and selected, the printout, the
  // compare, the resources, the firmware writer refused, the monitor and the
  // communication settings looked at and closed.
  void LookAtEverything() {
    QTreeWidget* tree = main->ProjectTree;
    QTreeWidgetItem* root = tree->topLevelItem(0);
    ASSERT_NE(nullptr, root);
    for (int i = 0; i < root->childCount(); ++i) {
      tree->collapseItem(root->child(i));
      tree->expandItem(root->child(i));
      tree->setCurrentItem(root->child(i));
    }
    ExpectUnchanged("tree expanded and selected");

    SetPrinterChooser(MakePdfPrinterChooser(home.Dir() + "printed"));
    EXPECT_EQ("TPrintForm", WithModal([&] { main->Act(ui::Print)->trigger(); }, [](QWidget* w) {
      auto* form = qobject_cast<TPrintForm*>(w);
      ASSERT_NE(nullptr, form);
      form->RadioButton[2]->click();
      form->Button1->click();
      form->Button2->click();
    }));
    EXPECT_TRUE(kdtq::path::FileExists(home.Dir() + "printed-1.pdf"));
    SetPrinterChooser(nullptr);
    ExpectUnchanged("printed");

    AnswerDialog(project);
    EXPECT_NE("", WithModal([&] { main->Act(ui::CompareCheck)->trigger(); }, &Reject));
    ExpectUnchanged("compared");

    EXPECT_NE("", WithModal([&] { main->Act(ui::Resourcedialog)->trigger(); }, &Reject));
    ExpectUnchanged("resources");

    boxes.fallback = kdtq::kIdNo;
    EXPECT_NE("", WithModal([&] { main->Act(ui::Load)->trigger(); }, &Reject));
    ExpectUnchanged("firmware writer refused");

    main->Act(ui::Moni)->trigger();
    Settle();
    kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
    ASSERT_NE(nullptr, monitor);
    monitor->SubWindow()->close();
    ExpectUnchanged("monitor");

    // The communication settings looked at and closed without applying.
    EXPECT_NE("", WithModal([&] { main->Act(ui::Comm)->trigger(); }, &Reject));
    ExpectUnchanged("communication settings looked at");
  }

  // Runs a step that opens a modal window, which dismiss then closes; the
  // class of the window shown, empty when none was.
  static std::string WithModal(const std::function<void()>& step, const std::function<void(QWidget*)>& dismiss) {
    std::string shown;
    QTimer timer;
    QObject::connect(&timer, &QTimer::timeout, [&] {
      if (QWidget* w = QApplication::activeModalWidget()) {
        timer.stop();
        shown = w->metaObject()->className();
        dismiss(w);
      }
    });
    timer.start(20);
    step();
    Settle();
    return shown;
  }
  static void Reject(QWidget* w) {
    if (auto* d = qobject_cast<QDialog*>(w))
      d->reject();
    else
      w->close();
  }

  std::string TreeText() const {
    std::string text;
    std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* item, int depth) {
      text += std::string(depth, ' ') + item->text(0).toStdString() + "\n";
      for (int i = 0; i < item->childCount(); ++i) walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < main->ProjectTree->topLevelItemCount(); ++i) walk(main->ProjectTree->topLevelItem(i), 0);
    return text;
  }

  const std::string project = Projects() + "Pump.kdpn";
  const std::string archive = Projects() + "PumpPack.zip";
  std::map<std::string, std::string> workBefore;
};

}  // namespace

// The project file opened on a PC set to another port: the tree shows the
// project's own port, and every look at the project leaves it unchanged.
TEST_P(LookingOnly, LookingAtAProjectNeverAsksToSaveIt) {
  MakeProject();
  const kdtq::test::TreeState before = kdtq::test::SnapshotTree({Projects()});

  Open(project);
  ExpectUnchanged("opened where another port is set");
  EXPECT_NE(std::string::npos, TreeText().find("  COM1\n")) << TreeText();
  EXPECT_EQ(std::string::npos, TreeText().find("COM3")) << TreeText();

  LookAtEverything();
  EXPECT_NE(std::string::npos, TreeText().find("  COM1\n")) << TreeText();

  // Quitting asks only whether to quit, and the project keeps its bytes (the
  // lock file beside it is the running program's).
  boxes.Clear();
  Finish();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(GetMsgPtr("MainMsg2"), boxes.boxes()[0].text);
  for (const std::string& path : kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree({Projects()})))
    if (kdtq::path::FileNameOf(path)[0] != '.') ADD_FAILURE() << path << " changed";
}

// The archive opened, two of its nodes expanded, closed: no question, and the
// archive keeps its bytes.
TEST_P(LookingOnly, ExpandingAnArchivesTreeNeverAsksToSaveIt) {
  MakeProject();
  const std::string bytes = kdtq::test::ReadFile(archive);

  Open(archive);
  ExpectUnchanged("archive opened");
  QTreeWidgetItem* root = main->ProjectTree->topLevelItem(0);
  ASSERT_NE(nullptr, root);
  ASSERT_GE(root->childCount(), 3);
  main->ProjectTree->expandItem(root->child(0));
  main->ProjectTree->expandItem(root->child(2));
  ExpectUnchanged("archive's nodes expanded");

  boxes.Clear();
  boxes.fallback = kdtq::kIdYes;
  main->Act(ui::ProjectClose)->trigger();
  Settle();
  for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
  EXPECT_EQ(bytes, kdtq::test::ReadFile(archive));
}

// A project saved in one interface language, the program restarted in the
// other and the project opened and closed: no question, no changed file.
TEST_P(LookingOnly, AProjectSavedInTheOtherLanguageOpensUnchanged) {
  MakeProject();
  Finish();
  main.reset();
  Settle();
  const kdtq::test::TreeState before = kdtq::test::SnapshotTree({Projects()});
  Start(!GetParam());
  boxes.Clear();

  for (const std::string& path : {project, archive}) {
    SCOPED_TRACE(path);
    Open(path);
    // The tree as opening a program's window rebuilds it.
    RefreshProjectTree(main.get(), false, true);
    Settle();
    EXPECT_FALSE(IsProjectModified(main.get()));
    EXPECT_FALSE(ProjectHasUnsavedChanges(main.get()));
    EXPECT_NE(std::string::npos, TreeText().find("MAIN\n")) << TreeText();
    boxes.fallback = kdtq::kIdYes;
    main->Act(ui::ProjectClose)->trigger();
    Settle();
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    boxes.Clear();
  }
  for (const std::string& path : kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree({Projects()})))
    if (kdtq::path::FileNameOf(path)[0] != '.') ADD_FAILURE() << path << " changed";

  // A program added in this language is a change to save.
  Open(project);
  AddProgramToTree(main.get(), 2, "EXTRA", true);
  Settle();
  EXPECT_TRUE(ProjectHasUnsavedChanges(main.get()));
}

// A project saved with an operand list of its own, opened in the language it
// was saved in and in the other one, and looked at every way the program
// offers: every file of the project folder keeps its bytes from before the
// open to after the close, every file of the work folder keeps the bytes the
// open gave it, and nothing asks to save. The open's merge of the installed
// operand list reaches the project folder with the first save.
TEST_P(LookingOnly, LookingChangesNoFileOfTheProjectOrTheWorkFolderInEitherLanguage) {
  MakeProject();
  const std::string ownList = kdtq::path::ChangeExt(project, "") + "/SPBList.lst";
  const std::string savedList = kdtq::test::ReadFile(main->Config().IniDir + "SPBList.lst");
  ASSERT_FALSE(savedList.empty());
  kdtq::test::WriteFile(ownList, savedList);
  for (const bool japanese : {GetParam(), !GetParam()}) {
    SCOPED_TRACE(japanese ? "opened in Japanese" : "opened in English");
    Finish();
    main.reset();
    Settle();
    Start(japanese);
    boxes.Clear();
    const std::map<std::string, std::string> projectBefore = Bytes(Projects());
    Open(project);
    workBefore = WorkBytes();
    ASSERT_TRUE(workBefore.count("SPBList.lst"));
    ExpectUnchanged("opened");
    LookAtEverything();
    boxes.Clear();  // the firmware writer's refusal
    boxes.fallback = kdtq::kIdYes;
    main->Act(ui::ProjectClose)->trigger();
    Settle();
    for (const auto& box : boxes.boxes()) ADD_FAILURE() << box.text;
    boxes.Clear();
    workBefore.clear();
    ExpectSameBytes(projectBefore, Bytes(Projects()));
  }
  EXPECT_EQ(savedList, kdtq::test::ReadFile(ownList));

  // Saved in the language it was last opened in: the list takes that
  // language's installed entries.
  Open(project);
  const std::string merged = kdtq::test::ReadFile(main->Config().WorkDir + "SPBList.lst");
  main->Act(ui::FileProjectSave)->trigger();
  Settle();
  EXPECT_EQ(merged, kdtq::test::ReadFile(ownList));
  EXPECT_EQ(savedList != kdtq::test::ReadFile(main->Config().IniDir + "SPBList.lst"), merged != savedList);
}

// The save key saves the document of the active window: the console's
// parameter set while the console is active, and the project only while no
// tool window of another document is.
TEST_P(LookingOnly, TheSaveKeySavesTheActiveToolsDocumentOnly) {
  MakeProject();
  StartMenu->BitBtn3Click();  // the control block editor
  Settle();
  Open(project);
  int setSaves = 0, projectSaves = 0;
  QObject::connect(main->Act(ui::FileProjectSave), &QAction::triggered, [&] { ++projectSaves; });
  main->activateWindow();
  Settle();
  QTest::keyClick(main->ProjectTree, Qt::Key_S, Qt::ControlModifier);
  Settle();
  ASSERT_EQ(1, projectSaves);  // no tool window: the key saves the project

  const std::string folder = kdtq::path::ChangeExt(project, "") + "/";
  const kdtq::test::TreeState saved = kdtq::test::SnapshotTree({folder, project});
  TConMainForm* console = ConsoleOnSet(home.Dir() + "sets/Pump.cds");
  ASSERT_NE(nullptr, console);
  QMdiSubWindow* sub = nullptr;
  for (QMdiSubWindow* s : main->MdiArea()->subWindowList())
    if (s->widget() == console) sub = s;
  ASSERT_NE(nullptr, sub);
  main->activateWindow();
  main->MdiArea()->setActiveSubWindow(sub);
  Settle();
  QObject::connect(console->findChild<QAction*>("Save1"), &QAction::triggered, [&] { ++setSaves; });
  boxes.fallback = kdtq::kIdNo;
  QTest::keyClick(console, Qt::Key_S, Qt::ControlModifier);
  Settle();
  EXPECT_EQ(1, setSaves);
  EXPECT_EQ(1, projectSaves);
  EXPECT_TRUE(kdtq::test::ChangedPaths(saved, kdtq::test::SnapshotTree({folder, project})).empty());
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, LookingOnly, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Japanese" : "English"; });

// An archive's tree shows its labels whole as it opens, before any node is
// expanded: the panel beside it is as wide as its longest shown label.
TEST_P(LookingOnly, AnArchivesTreeShowsItsLabelsWhole) {
  MakeProject();
  Open(archive);
  QTreeWidget* tree = main->ProjectTree;
  ASSERT_TRUE(tree->isVisible());
  Settle();
  auto* view = static_cast<QAbstractItemView*>(tree);
  EXPECT_LE(view->sizeHintForColumn(0), tree->columnWidth(0)) << TreeText();
  EXPECT_LE(tree->columnWidth(0), tree->viewport()->width());
}
