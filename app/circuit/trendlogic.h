#pragma once
// The online trend's arithmetic, apart from its window: the pacing that decides
// which pass of the refresh loop becomes a sample, the target interval that
// follows the measured pass time, the scaling of register values onto the
// 300-unit graph height, and the texts of the time axis.
#include <cstdint>
#include <string>

namespace trend {

// Layout of the graph in graph units (the window is 652 x 403 units).
inline constexpr int kUnitsAcross = 652;
inline constexpr int kUnitsDown = 403;
inline constexpr int kTextRows = 25;
inline constexpr int kTextColumns = 41;
inline constexpr int kGraphLeft = 40;
inline constexpr int kGraphRight = 503;
inline constexpr int kGraphTop = 50;
inline constexpr int kGraphBottom = 350;
inline constexpr int kScaleHeight = 300;
inline constexpr int kSamplesShown = 232;
// x of the newest segment's end and start by phase (0 to 3).
inline constexpr int kNewX[4] = {497, 499, 501, 503};
inline constexpr int kPrevX[4] = {495, 497, 499, 501};
// Late-sample threshold when the "TRENDSTOP" text is not a number.
inline constexpr int kDefaultLateMs = 300;

// Pacing of the samples. A pass is one round of the refresh loop; the pacer is
// told the time of each pass and answers whether it becomes a sample.
class Pacer {
 public:
  static constexpr int kRing = 16;

  // The pass at nowMs (any monotonic milliseconds); mainSampleMs: the main
  // window's sampling time. True when this pass is a sample.
  bool Pace(int64_t nowMs, int mainSampleMs);
  // After each sample: moves the target towards the measured average.
  void Adapt();
  // Forgets the measured times (target back to 100 ms).
  void Reset();

  int Target() const { return target_; }
  int Average() const { return average_; }
  int Correction() const { return correction_; }
  int Accumulated() const { return accumulated_; }
  // Interval of the newest sample (rounded to 100 ms); the time axis takes it
  // and sets it back to 0.
  int Interval() const { return interval_; }
  void ClearInterval() { interval_ = 0; }
  int RingCount() const { return ringCount_; }
  const int* Ring() const { return ring_; }

 private:
  bool started_ = false;
  int64_t previousMs_ = 0;
  int accumulated_ = 0;
  int correction_ = 0;
  int ring_[kRing] = {};
  int ringCount_ = 0;
  int average_ = 0;
  int target_ = 100;
  int interval_ = 0;
};

// Register kind by its label: 4 (real) when the second character is 'r' and the
// first is not 'l', 'n' or 't'; otherwise 2 (16-bit integer).
int RegisterKind(const std::string& label);
// The register's zero line offset: minimum x 300 / range (truncated) when the
// range is positive and the minimum negative, else 0.
int ZeroOffset(double minimum, double maximum);
// The value a raw drive value stands for: 0 for 0; kind 2 the signed 16-bit
// word; kind 4 the bits as a real, a real that does not print (infinite, not a
// number, too large) standing for the maximum or the minimum by its sign.
double RegisterValue(uint32_t raw, int kind, double minimum, double maximum);
// 0 .. 300 on the scale from minimum to maximum (0 for an empty range).
int ScaledValue(double value, double minimum, double maximum);
// The relay's state: bit `bit` of the high byte of the 16-bit word.
int RelayState(uint32_t raw, int bit);
// Label of the time axis m samples back at the interval (ms): seconds as a
// six-column real cut to four characters, without a trailing decimal point;
// "0" at m = 0.
std::string TimeLabel(int intervalMs, int m);
// " %05d[msec]"
std::string IntervalText(int intervalMs);

}  // namespace trend
