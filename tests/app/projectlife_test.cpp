// The project life cycle as a user meets it: the start menu lives for the whole
// run, a project without a model stays without one, commands that need a project
// wait for one, a broken archive leaves the work folder alone, and a scan period
// is one the drive takes.
#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/shared/programcommon.h"
#include "common/taskini.h"
#include "dialogs/inputqueryform.h"
#include "dialogs/boundededit.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class ProjectLife : public ProjectCycle {
 protected:
  // The program as it starts: the real start menu, the editor started.
  std::unique_ptr<TMainForm> StartEditor() {
    auto f = Start(1);
    seam::Run(seam::kStartMenu, nullptr);
    f->show();
    QApplication::processEvents();
    EXPECT_NE(nullptr, StartMenu);
    StartMenu->BitBtn3Click();
    return f;
  }
  static bool Wanted(TMainForm* f, const char* name) { return CommandWanted(f->Act(name)); }
};

}  // namespace

TEST_F(ProjectLife, StartMenuOutlivesClosingChildrenAndItsOwnCloseBox) {
  auto f = StartEditor();
  TStartMenu* menu = StartMenu;
  // File > Close project closes the children, but not the start menu.
  ProjectCloseClick(f.get());
  QApplication::processEvents();
  ASSERT_EQ(menu, StartMenu);
  // Its close box only minimises it.
  menu->Frame()->close();
  QApplication::processEvents();
  ASSERT_EQ(menu, StartMenu);
  EXPECT_TRUE(menu->Frame()->isMinimized());
  // The quit question answered No keeps it too; ending the editor brings it back.
  boxes.Answer(kdtq::kIdNo);
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(menu, StartMenu);
  EXPECT_TRUE(f->MdiArea()->subWindowList().contains(qobject_cast<QMdiSubWindow*>(menu->Frame())));
  CBEENDClick(f.get());
  EXPECT_FALSE(menu->Frame()->isMinimized());
  // Its launchers still work: the editor starts again.
  StartMenu->BitBtn3Click();
  EXPECT_EQ(1, EditorActive);
  boxes.Answer(kdtq::kIdYes);
}

TEST_F(ProjectLife, ANewProjectWithoutModelReopensWithoutOneAndClosesWithoutAQuestion) {
  auto f = StartEditor();
  // No model selection window: the new project has no model.
  const std::string project = Dir() + "Bare.kdpn";
  AnswerDialog(project);
  NewProjectClick(f.get());
  ASSERT_TRUE(IsProjectOpen(f.get()));
  EXPECT_EQ("", Model(f.get()).ModelName());
  boxes.Clear();
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  // Open: the task node after the model node is not taken for a model.
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_EQ("", Model(f.get()).ModelName());
  EXPECT_EQ(std::string::npos, TreeShape(f.get()).find("2:Task1(PLCH)\n"));
  const std::string saved = ReadFile(project);
  boxes.Clear();
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(saved, ReadFile(project));
}

TEST_F(ProjectLife, CommandsNeedingAProjectWaitForOneAndAFailedOpenLeavesNone) {
  auto f = StartEditor();
  for (const char* n : {"FileProjectSave", "ProjectSaveAs", "ProjectZip", "ProjectClose"})
    EXPECT_FALSE(Wanted(f.get(), n)) << n;
  EXPECT_TRUE(Wanted(f.get(), "FileProjectOpen"));
  // Archives that are none: refused before the work folder is touched.
  const std::string work = Work(f.get());
  WriteFile(work + "Keep.smb", "kept");
  for (const std::string& image : {std::string(), std::string("0123456789")}) {
    WriteFile(Dir() + "Broken.zip", image);
    boxes.Clear();
    EXPECT_FALSE(OpenProject(f.get(), Dir() + "Broken.zip")) << image.size();
    EXPECT_FALSE(IsProjectOpen(f.get()));
    EXPECT_EQ("kept", ReadFile(work + "Keep.smb"));
    EXPECT_FALSE(boxes.boxes().empty());
  }
  // Quitting offers no save: nothing is open.
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Quit KdTq Workdesk?", boxes.boxes()[0].text);
}

TEST_F(ProjectLife, ScanPeriodsAreThoseTheDriveTakes) {
  struct Case {
    const char* text;
    bool ok;
  } cases[] = {{"0.25", true}, {"0.5", true}, {"1", true},     {"10", true},      {"2.5", true},
               {"65535", true}, {"0.75", false}, {"0", false},    {"abc", false},    {"", false},
               {"1.", false},   {"-1", false},  {"65536", false}, {"1.25", false},  {"0.1", false}};
  for (const Case& c : cases) EXPECT_EQ(c.ok, IsScanPeriod(c.text)) << c.text;

  // The dialog asks again after a refused answer; the task INI gets only a good one.
  auto f = StartEditor();
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  AnswerDialog(Dir() + "Scan.kdpn");
  NewProjectClick(f.get());
  std::vector<std::string> answers = {"abc", "5"};
  int asked = 0;
  Services().inputQuery = [&](const std::string&, const std::string&, std::string& value) {
    if (asked >= static_cast<int>(answers.size())) return false;
    value = answers[static_cast<size_t>(asked++)];
    return true;
  };
  boxes.Clear();
  for (ProjectNode* n : AllNodes(Model(f.get())))
    if (NodeText(n) == "Task1(PLCH)") SelectNode(f.get(), n);
  ScanTimeClick(f.get());
  EXPECT_EQ(2, asked);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Enter a scan period of 0.25 or a multiple of 0.5 up to 65535 ms.", boxes.boxes()[0].text);
}

TEST_F(ProjectLife, ScanPeriodIsAskedInTheSharedInputBox) {
  auto f = StartEditor();
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  AnswerDialog(Dir() + "ScanBox.kdpn");
  NewProjectClick(f.get());
  // The program's own input box, as the fixture left it.
  int shown = 0;
  QTimer::singleShot(0, [&]() {
    auto* d = dynamic_cast<TInputQueryForm*>(QApplication::activeModalWidget());
    ASSERT_NE(nullptr, d);
    ++shown;
    EXPECT_EQ(MsgQ("ScanTimeSet1"), d->windowTitle());
    d->Edit1->setText("5");
    d->OkButton->click();
  });
  for (ProjectNode* n : AllNodes(Model(f.get())))
    if (NodeText(n) == "Task1(PLCH)") SelectNode(f.get(), n);
  EXPECT_FALSE(IsProjectModified(f.get()));
  ScanTimeClick(f.get());
  EXPECT_EQ(1, shown);
  NoltTask nt;
  ASSERT_EQ(1, nt.Open());
  EXPECT_EQ("5", nt.Ini()->ReadString("Task1", "Period", ""));
  // The new period is a change the project's next save keeps.
  EXPECT_TRUE(IsProjectModified(f.get()));
}
