#pragma once
// The first-order filter of the trend's filtered signals. Each sample moves the
// channel's filtered value towards the raw value by the weight 0.15 / k, where
// k follows the filter strength chosen in the channel's unit list; a raw 0, or
// a jump larger than the channel's limit, makes the value follow the raw value
// at once.
#include <cstdint>

namespace kdmon {

// FilterFlag of a channel whose samples pass the filter.
inline constexpr uint8_t kFilteredChannel = 0xFF;

// The strength divisor k for the item chosen in the channel's unit list:
// item 2 0.5, item 3 1.0, item 4 5.0, item 5 10.0, any other item 0.15. Single
// precision, as the weight is computed with it.
float TrendFilterDivisor(int unitItem);

// The next filtered value from the last one (state) and the raw sample, limit
// the jump threshold in raw counts: truncated toward zero.
int16_t FilterTrendSample(int16_t raw, int16_t state, int16_t limit, int unitItem);

}  // namespace kdmon
