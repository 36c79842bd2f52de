// The monitor as a maximised child of the main window takes the area it is
// given whenever the main window's project panel shows or hides: in every
// mode, while a trend is sampled (the strip chart follows its new place), after
// Stop (the graph fills the wider box) and after Next.
#include <QApplication>
#include <QComboBox>
#include <QImage>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <string>

#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/shared/seams.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "circuitfile/enginestate.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

class MonitorPlace : public MonitorOnDrive {
 protected:
  void SetUp() override {
    MonitorOnDrive::SetUp();
    ASSERT_TRUE(drive.ok());
    drive.RegisterAsPort();
    ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
    WriteSettings(Starter("Mode=0"));
    seam::ResetForTest();
    SetProcessNum(1);
    main = std::make_unique<TMainForm>(1);
    ASSERT_TRUE(main->StartedOk());
    main->resize(1280, 1024);
    main->show();
    w = CreateMonitorWindow(main.get());
    ASSERT_NE(nullptr, w->SubWindow());
    QApplication::processEvents();
  }
  void TearDown() override {
    if (KdMonitor()) {
      boxes.fallback = kdtq::kIdOk;  // a trend shown is dropped
      w->SubWindow()->close();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      QApplication::processEvents();
    }
    MonitorOnDrive::TearDown();
  }

  QWidget* Panel() const { return main->ProjectPanel(); }
  // The monitor takes the whole of the main window's child area.
  bool FillsItsArea() const {
    QMdiSubWindow* sub = w->SubWindow();
    const QRect area = main->MdiArea()->viewport()->rect();
    return sub->isMaximized() && sub->geometry() == area && w->width() >= area.width() - 10;
  }
  // The panel shown, then hidden as the monitor's activation hides it; the
  // monitor follows both times.
  void ShowAndHideThePanel(const std::string& when) {
    SCOPED_TRACE(when);
    Panel()->show();
    ASSERT_TRUE(WaitFor([&] { return Panel()->isVisible() && main->MdiArea()->width() < main->width() - 100; }));
    ASSERT_TRUE(WaitFor([&] { return FillsItsArea(); })) << "beside the panel: " << w->SubWindow()->width() << " of "
                                                          << main->MdiArea()->viewport()->width();
    CheckInside();
    const int narrow = w->width();
    w->FormActivate();
    ASSERT_TRUE(Panel()->isHidden());
    ASSERT_TRUE(WaitFor([&] { return FillsItsArea() && w->width() > narrow; }))
        << "without the panel: " << w->SubWindow()->width() << " of " << main->MdiArea()->viewport()->width();
    CheckInside();
  }
  // What the window shows fills it: the strip chart while a trend is sampled,
  // else the graph's picture (when one is drawn) its box.
  void CheckInside() {
    QApplication::processEvents();
    const QRect box = w->ScrollBox1->geometry();
    EXPECT_LE(box.right(), w->width());
    EXPECT_GT(box.width(), w->width() - 40) << "the graph's box spans the window";
    if (w->LivePlotRunning()) {
      EXPECT_EQ(box, w->Live.LiveFormRect) << "the strip chart stands where the box is";
      EXPECT_EQ(box.size(), State().GraphBitmap->size());
    } else if (State().GraphDataReady) {
      EXPECT_GE(State().GraphBitmap->width(), w->ScrollBox1->maximumViewportSize().width());
    }
  }
};

TEST_F(MonitorPlace, TheMonitorFillsItsAreaWhenThePanelShowsOrHidesInEveryMode) {
  MonitorShared& s = State();
  ASSERT_TRUE(w->SubWindow()->isMaximized());
  ShowAndHideThePanel("trace-back");
  w->Traceback1Click(w->Strage1);
  ShowAndHideThePanel("storage");
  w->Traceback1Click(w->TRend1);
  ShowAndHideThePanel("trend");

  // Exec: the strip chart runs; the window follows its area and the chart its
  // new place, and the samples go on arriving.
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return drive.TrendRequests() >= 20 && w->Live.LiveSlotsDrawn >= 10; }));
  ASSERT_TRUE(w->LivePlotRunning());
  ShowAndHideThePanel("trend sampled");
  EXPECT_GT(w->Live.LiveSlotsDrawn, 0) << "the samples drawn before are drawn again";
  const int drawn = w->Live.LiveSlotsDrawn;
  ASSERT_TRUE(WaitFor([&] { return w->Live.LiveSlotsDrawn > drawn + 5; })) << "the chart goes on";

  Press();  // Stop
  ASSERT_EQ("&Next", Exec());
  ASSERT_TRUE(WaitFor([&] { return s.GraphDataReady.load() && !w->Timer1->isActive(); }));
  ShowAndHideThePanel("after Stop");

  boxes.fallback = kdtq::kIdOk;  // the unsaved trend is dropped
  Press();  // Next
  ASSERT_EQ("&Exec", Exec());
  ShowAndHideThePanel("after Next");
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
}

}  // namespace
