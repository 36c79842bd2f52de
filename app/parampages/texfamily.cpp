#include "app/parampages/families.h"

const FamilySpec& TexFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqB(Tex)";
    FamilyModeSpec m = KdTqBMode0();
    // In block 1 only, 269's line default is a whole number placed by column 5.
    m.specials.push_back({269, 269, 5, kWholeLineDefault, kNoDivisor, false, /*onlyBlock=*/1});
    m.fixedDefaults = {{331, FixedValue::kApplyArgument}, {341, FixedValue::kCapacityCode}};
    m.rescale = CarriedRescale::kAfterScaling;
    f.modes[0] = m;
    return f;
  }();
  return family;
}
