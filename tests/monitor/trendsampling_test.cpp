// Trend sampling against the simulated drive on the program's drive link: the
// set-up block and the one-byte requests on the wire, the drive's replies by
// flag, bad and late replies, and a reader of the ring while the worker fills it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <memory>
#include <thread>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "app/monitor/trendacquisition.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

using kdtq::test::SimDrive;
using TrendFault = SimDrive::TrendFault;
using namespace kdmon;

std::vector<uint32_t> Counting(uint32_t from, int n) {
  std::vector<uint32_t> v;
  for (int i = 0; i < n; ++i) v.push_back(from + static_cast<uint32_t>(i));
  return v;
}

class TrendSamplingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.ok());
    home.WriteStandardRegistry(true);
    drive.RegisterAsPort();
    ASSERT_EQ(DriveLinkPort::Instance().Open(&token), 0);
    line = std::make_unique<DriveLinkTrendLine>(token);
    s = std::make_unique<MonitorShared>();
    hooks.StopPressed = [this] { return s->SampleCount >= wanted || std::chrono::steady_clock::now() > deadline; };
    hooks.GiveUp = [this] { ++giveUps; };
    hooks.Finished = [this](bool) { linkOpenAtFinish = DriveLinkPort::Instance().IsOpen(); };
  }
  void TearDown() override { CloseDriveLink(); }

  // What the trend start does before the worker runs.
  void Start(const std::array<uint32_t, kChannels>& addresses) {
    const TrendSetup setup = MakeTrendSetup(addresses);
    s->TrendSetupWords = setup.Words;
    s->ChannelCount = setup.ChannelCount;
    WriteTrendSetup(*line, s->TrendSetupWords);
    s->TrendLastTick = SteadyClockMs();
  }
  TrendEnd Sample(int samples) {
    wanted = samples;
    deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    return RunTrendSampling(*s, *line, SteadyClockMs, hooks);
  }

  kdtq::test::TestHome home;
  SimDrive drive;
  DriveLinkToken token = 0;
  std::unique_ptr<DriveLinkTrendLine> line;
  std::unique_ptr<MonitorShared> s;
  TrendHooks hooks;
  int wanted = 0;
  std::chrono::steady_clock::time_point deadline;
  int giveUps = 0;
  bool linkOpenAtFinish = true;
};

TEST_F(TrendSamplingTest, ThreeAndTenChannelsOnTheWire) {
  drive.SetSequence(0x1000, Counting(1, 100));
  drive.SetSequence(0x2000, Counting(1001, 100));
  drive.SetWord(0x3000, 0xFFFE);
  Start({0x1000, 0x2000, 0x3000});
  // The set-up block: 25 words at 0x520 .. 0x550.
  const auto writes = drive.Writes();
  ASSERT_EQ(writes.size(), 25u);
  EXPECT_EQ(writes[0], std::make_pair(0x520u, uint16_t{0}));
  EXPECT_EQ(writes[1], std::make_pair(0x522u, uint16_t{0x1000}));
  EXPECT_EQ(writes[20], std::make_pair(0x548u, uint16_t{0x0202}));
  EXPECT_EQ(writes[21], std::make_pair(0x54Au, uint16_t{0x0200}));
  EXPECT_EQ(writes[24], std::make_pair(0x550u, uint16_t{0}));
  drive.ClearRequests();
  const uint64_t in = drive.BytesIn(), out = drive.BytesOut();

  EXPECT_EQ(Sample(20), TrendEnd::kStopped);
  // One byte out and seven back per sample, no frame.
  EXPECT_EQ(drive.TrendRequests(), 20);
  EXPECT_EQ(drive.BytesIn() - in, 20u);
  EXPECT_EQ(drive.BytesOut() - out, 20u * 7);
  EXPECT_EQ(drive.RequestCount(), 0);
  ASSERT_EQ(s->SampleCount, 20);
  for (int i = 0; i < 20; ++i) {
    EXPECT_EQ(s->TrendRing[i][0], i + 1);
    EXPECT_EQ(s->TrendRing[i][1], i + 1001);
    EXPECT_EQ(s->TrendRing[i][2], -2);
  }
  // The worker closed the link before it handed the end over.
  EXPECT_FALSE(linkOpenAtFinish);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());

  // Ten channels: 21 bytes a sample.
  ASSERT_EQ(DriveLinkPort::Instance().Open(&token), 0);
  line = std::make_unique<DriveLinkTrendLine>(token);
  s = std::make_unique<MonitorShared>();
  std::array<uint32_t, kChannels> ten{};
  for (int c = 0; c < kChannels; ++c) {
    ten[c] = 0x4000 + 2 * static_cast<uint32_t>(c);
    drive.SetWord(ten[c], static_cast<uint16_t>(100 * c));
  }
  Start(ten);
  const uint64_t out10 = drive.BytesOut();
  drive.ClearRequests();
  Sample(5);
  EXPECT_EQ(drive.BytesOut() - out10, 5u * 21);
  EXPECT_EQ(s->TrendRing[4][9], 900);
}

