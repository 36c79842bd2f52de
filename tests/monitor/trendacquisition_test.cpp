// The trend acquisition without a drive: the set-up block, the filter, the
// reply check and the worker against a scripted line (what it sends, drops,
// writes and closes), with a scripted clock.
#include "app/monitor/trendacquisition.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/monitor/trendfilter.h"

namespace {

using namespace kdmon;

std::vector<uint8_t> GoodReply(const std::vector<int16_t>& values) {
  std::vector<uint8_t> r;
  uint8_t sum = 0;
  for (int16_t v : values) {
    r.push_back(static_cast<uint8_t>(static_cast<uint16_t>(v) >> 8));
    r.push_back(static_cast<uint8_t>(v));
  }
  for (uint8_t b : r) sum = static_cast<uint8_t>(sum + b);
  r.push_back(sum);
  return r;
}

std::vector<uint8_t> BadSum(std::vector<int16_t> values) {
  std::vector<uint8_t> r = GoodReply(values);
  r.back() ^= 0x01;
  return r;
}

// A line that answers each request with the next scripted reply (nothing once
// the script ends) and keeps a transcript: "R4" request, "D" drop input,
// "W520=1234" set-up word, "C" close.
class ScriptedLine : public TrendLine {
 public:
  std::deque<std::vector<uint8_t>> replies;
  std::vector<std::string> transcript;
  std::function<void()> onRequest;  // runs before each request is answered
  size_t lastAsked = 0;

  bool Request(uint8_t byte) override {
    transcript.push_back("R" + std::to_string(byte));
    if (onRequest) onRequest();
    return true;
  }
  size_t Reply(uint8_t* reply, size_t size) override {
    lastAsked = size;
    if (replies.empty()) return 0;
    std::vector<uint8_t> r = replies.front();
    replies.pop_front();
    const size_t n = std::min(size, r.size());
    std::copy(r.begin(), r.begin() + static_cast<long>(n), reply);
    return n;
  }
  void DropInput() override { transcript.push_back("D"); }
  void WriteWord(uint32_t address, uint16_t value) override {
    char t[32];
    std::snprintf(t, sizeof t, "W%X=%04X", address, value);
    transcript.push_back(t);
  }
  void Close() override { transcript.push_back("C"); }

  int Count(const std::string& prefix) const {
    int n = 0;
    for (const std::string& t : transcript) n += t.rfind(prefix, 0) == 0;
    return n;
  }
};

class TrendWorkerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    s = std::make_unique<MonitorShared>();
    s->ChannelCount = 3;
    s->TrendLastTick = 1000;
    tick = 1000;
    hooks.StopPressed = [this] { return line.replies.empty(); };
    hooks.GiveUp = [this] { ++giveUps; };
    hooks.Finished = [this](bool gaveUp) {
      finished.push_back(gaveUp);
      closedBeforeFinish = line.Count("C") == 1;
    };
  }
  TrendEnd Run() { return RunTrendSampling(*s, line, clock, hooks); }

  std::unique_ptr<MonitorShared> s;
  ScriptedLine line;
  int32_t tick = 1000;
  int32_t stepMs = 5;
  TrendClock clock = [this] { return tick += stepMs; };
  TrendHooks hooks;
  int giveUps = 0;
  std::vector<bool> finished;
  bool closedBeforeFinish = false;
};

