#pragma once
// Parameter values as texts. A drive parameter is a 16-bit word holding a
// fixed-point number: the stored integer and the parameter's decimal places
// say where the point goes ("1.50" with two places is stored as 150).
#include <optional>
#include <string>
#include <string_view>

#include "common/decimaltext.h"

// The number pattern of a count of decimal places: "0", then for a count other
// than 0 a "." and one "0" per place (0 "0", 3 "0.000", a negative count "0.").
std::string DecimalPattern(int decimals);

// Largest count of decimal places (either way) that FormatDecimalValue writes.
inline constexpr int kMaxDecimalPlaces = 32;

// The display text of a stored value: the value text read by StrictDecimal, its
// low 16 bits taken unsigned when unsignedFlag is exactly 1 and signed
// otherwise, the point set decimals places from the right with one digit at
// least before it. A negative count multiplies by the matching power of ten and
// writes no point ("5" with -1 gives "50"). Fails for a value text that is no
// decimal integer and for a count beyond kMaxDecimalPlaces.
std::optional<std::string> FormatDecimalValue(std::string_view valueText, int decimals, int unsignedFlag);
