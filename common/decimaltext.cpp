/*
 * Turns number texts into 32-bit integers by plain digit accumulation, giving no value on failure.
 */
#include "common/decimaltext.h"

#include <cstdint>
#include <limits>
#include <string>

#include "platform/cp932scan.h"

std::optional<int> StrictDecimal(std::string_view text) {
  bool negative = false;
  if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
    negative = text.front() == '-';
    text.remove_prefix(1);
  }
  if (text.empty()) return std::nullopt;
  int64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
    // Tested after each digit, so the 64-bit v cannot overflow; the one extra value lets
    // "-2147483648" through to the final range check.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return std::nullopt;
  }
  if (negative) v = -v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return static_cast<int>(v);
}

std::optional<int> DecimalTextToInt(std::string_view text) {
  const size_t dot = kdtq::cp932::FindLast(text, '.');
  if (dot == kdtq::cp932::npos) return StrictDecimal(text);
  // The dot may stand at either end: "5." and ".5" both give 5.
  std::string rest(text.substr(0, dot));
  rest.append(text.substr(dot + 1));
  return StrictDecimal(rest);
}
