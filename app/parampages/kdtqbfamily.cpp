/*
 * Builds the KdTqB description once, on the first call, and hands out the same object afterwards.
 * Mode 0 starts from KdTqBMode0, modes 1 and 2 from VectorControlMode, and the family's own
 * settings are laid over them.
 */
#include "app/parampages/families.h"

FamilyModeSpec KdTqBMode0() {
  FamilyModeSpec m;
  m.served = true;
  m.badBlockMessage = 49;
  m.specials = {
      {12, 12, 6, 8},                     // motor rated capacity
      {14, 14, 5, 1},                     // motor rated current
      {19, 19, kFromDefinitionFile, 12},  //
      {21, 26, kFromDefinitionFile, 15},  //
      {27, 27, 4, 16},                    //
  };
  m.missingValue = MissingCapacityValue::kReportAndGoOn;
  return m;
}

const FamilySpec& KdTqBFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqB";
    f.modes = {KdTqBMode0(), VectorControlMode(1), VectorControlMode(2)};
    // Must come after the assignment to f.modes, which replaces the whole entries and would
    // discard these lists.
    for (FamilyModeSpec& m : f.modes)
      m.fixedDefaults = {{331, FixedValue::kApplyArgument}, {341, FixedValue::kCapacityCode}};
    f.modes[0].rescale = CarriedRescale::kBeforeStoring;
    f.modes[1].rescale = CarriedRescale::kBeforeStoring;
    // Control mode 2 rescales only the rows it shows, after their scaling.
    f.modes[2].rescale = CarriedRescale::kAfterScaling;
    return f;
  }();
  return family;
}
