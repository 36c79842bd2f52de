// The main window on a 1280 x 1024 screen: whatever tool opens, in whatever
// mode and language, the window, its frame and its minimum stay inside the
// screen, and each tool lays itself out in the room the window gives it.
#include <QAction>
#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTimer>

#include <string>

#include "app/console/modelselectform.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/sidescroller.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "tests/program/programfixture.h"

namespace {

std::string Text(const QRect& r) {
  return std::to_string(r.width()) + "x" + std::to_string(r.height()) + "+" + std::to_string(r.x()) + "+" +
         std::to_string(r.y());
}

class WindowSize : public WholeProgram, public ::testing::WithParamInterface<bool> {
 protected:
  // The window after a step: inside the screen with its minimum; each maximised
  // tool window's minimum inside the room the window gives it.
  void ExpectFits(const std::string& step) {
    Settle();
    SCOPED_TRACE(step + (GetParam() ? " (Japanese)" : " (English)"));
    const QRect area = Screen();
    EXPECT_LE(main->minimumSize().width(), area.width());
    EXPECT_LE(main->minimumSize().height(), area.height());
    EXPECT_LE(main->minimumSizeHint().width(), area.width());
    EXPECT_LE(main->minimumSizeHint().height(), area.height());
    EXPECT_TRUE(area.contains(main->frameGeometry())) << Text(main->frameGeometry());
    const QWidget* room = main->MdiArea()->viewport();
    for (QMdiSubWindow* sub : main->MdiArea()->subWindowList()) {
      if (!sub->isVisible() || !sub->isMaximized()) continue;
      EXPECT_LE(sub->widget()->minimumSizeHint().width(), room->width()) << sub->windowTitle().toStdString();
      EXPECT_LE(sub->widget()->minimumSizeHint().height(), room->height()) << sub->windowTitle().toStdString();
    }
  }

  // The monitor's band of controls is shown whole, without scrolling.
  void ExpectMonitorWhole(kdmon::TKdMonitor* w, const std::string& mode) {
    Settle();
    auto* band = w->findChild<SideScroller*>("ControlBand");
    ASSERT_NE(nullptr, band);
    EXPECT_FALSE(band->Scrolls()) << mode << (GetParam() ? " (Japanese)" : " (English)") << ": the controls need "
                                  << band->widget()->minimumSizeHint().width() << " pixels, the window gives "
                                  << band->viewport()->width();
  }

  // A new project of the first drive kind, named name (a .kdpn path).
  void NewProject(const std::string& path) {
    QTimer::singleShot(0, [] {
      if (TModelSelectForm* form = ModelSelectForm()) form->MdlSltExeBtn->click();
    });
    AnswerDialog(path);
    main->Act(ui::FileNewProject)->trigger();
    Settle();
  }
};

}  // namespace

// The monitor opens in the storage mode kept from the last run, goes through
// its modes, and the editor comes beside it from the tool bar; then the monitor
// closes and the console opens.
TEST_P(WindowSize, EveryToolAndModeKeepsTheWindowInsideTheScreen) {
  kdtq::test::WriteFile(home.Dir() + "TraceBkTq.ini",
                        "Mode=1\r\nCom=1\r\nTrgCh=0\r\nTrgLvl=0\r\nTrgDir=0\r\nTrgPit=2\r\nPitch=10\r\nBkGnd=3\r\n"
                        "Gld=2\r\nMachine=0\r\n");
  Start(GetParam());
  ExpectFits("start menu");
  ASSERT_NE(nullptr, StartMenu);

  StartMenu->BitBtn2Click();
  kdmon::TKdMonitor* monitor = kdmon::KdMonitor();
  ASSERT_NE(nullptr, monitor);
  ExpectFits("monitor opened in storage mode");
  ExpectMonitorWhole(monitor, "storage");
  for (QAction* mode : {monitor->Traceback1, monitor->TRend1, monitor->Strage1}) {
    mode->trigger();
    ExpectFits("monitor mode " + mode->objectName().toStdString());
    ExpectMonitorWhole(monitor, mode->objectName().toStdString());
  }

  main->Act(ui::CBE)->trigger();
  ExpectFits("editor beside the monitor");
  EXPECT_EQ(Screen().width(), main->frameGeometry().width());

  monitor->SubWindow()->close();
  ExpectFits("monitor closed");
  EXPECT_EQ(Screen().width(), main->frameGeometry().width());

  NewProject(Projects() + "Pump.kdpn");
  OpenCircuitForm(main.get(), "PUMP_H");
  ExpectFits("circuit window");

  StartMenu->BitBtn1Click();
  ExpectFits("console");
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WindowSize, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& p) { return p.param ? "Japanese" : "English"; });
