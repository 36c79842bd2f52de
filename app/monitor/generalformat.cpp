#include "app/monitor/generalformat.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace kdmon {

namespace {

// Drops trailing zeros of the decimals and a decimal point left alone.
void TrimDecimals(std::string& s) {
  if (s.find('.') == std::string::npos) return;
  while (!s.empty() && s.back() == '0') s.pop_back();
  if (!s.empty() && s.back() == '.') s.pop_back();
}

}  // namespace

std::string FormatGeneral(double value, int significantDigits) {
  if (std::isnan(value)) return "NAN";
  if (std::isinf(value)) return value < 0 ? "-INF" : "INF";
  if (value == 0.0) return "0";
  const int digits = std::clamp(significantDigits, 1, 18);
  // Round to the significant digits first: the exponent is that of the rounded
  // value (99999.7 at 5 digits is 1E+05).
  // Formatted without the locale: the decimal point is "." everywhere.
  char sci[64];
  const std::to_chars_result rs = std::to_chars(sci, sci + sizeof sci - 1, value, std::chars_format::scientific, digits - 1);
  *rs.ptr = '\0';
  const char* e = std::strchr(sci, 'e');
  const int exponent = e ? std::atoi(e + 1) : 0;
  if (exponent >= digits || std::fabs(value) < 0.00001) {
    std::string mantissa(sci, e ? static_cast<size_t>(e - sci) : std::strlen(sci));
    TrimDecimals(mantissa);
    char tail[16];
    std::snprintf(tail, sizeof tail, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
    return mantissa + tail;
  }
  char fixed[80];
  const std::to_chars_result rf =
      std::to_chars(fixed, fixed + sizeof fixed, value, std::chars_format::fixed, std::max(0, digits - 1 - exponent));
  std::string out(fixed, rf.ptr);
  TrimDecimals(out);
  if (out == "-0") out = "0";
  return out;
}

}  // namespace kdmon
