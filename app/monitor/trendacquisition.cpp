#include "app/monitor/trendacquisition.h"

#include <algorithm>
#include <chrono>

#include "app/monitor/monitorlink.h"
#include "app/monitor/trendfilter.h"

namespace kdmon {

namespace {

// Flag byte of a channel the drive delivers.
constexpr uint8_t kDeliveredChannel = 2;
constexpr int kFlagWordBase = 2 * kChannels;

}  // namespace

TrendSetup MakeTrendSetup(const std::array<uint32_t, kChannels>& addresses) {
  TrendSetup setup;
  int n = 0;
  while (n < kChannels && addresses[n] != 0) ++n;
  setup.ChannelCount = n;
  for (int i = 0; i < n; ++i) {
    setup.Words[2 * i] = static_cast<uint16_t>(addresses[i] >> 16);
    setup.Words[2 * i + 1] = static_cast<uint16_t>(addresses[i]);
    // Channel 2j + 1 in the high byte of word 20 + j, channel 2j + 2 in its low
    // byte: sent high byte first, the flags lie in channel order.
    const int shift = i % 2 == 0 ? 8 : 0;
    setup.Words[kFlagWordBase + i / 2] |= static_cast<uint16_t>(kDeliveredChannel << shift);
  }
  return setup;
}

bool TrendReplyGood(const uint8_t* reply, size_t got, int channels) {
  if (channels < 1 || channels > kChannels || got != static_cast<size_t>(TrendReplySize(channels))) return false;
  uint8_t sum = 0;
  for (size_t i = 0; i + 1 < got; ++i) sum = static_cast<uint8_t>(sum + reply[i]);
  return sum == reply[got - 1];
}

bool DriveLinkTrendLine::Request(uint8_t byte) { return DriveLinkPort::Instance().Send(token_, &byte, 1); }

size_t DriveLinkTrendLine::Reply(uint8_t* reply, size_t size) {
  // The link's read time-outs: the pause between two bytes, and 10 ms per byte
  // + 100 ms in all.
  return DriveLinkPort::Instance().Receive(token_, reply, size, 10 * static_cast<int>(size) + 100);
}

void DriveLinkTrendLine::DropInput() { DriveLinkPort::Instance().Purge(token_); }

void DriveLinkTrendLine::WriteWord(uint32_t address, uint16_t value) {
  // Only on the opening this line was given.
  MonitorWriteDrive(token_, address, value);
}

void DriveLinkTrendLine::Close() { DriveLinkPort::Instance().Close(token_); }

int32_t SteadyClockMs() {
  using namespace std::chrono;
  const auto ms = duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
  return static_cast<int32_t>(static_cast<uint32_t>(ms));
}

void WriteTrendSetup(TrendLine& line, const TrendSetupWords& words, const std::atomic<bool>* stop) {
  for (int i = 0; i < kTrendSetupWordCount; ++i) {
    if (stop && stop->load()) return;
    line.WriteWord(kTrendSetupAddress + 2 * static_cast<uint32_t>(i), words[i]);
  }
}

void TimeTrendSamples(MonitorShared& s) {
  const int head = s.TrendHead.load(std::memory_order_acquire);
  const int count = std::clamp(s.SampleCount, 0, kTrendSlotCount);
  const int start = (head - count) & kTrendSlotMask;
  int32_t t = 0;
  for (int i = 0; i < count; ++i) {
    t = static_cast<int32_t>(static_cast<uint32_t>(t) + static_cast<uint32_t>(s.TrendStepMs[(start + i) & kTrendSlotMask]));
    s.SampleTimeMs[i] = t;
  }
}

TrendEnd RunTrendSampling(MonitorShared& s, TrendLine& line, const TrendClock& now, const TrendHooks& hooks) {
  const int n = std::clamp(s.ChannelCount, 1, kChannels);
  const size_t size = static_cast<size_t>(TrendReplySize(n));
  uint8_t reply[kTrendMaxReplySize] = {};
  bool gaveUp = false;
  while (!s.StopRequest.load() && !(hooks.StopPressed && hooks.StopPressed())) {
    // Whatever waits now is a late or broken reply to an earlier request: taken
    // for the answer to this one it would shift every later sample.
    line.DropInput();
    line.Request(kTrendRequestByte);
    const size_t got = line.Reply(reply, size);
    if (!TrendReplyGood(reply, got, n)) {
      if (++s.TrendBadReplies <= kTrendBadRepliesBorne) continue;
      if (++s.TrendResends == 1) {
        s.TrendBadReplies = 0;
        WriteTrendSetup(line, s.TrendSetupWords, &s.StopRequest);
        continue;
      }
      if (!s.StopRequest.load() && hooks.GiveUp) hooks.GiveUp();
      gaveUp = true;
      break;
    }
    s.TrendBadReplies = 0;
    s.TrendResends = 0;
    const int32_t t = now();
    const int head = s.TrendHead.load(std::memory_order_relaxed);
    s.TrendStepMs[head] = static_cast<int32_t>(static_cast<uint32_t>(t) - static_cast<uint32_t>(s.TrendLastTick));
    s.TrendLastTick = t;
    std::array<int16_t, kChannels>& slot = s.TrendRing[head];
    for (int c = 0; c < n; ++c) {
      const auto raw = static_cast<int16_t>(reply[2 * c] << 8 | reply[2 * c + 1]);
      if (s.FilterFlag[c] == kFilteredChannel) {
        s.FilterState[c] = FilterTrendSample(raw, s.FilterState[c], s.FilterLimit[c],
                                             s.TrendUnitItem[c].load(std::memory_order_relaxed));
        slot[c] = s.FilterState[c];
      } else {
        slot[c] = raw;
      }
    }
    // The slot is complete before a reader can see it.
    s.TrendHead.store((head + 1) & kTrendSlotMask, std::memory_order_release);
    if (s.SampleCount < kTrendSlotCount) ++s.SampleCount;
  }
  // The window closes: it closes the link itself.
  if (s.StopRequest.load()) return TrendEnd::kStopRequest;
  line.Close();
  // Timed before anything announces the data, so no reader sees half the times.
  TimeTrendSamples(s);
  s.SamplingActive = true;
  s.GraphDataReady = true;
  s.ResizeAllowed = true;
  if (hooks.Finished) hooks.Finished(gaveUp);
  return gaveUp ? TrendEnd::kGaveUp : TrendEnd::kStopped;
}

}  // namespace kdmon
