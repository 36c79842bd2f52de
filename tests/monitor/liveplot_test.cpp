// The strip chart of a running trend: its geometry, the drawing of a tick on a
// picture, and the window's timer, set-up and paint.
#include <QComboBox>
#include <QImage>
#include <QLabel>
#include <QScrollArea>
#include <QTimer>

#include <algorithm>
#include <array>
#include <vector>

#include "app/monitor/dottedline.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/liveplot.h"
#include "app/monitor/monitorstate.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

const QColor kBack(0, 0, 0);
const QColor kGrid(128, 128, 128);
const QColor kRedPixel(255, 0, 0);
const QColor kGreenPixel(0, 255, 0);

// Pixels of one colour inside a column range.
int CountColor(const QImage& image, QColor color, int fromX = 0, int toX = -1) {
  if (toX < 0) toX = image.width() - 1;
  int n = 0;
  for (int y = 0; y < image.height(); ++y)
    for (int x = fromX; x <= toX; ++x)
      if (image.pixelColor(x, y) == color) ++n;
  return n;
}

TEST(LivePlotGeometry, DivisionsEdgesAndScrollFollowTheBoxAndTheScale) {
  struct Case {
    int width, height;
    double seconds;
    int division, divisionsX, right, bottom, step, scrollMs, limit;
  };
  const Case cases[] = {
      {600, 400, 1.0, 38, 15, 575, 385, 77, 2026, 500},
      {600, 400, 0.1, 38, 15, 575, 385, 77, 202, 500},
      {1000, 300, 2.0, 28, 34, 957, 285, 57, 4071, 902},
      // A box too low for a division of one pixel still advances by one.
      {100, 20, 1.0, 1, 70, 75, 15, 3, 3000, 74},
      // A scale of 0 or no number draws at one second per division.
      {600, 400, 0.0, 38, 15, 575, 385, 77, 2026, 500},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " " << c.seconds);
    LivePlotState st;
    SetLivePlotGeometry(st, c.width, c.height, c.seconds);
    EXPECT_EQ(5, st.LiveLeft);
    EXPECT_EQ(5, st.LiveTop);
    EXPECT_EQ(c.division, st.LiveDivision);
    EXPECT_EQ(c.divisionsX, st.LiveDivisionsX);
    EXPECT_EQ(c.right, st.LiveRight);
    EXPECT_EQ(c.bottom, st.LiveBottom);
    EXPECT_EQ(c.step, st.LiveScrollStep);
    EXPECT_EQ(c.scrollMs, st.LiveScrollMs);
    EXPECT_EQ(c.limit, st.ScrollLimit());
    // The block copy moves everything right of the first two divisions.
    EXPECT_EQ(st.LiveScrollSource.size(), st.LiveScrollDest.size());
    EXPECT_EQ(st.LiveLeft + 2 * st.LiveDivision, st.LiveScrollSource.left());
    EXPECT_EQ(st.LiveRight, st.LiveScrollSource.right());
    EXPECT_EQ(st.LiveBottom, st.LiveScrollDest.bottom());
  }
  LivePlotState st;
  SetLivePlotGeometry(st, 600, 400, 1.0);
  EXPECT_DOUBLE_EQ(0.038, st.LivePixelsPerMs);
}

TEST(LivePlotGeometry, TheGridHasElevenRowsAndAColumnPerDivisionWithoutLabels) {
  LivePlotState st;
  SetLivePlotGeometry(st, 600, 400, 1.0);
  QImage image(600, 400, QImage::Format_RGB32);
  DrawLiveGrid(image, st, kBack, kGrid);
  for (int k = 0; k <= 10; ++k) EXPECT_EQ(kGrid, image.pixelColor(5, 5 + 38 * k)) << k;
  for (int k = 0; k <= 15; ++k) EXPECT_EQ(kGrid, image.pixelColor(5 + 38 * k, 5)) << k;
  // Dots every five pixels; nothing right of the last column or below the last row.
  EXPECT_EQ(kGrid, image.pixelColor(10, 5));
  EXPECT_EQ(kBack, image.pixelColor(7, 5));
  EXPECT_EQ(0, CountColor(image, kGrid, 576));
  for (int x = 0; x < 600; ++x) EXPECT_EQ(kBack, image.pixelColor(x, 390));
}

