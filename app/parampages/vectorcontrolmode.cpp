#include "app/parampages/families.h"

FamilyModeSpec VectorControlMode(int mode) {
  FamilyModeSpec m;
  m.served = true;
  m.badBlockMessage = mode == 1 ? 50 : 51;
  // Only decimal places come from the table; the line's default is shown with them.
  if (mode == 1) {
    m.specials = {
        {12, 12, 6, kNoCapacityDefault},  // motor rated capacity
        {14, 14, 5, kNoCapacityDefault},  // motor rated current
        {27, 28, 4, kNoCapacityDefault},  //
        {29, 30, 3, kNoCapacityDefault},  //
    };
  } else {
    m.specials = {
        {12, 12, 6, kNoCapacityDefault},
        {14, 14, 5, kNoCapacityDefault},
        {27, 27, 4, kNoCapacityDefault},
        {28, 29, 3, kNoCapacityDefault},
    };
  }
  m.missingValue = MissingCapacityValue::kReportAndEndBlock;
  m.speedDecimalsPass = true;
  return m;
}
