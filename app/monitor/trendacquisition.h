#pragma once
// The trend acquisition: the PC samples up to ten drive values itself. The
// drive is told once which addresses to deliver (25 set-up words at 0x520);
// after that each sample is the request byte 0x04 answered by the channels'
// values, two bytes each, high byte first, and a sum byte.
//
// RunTrendSampling is the worker body. It works on the monitor's shared state
// and on what it is given: the line, a clock and the hand-over to the GUI
// thread, so it runs in tests as it runs on the window's trend thread. It
// never touches a widget.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

#include "app/drivelink/drivelink.h"
#include "app/monitor/monitorstate.h"

namespace kdmon {

inline constexpr uint32_t kTrendSetupAddress = 0x520;
inline constexpr uint8_t kTrendRequestByte = 0x04;
inline constexpr int kTrendMaxReplySize = 2 * kChannels + 1;
// Bad replies in a row that sampling bears; the next one resends the set-up,
// or, when the set-up was already resent, ends the trend.
inline constexpr int kTrendBadRepliesBorne = 10;

using TrendSetupWords = std::array<uint16_t, kTrendSetupWordCount>;

// The set-up block for the channels' drive addresses (0: no signal). Channels
// are sampled up to the first one without an address; that one and all after
// it go out with address 0 and flag 0, so the drive answers exactly the
// channels the PC reads.
struct TrendSetup {
  TrendSetupWords Words{};
  int ChannelCount = 0;  // 0..10
};
TrendSetup MakeTrendSetup(const std::array<uint32_t, kChannels>& addresses);

// Bytes of a reply for n channels.
constexpr int TrendReplySize(int channels) { return 2 * channels + 1; }
// A reply is good when exactly TrendReplySize(channels) bytes came and the low
// 8 bits of the sum of all but the last equal the last.
bool TrendReplyGood(const uint8_t* reply, size_t got, int channels);

// The line the trend samples on.
class TrendLine {
 public:
  virtual ~TrendLine() = default;
  // Writes the request byte; false when it could not be written.
  virtual bool Request(uint8_t byte) = 0;
  // One read of up to size bytes, bounded by the link's time-outs; the count
  // of bytes that came.
  virtual size_t Reply(uint8_t* reply, size_t size) = 0;
  // Drops whatever waits in the input.
  virtual void DropInput() = 0;
  // Writes one word of the set-up block (the monitor's word write).
  virtual void WriteWord(uint32_t address, uint16_t value) = 0;
  // Closes the link.
  virtual void Close() = 0;
};

// The program's drive link, as the start sequence opened it (token).
class DriveLinkTrendLine : public TrendLine {
 public:
  explicit DriveLinkTrendLine(DriveLinkToken token) : token_(token) {}
  bool Request(uint8_t byte) override;
  size_t Reply(uint8_t* reply, size_t size) override;
  void DropInput() override;
  void WriteWord(uint32_t address, uint16_t value) override;
  void Close() override;

 private:
  DriveLinkToken token_;
};

// Milliseconds of a clock, kept to 32 bits; differences are taken in 32-bit
// arithmetic, so the clock may wrap.
using TrendClock = std::function<int32_t()>;
// The program's clock: the steady clock in ms.
int32_t SteadyClockMs();

// What the worker hands to the window; in the program each runs on the GUI
// thread (a blocking call) and does nothing once the window is closing.
struct TrendHooks {
  // True once the operator pressed Stop.
  std::function<bool()> StopPressed;
  // The second run of bad replies: the live plot's timer off, message 2 in an
  // error box, the button at "&Next".
  std::function<void()> GiveUp;
  // The trend ended (the link closed, the samples timed): the graph's scroll
  // box shown again and the save items enabled; after a give-up the graph is
  // drawn (after a Stop the live plot's next tick draws it).
  std::function<void(bool gaveUp)> Finished;
};

// Writes the set-up block word by word at 0x520, 0x522, ...; the results are
// not looked at. Stops early when stop is set (the window closes).
void WriteTrendSetup(TrendLine& line, const TrendSetupWords& words, const std::atomic<bool>* stop = nullptr);

enum class TrendEnd {
  kStopped,      // the Stop press
  kGaveUp,       // two runs of bad replies
  kStopRequest,  // the window closes: nothing touched after the loop
};

// The worker body. Samples s.ChannelCount channels (1..10) until Stop, a
// give-up or s.StopRequest, into TrendRing, TrendStepMs, TrendHead (released
// after the slot is written), SampleCount; filtered channels through
// FilterFlag, FilterLimit, FilterState and TrendUnitItem. TrendLastTick,
// TrendHead and the counts are set by the start. At the end (not on
// StopRequest) the link is closed, the kept samples timed, SamplingActive,
// GraphDataReady and ResizeAllowed set, and hooks.Finished called.
TrendEnd RunTrendSampling(MonitorShared& s, TrendLine& line, const TrendClock& now, const TrendHooks& hooks);

// SampleTimeMs from TrendStepMs: the kept samples, oldest first, as a running
// sum of their steps.
void TimeTrendSamples(MonitorShared& s);

}  // namespace kdmon