TEST(DottedLine, DotsFollowTheLineAndAOnePointLineSetsOnePixel) {
  QImage image(50, 50, QImage::Format_RGB32);
  image.fill(kBack);
  DrawDottedLine(image, kGrid.rgb(), 7, 9, 7, 9, 5);
  EXPECT_EQ(1, CountColor(image, kGrid));
  EXPECT_EQ(kGrid, image.pixelColor(7, 9));
  image.fill(kBack);
  DrawDottedLine(image, kGrid.rgb(), 0, 0, 30, 0, 5);  // 0, 5, ... 30
  EXPECT_EQ(7, CountColor(image, kGrid));
  image.fill(kBack);
  DrawDottedLine(image, kGrid.rgb(), 0, 0, 30, 40, 5);  // diagonal: x 3 and y 4 per dot
  EXPECT_EQ(kGrid, image.pixelColor(3, 4));
  EXPECT_EQ(kGrid, image.pixelColor(27, 36));
  EXPECT_EQ(11, CountColor(image, kGrid));
  // Past the picture's edge nothing is set and nothing breaks.
  image.fill(kBack);
  DrawDottedLine(image, kGrid.rgb(), 40, 10, 90, 10, 5);
  EXPECT_EQ(2, CountColor(image, kGrid));
}

// A 600 x 400 strip chart at one second per division with a trend ring of its
// own and channels 0 (red) and 1 (green).
class LiveTick : public testing::Test {
 protected:
  LiveTick() : ring(kTrendSlotCount), steps(kTrendSlotCount, 100), image(600, 400, QImage::Format_RGB32) {
    SetLivePlotGeometry(st, 600, 400, 1.0);
    DrawLiveGrid(image, st, kBack, kGrid);
    // 0 level at 5 divisions (y 195); analog 10 units per division (3.8 pixels
    // a unit); channel 1 shows bit 2 at 2 per division (a set bit 19 pixels up).
    SetLiveChannel(st, 0, true, 5.0, 10.0, 0, 1.0);
    SetLiveChannel(st, 1, true, 5.0, 2.0, 3, 1.0);
    in.ring = ring.data();
    in.stepMs = steps.data();
    in.channelCount = 2;
    in.color[0] = kRedPixel;
    in.color[1] = kGreenPixel;
    in.value = [](int16_t v, int) { return static_cast<double>(v); };
  }
  // Writes n samples from the head on as the trend worker does.
  void Publish(int n, int16_t v0, int16_t v1) {
    for (int i = 0; i < n; ++i) {
      ring[head][0] = v0;
      ring[head][1] = v1;
      head = (head + 1) & kTrendSlotMask;
    }
    in.head = head;
  }
  std::vector<std::array<int16_t, kChannels>> ring;
  std::vector<int32_t> steps;
  QImage image;
  LivePlotState st;
  LiveTickInput in;
  int head = 0;
};

TEST_F(LiveTick, SamplesArePlacedByTimeScaleAndZeroLevel) {
  Publish(10, 10, 4);  // 1 s: x from 8 to 43
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(10, st.LiveDrawnIndex);
  EXPECT_EQ(1000, st.LiveElapsedMs);
  EXPECT_EQ(43, st.LiveLastX);
  EXPECT_EQ(157, st.LiveLastY[0]);  // 195 - 10 x 3.8
  EXPECT_EQ(176, st.LiveLastY[1]);  // bit 2 set: half a division up
  EXPECT_TRUE(st.LivePenDown);
  EXPECT_EQ(kRedPixel, image.pixelColor(30, 157));
  EXPECT_EQ(kGreenPixel, image.pixelColor(30, 176));
  // The first point of the trend only places the pen: nothing left of it.
  EXPECT_EQ(0, CountColor(image, kRedPixel, 0, 7));

  // Beyond the range a value stands on the top or bottom edge; a clear bit on
  // the 0 line; the line continues from the last point.
  Publish(5, 30000, 0);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(5, st.LiveLastY[0]);
  EXPECT_EQ(195, st.LiveLastY[1]);
  EXPECT_EQ(kRedPixel, image.pixelColor(62, 5));
  Publish(5, -30000, 0);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(385, st.LiveLastY[0]);
  EXPECT_EQ(kRedPixel, image.pixelColor(81, 385));
}

