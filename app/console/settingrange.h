#pragma once
// The setting range of a parameter as its grid row shows it ("0-999",
// "-32768-32767", "0.00-400.00"): for information only. A value outside it is
// stored and written like any other; the grid and the memo say that it is
// outside.
#include <string_view>

// Whether a value text (display form: optional minus sign, digits, at most one
// point) lies outside the range text "low-high". A range or value that is not
// such a text tells nothing: false.
bool OutsideSettingRange(std::string_view range, std::string_view value);
