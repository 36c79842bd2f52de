#include "app/parampages/families.h"

namespace {

FamilyModeSpec KdTqRMode(int mode) {
  FamilyModeSpec m;
  m.served = true;
  m.badBlockMessage = mode == 0 ? 49 : 50;
  m.specials = {
      {10, 10, kFromDefinitionFile, 7},     // DC bus voltage reference
      {11, 11, kFromDefinitionFile, 17},    // input current limit
      {132, 132, kFromDefinitionFile, 25},  // overcurrent level
      {133, 133, kFromDefinitionFile, 26},  // overload level
      {303, 303, kFromDefinitionFile, 15},  // carrier frequency
  };
  // 300 shows the block's control mode and 301 the capacity code as plain numbers.
  m.fixedDefaults = {{300, FixedValue::kBlockControlMode}, {301, FixedValue::kCapacityCode}};
  m.cutDown.block1 = {RowStep::kNormaliseDefault, RowStep::kFixedDefaults, RowStep::kEasyFilter,
                      RowStep::kCapacityDefaults};
  m.cutDown.normaliseCells = true;
  // A carried set re-paged without the project shows block 2's P area without a point.
  if (mode == 1) m.plainCarriedPAreaBlock = 2;
  return m;
}

}  // namespace

const FamilySpec& KdTqRFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqR";
    f.modes[0] = KdTqRMode(0);
    f.modes[1] = KdTqRMode(1);
    return f;
  }();
  return family;
}
