#pragma once
// The engine's tests: the library with the simulated controller that knows
// points and write lists, and a project of programs in the work folder.
#include <string>
#include <vector>

#include "ctrllink/debugcmd.h"
#include "ctrllink/noltcodeproc.h"
#include "ctrllink/regareas.h"
#include "tests/ctrllink/fixture.h"
#include "tests/support/simengine.h"

namespace kdtq::test {

// Rows 0..138 laid out like the installed table, the unnamed row 26 usable in
// names; the rows without a fixed meaning are fillers.
const std::vector<ctrllink::AreaRow>& EngineAreaRows();

class EngineTest : public LinkTest {
 protected:
  void SetUp() override;
  void TearDown() override;
  ctrllink::NoltCodeProc& Engine();
  // A program in the work folder: store file with its number and circuits of
  // the given sizes (bytes 1, 2, 3, ... of each circuit count up).
  void MakeProgram(const std::string& name, int number, const std::vector<int>& circuitSizes = {});
  // A program list file of the work folder.
  void WriteList(const std::string& file, const std::vector<std::string>& names);

  SimEngine eng;
};

BinAddress Bin(uint8_t area, uint8_t type, uint16_t word, uint8_t program, uint8_t bit);
BinAddress Bin(const IECBinAddress& a);

}  // namespace kdtq::test
