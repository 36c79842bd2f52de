#pragma once
// What choosing a drive model in the model selection dialog sets up: the
// model's capacity list, proposed ROM version, control modes of both blocks
// with their locks, operation mode and control-mode captions; the control
// modes a model cannot run; and the capacity conversion case of a change.
#include <string>

// How the operation mode reacts to a model.
enum class OperationModeRule {
  kFree,       // the choice stays as it is and can be changed
  kFullFixed,  // full mode, locked
};
// How block 2's control-mode choice behaves.
enum class Block2Rule {
  kFree,
  kFixed,
  kFollowsBlock1,  // locked; it takes block 1's mode whenever that changes
};

struct ModelChoiceRow {
  int Machine;               // position in [Machine]
  const char* Capacity;      // section whose key names are the capacity list
  const char* NewROMKey;     // key of [NewROM] with the proposed ROM version
  const char* DefaultROM;    // proposed when that key is missing
  int Block1Mode;
  int Block2Mode;
  bool Block1Free;
  Block2Rule Block2;
  OperationModeRule Operation;
  const char* Control;       // section whose key names caption the control modes
};

// The row of Machine code 0..20; null for 6 and 7 (not offered) and any code
// outside the table.
const ModelChoiceRow* ModelChoiceOf(int machine);

// Whether control mode `mode` (0 IM V/f, 1 IM V, 2 JQ V) is one the model of
// Machine code `machine` cannot run. No choice (-1) is never refused.
bool ControlModeRefused(int machine, int mode);

// The capacity conversion of a change of the open set: 0 both codes 21 or
// below, 1 only the new one above 21, 2 only the stored one, 3 both; 5 when no
// change runs (a new set).
int CapacityConversionCaseOf(bool changeInProgress, int storedCapacity, int newCapacity);
