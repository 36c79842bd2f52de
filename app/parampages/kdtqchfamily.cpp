#include "app/parampages/families.h"

namespace {

// The family's pages are one algorithm in all three control modes: the line
// base and the default of 340 follow the mode, and modes 1 and 2 add 255.
FamilyModeSpec KdTqCHMode(int mode) {
  FamilyModeSpec m;
  m.served = true;
  m.badBlockMessage = 69;
  // 8 and 17 take the same cell, each with its own line's places.
  m.specials = {
      {8, 8, kFromDefinitionFile, 11},      //
      {9, 9, 3, 10},                        //
      {14, 14, 5, 1},                       // rated current
      {17, 17, kFromDefinitionFile, 11},    //
      {19, 19, kFromDefinitionFile, 8},     //
      {21, 21, kFromDefinitionFile, 9},     //
      {203, 203, kFromDefinitionFile, 13},  //
  };
  // 255: column 12 x 10 / column 7, with the places of column 5.
  if (mode != 0) m.specials.push_back({255, 255, 5, 12, 7});
  m.missingValue = MissingCapacityValue::kReportAndGoOn;
  m.fixedDefaults = {{331, FixedValue::kApplyArgument},
                     {340, FixedValue::kServedControlMode},
                     {341, FixedValue::kCapacityCode}};
  m.rescale = CarriedRescale::kAfterScaling;
  return m;
}

}  // namespace

const FamilySpec& KdTqCHFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqCH";
    f.wholeNumberCells = true;
    f.modes = {KdTqCHMode(0), KdTqCHMode(1), KdTqCHMode(2)};
    return f;
  }();
  return family;
}
