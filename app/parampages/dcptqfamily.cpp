#include "app/parampages/families.h"

const FamilySpec& DCPTqFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "DCPTq";
    FamilyModeSpec& m = f.modes[0];
    m.served = true;
    m.badBlockMessage = 49;
    m.specials = {
        {17, 17, 5, 1},                     // rated output current
        {24, 24, kFromDefinitionFile, 15},  // current ramp time
        {323, 326, 5, 35},                  // current limits 1 to 4
    };
    // 340 shows the block's control mode and 341 the capacity code as plain numbers.
    m.fixedDefaults = {{340, FixedValue::kBlockControlMode}, {341, FixedValue::kCapacityCode}};
    m.cutDown.block1 = {RowStep::kNormaliseDefault, RowStep::kFixedDefaults, RowStep::kEasyFilter,
                        RowStep::kCapacityDefaults};
    m.cutDown.normaliseCells = true;
    return f;
  }();
  return family;
}
