#pragma once
// The register areas of the library's code table (CSTBL) as the engine and the
// debugger commands see them: name, highest address, whether names may use the
// area, and its value type (0 B, 1 I, 2 W, 3 R, 4 U, 5 V).
#include <cstddef>
#include <string>
#include <vector>

namespace ctrllink {

struct AreaRow {
  std::string name;
  int max = -1;
  bool useb = false;
  int type = 6;
};

// Area rows with a fixed meaning.
enum : int {
  kBitAreaRows = 26,        // rows 0..25 are bit areas
  kNoArea = 26,             // the unnamed row between bit and word areas
  kFirstWordArea = 27,
  kAreaTimerStart = 13,     // TS contacts
  kAreaRetentiveStart = 15, // TR contacts
  kAreaCounterInput = 18,   // NP contacts
  kAreaInstanceBits = 22,
  kAreaCircuitNumber = 23,
  kAreaInstanceWords = 62,
  kAreaInstanceReals = 63,
  kAreaTimerSet = 66,
  kAreaRetentiveSet = 67,
  kAreaCounterSet = 68,
  kAreaKi = 70,
  kAreaKr = 71,
  kAreaPiFirst = 72,
  kAreaPiLast = 81,
  kAreaPrFirst = 82,
  kAreaPrLast = 91,
};

int AreaCount();
// false when row is outside the table.
bool AreaAt(int row, AreaRow* out);
// First row whose name equals the first two characters of name; writable: only
// rows whose useb is set. -1 when none.
int FindArea(const char* name, bool writable);
// "B", "I", "W", "R", "U", "V"; "N" for any other type.
const char* AreaTypeLetter(int type);
// The type letter of name's area (writable rows only) and, when row is given,
// the row; "N" and row unchanged when the name has no area.
const char* RegTypeLetter(const char* name, int* row);
// "%2s%04X" of the area's name and the address; false (out empty) for a row
// outside the table.
bool FormatRegName(int area, unsigned address, char* out, size_t size);

// Tests install rows of their own (null returns to the library's code table).
void SetAreaRowsForTest(const std::vector<AreaRow>* rows);

}  // namespace ctrllink
