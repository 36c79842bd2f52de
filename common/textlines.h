#pragma once
// Small text files read whole as a list of lines (CR LF or LF ends), and the
// name=value lookup of such a list.
#include <cstddef>
#include <string>
#include <vector>

// false when the file is missing, unreadable or larger than maxBytes (lines
// is then empty).
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes);
// The value of the first line "name=value" whose name equals name without
// regard to ASCII case; false when there is none or name is empty.
bool ValueOfName(const std::vector<std::string>& lines, const std::string& name, std::string& value);
