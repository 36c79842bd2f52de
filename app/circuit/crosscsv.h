#pragma once
// The cross reference window's lists as comma-separated files: one line per
// grid row, fields separated by commas, a field holding a comma, a double
// quote, a line break or blanks at its ends written in double quotes (a quote
// inside doubled). Text is CP932 and scanned by character, so a trail byte
// that looks like a comma or a quote never splits a field.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace crosscsv {

// Bounds of a table read from a file: rows and fields beyond them are left
// out, a field is cut (at a character boundary) to kMaxFieldBytes.
inline constexpr size_t kMaxRows = 40000;
inline constexpr size_t kMaxColumns = 64;
inline constexpr size_t kMaxFieldBytes = 255;

using Table = std::vector<std::vector<std::string>>;

// Reads a whole file's text. A line break (CR LF, LF or a lone CR) outside
// quotes ends a row; a quoted field may hold one. A malformed line is kept as
// far as it parses: a quote left open runs to the end of the text, characters
// after a closing quote join the field.
Table ReadTable(std::string_view text, size_t maxRows = kMaxRows, size_t maxColumns = kMaxColumns);

// One row as a line (without its line break).
std::string JoinRow(const std::vector<std::string>& cells);
// Every row as a line ending CR LF.
std::string WriteTable(const Table& rows);

}  // namespace crosscsv
