/*
 * Decides which refresh passes become samples, and converts raw register words into graph heights
 * and axis texts. Pace adds up the time between its calls until the target, less a correction, is
 * reached, so it must be called on each pass. It also renews the average from which Adapt moves
 * that target. The free functions keep no state: RegisterKind picks the kind by which
 * RegisterValue decodes a word, and ScaledValue places the result on the graph.
 */
#include "app/circuit/trendlogic.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "common/numbertext.h"

namespace trend {

bool Pacer::Pace(int64_t nowMs, int mainSampleMs) {
  if (mainSampleMs > target_) target_ = mainSampleMs;
  // The first pass has nothing before it: it lasted no time.
  const int64_t elapsed = started_ ? nowMs - previousMs_ : 0;
  started_ = true;
  previousMs_ = nowMs;
  const int duration = static_cast<int>(std::clamp<int64_t>(elapsed, 0, 24 * 3600 * 1000));
  // A time enters the ring while nothing is accumulated, as on the pass after a sample; later
  // passes towards the same sample are not measured.
  if (accumulated_ == 0) {
    ring_[ringCount_ % kRing] = duration;
    ++ringCount_;
    if (ringCount_ % kRing == 0) {
      // Twice the largest and the smallest time drop out.
      for (int round = 0; round < 2; ++round) {
        int hi = -1, lo = -1;
        for (int i = 0; i < kRing; ++i) {
          if (ring_[i] == 0) continue;
          if (hi < 0 || ring_[i] > ring_[hi]) hi = i;
          if (lo < 0 || ring_[i] < ring_[lo]) lo = i;
        }
        if (hi >= 0) ring_[hi] = 0;
        if (lo >= 0) ring_[lo] = 0;
      }
      int64_t sum = 0;
      for (int v : ring_) sum += v;
      // Twelve times remain; the sum is taken over eleven, as the measured
      // pass time has always been reckoned.
      average_ = static_cast<int>((average_ + sum / 11) / 2);
      // Adding 70 rounds up from a remainder of 30: sixteen times of 110 leave 1320, 1320 / 11 =
      // 120, averaged with a former 0 gives 60, stored as 100.
      average_ = (average_ + 70) / 100 * 100;
    }
  }
  accumulated_ = static_cast<int>(std::min<int64_t>(static_cast<int64_t>(accumulated_) + duration, 1 << 30));
  if (target_ - correction_ > accumulated_) return false;
  const int k = (accumulated_ / 200 + 1) % 8;
  // The overshoot makes the next sample come earlier: target 100 and accumulated 130 give k = 1
  // and (0 + 30) / 2 = 15, so 85 ms suffice next time. k is 0 to 7, so the divisor is never 0.
  correction_ = (correction_ * k + accumulated_ - target_) / (k + 1);
  interval_ += (accumulated_ + 50) / 100 * 100;
  accumulated_ = 0;
  return true;
}

void Pacer::Adapt() {
  if (average_ > 10000) return;
  // At an average of 300 a target of 250 stays, 200 rises to 300 and 300 falls to 200.
  if (average_ - 100 < target_) {
    if (target_ >= average_) target_ -= 100;
  } else {
    target_ += 100;
  }
}

void Pacer::Reset() { *this = Pacer(); }

int RegisterKind(const std::string& label) {
  if (label.size() >= 2 && label[1] == 'r' && label[0] != 'l' && label[0] != 'n' && label[0] != 't') return 4;
  return 2;
}

int ZeroOffset(double minimum, double maximum) {
  const double range = maximum - minimum;
  if (range > 0 && minimum < 0) return static_cast<int>(minimum * kScaleHeight / range);
  return 0;
}

double RegisterValue(uint32_t raw, int kind, double minimum, double maximum) {
  if (raw == 0) return 0;
  if (kind == 2) return static_cast<int16_t>(raw & 0xFFFF);
  float f;
  std::memcpy(&f, &raw, sizeof f);
  char text[9] = {};
  FormatRealText8(text, f);
  if (text[1] == 'X' || text[1] == '*') return text[0] == '-' ? minimum : maximum;
  return f;
}

int ScaledValue(double value, double minimum, double maximum) {
  const double range = maximum - minimum;
  if (!(range > 0)) return 0;
  const double s = (value - minimum) * kScaleHeight / range;
  if (s < 0 || value < minimum) return 0;
  if (s > kScaleHeight || value > maximum) return kScaleHeight;
  return static_cast<int>(s);
}

int RelayState(uint32_t raw, int bit) { return static_cast<int>((raw >> 8) >> (bit & 7)) & 1; }

std::string TimeLabel(int intervalMs, int m) {
  if (m == 0) return "0";
  char text[7] = {};
  // The product is taken in double, so a long interval times m cannot overflow an int.
  FormatRealText(text, static_cast<double>(intervalMs) * m / 1000.0);
  std::string s(text, strnlen(text, 6));
  // Four characters fit between two labels; a number is never left ending
  // in its decimal point.
  s.resize(std::min<size_t>(s.size(), 4));
  while (!s.empty() && (s.back() == ' ' || s.back() == '.')) s.pop_back();
  return s;
}

std::string IntervalText(int intervalMs) {
  char text[32];
  std::snprintf(text, sizeof text, " %05d[msec]", intervalMs);
  return text;
}

}  // namespace trend
