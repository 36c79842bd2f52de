// The trend in the window against the simulated drive: Exec starts the
// sampling on its own thread, Stop ends it with the samples kept and the graph
// drawn, and a close while it samples joins the worker and closes the link once.
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QImage>
#include <QLabel>
#include <QSlider>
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
#include "app/monitor/monitortexts.h"
#include "app/monitor/trendacquisition.h"
#include "platform/msgbox.h"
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

TEST_F(TrendWindow, ExitAndCloseAskBeforeAnUnsavedTrendIsLost) {
  MonitorShared& s = State();
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return drive.TrendRequests() >= 10; }));
  Press();  // Stop
  ASSERT_TRUE(WaitFor([&] { return w->SaveLogFile1->isEnabled(); })) << Boxes();
  const std::string question = FixedText(Fixed::DiscardCapture);
  // Cancel keeps the window and its data, whichever way the close came.
  for (const char* way : {"Exit", "close"}) {
    SCOPED_TRACE(way);
    boxes.Clear();
    boxes.Answer(kdtq::kIdCancel);
    if (std::string(way) == "Exit")
      w->EXit1->trigger();
    else
      EXPECT_FALSE(w->close());
    QApplication::processEvents();
    ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
    EXPECT_EQ(question, boxes.boxes()[0].text);
    EXPECT_EQ(kdtq::kMbOkCancel | kdtq::kMbIconWarning, boxes.boxes()[0].flags);
    EXPECT_TRUE(s.Settings != nullptr) << "the window was closed";
    EXPECT_TRUE(s.SamplingActive.load());
    EXPECT_EQ("&Next", Exec());
  }
  // Saved (the file's name in the caption): the close asks nothing.
  w->setWindowTitle(w->windowTitle() + " - fan.tre");
  boxes.Clear();
  w->EXit1->trigger();
  QApplication::processEvents();
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_TRUE(s.Settings == nullptr) << "the window stayed open";
}

// The window's picture over a child widget (its rectangle in window coordinates).
QImage PictureOver(QWidget* window, QWidget* child) {
  const QRect r(child->mapTo(window, QPoint(0, 0)), child->size());
  return window->grab(r).toImage();
}

TEST_F(TrendWindow, StorageAfterATrendLooksAsStorageBefore) {
  w->resize(1180, 860);
  w->show();
  QApplication::processEvents();
  QWidget* const parts[] = {w->CheckBox1, w->TrackBar1, w->Panel2, w->ScrollBox1, w->Label18, w->CbHScale};
  auto take = [&] {
    QApplication::processEvents();
    std::vector<std::pair<QRect, QImage>> out;
    for (QWidget* p : parts) out.emplace_back(QRect(p->mapTo(w, QPoint(0, 0)), p->size()), PictureOver(w, p));
    return out;
  };
  w->Strage1->trigger();
  const auto before = take();
  w->TRend1->trigger();
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  ASSERT_TRUE(WaitFor([&] { return drive.TrendRequests() >= 30; }));
  Press();  // Stop
  ASSERT_TRUE(WaitFor([&] { return w->SaveLogFile1->isEnabled() && !w->Timer1->isActive(); })) << Boxes();
  boxes.Answer(kdtq::kIdOk);
  Press();  // Next, the unsaved trend given up
  ASSERT_EQ("&Exec", Exec());
  w->Strage1->trigger();
  const auto after = take();
  for (size_t i = 0; i < std::size(parts); ++i) {
    SCOPED_TRACE(parts[i]->objectName().toStdString());
    EXPECT_EQ(before[i].first, after[i].first);
    EXPECT_EQ(before[i].second.isNull(), after[i].second.isNull());
    EXPECT_TRUE(before[i].second == after[i].second) << "the picture differs";
    EXPECT_EQ(parts[i]->isVisible(), parts[i]->isVisibleTo(w));
  }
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
