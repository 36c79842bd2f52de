/*
 * Holds the parameter areas and the model rows as constant data, with two lookups that always
 * return a valid reference. A number or code out of range gets a fallback entry instead of an
 * error, so callers need no null test. A row names its area layout by a number counted from 1, the
 * numbering AreaPairNumber takes.
 */
#include "app/console/modeltables.h"

namespace {

// Takes the 15 real areas and adds the sentinel itself, so it is the same in each pair. Areas need
// not touch: pairs 1 to 3 run without gaps, but in pair 4 area A ends at 15 and b starts at 20.
constexpr AreaPair Pair(std::array<int32_t, 15> first, std::array<int32_t, 15> last) {
  AreaPair p{};
  for (int i = 0; i < 15; ++i) {
    p.First[i] = first[i];
    p.Last[i] = last[i];
  }
  // Starts right after 498, the last parameter of area P in all the pairs.
  p.First[15] = 499;
  p.Last[15] = 500;
  return p;
}

// The position of a row must equal its Machine code, because ModelRowOf indexes the table
// directly. A row inserted or moved without renumbering would give other models the wrong data.
// Codes 6 and 7 therefore have rows here too.
constexpr ModelTableRow kRows[kModelCount] = {
    {0, "KdTqA", 1, "CapA", "Control", 6, false, "ROM_VerA"},
    {1, "KdTqB", 1, "CapB", "Control", 6, false, "ROM_VerB"},
    {2, "KdTqC", 2, "CapC", "Control", 6, false, "ROM_VerC"},
    {3, "KdTqCH", 1, "CapCH", "Control_CH", 10, false, "ROM_VerCH"},
    {4, "KdTqSV", 3, "CapSV", "Control", 6, false, "ROM_VerSV"},
    {5, "KdTqB(Tex)", 1, "CapB", "Control", 6, false, "ROM_VerB(F)"},
    {6, "KdTqD", 1, "CapB", "Control", 6, false, "ROM_VerD"},
    {7, "Orvel", 1, "CapB", "Control", 6, false, "ROM_VerZv"},
    {8, "KdTqG", 4, "CapB", "Control_G", 6, false, "ROM_VerG"},
    {9, "KdTqB(DCM)", 5, "CapB", "Control_DC", 10, true, "ROM_VerDC"},
    {10, "KdTqB(EMS)", 1, "CapB", "Control_EMS", 10, true, "ROM_VerEMS"},
    {11, "DCPTq", 1, "CapB", "Control_DP", 10, true, "ROM_VerDCP"},
    {12, "KdTqSDS", 3, "CapSV", "Control", 6, false, "ROM_VerSD"},
    {13, "KdTqR", 6, "CapB", "Control_R", 0, false, "ROM_VerR"},
    {14, "KvTq", 2, "CapB", "Control_CAT", 0, false, "ROM_VerCAT"},
    {15, "KdMvA", 1, "CapMv", "Control", 6, false, "ROM_VerMvA"},
    {16, "NPlx", 1, "CapNPlx", "Control", 6, false, "ROM_VerNPlx"},
    {17, "NPlxR", 6, "CapNPlx", "Control_R", 0, false, "ROM_VerNPlxR"},
    {18, "KdPlx", 1, "CapKdPlx", "Control", 6, false, "ROM_VerKdPlx"},
    {19, "NPlxCHD", 1, "CapNPlxCH", "Control_NPlxCHD", 8, false, "ROM_VerNPlxCHD"},
    {20, "NPlxCHU", 1, "CapNPlxCH", "Control_NPlxCHU", 8, false, "ROM_VerNPlxCHU"},
};
// Same settings as the row of code 1, but Machine is -1 and the names are empty, which lets a
// caller tell it from a real model.
constexpr ModelTableRow kOtherRow = {-1, "", 1, "CapB", "Control", 6, false, ""};

}  // namespace

// Areas in the order Fund, A, b, c, d, E, F, G, H, i, J, L, n, o, P.
const std::array<AreaPair, kAreaPairCount> kAreaPairs = {
    Pair({0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399},
         {9, 49, 79, 109, 149, 169, 209, 229, 249, 289, 309, 339, 344, 398, 498}),
    Pair({0, 10, 50, 80, 110, 170, 190, 230, 250, 270, 300, 310, 340, 345, 399},
         {9, 49, 79, 109, 169, 189, 229, 249, 269, 299, 309, 339, 344, 398, 498}),
    Pair({0, 10, 50, 100, 110, 170, 190, 230, 250, 270, 300, 320, 340, 345, 399},
         {9, 49, 99, 109, 169, 189, 229, 249, 269, 299, 319, 339, 344, 398, 498}),
    Pair({0, 10, 20, 40, 60, 110, 130, 160, 190, 220, 240, 270, 300, 350, 399},
         {9, 15, 31, 51, 101, 124, 152, 180, 205, 230, 248, 283, 306, 357, 498}),
    Pair({0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399},
         {9, 27, 74, 97, 142, 167, 202, 227, 242, 288, 305, 331, 341, 398, 498}),
    Pair({0, 10, 20, 40, 60, 110, 130, 160, 190, 220, 240, 270, 300, 350, 399},
         {9, 15, 31, 53, 101, 124, 152, 180, 205, 230, 248, 283, 307, 357, 498}),
    Pair({0, 10, 50, 80, 110, 152, 170, 210, 230, 250, 290, 310, 340, 345, 399},
         {7, 28, 71, 97, 139, 167, 196, 228, 241, 269, 305, 331, 341, 356, 498}),
    Pair({0, 10, 50, 80, 110, 150, 170, 210, 230, 250, 290, 310, 340, 345, 399},
         {9, 43, 71, 97, 142, 162, 202, 227, 241, 282, 305, 331, 341, 391, 498}),
};

// Pair 3 is at index 2; 0 and 9 both fall back to index 0.
const AreaPair& AreaPairNumber(int n) { return kAreaPairs[(n >= 1 && n <= kAreaPairCount) ? n - 1 : 0]; }

// Both bounds are tested before the access, so -1 and 21 get kOtherRow.
const ModelTableRow& ModelRowOf(int machine) {
  return machine >= 0 && machine < kModelCount ? kRows[machine] : kOtherRow;
}