TEST_F(LiveTick, ATickWithoutNewSamplesChangesNothing) {
  Publish(30, 12, 4);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  const QImage before = image.copy();
  const int elapsed = st.LiveElapsedMs, lastX = st.LiveLastX, drawn = st.LiveDrawnIndex;
  EXPECT_FALSE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(before, image);
  EXPECT_EQ(elapsed, st.LiveElapsedMs);
  EXPECT_EQ(lastX, st.LiveLastX);
  EXPECT_EQ(drawn, st.LiveDrawnIndex);
}

TEST_F(LiveTick, TheNewestSamplePastTheLimitScrollsTwoDivisionsAsOftenAsNeeded) {
  // 12.9 s drawn: the last point at x 495, just left of the limit 500.
  in.channelCount = 1;
  steps[0] = 12900;
  Publish(1, 0, 0);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  ASSERT_EQ(495, st.LiveLastX);
  // A mark in the plot shows how far the picture moved.
  image.setPixelColor(300, 100, Qt::blue);
  const QImage before = image.copy();
  // One sample 3 s later lands at 609: two scrolls bring it to 455.
  steps[1] = 3000;
  Publish(1, 0, 0);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(12900 + 3000 - 2 * 2026, st.LiveElapsedMs);
  EXPECT_EQ(455, st.LiveLastX);
  EXPECT_EQ(QColor(Qt::blue), image.pixelColor(300 - 4 * 38, 100));
  EXPECT_NE(QColor(Qt::blue), image.pixelColor(300, 100));
  EXPECT_NE(QColor(Qt::blue), image.pixelColor(300 - 2 * 38, 100));
  // The right two divisions keep the grid they held; left of the plot and
  // below it nothing moved.
  for (int y = 0; y < 400; ++y) {
    EXPECT_EQ(before.pixelColor(2, y), image.pixelColor(2, y));
    EXPECT_EQ(before.pixelColor(575, y), image.pixelColor(575, y));
  }
  // The new line joins the moved old point (495 - 154 = 341) to the new one.
  EXPECT_EQ(kRedPixel, image.pixelColor(455, 195));
  EXPECT_EQ(kRedPixel, image.pixelColor(400, 195));
  EXPECT_EQ(0, CountColor(image, kRedPixel, 456));
}

TEST_F(LiveTick, AChannelHiddenDuringTheTrendDrawsNothingAndResumesAtItsPlace) {
  Publish(10, 10, 0);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  const int greenBefore = CountColor(image, kGreenPixel);
  ASSERT_GT(greenBefore, 0);
  // Hidden (background colour): its samples move the pen only.
  in.hidden[1] = true;
  Publish(10, 10, 4);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(greenBefore, CountColor(image, kGreenPixel));
  EXPECT_EQ(176, st.LiveLastY[1]);
  const int hiddenEndX = st.LiveLastX;  // 81
  // Shown again: the line starts where the hidden trace ended.
  in.hidden[1] = false;
  Publish(10, 10, 4);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(kGreenPixel, image.pixelColor(hiddenEndX, 176));
  EXPECT_EQ(0, CountColor(image, kGreenPixel, 44, hiddenEndX - 1));
  EXPECT_EQ(kGreenPixel, image.pixelColor(100, 176));
}

TEST_F(LiveTick, AChannelWithoutANumberIsNotDrawnAndTheRingWraps) {
  SetLiveChannel(st, 1, false, 0, 0, 0, 0);
  SetLiveChannel(st, 0, true, 5.0, 0.0, 0, 1.0);  // scale 0: no pixels per unit
  EXPECT_FALSE(st.LiveChannelScaled[0]);
  SetLiveChannel(st, 0, true, 5.0, 10.0, 0, 1.0);
  // The worker is about to wrap: slots 16380 .. 16383 and 0 .. 3.
  head = st.LiveDrawnIndex = kTrendSlotCount - 4;
  Publish(8, 10, 4);
  ASSERT_TRUE(DrawLiveSlots(image, st, in));
  EXPECT_EQ(4, st.LiveDrawnIndex);
  EXPECT_EQ(800, st.LiveElapsedMs);
  EXPECT_EQ(0, CountColor(image, kGreenPixel));
  EXPECT_GT(CountColor(image, kRedPixel), 0);
}

