#pragma once
// The parameter definition file (pfiles/<model><ROM version>.cpf): one line per
// parameter of each control mode, the line of parameter n of mode m at
// LineBase(m) + n. Lines 0 to 14 of a mode's block are also its area lines
// (fields 10 and 11: first and last parameter of area i); field 12 of the
// block's first line names the capacity table. Lines are split by the
// comma-list rule.
#include <optional>
#include <string>
#include <vector>

inline constexpr int kAreaCount = 15;
// Fields a reader needs: the first line of a block, the other area lines, any other line.
inline constexpr size_t kFirstLineFields = 13;
inline constexpr size_t kAreaLineFields = 12;
inline constexpr size_t kParameterLineFields = 8;
// The last parameter that has a grid row.
inline constexpr int kLastRowParameter = 498;
// Definition files larger than this are taken as missing.
inline constexpr size_t kMaxDefinitionFileBytes = 4 << 20;

// 2, 509, 1019 for control modes 0, 1, 2; -1 for any other mode.
int LineBase(int mode);

// The fields of line `index`, when it exists (an empty list when it does not).
std::vector<std::string> DefinitionFields(const std::vector<std::string>& lines, int index);

// Field 7's flags.
inline int UnsignedFlagOf(int flags) { return flags & 1; }
inline int DriveFlagOf(int flags) { return flags & 16; }
