#pragma once
// The parameter-area sizes of one program, as its parameter file's head gives
// them, from which the code table takes its register-area limits.
#include <cstdint>

struct PrmAreaTable {
  int32_t B0 = 0;
  int32_t LS = 0;
  int32_t US = 0;
  int32_t DS = 0;
  int32_t TS = 0;
  int32_t TR = 0;
  int32_t NP = 0;
  int32_t mi = 0;
  int32_t mr = 0;
  int32_t ki = 0;
  int32_t kr = 0;
  int32_t PI = 0;
  int32_t PR = 0;
  int32_t piGroups[10] = {};  // PI group counts 1 .. 10
  int32_t prGroups[10] = {};  // PR group counts 1 .. 10
  int32_t reserved = 0;
};
static_assert(sizeof(PrmAreaTable) == 136, "parameter area table is 34 words");

// Reads the area table of the program at progPath; false when it cannot.
using PrmAreaTableReader = bool (*)(const char* progPath, PrmAreaTable* out);

// Words left in a program's parameter area of `total` words after the areas that
// the table declares: every timer, counter and block area takes its share (each
// quotient by 16 truncated on its own), constants and parameter groups their
// words. Counts that no parameter file can hold give a result clamped to the
// int range instead of wrapping.
int CalcRemainingArea(int total, const PrmAreaTable& t);
