#pragma once
// Pattern registers of a program's parameter file: up to ten pi patterns
// (signed 16-bit elements) and ten pr patterns (32-bit real elements). A pattern
// holds the number of points its head entry gives, two elements a point (P at
// element 2v, Q at 2v + 1). Used by the printed parameter lists and the project
// compare; no exception leaves these functions.
#include "common/paramfile.h"

inline constexpr int kPrmKindPi = 72;
inline constexpr int kPrmKindPr = 82;
// Size of the name buffer ParamRegisterText fills ("pi0002" and its terminator).
inline constexpr int kPrmRegisterNameSize = 7;

// Element access. mode 2 reads the element into text (kPrmTextSize bytes): pi
// as "%6d", pr as the six-column real text. mode 1 writes text into the element:
// pi takes a decimal number or hexadecimal digits before an 'H' ("7FFFH"), pr a
// real number. 0 on success, else:
//   -1 / -2  read of pi / pr beyond the pattern's points (or a pattern outside 0..9)
//   -3       read of another kind
//   -4 / -6  write of pi / pr beyond the points (or a pattern outside 0..9)
//   -5       pi text that is no number or lies outside -32768..32767
//   -7       write of another kind (or a mode other than 1 and 2)
int ParamRegisterAccess(PrmProc* prm, int kind, int pattern, int element, char* text, int mode);

// Name and value text of one element. flags bit 1 (2) reads: nameOut gets
// "pi%04X" / "pr%04X" / "??%04X" of the pattern and valueText the value (pi in
// base 16 as the word text), trimmed; both are "ERROR" when the read fails.
// flags bit 0 (1), when bit 1 is clear, writes valueText into the element and
// empties valueText when that fails. nameOut holds kPrmRegisterNameSize bytes,
// valueText kPrmTextSize. Result: ParamRegisterAccess's.
int ParamRegisterText(PrmProc* prm, int kind, int pattern, int element, char* nameOut, char* valueText, int base,
                      int flags);