// ---- the window -----------------------------------------------------------------

// A monitor window that counts its full redraws instead of drawing.
class LiveMonitor : public TKdMonitor {
 public:
  using TKdMonitor::TKdMonitor;
  bool DrawGraph() override {
    ++graphs;
    return true;
  }
  int graphs = 0;
};

class LiveWindow : public MonitorTest {
 protected:
  // The window with the storage mode's rows, then switched to the trend.
  LiveMonitor* OpenTrend() {
    WriteSettings(Starter("Mode=1"));
    auto* w = new LiveMonitor(nullptr);
    window.reset(w);
    State().MonitorMode = 2;
    return w;
  }
  // Chooses name list item n of row c as the operator does.
  static void ChooseSignal(LiveMonitor* w, int c, int n) {
    w->CbName[c]->setCurrentIndex(n);
    w->CbName0Change(w->CbName[c]);
  }
  static void ChooseUnit(LiveMonitor* w, int c, int k) {
    w->CbUnit[c]->setCurrentIndex(k);
    w->CbUnit0Change(w->CbUnit[c]);
  }
};

TEST_F(LiveWindow, TheTimerHandsFinishedDataToTheFullGraphAndStops) {
  LiveMonitor* w = OpenTrend();
  ASSERT_EQ(0, w->CreationEndedAt());
  struct Case {
    int mode;
    bool ready;
    bool boxHidden;
    int graphs;
    bool running;
  };
  const Case cases[] = {
      {2, true, true, 1, false},    // the trend has ended
      {1, false, false, 1, false},  // a storage capture was taken
      {0, false, false, 1, false},
      {2, false, false, 0, true},  // the full graph is shown: nothing to do
      {2, false, true, 0, true},   // sampling: a tick
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " ready " << c.ready);
    State().MonitorMode = c.mode;
    State().GraphDataReady = c.ready;
    w->ScrollBox1->setVisible(!c.boxHidden);
    w->graphs = 0;
    w->Timer1->start();
    w->Timer1Timer();
    EXPECT_EQ(c.graphs, w->graphs);
    EXPECT_EQ(c.running, w->Timer1->isActive());
    w->Timer1->stop();
  }
}

