// The trend's arithmetic: pacing, the measured average, the target that follows
// it, register scaling, relay bits and the time-axis texts.
#include "app/circuit/trendlogic.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

uint32_t Bits(float f) {
  uint32_t u;
  std::memcpy(&u, &f, sizeof u);
  return u;
}

TEST(TrendPacing, FiftyMillisecondPassesGiveOneSampleEveryFiveHundred) {
  trend::Pacer p;
  int64_t now = 0;
  std::vector<int64_t> samples;
  for (int pass = 0; pass < 101; ++pass, now += 50)
    if (p.Pace(now, 500)) {
      samples.push_back(now);
      EXPECT_EQ(500, p.Interval());
      // The measured pass time is far below the sampling time: the target
      // is the sampling time.
      EXPECT_EQ(500, p.Target());
      p.Adapt();
      p.ClearInterval();
    }
  ASSERT_EQ(10u, samples.size());
  for (size_t i = 1; i < samples.size(); ++i) EXPECT_EQ(500, samples[i] - samples[i - 1]);
}

TEST(TrendPacing, AverageDropsTheTwoLargestAndSmallestAndDividesByEleven) {
  // Every pass of at least 100 ms is a sample, so each starts an accumulation
  // and stores its duration; the first pass lasted no time.
  trend::Pacer p;
  int64_t now = 0;
  p.Pace(now, 0);
  for (int d = 100; d <= 1400; d += 100) {
    now += d;
    p.Pace(now, 0);
    EXPECT_EQ(0, p.Average()) << d;  // fewer than 16 durations stored
  }
  now += 1500;
  p.Pace(now, 0);
  ASSERT_EQ(16, p.RingCount());
  // 0, 100 .. 1500: 1500, 1400, 100 and 200 drop out; 300 .. 1300 sum to 8800;
  // (0 + 8800 / 11) / 2 = 400, rounded (400 + 70) / 100 x 100 = 400.
  EXPECT_EQ(400, p.Average());
  int dropped = 0;
  for (int i = 0; i < trend::Pacer::kRing; ++i) dropped += p.Ring()[i] == 0;
  EXPECT_EQ(5, dropped);  // the first pass's 0 and the four dropped
}

TEST(TrendPacing, TargetFollowsTheAverageAndNeverGoesBelowTheSamplingTime) {
  trend::Pacer p;
  int64_t now = 0;
  p.Pace(now, 0);
  // Passes of 900 ms: the average settles at 900 and the target climbs to it.
  for (int i = 0; i < 64; ++i) {
    now += 900;
    if (p.Pace(now, 100)) p.Adapt();
  }
  EXPECT_GE(p.Average(), 500);
  EXPECT_GT(p.Target(), 100);
  // A sampling time above the target lifts it at once.
  trend::Pacer q;
  q.Pace(0, 700);
  EXPECT_EQ(700, q.Target());
}

TEST(TrendScaling, ValuesOnTheThreeHundredUnitScale) {
  struct Case {
    double value, min, max;
    int scaled;
  } cases[] = {
      {0, -100, 100, 150},      // zero in the middle
      {-150, -100, 100, 0},     // below the minimum: bottom line
      {150, -100, 100, 300},    // above the maximum: top line
      {100, -100, 100, 300},    {50, 0, 100, 150},
      {5, 5, 5, 0},             // empty range
      {1, 10, 0, 0},            // negative range
  };
  for (const Case& c : cases) EXPECT_EQ(c.scaled, trend::ScaledValue(c.value, c.min, c.max)) << c.value;
  EXPECT_EQ(-150, trend::ZeroOffset(-100, 100));
  EXPECT_EQ(0, trend::ZeroOffset(0, 100));
  EXPECT_EQ(-100, trend::ZeroOffset(-50, 100));
}

TEST(TrendScaling, RegisterKindsAndRawValues) {
  EXPECT_EQ(4, trend::RegisterKind("ir0000"));
  EXPECT_EQ(4, trend::RegisterKind("gr0010"));
  for (const char* l : {"lr0000", "nr0001", "tr0002", "iw0000", "g", ""}) EXPECT_EQ(2, trend::RegisterKind(l)) << l;
  EXPECT_EQ(-1, trend::RegisterValue(0xFFFF, 2, -100, 100));
  EXPECT_EQ(0, trend::RegisterValue(0, 4, -100, 100));
  EXPECT_FLOAT_EQ(2.5f, static_cast<float>(trend::RegisterValue(Bits(2.5f), 4, -100, 100)));
  // A real that does not print stands for the maximum or the minimum.
  EXPECT_EQ(100, trend::RegisterValue(Bits(std::numeric_limits<float>::infinity()), 4, -100, 100));
  EXPECT_EQ(-100, trend::RegisterValue(Bits(-std::numeric_limits<float>::infinity()), 4, -100, 100));
  EXPECT_EQ(300, trend::ScaledValue(trend::RegisterValue(Bits(std::numeric_limits<float>::infinity()), 4, -100, 100),
                                    -100, 100));
}

TEST(TrendScaling, RelayStateIsTheBitOfTheHighByte) {
  EXPECT_EQ(1, trend::RelayState(0x0100, 0));
  EXPECT_EQ(0, trend::RelayState(0x0001, 0));  // the low byte is the next relay byte
  EXPECT_EQ(1, trend::RelayState(0x8000, 7));
  EXPECT_EQ(0, trend::RelayState(0x7F00, 7));
}

TEST(TrendTimeAxis, LabelsByInterval) {
  struct Case {
    int interval, m;
    const char* text;
  } cases[] = {
      // Four characters, never ending in the decimal point.
      {1000, 220, "220"}, {1000, 20, "20.0"}, {500, 220, "110"}, {500, 20, "10.0"},
      {100, 220, "22.0"}, {100, 140, "14.0"}, {100, 20, "2.00"},
      {1000, 0, "0"},     {500, 0, "0"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, trend::TimeLabel(c.interval, c.m)) << c.interval << " " << c.m;
  EXPECT_EQ(" 00500[msec]", trend::IntervalText(500));
}

}  // namespace
