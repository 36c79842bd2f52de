/*
 * Turns stored parameter integers into display text by placing the point inside a digit string,
 * with no floating point involved.
 */
#include "app/parampages/valuetext.h"

#include <cstdint>
#include <cstdlib>
#include <limits>

#include "platform/cp932scan.h"

std::string DecimalPattern(int decimals) {
  std::string p = "0";
  if (decimals != 0) {
    p += '.';
    if (decimals > 0) p.append(static_cast<size_t>(decimals), '0');
  }
  return p;
}

std::optional<std::string> FormatDecimalValue(std::string_view valueText, int decimals, int unsignedFlag) {
  const std::optional<int> v = StrictDecimal(valueText);
  if (!v || decimals > kMaxDecimalPlaces || decimals < -kMaxDecimalPlaces) return std::nullopt;
  // The low 16 bits alone count: 65535 shows as 65535 with the flag at 1 and as -1 otherwise.
  const uint16_t word = static_cast<uint16_t>(static_cast<uint32_t>(*v) & 0xFFFFu);
  const int number = unsignedFlag == 1 ? int{word} : int{static_cast<int16_t>(word)};
  std::string digits = std::to_string(std::abs(number));
  if (decimals < 0) {
    // Zero gets no extra digits, so it stays "0" and does not become "00".
    if (number != 0) digits.append(static_cast<size_t>(-decimals), '0');
  } else if (decimals > 0) {
    // 5 with two places is padded to 005 and becomes 0.05.
    if (digits.size() < static_cast<size_t>(decimals) + 1)
      digits.insert(0, static_cast<size_t>(decimals) + 1 - digits.size(), '0');
    digits.insert(digits.size() - static_cast<size_t>(decimals), 1, '.');
  }
  return number < 0 ? "-" + digits : digits;
}
