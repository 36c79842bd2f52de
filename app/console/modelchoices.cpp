/*
 * Answers questions about a drive model's Machine code from constant data, keeping no state
 * between calls. ModelChoiceOf searches the table and hands out a pointer into it, so the row
 * lives as long as the program and the caller must not free it. ControlModeRefused and
 * CapacityConversionCaseOf work from their arguments alone and never look at the table.
 */
#include "app/console/modelchoices.h"

#include <array>

namespace {

using B2 = Block2Rule;
using Op = OperationModeRule;
constexpr bool kFree = true, kFixed = false;

// One row per Machine code; codes 6 and 7 have none.
constexpr std::array<ModelChoiceRow, 19> kRows = {{
    {0, "CapA", "KdTqA", "01-A1", 0, 0, kFree, B2::kFree, Op::kFree, "Control"},
    {1, "CapB", "KdTqB", "01-A1", 0, 0, kFree, B2::kFree, Op::kFree, "Control"},
    {2, "CapC", "KdTqC", "01-A1", 2, 2, kFree, B2::kFree, Op::kFullFixed, "Control"},
    {3, "CapCH", "KdTqCH", "00-A1", 0, 0, kFree, B2::kFollowsBlock1, Op::kFullFixed, "Control_CH"},
    {4, "CapSV", "KdTqSV", "00-A1", 2, 2, kFree, B2::kFree, Op::kFullFixed, "Control"},
    {5, "CapB", "KdTqB(Tex)", "11-A1", 0, 0, kFixed, B2::kFixed, Op::kFree, "Control_EMS"},
    {8, "CapB", "KdTqG", "01-A1", 0, 1, kFree, B2::kFree, Op::kFullFixed, "Control_G"},
    {9, "CapB", "KdTq", "21-A2", 2, 2, kFixed, B2::kFixed, Op::kFullFixed, "Control_DC"},
    {10, "CapB", "KdTqB(EMS)", "01-A1", 0, 0, kFixed, B2::kFixed, Op::kFree, "Control_EMS"},
    {11, "CapB", "KdTqB(DCP)", "01-A1", 0, 0, kFixed, B2::kFixed, Op::kFullFixed, "Control_DP"},
    {12, "CapSV", "KdTqSDS", "01-A2", 2, 2, kFree, B2::kFree, Op::kFullFixed, "Control"},
    {13, "CapB", "KdTqR", "01-A1", 0, 1, kFree, B2::kFixed, Op::kFullFixed, "Control_R"},
    {14, "CapC", "KdTqCAT", "00-A1", 2, 2, kFree, B2::kFree, Op::kFullFixed, "Control_CAT"},
    {15, "CapMv", "KdMvA", "01-A1", 0, 0, kFree, B2::kFree, Op::kFree, "Control"},
    {16, "CapNPlx", "NPlx", "01-A1", 0, 0, kFree, B2::kFree, Op::kFree, "Control"},
    {17, "CapNPlxR", "NPlxR", "01-A1", 0, 0, kFixed, B2::kFixed, Op::kFullFixed, "Control_NPlxR"},
    {18, "CapKdPlx", "KdPlx", "01-001", 0, 0, kFree, B2::kFree, Op::kFullFixed, "Control"},
    {19, "CapNPlxCH", "NPlxCHD", "01-A1", 0, 0, kFree, B2::kFollowsBlock1, Op::kFullFixed, "Control_NPlxCHD"},
    {20, "CapNPlxCH", "NPlxCHU", "11-A1", 2, 2, kFree, B2::kFollowsBlock1, Op::kFullFixed, "Control_NPlxCHU"},
}};

}  // namespace

const ModelChoiceRow* ModelChoiceOf(int machine) {
  // The codes are compared, not used as an index, because the gap at 6 and 7 shifts the later
  // rows: code 8 sits at index 6.
  for (const ModelChoiceRow& r : kRows)
    if (r.Machine == machine) return &r;
  return nullptr;
}

// This list and the table must agree: no row presets a mode refused here. Code 20, for example,
// refuses 0 and 1, and its row presets 2 for both blocks.
bool ControlModeRefused(int machine, int mode) {
  switch (mode) {
    case 0:
      return machine == 2 || machine == 4 || machine == 12 || machine == 14 || machine == 20;
    case 1:
      return machine == 20;
    case 2:
      return machine == 8 || machine == 13 || machine == 19;
    default:
      return false;
  }
}

int CapacityConversionCaseOf(bool changeInProgress, int storedCapacity, int newCapacity) {
  // Decided before the capacities are looked at, so their values don't matter for a new set. With
  // a change running, stored 21 and new 22 give 1, and 22 and 21 give 2.
  if (!changeInProgress) return 5;
  const bool storedLarge = storedCapacity > 21, newLarge = newCapacity > 21;
  if (!storedLarge && !newLarge) return 0;
  if (!storedLarge) return 1;
  if (!newLarge) return 2;
  return 3;
}
