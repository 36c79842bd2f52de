#include "app/console/settingrange.h"

#include <cstdint>
#include <optional>

#include "platform/cp932scan.h"

namespace {

// Places every number is brought to before comparing.
constexpr int kPlaces = 6;
// Digits read at most (so that the scaled number fits 64 bits).
constexpr int kMaxDigits = 12;

// A decimal number scaled by 10^kPlaces: optional '-', digits, at most one
// point with digits on both sides.
std::optional<int64_t> ScaledNumber(std::string_view t) {
  const bool negative = !t.empty() && t.front() == '-';
  if (negative) t.remove_prefix(1);
  int64_t whole = 0, fraction = 0;
  int digits = 0, places = -1;
  for (size_t i = 0; i < t.size(); ++i) {
    const char c = t[i];
    if (c == '.') {
      if (places >= 0 || i == 0 || i + 1 == t.size()) return std::nullopt;
      places = 0;
      continue;
    }
    if (c < '0' || c > '9' || ++digits > kMaxDigits) return std::nullopt;
    if (places < 0) {
      whole = whole * 10 + (c - '0');
    } else {
      if (++places > kPlaces) return std::nullopt;
      fraction = fraction * 10 + (c - '0');
    }
  }
  if (digits == 0) return std::nullopt;
  for (int p = places < 0 ? 0 : places; p < kPlaces; ++p) fraction *= 10;
  for (int p = 0; p < kPlaces; ++p) whole *= 10;
  const int64_t v = whole + fraction;
  return negative ? -v : v;
}

}  // namespace

bool OutsideSettingRange(std::string_view range, std::string_view value) {
  // The separator is the first '-' after the low bound's own sign and digits.
  const size_t dash = kdtq::cp932::Find(range, '-', range.empty() || range.front() != '-' ? 0 : 1);
  if (dash == std::string_view::npos) return false;
  const std::optional<int64_t> low = ScaledNumber(range.substr(0, dash));
  const std::optional<int64_t> high = ScaledNumber(range.substr(dash + 1));
  const std::optional<int64_t> v = ScaledNumber(value);
  if (!low || !high || !v || *low > *high) return false;
  return *v < *low || *v > *high;
}
