// The monitor reached from the main window: the start menu's monitor button
// opens the one window maximised with its menus merged, a second press brings
// it back, and closing it clears the main window's flag.
#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QApplication>

#include "app/main/mainform.h"
#include "circuitfile/enginestate.h"
#include "app/main/mdimenus.h"
#include "app/main/projectcommands.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/shared/toolwindows.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

TEST_F(MonitorTest, TheStartMenuOpensTheOneMonitorWindow) {
  WriteSettings(Starter("Mode=0"));
  seam::ResetForTest();
  InstallProjectSeams();
  InstallMonitorSeam();
  EXPECT_FALSE(seam::IsOpen(seam::kMonitor));
  SetProcessNum(1);
  main = std::make_unique<TMainForm>(1);
  ASSERT_TRUE(main->StartedOk());
  main->show();
  seam::Run(seam::kStartMenu, nullptr);
  ASSERT_NE(nullptr, StartMenu);
  EXPECT_EQ(0, MonitorActive);

  StartMenu->BitBtn2Click();
  QApplication::processEvents();
  TKdMonitor* w = KdMonitor();
  ASSERT_NE(nullptr, w);
  EXPECT_EQ(1, MonitorActive);
  ASSERT_NE(nullptr, w->SubWindow());
  EXPECT_TRUE(w->SubWindow()->isMaximized());
  EXPECT_EQ(main->MdiArea(), w->SubWindow()->mdiArea());
  EXPECT_TRUE(MergedChildMenus(main.get()).contains(w->Data2)) << "the monitor's menus stand in the main menu bar";
  // The typed interface gives the window; a second press brings the same one back.
  EXPECT_EQ(static_cast<MonitorWindow*>(w), seam::Get<MonitorTool>()->Current());
  EXPECT_EQ(static_cast<MonitorWindow*>(w), seam::Get<MonitorTool>()->Of(w->SubWindow()));
  w->SubWindow()->showNormal();
  StartMenu->BitBtn2Click();
  EXPECT_EQ(w, KdMonitor());
  EXPECT_TRUE(w->SubWindow()->isMaximized());
  EXPECT_EQ(1, main->MdiArea()->subWindowList().count(w->SubWindow()));

  // The main window's monitor buttons switch the open window's mode.
  const struct {
    const char* button;
    int mode;
  } buttons[] = {{"MoniStr", 1}, {"MoniTre", 2}, {"MoniTBk", 0}};
  for (const auto& b : buttons) {
    QAction* a = main->Act(b.button);
    ASSERT_NE(nullptr, a) << b.button;
    ASSERT_TRUE(a->isEnabled()) << b.button;
    a->trigger();
    EXPECT_EQ(b.mode, State().MonitorMode) << b.button;
  }

  w->SubWindow()->close();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  QApplication::processEvents();
  EXPECT_EQ(0, MonitorActive);
  EXPECT_EQ(nullptr, KdMonitor());
}
