#include "app/parampages/families.h"

const FamilySpec& SVTqFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "SVTq";
    f.guardedWalk = true;
    for (int mode : {1, 2}) {
      FamilyModeSpec m = VectorControlMode(mode);
      // 340 shows the block's control mode, 341 the capacity code; there is no application mode.
      m.fixedDefaults = {{340, FixedValue::kBlockControlMode}, {341, FixedValue::kCapacityCode}};
      m.rescale = CarriedRescale::kAfterScaling;
      f.modes[static_cast<size_t>(mode)] = m;
    }
    return f;
  }();
  return family;
}
