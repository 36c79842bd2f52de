#include "app/parampages/families.h"

const FamilySpec& EmsFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqB(EMS)";
    // The DCPTq page with its own capacity parameters, no control mode in 340,
    // and in block 1 the capacity cells read before the Easy filter.
    FamilyModeSpec m = DCPTqFamily().modes[0];
    m.specials = {
        {14, 14, 5, 1},                     // motor rated current
        {21, 26, kFromDefinitionFile, 15},  // acceleration and deceleration times
    };
    m.fixedDefaults = {{341, FixedValue::kCapacityCode}};
    m.cutDown.block2 = m.cutDown.block1;
    m.cutDown.block1 = {RowStep::kNormaliseDefault, RowStep::kFixedDefaults, RowStep::kCapacityDefaults,
                        RowStep::kEasyFilter};
    f.modes[0] = m;
    return f;
  }();
  return family;
}
