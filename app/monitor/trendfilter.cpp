#include "app/monitor/trendfilter.h"

#include <cstdlib>

namespace kdmon {

float TrendFilterDivisor(int unitItem) {
  switch (unitItem) {
    case 2: return 0.5f;
    case 3: return 1.0f;
    case 4: return 5.0f;
    case 5: return 10.0f;
    default: return 0.15f;
  }
}

int16_t FilterTrendSample(int16_t raw, int16_t state, int16_t limit, int unitItem) {
  int f = state;
  float k = 0.15f;
  if (raw != 0 && std::abs(raw - f) <= limit)
    k = TrendFilterDivisor(unitItem);
  else if (raw == 0)
    f = 0;
  // The weight: a double 0.15 over a single-precision k, so that k = 0.15 gives a
  // weight just below 1.
  const double next = (raw - f) * 0.15 / static_cast<double>(k) + f;
  // Between the last value and the raw value, so it fits 16 bits.
  return static_cast<int16_t>(static_cast<int>(next));
}

}  // namespace kdmon
