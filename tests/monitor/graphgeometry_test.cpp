// The graph's layout without a window: the table of the three modes, the flag
// lanes, the time labels, the vertical scaling of a channel, the ring order of
// a record, the selection rectangle and the sample under a click.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "app/monitor/graphgeometry.h"

using namespace kdmon;

namespace {

GraphInput Input(int mode, QSize box, double s, int samples, int pitch, bool flag = false, int32_t lastMs = 0) {
  GraphInput in;
  in.mode = mode;
  in.box = box;
  in.fontHeight = 16;
  in.hScale = s;
  in.flagView = flag;
  in.sampleCount = samples;
  in.pitchMs = pitch;
  in.lastSampleMs = lastMs;
  return in;
}

}  // namespace

TEST(GraphGeometry, TableOfTheThreeModes) {
  struct Case {
    const char* what;
    GraphInput in;
    int h, n, top, dy, bottom, dx, w, right;
    bool scroll;
  };
  const Case cases[] = {
      // 529 samples at 10 ms = 5.29 s at 0.5 s/div: 11 divisions.
      {"trace-back, flag view on", Input(0, {600, 400}, 0.5, 529, 10, true), 400, 11, 200, 18, 380, 48, 600, 563, false},
      {"trace-back, flag view off", Input(0, {600, 400}, 0.5, 529, 10), 400, 11, 5, 37, 375, 48, 600, 563, false},
      // Pitch 0: each sample is one unit; more divisions than pixels take one pixel each.
      {"trace-back, sub-pixel divisions", Input(0, {600, 400}, 1, 1600, 0), 400, 1600, 5, 37, 375, 1, 600, 1635, false},
      {"storage, square divisions", Input(1, {600, 400}, 0.5, 100, 10), 380, 2, 5, 35, 355, 35, 600, 570, true},
      {"storage wider than the box", Input(1, {600, 400}, 0.1, 1000, 10), 380, 100, 5, 35, 355, 35, 3545, 3545, true},
      {"storage, division of at least 1", Input(1, {600, 30}, 0.5, 100, 10), 10, 2, 5, 1, 15, 1, 600, 600, true},
      {"trend", Input(2, {600, 400}, 1, 50, 0, false, 12345), 380, 13, 5, 35, 355, 35, 600, 570, true},
      {"trend wider than the box", Input(2, {300, 400}, 1, 50, 0, false, 12345), 380, 13, 5, 35, 355, 35, 500, 500, true},
      {"trend, flag view ignored", Input(2, {600, 400}, 1, 50, 0, true, 12345), 380, 13, 5, 35, 355, 35, 600, 570, true},
      {"trend, sub-pixel division height", Input(2, {600, 25}, 1, 50, 0, false, 12345), 5, 13, 5, 1, 15, 1, 600, 600, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const GraphGeometry g = ComputeGraphGeometry(c.in);
    EXPECT_TRUE(g.drawable);
    EXPECT_EQ(c.h, g.height);
    EXPECT_EQ(c.n, g.divisions);
    EXPECT_EQ(c.top, g.top);
    EXPECT_EQ(c.dy, g.divHeight);
    EXPECT_EQ(c.bottom, g.bottom);
    EXPECT_EQ(c.dx, g.divWidth);
    EXPECT_EQ(c.w, g.width);
    EXPECT_EQ(c.right, g.right);
    EXPECT_EQ(c.scroll, g.horizontalScroll);
    EXPECT_DOUBLE_EQ(c.dx * 0.001 / c.in.hScale, g.pixelsPerMs);
  }
}

TEST(GraphGeometry, NothingToPlaceWithoutSamplesOrScale) {
  // A trace-back record without samples has no divisions.
  const GraphGeometry empty = ComputeGraphGeometry(Input(0, {600, 400}, 0.5, 0, 10));
  EXPECT_FALSE(empty.drawable);
  EXPECT_EQ(0, empty.divisions);
  EXPECT_GE(empty.divWidth, 1);
  EXPECT_EQ(600, empty.width);
  // A horizontal scale that is no positive number places nothing in any mode.
  for (int mode : {0, 1, 2})
    for (double s : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
      const GraphGeometry g = ComputeGraphGeometry(Input(mode, {600, 400}, s, 100, 10, false, 1000));
      EXPECT_FALSE(g.drawable) << mode << " " << s;
      EXPECT_EQ(0.0, g.pixelsPerMs);
    }
  // A storage capture without samples still has its grid.
  EXPECT_TRUE(ComputeGraphGeometry(Input(1, {600, 400}, 0.5, 0, 10)).drawable);
  // A box smaller than the bottom margin gives a picture of one pixel, never
  // none or a negative one.
  const GraphGeometry tiny = ComputeGraphGeometry(Input(2, {10, 5}, 1, 5, 0, false, 100));
  EXPECT_EQ(1, tiny.height);
  EXPECT_GE(tiny.width, 1);
  // Divisions that would make the picture unmanageably wide are refused.
  EXPECT_FALSE(ComputeGraphGeometry(Input(1, {600, 4000}, 1e-9, 1600, 255)).Allocatable());
}

TEST(GraphGeometry, FlagLanes) {
  // F 16: half font 8, lanes of (200 - 8) / 16 = 12 pixels.
  FlagGeometry g = ComputeFlagGeometry(400, 16, 600, 5.29, 0.5);
  EXPECT_EQ(8, g.halfFont);
  EXPECT_EQ(12, g.laneHeight);
  EXPECT_EQ(5, g.top);
  EXPECT_EQ(197, g.bottom);
  EXPECT_EQ(11, g.divisions);
  EXPECT_EQ(48, g.divWidth);
  EXPECT_EQ(563, g.right);
  // A scale that is no number counts as 1.0.
  g = ComputeFlagGeometry(400, 16, 600, 5.29, std::numeric_limits<double>::quiet_NaN());
  EXPECT_EQ(6, g.divisions);
  EXPECT_EQ(88, g.divWidth);
  // No samples: one division; a low box: lanes of one pixel.
  g = ComputeFlagGeometry(20, 16, 600, 0, 0.5);
  EXPECT_EQ(1, g.divisions);
  EXPECT_EQ(530, g.divWidth);
  EXPECT_EQ(1, g.laneHeight);
}

TEST(GraphGeometry, TimeLabels) {
  EXPECT_EQ("50", TimeLabel(5, 10));  // pitch 0: samples
  EXPECT_EQ("2.5", TimeLabel(5, 0.5));
  EXPECT_EQ("0", TimeLabel(0, 0.5));
  EXPECT_EQ("0.3", TimeLabel(15, 0.02));
}

TEST(GraphGeometry, ChannelScaling) {
  // dy 32, bottom 325, 0 level 5: the 0 line at 165.
  ChannelScale bit;
  ASSERT_TRUE(ComputeChannelScale("5", "2", 1, 0.5, false, 32, 5, 325, bit));
  EXPECT_TRUE(bit.bit);
  EXPECT_EQ(165, SampleY(bit, 0x0000, 0));
  EXPECT_EQ(149, SampleY(bit, 0x0001, 1));  // half a division above the 0 line at scale 2
  EXPECT_EQ(165, SampleY(bit, 0x0002, 2));  // another bit
  ChannelScale high;
  ASSERT_TRUE(ComputeChannelScale("0", "1", 16, 0.5, false, 32, 5, 325, high));
  EXPECT_EQ(293, SampleY(high, static_cast<int16_t>(0x8000), -32768));
  // Analog: 0.5 per count at 4 per division: 8 counts are one division.
  ChannelScale a;
  ASSERT_TRUE(ComputeChannelScale("5", "4", 0, 0.5, false, 32, 5, 325, a));
  EXPECT_FALSE(a.bit);
  EXPECT_EQ(133, SampleY(a, 8, 8));
  EXPECT_EQ(197, SampleY(a, -8, -8));
  EXPECT_EQ(163, SampleY(a, 0, 0.3));  // 165 - 1.2, truncated
  // Beyond the range: clamped to the graph's top and bottom.
  EXPECT_EQ(5, SampleY(a, 32767, 32767));
  EXPECT_EQ(325, SampleY(a, -32768, -32768));
  EXPECT_EQ(5, SampleY(a, -1, 65535));  // an unsigned value
  // A filtered trend signal is analog even with a bit chosen.
  ChannelScale f;
  ASSERT_TRUE(ComputeChannelScale("5", "4", 3, 0.5, true, 32, 5, 325, f));
  EXPECT_FALSE(f.bit);
  EXPECT_EQ(133, SampleY(f, 8, 8));
  // Texts that are no number, and a scale of 0, leave the channel undrawn.
  ChannelScale none;
  for (auto [zero, scale] : {std::pair{"Userdef", "4"}, std::pair{"5", "abc"}, std::pair{"5", ""},
                             std::pair{"5", "0"}, std::pair{"", "1"}})
    EXPECT_FALSE(ComputeChannelScale(zero, scale, 0, 0.5, false, 32, 5, 325, none)) << zero << "/" << scale;
  EXPECT_FALSE(ComputeChannelScale("5", "1", 0, std::numeric_limits<double>::infinity(), false, 32, 5, 325, none));
}

TEST(GraphGeometry, RingOrderOfARecord) {
  auto words = [](int ringStart, int column, int channels, int samples) {
    std::vector<int> out;
    ForEachRingSample(ringStart, column, channels, samples, [&](int i, int w) {
      EXPECT_EQ(static_cast<int>(out.size()), i);
      out.push_back(w);
    });
    return out;
  };
  // Ring start 0: storage order, no wrap.
  EXPECT_EQ((std::vector<int>{1, 4, 7, 10}), words(0, 1, 3, 4));
  // Oldest sample at word 6: 6.. to the end, then from the start up to word 6.
  EXPECT_EQ((std::vector<int>{7, 10, 1, 4}), words(6, 1, 3, 4));
  EXPECT_EQ((std::vector<int>{6, 9, 0, 3}), words(6, 0, 3, 4));
  // A ring start beyond the data (a damaged record) reads each word once at most.
  EXPECT_EQ((std::vector<int>{2, 5, 8, 11}), words(65535, 2, 3, 4));
  // No columns, a column outside the record, no samples: nothing.
  EXPECT_TRUE(words(0, 0, 0, 4).empty());
  EXPECT_TRUE(words(0, 3, 3, 4).empty());
  EXPECT_TRUE(words(0, 0, 3, 0).empty());
}

TEST(GraphGeometry, SelectionRectangle) {
  const QSize picture(600, 400);
  // Dragged up-left or down-right over the same area: the same rectangle.
  EXPECT_EQ(QRect(20, 10, 80, 40), SelectionRectangle({100, 50}, {20, 10}, picture));
  EXPECT_EQ(QRect(20, 10, 80, 40), SelectionRectangle({20, 10}, {100, 50}, picture));
  // Below the picture: cut 20 pixels above its lower edge; past the right edge: at the width.
  EXPECT_EQ(QRect(100, 50, 500, 330), SelectionRectangle({100, 50}, {900, 700}, picture));
  EXPECT_EQ(QRect(0, 0, 100, 50), SelectionRectangle({100, 50}, {-30, -9}, picture));
  // Zero size: empty.
  EXPECT_TRUE(SelectionRectangle({100, 50}, {100, 90}, picture).isEmpty());
  EXPECT_TRUE(SelectionRectangle({100, 50}, {140, 50}, picture).isEmpty());
}

TEST(GraphGeometry, SampleUnderAClick) {
  std::vector<int32_t> t;
  for (int i = 0; i < 10; ++i) t.push_back((i + 1) * 10);  // 10, 20, ... 100 ms
  const int left = 35;
  const double ppm = 1.0;
  EXPECT_EQ(1, SampleAtX(left + 15, left, ppm, t.data(), 9));  // halfway: the later sample
  EXPECT_EQ(0, SampleAtX(left + 14, left, ppm, t.data(), 9));
  EXPECT_EQ(1, SampleAtX(left + 16, left, ppm, t.data(), 9));
  EXPECT_EQ(4, SampleAtX(left + 50, left, ppm, t.data(), 9));  // on a sample
  EXPECT_EQ(0, SampleAtX(0, left, ppm, t.data(), 9));          // left of the first
  EXPECT_EQ(9, SampleAtX(5000, left, ppm, t.data(), 9));       // beyond the last
  EXPECT_EQ(9, SampleAtX(std::numeric_limits<int>::max(), left, 1e-9, t.data(), 9));
  EXPECT_EQ(0, SampleAtX(left + 50, left, 0.0, t.data(), 9));  // no layout yet
}