TEST(TrendSetupTest, WordsAndChannelCount) {
  struct Case {
    const char* what;
    std::array<uint32_t, kChannels> addresses;
    int channels;
    TrendSetupWords words;
  };
  const Case cases[] = {
      {"three channels",
       {0x00012340, 0x2000, 0xFFFF0102},
       3,
       {0x0001, 0x2340, 0x0000, 0x2000, 0xFFFF, 0x0102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0,
        0x0202, 0x0200, 0, 0, 0}},
      {"ten channels",
       {0x10, 0x12, 0x14, 0x16, 0x18, 0x1A, 0x1C, 0x1E, 0x20, 0x00030022},
       10,
       {0, 0x10, 0, 0x12, 0, 0x14, 0, 0x16, 0, 0x18, 0, 0x1A, 0, 0x1C, 0, 0x1E, 0, 0x20, 3, 0x22,
        0x0202, 0x0202, 0x0202, 0x0202, 0x0202}},
      // Channels after the first one without a signal are not read by the PC:
      // the drive must not deliver them either.
      {"gap after channel 2",
       {0x100, 0x102, 0, 0x106, 0, 0x10A},
       2,
       {0, 0x100, 0, 0x102, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0x0202, 0, 0, 0, 0}},
      {"no channel", {0, 0x102}, 0, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const TrendSetup setup = MakeTrendSetup(c.addresses);
    EXPECT_EQ(setup.ChannelCount, c.channels);
    EXPECT_EQ(setup.Words, c.words);
  }
}

TEST(TrendSetupTest, WrittenWordByWordAt0x520) {
  ScriptedLine line;
  TrendSetupWords words{};
  for (int i = 0; i < kTrendSetupWordCount; ++i) words[i] = static_cast<uint16_t>(0x100 + i);
  WriteTrendSetup(line, words);
  ASSERT_EQ(line.transcript.size(), 25u);
  EXPECT_EQ(line.transcript.front(), "W520=0100");
  EXPECT_EQ(line.transcript[1], "W522=0101");
  EXPECT_EQ(line.transcript.back(), "W550=0118");
  // The window closing stops the writes.
  std::atomic<bool> stop{true};
  ScriptedLine stopped;
  WriteTrendSetup(stopped, words, &stop);
  EXPECT_TRUE(stopped.transcript.empty());
}

TEST(TrendFilterTest, Table) {
  struct Case {
    int16_t state, raw, limit;
    int item;
    int16_t expected;
  };
  const Case cases[] = {
      // From 0 to a raw 100 by strength: the weight 0.15 / k truncated.
      {0, 100, 200, 1, 99},  // k a single 0.15: the weight just below 1
      {0, 100, 200, 2, 30},
      {0, 100, 200, 3, 15},
      {0, 100, 200, 4, 3},
      {0, 100, 200, 5, 1},
      {0, 100, 200, 0, 99},
      {0, 100, 200, 6, 99},
      {0, -100, 200, 1, -99},
      {0, -100, 200, 3, -15},  // truncated toward zero
      // A jump beyond the limit follows the raw value (same truncation).
      {0, 100, 99, 4, 99},
      {500, -500, 999, 5, -499},
      {500, -500, 1000, 5, 485},
      // A raw 0 gives 0 at once.
      {500, 0, 1000, 5, 0},
      // The state carries over: smoothed from it.
      {50, 100, 100, 3, 57},
      // The whole 16-bit range without overflow.
      {-32768, 32767, 32767, 1, 32766},
      {32767, -32768, 0, 5, -32767},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.state) + " -> " + std::to_string(c.raw) + " item " + std::to_string(c.item));
    EXPECT_EQ(FilterTrendSample(c.raw, c.state, c.limit, c.item), c.expected);
  }
}

TEST(TrendReplyTest, LengthAndSum) {
  const std::vector<uint8_t> good = GoodReply({0x0102, -2, 0x7FFF});
  ASSERT_EQ(good.size(), 7u);
  EXPECT_TRUE(TrendReplyGood(good.data(), good.size(), 3));
  EXPECT_FALSE(TrendReplyGood(good.data(), 6, 3));  // short
  EXPECT_FALSE(TrendReplyGood(good.data(), 0, 3));
  EXPECT_FALSE(TrendReplyGood(good.data(), good.size(), 2));  // another channel count
  const std::vector<uint8_t> bad = BadSum({0x0102, -2, 0x7FFF});
  EXPECT_FALSE(TrendReplyGood(bad.data(), bad.size(), 3));
  const std::vector<uint8_t> ten = GoodReply({1, 2, 3, 4, 5, 6, 7, 8, 9, -10});
  EXPECT_EQ(ten.size(), 21u);
  EXPECT_TRUE(TrendReplyGood(ten.data(), ten.size(), 10));
}

