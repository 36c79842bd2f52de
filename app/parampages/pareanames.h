#pragma once
// The names of the P-area parameters (399 to 498, rows 400 to 499 of both
// grids), shown in column 2 (SetBand): from the register list of the applied
// control block editor project or from the open parameter set file.
#include <cstdint>
#include <string>

#include "app/parampages/pagecontext.h"

inline constexpr int kPAreaNameCount = 100;
inline constexpr int kPAreaFirstRow = 400;
// Name files larger than this read as missing.
inline constexpr int64_t kMaxPAreaNameFileBytes = 4 << 20;

// The key of P-area entry i in the project's register list ("p00000".."p00063").
std::string RegisterKeyOf(int i);

// The console message of a name taken without its line breaks (%1 row, %2
// column, %3 the name as taken).
inline constexpr int kMessageNameLineBreak = 80;

// Kind 0: section [Register] of PAreaNameFile (the project's SPBList.lst); the
// value of key RegisterKeyOf(i) without its five leading characters, "-" when
// missing, empty or "0". Any other kind: section [P_INFO] of CurrentFile, key i
// in decimal, taken unchanged ("-" when missing). Entries 0..99 go to column 2
// of rows 400..499 of both grids. A missing or unreadable file gives "-" everywhere.
// A name holding a line break, which a set file cannot keep, is taken without
// it; each such cell is named (with the name as the grid shows it) in the
// message list and in one box, unless a grid showed that name already (the
// other block's build named it).
void LoadPAreaNames(PageContext& ctx, int kind);
