// The trend in the window against the simulated drive: Exec starts the
// sampling on its own thread, Stop ends it with the samples kept and the graph
// drawn, and a close while it samples joins the worker and closes the link once.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>

#include <chrono>
#include <functional>
#include <thread>

#include "app/drivelink/drivelink.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/trendacquisition.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;
using kdtq::test::SimDrive;

namespace {

class TrendWindow : public MonitorOnDrive {
 protected:
  void SetUp() override {
    MonitorOnDrive::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenOnDrive(2, true));
  }
  void TearDown() override {
    if (window) CloseWindow();
    MonitorOnDrive::TearDown();
  }
};

TEST_F(TrendWindow, StopEndsTheSamplingKeepsTheSamplesAndDrawsTheGraph) {
  MonitorShared& s = State();
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  ASSERT_GT(s.ChannelCount, 0);
  EXPECT_FALSE(w->ChannelNameBox[0]->isEnabled());
  EXPECT_TRUE(w->ChannelUnitBox[0]->isEnabled()) << "a channel in use keeps its unit box";
  EXPECT_TRUE(w->ScrollBox1->isHidden()) << "the strip chart takes the graph's place";
  EXPECT_TRUE(w->Timer1->isActive());
  EXPECT_EQ(kTrendSetupWordCount, static_cast<int>(drive.Writes().size())) << "the set-up block";
  ASSERT_TRUE(WaitFor([&] { return drive.TrendRequests() >= 30; }));
  Press();  // Stop
  EXPECT_EQ("&Next", Exec());
  // The end comes over as the graph's box shown again, then the save items.
  ASSERT_TRUE(WaitFor([&] { return w->SaveLogFile1->isEnabled(); })) << Boxes();
  EXPECT_TRUE(s.GraphDataReady.load());
  EXPECT_FALSE(w->ScrollBox1->isHidden());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen()) << "the worker closed the link";
  EXPECT_GE(s.SampleCount, 30);
  EXPECT_TRUE(s.SamplingActive.load());
  // The next tick of the live plot's timer draws the full graph and stops it.
  ASSERT_TRUE(WaitFor([&] { return !w->Timer1->isActive(); }));
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
}

TEST_F(TrendWindow, ACloseWhileSamplingJoinsTheWorkerAndClosesTheLinkOnce) {
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return drive.TrendRequests() >= 10; }));
  boxes.Clear();
  CloseWindow();  // returns after the join
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  const int requests = drive.TrendRequests();
  // Another tool opens the link: nothing of the monitor uses or closes it.
  ASSERT_NO_FATAL_FAILURE(OpenLinkAsAnotherTool());
  EXPECT_EQ(requests, drive.TrendRequests()) << "no request after the close";
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  CloseDriveLink();
}

}  // namespace