TEST_F(TrendWorkerTest, SamplesIntoTheRingWithTheirSteps) {
  for (int16_t i = 1; i <= 3; ++i) line.replies.push_back(GoodReply({i, static_cast<int16_t>(-i), 0x1234}));
  EXPECT_EQ(Run(), TrendEnd::kStopped);
  EXPECT_EQ(line.lastAsked, 7u);
  EXPECT_EQ(line.transcript, (std::vector<std::string>{"D", "R4", "D", "R4", "D", "R4", "C"}));
  EXPECT_EQ(s->SampleCount, 3);
  EXPECT_EQ(s->TrendHead.load(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(s->TrendRing[i][0], i + 1);
    EXPECT_EQ(s->TrendRing[i][1], -(i + 1));
    EXPECT_EQ(s->TrendRing[i][2], 0x1234);
    EXPECT_EQ(s->TrendStepMs[i], 5);
  }
  // Never wrapped: from the start to each sample.
  EXPECT_EQ(s->SampleTimeMs[0], 5);
  EXPECT_EQ(s->SampleTimeMs[2], 15);
  EXPECT_EQ(finished, std::vector<bool>{false});
  EXPECT_TRUE(closedBeforeFinish);
  EXPECT_TRUE(s->SamplingActive.load());
  EXPECT_TRUE(s->GraphDataReady.load());
  EXPECT_EQ(giveUps, 0);
}

TEST_F(TrendWorkerTest, TenChannelsAskForTwentyOneBytes) {
  s->ChannelCount = 10;
  line.replies.push_back(GoodReply({1, 2, 3, 4, 5, 6, 7, 8, 9, -10}));
  Run();
  EXPECT_EQ(line.lastAsked, 21u);
  EXPECT_EQ(s->TrendRing[0][9], -10);
}

TEST_F(TrendWorkerTest, BadRepliesResendOnceThenGiveUp) {
  const std::vector<uint8_t> good = GoodReply({7, 8, 9});
  const std::vector<uint8_t> shortReply(good.begin(), good.end() - 1);
  struct Case {
    const char* what;
    std::vector<int> script;  // runs: > 0 good replies, < 0 bad replies
    int resends;
    bool gaveUp;
    int samples;
  };
  const Case cases[] = {
      {"10 bad then good: no resend", {1, -10, 1}, 0, false, 2},
      {"11 bad: one resend", {1, -11, 1}, 1, false, 2},
      {"11 bad, 11 more: give up", {2, -11, -11, 1}, 1, true, 2},
      {"a good reply in between starts afresh", {-11, 1, -11, 1, -11, 1}, 3, false, 3},
      {"21 bad in a row: still one resend", {-11, -10, 1}, 1, false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    SetUp();
    line = ScriptedLine();
    giveUps = 0;
    finished.clear();
    bool alternate = false;
    for (int run : c.script)
      for (int i = 0; i < std::abs(run); ++i)
        line.replies.push_back(run > 0 ? good : (alternate = !alternate) ? BadSum({7, 8, 9}) : shortReply);
    const TrendEnd end = Run();
    EXPECT_EQ(end, c.gaveUp ? TrendEnd::kGaveUp : TrendEnd::kStopped);
    EXPECT_EQ(line.Count("W"), 25 * c.resends);
    EXPECT_EQ(giveUps, c.gaveUp ? 1 : 0);
    EXPECT_EQ(finished, std::vector<bool>{c.gaveUp});
    // Bad replies are not stored and take no step; the samples before a give-up
    // stay and are timed.
    EXPECT_EQ(s->SampleCount, c.samples);
    EXPECT_EQ(s->SampleTimeMs[c.samples - 1], 5 * c.samples);
    EXPECT_EQ(line.Count("C"), 1);
    // The input is dropped before every request.
    EXPECT_EQ(line.Count("D"), line.Count("R"));
  }
}

TEST_F(TrendWorkerTest, ResendWritesTheSetupBlock) {
  for (int i = 0; i < kTrendSetupWordCount; ++i) s->TrendSetupWords[i] = static_cast<uint16_t>(i * 3);
  for (int i = 0; i < 11; ++i) line.replies.push_back({});
  line.replies.push_back(GoodReply({1, 2, 3}));
  Run();
  // 11 requests, then the block, then sampling goes on.
  ASSERT_GE(line.transcript.size(), 22u + 25u);
  EXPECT_EQ(line.transcript[22], "W520=0000");
  EXPECT_EQ(line.transcript[23], "W522=0003");
  EXPECT_EQ(line.transcript[46], "W550=0048");
  EXPECT_EQ(line.transcript[47], "D");
  EXPECT_EQ(s->SampleCount, 1);
}

TEST_F(TrendWorkerTest, FullRingOverwritesTheOldest) {
  s->ChannelCount = 1;
  int steps = 0;
  clock = [&] {
    ++steps;
    return tick += steps % 7 + 1;  // sample k (from 1) takes k % 7 + 1 ms
  };
  for (int k = 1; k <= kTrendSlotCount + 1; ++k) line.replies.push_back(GoodReply({static_cast<int16_t>(k)}));
  Run();
  EXPECT_EQ(s->SampleCount, kTrendSlotCount);
  EXPECT_EQ(s->TrendHead.load(), 1);
  EXPECT_EQ(s->TrendRing[0][0], static_cast<int16_t>(kTrendSlotCount + 1));
  EXPECT_EQ(s->TrendRing[1][0], 2);
  // The times start at the oldest kept sample (sample 2): its own step, not 0.
  EXPECT_EQ(s->SampleTimeMs[0], 2 % 7 + 1);
  int64_t sum = 0;
  for (int k = 2; k <= kTrendSlotCount + 1; ++k) sum += k % 7 + 1;
  EXPECT_EQ(s->SampleTimeMs[kTrendSlotCount - 1], sum);
}

TEST_F(TrendWorkerTest, StepsAcrossAClockWrap) {
  s->TrendLastTick = INT32_MAX - 2;
  tick = INT32_MAX - 2;
  clock = [] { return INT32_MIN + 3; };
  line.replies.push_back(GoodReply({1, 2, 3}));
  Run();
  EXPECT_EQ(s->TrendStepMs[0], 6);
}

TEST_F(TrendWorkerTest, FilteredChannelTakesItsStrengthAtEverySample) {
  s->FilterFlag[1] = kFilteredChannel;
  s->FilterLimit[1] = 1000;
  s->FilterState[1] = 50;  // from the previous trend
  s->TrendUnitItem[1] = 3;
  line.replies.push_back(GoodReply({100, 100, 100}));
  line.replies.push_back(GoodReply({100, 100, 100}));
  line.replies.push_back(GoodReply({100, 0, 100}));
  // The operator chooses another strength while the trend runs.
  int asked = 0;
  line.onRequest = [&] {
    if (++asked == 2) s->TrendUnitItem[1] = 2;
  };
  Run();
  EXPECT_EQ(s->TrendRing[0][0], 100);  // not filtered
  EXPECT_EQ(s->TrendRing[0][1], 57);   // 50 + 50 x 0.15
  EXPECT_EQ(s->TrendRing[1][1], 69);   // 57 + 43 x 0.3
  EXPECT_EQ(s->TrendRing[2][1], 0);    // a raw 0
  EXPECT_EQ(s->FilterState[1], 0);
}

TEST_F(TrendWorkerTest, WindowClosingEndsWithoutTouchingAnything) {
  for (int i = 0; i < 5; ++i) line.replies.push_back(GoodReply({1, 2, 3}));
  int asked = 0;
  line.onRequest = [&] {
    if (++asked == 2) s->StopRequest = true;
  };
  EXPECT_EQ(Run(), TrendEnd::kStopRequest);
  EXPECT_EQ(line.Count("R"), 2);
  EXPECT_EQ(line.Count("C"), 0);
  EXPECT_TRUE(finished.empty());
  EXPECT_FALSE(s->SamplingActive.load());
  EXPECT_FALSE(s->GraphDataReady.load());

  // Closing during the run of bad replies that would give up: no box.
  SetUp();
  line = ScriptedLine();
  for (int i = 0; i < 22; ++i) line.replies.push_back({});
  asked = 0;
  line.onRequest = [&] {
    if (++asked == 22) s->StopRequest = true;
  };
  EXPECT_EQ(Run(), TrendEnd::kStopRequest);
  EXPECT_EQ(giveUps, 0);
  EXPECT_EQ(line.Count("C"), 0);
}

}  // namespace