TEST_F(TrendSamplingTest, ChannelsAfterAnEmptyOneAreNotDelivered) {
  // The drive answers every flagged channel: had the fourth channel's flag gone
  // out, every reply would carry three values where two are read.
  drive.SetWord(0x1000, 11);
  drive.SetWord(0x1002, 22);
  drive.SetWord(0x1006, 44);
  Start({0x1000, 0x1002, 0, 0x1006});
  EXPECT_EQ(s->ChannelCount, 2);
  EXPECT_EQ(drive.Word(0x548), 0x0202);
  EXPECT_EQ(drive.Word(0x54A), 0x0000);
  EXPECT_EQ(drive.Word(0x52C), 0x0000);
  EXPECT_EQ(Sample(3), TrendEnd::kStopped);
  EXPECT_EQ(drive.TrendRequests(), 3);
  EXPECT_EQ(s->TrendRing[2][0], 11);
  EXPECT_EQ(s->TrendRing[2][1], 22);
}

TEST_F(TrendSamplingTest, BadRepliesResendTheSetupOnceThenGiveUp) {
  drive.SetSequence(0x1000, Counting(1, 100));
  Start({0x1000, 0x1002, 0x1004});
  drive.ClearRequests();
  // 11 bad replies in a row: the set-up goes out again and sampling goes on.
  drive.InjectTrendFault(TrendFault::kBadSum, 6);
  drive.InjectTrendFault(TrendFault::kShort, 5);
  EXPECT_EQ(Sample(4), TrendEnd::kStopped);
  EXPECT_EQ(drive.Writes().size(), 25u);
  EXPECT_EQ(drive.TrendRequests(), 15);
  EXPECT_EQ(s->SampleCount, 4);
  EXPECT_EQ(giveUps, 0);

  // Two good samples, then 11 + 11 bad ones: the trend ends with the samples.
  ASSERT_EQ(DriveLinkPort::Instance().Open(&token), 0);
  line = std::make_unique<DriveLinkTrendLine>(token);
  s = std::make_unique<MonitorShared>();
  Start({0x1000, 0x1002, 0x1004});
  drive.ClearRequests();
  drive.InjectTrendFault(TrendFault::kNone, 2);
  drive.InjectTrendFault(TrendFault::kBadSum, 22);
  EXPECT_EQ(Sample(100), TrendEnd::kGaveUp);
  EXPECT_EQ(giveUps, 1);
  EXPECT_EQ(drive.Writes().size(), 25u);
  EXPECT_EQ(s->SampleCount, 2);
  EXPECT_TRUE(s->GraphDataReady.load());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
}

TEST_F(TrendSamplingTest, LateReplyIsDroppedAndSamplingRecovers) {
  drive.SetSequence(0x1000, Counting(1, 200));
  Start({0x1000});
  drive.InjectTrendFault(TrendFault::kNone, 2);
  // Later than the read waits (10 ms a byte + 100 ms): it arrives while the next
  // request is out.
  drive.InjectTrendFault(TrendFault::kLate, 1, 700);
  EXPECT_EQ(Sample(12), TrendEnd::kStopped);
  // The late reply costs at least one request (on a machine so loaded that the
  // read's time-out itself comes late, none); the replies after it are answers
  // the drive served, in order. (Whether the last sample is exactly the value
  // last served depends on when the drive thread runs, so only the order and
  // the bound are checked here; the scripted line's tests pin the drop itself.)
  EXPECT_GE(drive.TrendRequests(), 12);
  EXPECT_LE(s->TrendRing[s->SampleCount - 1][0], drive.SequenceReads(0x1000));
  for (int i = 1; i < s->SampleCount; ++i) EXPECT_GT(s->TrendRing[i][0], s->TrendRing[i - 1][0]);
}

TEST_F(TrendSamplingTest, ReaderSeesOnlyCompleteSlots) {
  // Two channels that always differ by 1000: a reader that sees a slot before
  // TrendHead sees both values of it.
  drive.SetSequence(0x1000, Counting(1, 3000), 2, true);
  drive.SetSequence(0x2000, Counting(1001, 3000), 2, true);
  Start({0x1000, 0x2000});
  std::atomic<bool> done{false};
  std::atomic<int> checked{0};
  int torn = 0;
  std::thread reader([&] {
    while (!done.load()) {
      const int head = s->TrendHead.load(std::memory_order_acquire);
      if (head == 0) continue;
      const auto& slot = s->TrendRing[head - 1];
      if (slot[1] - slot[0] != 1000) ++torn;
      ++checked;
    }
  });
  Sample(400);
  // On a busy machine the reader may not have run during the sampling: it
  // reads at least the last slot before it is told to stop.
  while (checked.load() == 0) std::this_thread::yield();
  done = true;
  reader.join();
  EXPECT_GT(checked.load(), 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(s->SampleCount, 400);
}

}  // namespace
