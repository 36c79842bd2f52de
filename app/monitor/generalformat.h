#pragma once
// The monitor's one number formatter: a value in general format with at most a
// given number of significant digits, as the value read-outs, the cursor time,
// the graph labels and the CSV table show numbers.
#include <string>

namespace kdmon {

// Fixed notation unless more than `significantDigits` digits would stand before
// the decimal point or the magnitude is below 0.00001; then scientific notation:
// mantissa, "E", sign and at least two exponent digits (123456 at 5 digits gives
// "1.2346E+05"). No trailing zeros, no decimal point without decimals; "NAN",
// "INF" and "-INF" for values that are not finite. significantDigits is taken
// within 1 to 18.
std::string FormatGeneral(double value, int significantDigits);

}  // namespace kdmon
