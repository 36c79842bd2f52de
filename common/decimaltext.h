#pragma once
// Whole decimal numbers written in configuration and definition files.
#include <optional>
#include <string_view>

// The strict decimal integer of a text: an optional '+' or '-', then decimal
// digits and nothing else (no blanks, no hexadecimal), within 32 bits.
std::optional<int> StrictDecimal(std::string_view text);

// The stored integer of a value text: the last '.' removed, then the rest read
// by StrictDecimal ("1.50" 150, "-0.5" -5, "12" 12; "1.2.3", "" fail). No
// scaling to a number of places takes place.
std::optional<int> DecimalTextToInt(std::string_view text);