TEST_F(LiveWindow, TheSetUpTakesTheRowsAndTicksShowThePictureInTheBoxsPlace) {
  LiveMonitor* w = OpenTrend();
  ASSERT_EQ(0, w->CreationEndedAt());
  w->resize(1100, 900);
  w->show();
  w->ScrollBox1->setGeometry(w->ScrollBox1->x(), w->ScrollBox1->y(), 600, 400);
  MonitorShared& s = State();
  s.ChannelCount = 4;
  // Row 0 a value of scale group 0 at 10 per division; row 1 bit 2 of a flag
  // word at 2 per division; row 2 a filtered signal with a bit chosen (drawn
  // as analog); row 3 without a scale.
  ChooseSignal(w, 0, 6);
  ChooseSignal(w, 1, 0x1A);
  ChooseUnit(w, 1, 3);
  ASSERT_EQ("2", w->CbScale[1]->currentText().toStdString());
  ChooseSignal(w, 2, kFirstFilteredSignal);
  ChooseUnit(w, 2, 1);
  w->CbScale[2]->setCurrentIndex(0);
  ChooseSignal(w, 3, 6);
  w->CbScale[3]->setCurrentIndex(-1);
  for (QComboBox* z : w->Cb0Lvl) z->setCurrentIndex(kZeroLevelDefaultItem);  // "5"
  ASSERT_NE(w->CbColr[1]->currentIndex(), w->CbBkGnd->currentIndex());

  w->PrepareLivePlot();
  EXPECT_TRUE(w->ScrollBox1->isHidden());
  EXPECT_EQ(38, w->Live.LiveDivision);
  EXPECT_EQ(QRect(w->ScrollBox1->x(), w->ScrollBox1->y(), 600, 400), w->Live.LiveFormRect);
  EXPECT_EQ(QSize(600, 400), s.GraphBitmap->size());
  EXPECT_EQ(195, w->Live.LiveZeroY[0]);
  EXPECT_EQ(0, w->Live.LiveBitMask[0]);
  EXPECT_DOUBLE_EQ(38 * s.ScaleGroupFactors[0] / 10, w->Live.LiveUnitPixels[0]);
  EXPECT_EQ(4, w->Live.LiveBitMask[1]);
  EXPECT_DOUBLE_EQ(19.0, w->Live.LiveUnitPixels[1]);
  EXPECT_EQ(0, w->Live.LiveBitMask[2]);
  EXPECT_TRUE(w->Live.LiveChannelScaled[2]);
  EXPECT_FALSE(w->Live.LiveChannelScaled[3]);
  EXPECT_EQ(0, w->Live.LiveElapsedMs);

  // The trend start's part, then the worker publishes 20 samples.
  w->Live.LivePenDown = false;
  w->Live.LiveDrawnIndex = 0;
  for (int i = 0; i < 20; ++i) {
    s.TrendRing[i] = {0, 4, 0, 0};
    s.TrendStepMs[i] = 100;
  }
  s.TrendHead.store(20, std::memory_order_release);
  const QColor trace = PaletteColor(w->CbColr[1]->currentIndex());
  w->Timer1Timer();
  EXPECT_EQ(20, w->Live.LiveDrawnIndex);
  EXPECT_EQ(s.GraphBitmap->pixelColor(50, 176), trace);
  // The window shows the picture where the box lies.
  const QImage shown = w->grab().toImage();
  const QPoint at = w->Live.LiveFormRect.topLeft();
  EXPECT_EQ(trace, shown.pixelColor(at + QPoint(50, 176)));
  EXPECT_EQ(s.GraphBitmap->pixelColor(5, 5), shown.pixelColor(at + QPoint(5, 5)));

  // A setting changed while sampling reaches the running plot.
  w->Cb0Lvl[0]->setCurrentIndex(kZeroLevelDefaultItem - 1);
  w->CbScale0Change(w->Cb0Lvl[0]);
  EXPECT_NE(195, w->Live.LiveZeroY[0]);
}

}  // namespace

TEST(LivePlotReplay, ANewPlotDrawsAgainTheNewestSamplesThatFitItsWidth) {
  LivePlotState st;
  SetLivePlotGeometry(st, 600, 400, 1.0);  // 38 pixels a second
  const double limitMs = (st.ScrollLimit() - 1 - st.LiveLeft) / st.LivePixelsPerMs;
  std::vector<int32_t> steps(kTrendSlotCount, 100);
  // 300 samples drawn up to slot 20 (the ring wrapped): as many of the newest
  // as fit the width at 100 ms each.
  const int fit = static_cast<int>(limitMs / 100);
  ASSERT_LT(fit, 300);
  EXPECT_EQ((20 - fit) & kTrendSlotMask, LiveReplayStart(st, steps.data(), 20, 300));
  // Fewer drawn than fit: all of them; none drawn: nothing.
  EXPECT_EQ(10, LiveReplayStart(st, steps.data(), 20, 10));
  EXPECT_EQ(20, LiveReplayStart(st, steps.data(), 20, 0));
  // Never more than half a ring, however short the steps.
  std::fill(steps.begin(), steps.end(), 0);
  EXPECT_EQ((20 - kTrendSlotCount / 2) & kTrendSlotMask, LiveReplayStart(st, steps.data(), 20, kTrendSlotCount));
  // The replayed samples draw without a scroll, the newest left of the limit.
  std::fill(steps.begin(), steps.end(), 100);
  const int start = LiveReplayStart(st, steps.data(), 20, 300);
  int64_t t = 0;
  for (int s = start; s != 20; s = (s + 1) & kTrendSlotMask) t += steps[s];
  EXPECT_LT(static_cast<int>(t * st.LivePixelsPerMs) + st.LiveLeft, st.ScrollLimit());
  EXPECT_GE(static_cast<int>((t + 100) * st.LivePixelsPerMs) + st.LiveLeft, st.ScrollLimit() - 1);
}
