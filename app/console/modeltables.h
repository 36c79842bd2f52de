#pragma once
// The constant tables of the drive models: the parameter areas of each layout
// and the model table by Machine code (the position of the model in
// [Machine] of the model information file).
#include <array>
#include <cstdint>

#include "app/parampages/definitionfile.h"  // kAreaCount

// The kAreaCount (15) parameter areas in the order of the console's area selector.
inline constexpr const char* kAreaNames[kAreaCount] = {"Fund", "A", "b", "c", "d", "E", "F", "G",
                                                       "H",    "i", "J", "L", "n", "o", "P"};
// Index of an area in the tables below.
enum AreaIndex { kAreaFund = 0, kAreaA, kAreab, kAreac, kAread, kAreaE, kAreaF, kAreaG, kAreaH,
                 kAreai, kAreaJ, kAreaL, kArean, kAreao, kAreaP };

// First and last parameter of each area (both inclusive); entry 15 is the
// sentinel 499..500.
struct AreaPair {
  std::array<int32_t, 16> First;
  std::array<int32_t, 16> Last;
};
inline constexpr int kAreaPairCount = 8;
// Pairs 1 to 8 at indexes 0 to 7.
extern const std::array<AreaPair, kAreaPairCount> kAreaPairs;
// Pair n (1..8); any other number gives pair 1.
const AreaPair& AreaPairNumber(int n);

// One row of the model table.
struct ModelTableRow {
  int Machine;              // -1: the row for codes outside 0..20
  const char* Model;        // key of [Machine] at that position
  int AreaPair;             // 1..6 (the comparison alone takes 7 and 8)
  const char* Capacity;     // section listing the capacity names
  const char* Control;      // section listing the control-mode names
  int ModeTextBytes;        // bytes of a control-mode name the header shows; 0: all
  bool Block2AsBlock1;      // block 2's header repeats block 1's mode
  const char* RomSection;   // the model's ROM-version section
};
inline constexpr int kModelCount = 21;
// The row of a Machine code; codes outside 0..20 take the row with pair 1,
// CapB, Control and 6 bytes (its model and ROM section are empty).
const ModelTableRow& ModelRowOf(int machine);
