#include "app/parampages/families.h"

const FamilySpec& DCFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqB(DCM)";
    // Block 2 leaves the rows Easy mode hides alone: no title, no stored default.
    f.block2EasyFilterFirst = true;
    FamilyModeSpec& m = f.modes[2];
    m.served = true;
    m.badBlockMessage = 51;
    m.specials = {
        {12, 12, 6, 8},                                  // armature rated capacity
        {14, 14, 5, 1},                                  // armature rated current
        {21, 26, kFromDefinitionFile, 15},               // acceleration and deceleration times
        {27, 27, 4, 16},                                 //
        {29, 29, 3, 17, kNoDivisor, /*defaultCellChecked=*/false},  // a default of -1 is a value here
    };
    m.missingValue = MissingCapacityValue::kReportAndGoOn;
    // 331 keeps its line's default.
    m.fixedDefaults = {{341, FixedValue::kCapacityCode}};
    m.rescale = CarriedRescale::kAfterScaling;
    m.speedDecimalsPass = true;
    return f;
  }();
  return family;
}
