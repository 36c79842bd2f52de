/*
 * Subtracts the weighted sum of the table's counts from the total and clamps the remainder.
 */
#include "common/paramarea.h"

#include <algorithm>
#include <cstdint>

// LS 16 takes 5 words and TS 16 takes 67, while LS 3 takes none, as 15 / 16 truncates to 0.
int CalcRemainingArea(int total, const PrmAreaTable& t) {
  // 64-bit sums: every term of a 32-bit table fits, so only the result is clamped.
  const int64_t a = int64_t{t.B0} / 16 + int64_t{t.LS} * 5 / 16 + int64_t{t.US} * 3 / 16 +
                    int64_t{t.DS} * 3 / 16 + int64_t{t.TS} * 67 / 16 + int64_t{t.TR} * 67 / 16 +
                    int64_t{t.NP} * 41 / 16;
  const int64_t b = int64_t{t.mi} + 2 * int64_t{t.mr} + t.ki + 2 * int64_t{t.kr};
  int64_t c = 0, d = 0;
  for (int i = 0; i < std::min<int32_t>(t.PI, 10); ++i) c += 2 * int64_t{t.piGroups[i]};
  for (int i = 0; i < std::min<int32_t>(t.PR, 10); ++i) d += 4 * int64_t{t.prGroups[i]};
  const int64_t left = int64_t{total} - (a + b + c + d);
  return static_cast<int>(std::clamp<int64_t>(left, INT32_MIN, INT32_MAX));
}
