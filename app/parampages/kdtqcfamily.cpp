#include "app/parampages/families.h"

const FamilySpec& KdTqCFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqC";
    f.guardedWalk = true;
    // The table's decimal places come first, for the title-only pass too.
    f.capacityBeforeFormat = true;
    // 341's line default is not read at all; 331 and 340 are ordinary rows.
    f.fixedDefaultReplacesLine = true;
    for (int mode : {1, 2}) {
      FamilyModeSpec m = VectorControlMode(mode);
      m.fixedDefaults = {{341, FixedValue::kCapacityCode}};
      m.rescale = CarriedRescale::kAfterScaling;
      f.modes[static_cast<size_t>(mode)] = m;
    }
    return f;
  }();
  return family;
}
