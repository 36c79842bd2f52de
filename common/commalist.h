#pragma once
// Comma lists as configuration values write them: commas separate items, outside
// double quotes a blank or control character also ends an item, an item in double
// quotes may hold commas and blanks (a doubled quote stands for one), and a
// trailing comma adds an empty item. Text is CP932, scanned by character: a
// double-byte character is always part of an item.
#include <string>
#include <string_view>
#include <vector>

// At most maxItems items are returned (the rest of the text is ignored).
std::vector<std::string> SplitCommaList(std::string_view text, size_t maxItems = 1000);
