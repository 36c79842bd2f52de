#include "app/parampages/families.h"

namespace {

// Capacity-table columns of the family's control-mode-0 pages.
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
  m.fixedDefaults = true;
  m.rescaleCarried = true;
  return m;
}

}  // namespace

const FamilySpec& KdTqBFamily() {
  static const FamilySpec family = [] {
    FamilySpec f;
    f.name = "KdTqB";
    f.missingValue = MissingCapacityValue::kReportAndGoOn;
    f.modes[0] = KdTqBMode0();
    return f;
  }();
  return family;
}
