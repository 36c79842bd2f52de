#pragma once
// A data home for comparison tests: definition files, a capacity table, a
// model information file with a few ROM-version lists, and parameter set
// files written as the console writes them. The page context is a
// PageWorkspace (memory grids, recording reporter, messages "msg<n>").
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>

#include "app/console/infoini.h"
#include "tests/support/consolefixture.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

// What a test set file holds; keys left out are not written.
struct CdsSpec {
  int machine = 1, cmode1 = 0, cmode2 = 0, cap1 = 0, rom = 0;
  std::map<int, int> block1 = {}, block2 = {};  // parameter -> stored value
  std::map<int, int> dot = {};  // P-area record -> decimal places
};

class CompareFixture : public ::testing::Test, protected PageWorkspace {
 protected:
  CompareFixture();
  // pfiles/<name>.cpf and mfiles/<name>.
  void WriteCpf(const std::string& name, const CpfFixture& f) { WriteFile(home.Path("pfiles/" + name + ".cpf"), CpfText(f)); }
  void WriteTable(const std::string& name, const std::string& text) { WriteFile(home.Path("mfiles/" + name), text); }
  // A set file in the home's sets/ folder; its path.
  std::string WriteSet(const std::string& name, const CdsSpec& spec);

  TestHome home{false};
  std::unique_ptr<InfoIni> info;
};

// The capacity table CapB.csv of the fixture: codes 0 to 2 all zero; code 3
// has 3 in column 3, 2 in column 4, 4 in column 5 and 1 in column 6.
std::string FixtureCapacityTable();

}  // namespace kdtq::test
