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
#include <QTimer>
#include <QTreeWidget>

#include <functional>
#include <string>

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

  // The project is as it was saved after a step, and no box was shown.
  void ExpectUnchanged(const std::string& step) {
    Settle();
    SCOPED_TRACE(step + (GetParam() ? " (Japanese)" : " (English)"));
    EXPECT_FALSE(IsProjectModified(main.get()));
    EXPECT_FALSE(ProjectHasUnsavedChanges(main.get()));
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
