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

// Kind 0: section [Register] of PAreaNameFile (the project's SPBList.lst); the
// value of key RegisterKeyOf(i) without its five leading characters, "-" when
// missing, empty or "0". Any other kind: section [P_INFO] of CurrentFile, key i
// in decimal, taken unchanged ("-" when missing). Entries 0..99 go to column 2
// of rows 400..499 of both grids. A missing or unreadable file gives "-" everywhere.
void LoadPAreaNames(PageContext& ctx, int kind);
