/*
 * Decides from the header values of an old-series file whether it can be converted and with which
 * table, control mode, capacity index and definition block. The functions keep no state; the
 * control mode that ChooseConversion sets is in the range DefinitionBlockStart accepts.
 */
#include "convert/conversionsetup.h"

namespace {

bool In(int v, int from, int to) { return v >= from && v <= to; }

bool Kind0Model(int m) { return m == 34 || m == 35 || In(m, 37, 40) || m == 106 || In(m, 142, 150) || In(m, 197, 231); }
bool Kind6Model(int m) { return m < 0 || m == 1 || In(m, 9, 17); }
// Accepted are 1, 3..16, 54..56, 72, 73, 80, 90..98 and all negative numbers.
bool Kind4Model(int m) {
  return m <= 98 && m != 0 && m != 2 && !In(m, 17, 53) && !In(m, 57, 71) && !In(m, 74, 79) && !In(m, 81, 89);
}
bool Kind7Model(int m) { return m <= 0 || m == 9 || m == 10 || In(m, 27, 35); }
bool RefusedCapacity(int c) { return c == 0 || c == 16; }

}  // namespace

// The model is tested before the capacity, so kind 0 with model 36 and capacity 16 gives -6, not
// -7. Kinds 4 and 7 have no capacity test.
int CheckOldSeriesHeader(int kind, int capacityCode, int modelCode) {
  switch (kind) {
    case 0:
      if (!Kind0Model(modelCode)) return kConvertKind0Model;
      if (RefusedCapacity(capacityCode)) return kConvertKind0Capacity;
      return kConvertDone;
    case 6:
      if (!Kind6Model(modelCode)) return kConvertKind6Model;
      if (RefusedCapacity(capacityCode)) return kConvertKind6Capacity;
      return kConvertDone;
    case 4: return Kind4Model(modelCode) ? kConvertDone : kConvertKind4Model;
    case 7: return Kind7Model(modelCode) ? kConvertDone : kConvertKind7Model;
    default: return kConvertKindNotHandled;
  }
}

bool ChooseConversion(int kind, int operationMode, ConversionChoice& choice) {
  if (kind == 0 || kind == 6) {
    // Any mode below 2, negative ones included, selects the vector table. Kinds 4 and 7 ignore the
    // mode.
    choice = operationMode < 2 ? ConversionChoice{"Tq_LkConvertIM-Vec.csv", 1} : ConversionChoice{"Tq_LkConvertIM-VF.csv", 0};
    return true;
  }
  if (kind == 4 || kind == 7) {
    choice = {"Tq_LkConvertJQ-Vec.csv", 2};
    return true;
  }
  return false;
}

// Code 15 gives 16, but 16 gives 21. Code 0 gives 5, the same index as code 4.
int CapacityIndexOf(int capacityCode) { return In(capacityCode, 1, 15) ? capacityCode + 1 : capacityCode + 5; }

int DefinitionBlockStart(int controlMode) {
  static constexpr int kStarts[] = {2, 509, 1019};
  // A control mode outside 0..2 gives -1, which is no line number, so a caller must test for it.
  return controlMode >= 0 && controlMode <= 2 ? kStarts[controlMode] : -1;
}
