// The main window's title names the tool in use and its document, in both
// languages, whichever child window is active or maximised and whatever the
// order in which they come and go.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTimer>

#include <string>

#include "app/console/conmainform.h"
#include "app/console/modelselectform.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "tests/program/programfixture.h"
#include "tests/support/consolefixture.h"
#include "tests/support/testenv.h"

namespace {

struct Names {
  std::string program, editor, monitor, console;
};

class WindowTitle : public WholeProgram, public ::testing::WithParamInterface<bool> {
 protected:
  Names names() const {
    if (GetParam()) return {"KdTq ワークデスク", "コントロールブロックエディタ", "Kd モニタ - トレースバック", "コンソールデータセット"};
    return {"KdTq Workdesk", "Control Block Editor", "Kd Monitor - Trace-back", "Console Dataset"};
  }
  void ExpectTitle(const std::string& step, const std::string& expected) {
    Settle();
    EXPECT_EQ(expected, main->windowTitle().toStdString()) << step << (GetParam() ? " (Japanese)" : " (English)");
  }
};

}  // namespace

TEST_P(WindowTitle, NamesTheActiveToolAndItsDocument) {
  const Names n = names();
  const std::string project = n.program + " - [" + n.editor + " - [ポンプ.kdpn]]";
  Start(GetParam());
  ExpectTitle("start", n.program);
  StartMenu->BitBtn3Click();
  ExpectTitle("editor", n.program + " - [" + n.editor + "]");

  QTimer::singleShot(0, [] {
    if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
  });
  AnswerDialog(Projects() + kdtq::test::Sjis("ポンプ.kdpn"));  // dialogs answer code page 932
  main->Act(ui::FileNewProject)->trigger();
  ExpectTitle("new project", project);

  // A maximised circuit window shows no title bar: the main window names it.
  OpenCircuitForm(main.get(), "PUMP_H");
  Settle();
  QMdiSubWindow* circuit = main->MdiArea()->activeSubWindow();
  ASSERT_NE(nullptr, circuit);
  circuit->showMaximized();
  const std::string circuitTitle = circuit->windowTitle().toStdString();
  ExpectTitle("circuit window maximised", project + " - [" + circuitTitle + "]");

  // The console on a set names the console and the set, not the project.
  const std::string set = Projects() + "ポンプ設定.cds";
  kdtq::test::WriteFile(set, kdtq::test::SetFileText(kdtq::test::SetFixture{}));
  StartMenu->BitBtn1Click();
  ExpectTitle("console", n.program + " - [" + n.console + "]");
  AnswerDialog(Projects() + kdtq::test::Sjis("ポンプ設定.cds"));
  ConsoleForm()->Open1Click(nullptr);
  ExpectTitle("console on a set", n.program + " - [" + n.console + " - [ポンプ設定.cds]]");
  auto console = [] { return qobject_cast<QMdiSubWindow*>(ConsoleForm()->parentWidget()); };
  ASSERT_NE(nullptr, console());
  console()->showNormal();
  ExpectTitle("console not maximised", n.program + " - [" + n.console + " - [ポンプ設定.cds]]");

  main->MdiArea()->setActiveSubWindow(circuit);
  circuit->showMaximized();
  ExpectTitle("back to the circuit window", project + " - [" + circuitTitle + "]");

  StartMenu->BitBtn2Click();
  ExpectTitle("monitor", n.program + " - [" + n.monitor + "]");
  kdmon::KdMonitor()->SubWindow()->close();
  Settle();
  main->MdiArea()->setActiveSubWindow(console());
  ExpectTitle("console again", n.program + " - [" + n.console + " - [ポンプ設定.cds]]");

  // Closing the project closes the windows (the maximised circuit window
  // active); the editor stays in use.
  main->MdiArea()->setActiveSubWindow(circuit);
  circuit->showMaximized();
  Settle();
  main->Act(ui::ProjectClose)->trigger();
  ExpectTitle("project closed", n.program + " - [" + n.editor + "]");
  main->Act(ui::CBEEND)->trigger();
  ExpectTitle("editor ended", n.program);
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowTitle, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Japanese" : "English"; });
