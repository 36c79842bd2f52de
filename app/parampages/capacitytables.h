#pragma once
// Capacity tables: small CSV files in the mfiles folder of the program's data
// home, one line per capacity code after two heading lines (line k + 2 holds
// the cells of capacity code k). They give the capacity-dependent decimal
// places and defaults of a model's parameters. Lines end at CR, LF or CR LF;
// a line is split by the comma-list rule (common/commalist.h). Every lookup
// reads the file anew; nothing is kept between calls.
#include <optional>
#include <string>

#include "app/parampages/pagecontext.h"

// Console messages of the lookups.
inline constexpr int kMessageCapacityColumnRefused = 53;
inline constexpr int kMessageCapacityTableMissing = 54;
// Tables larger than this are taken as missing.
inline constexpr size_t kMaxCapacityTableBytes = 1 << 20;

// The path of a table name below ProgramDir + "mfiles/" ('\' read as '/', a
// name spelled with other letter case found too). Empty for a name that would
// leave the folder (absolute, a drive letter, a ".." component) or is empty.
std::string CapacityTablePath(const std::string& programDir, const std::string& name);

// The cell of capacity code `capacity` in column 1, 3, 4, 5, 6, 7, 8, 12, 15, 16
// or 17, as written. "-1" when the table is missing (a box with its path and
// message 54), for any other column (message 53 in a box and as a memo line),
// and, silently, when the line or the field is not there.
std::string ReadCapacityTableCell(const PageContext& ctx, const std::string& name, int capacity, int column);

// The same for the tables of the KdTqCH family (columns 1 to 13): the cell's
// decimal integer written plainly ("007" gives "7"). nullopt when the cell is
// no decimal integer.
std::optional<std::string> ReadCHCapacityTableCell(const PageContext& ctx, const std::string& name, int capacity,
                                                   int column);

// The cell at line `line` (counted from 0, headings included) and any column.
// "-1" after a box naming the path and what is missing: the file, the line or
// the field.
std::string ReadTableCell(const PageContext& ctx, const std::string& name, int line, int column);
