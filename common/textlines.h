#pragma once
// Small text files read whole as a list of lines (CR LF or LF ends, and on
// request a lone CR too), and the name=value lookup of such a list.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// How a line ends: LF or CR LF; or, for files that may come from any editor,
// also a lone CR.
enum class LineEnds { kLfOrCrLf, kAnyOfCrLf };

// false when the file is missing, unreadable or larger than maxBytes (lines
// is then empty). A final line end adds no empty line.
bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes,
                   LineEnds ends = LineEnds::kLfOrCrLf);
// The lines of text already in memory, split as ReadTextLines splits a file.
std::vector<std::string> SplitTextLines(std::string_view data, LineEnds ends);
// The value of the first line "name=value" whose name equals name without
// regard to ASCII case; false when there is none or name is empty.
bool ValueOfName(const std::vector<std::string>& lines, const std::string& name, std::string& value);
