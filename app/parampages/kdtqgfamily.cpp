#include "app/parampages/families.h"

namespace {

// 300 shows the page's control mode and 301 the capacity code, both written in
// their lines' format: the fixed texts come before the default is normalised.
FamilyModeSpec KdTqGMode(int mode) {
  FamilyModeSpec m;
  m.served = true;
  m.badBlockMessage = mode == 0 ? 49 : 50;
  if (mode == 0) {
    m.specials = {
        {160, 160, 5, 1},                     // motor rated current (V/f)
        {303, 303, kFromDefinitionFile, 15},  // carrier frequency
    };
  } else {
    m.specials = {
        {10, 10, kFromDefinitionFile, 7},     // motor no-load current
        {11, 11, kFromDefinitionFile, 17},    // motor primary resistance
        {303, 303, kFromDefinitionFile, 15},  // carrier frequency
    };
  }
  m.fixedDefaults = {{300, FixedValue::kServedControlMode}, {301, FixedValue::kCapacityCode}};
  m.cutDown.block1 = {RowStep::kFixedDefaults, RowStep::kEasyFilter, RowStep::kCapacityDefaults,
                      RowStep::kNormaliseDefault};
  return m;
}

}  // namespace

const FamilySpec& KdTqGFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqG";
    f.modes[0] = KdTqGMode(0);
    f.modes[1] = KdTqGMode(1);
    return f;
  }();
  return family;
}
