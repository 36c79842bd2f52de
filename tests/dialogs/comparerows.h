#pragma once
// The rows of a project compare's result as four texts each, and the fixture of
// the compare step tests: a test home, a current (work) and a compared project
// folder, and a main INI of the test's own labels.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "dialogs/comparecolumns.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

using CompareRow = std::vector<std::string>;

inline std::vector<CompareRow> CompareRows(const CompareColumns& columns) {
  std::vector<CompareRow> out;
  for (int r = 0; r < columns.RowCount(); ++r)
    out.push_back({columns.Text(0, r), columns.Text(1, r), columns.Text(2, r), columns.Text(3, r)});
  return out;
}

// 16-bit words as the bytes of a data file (little-endian).
inline std::string CompareWords(const std::vector<uint16_t>& w) {
  std::string b;
  for (uint16_t v : w) {
    b += static_cast<char>(v & 0xFF);
    b += static_cast<char>(v >> 8);
  }
  return b;
}

class CompareStepTest : public ::testing::Test {
 protected:
  explicit CompareStepTest(const std::string& mainIniText) : columns("cut") {
    home.WriteStandardRegistry(true);
    WriteFile(home.Path("Cmp.ini"), mainIniText);
    main = std::make_unique<IniFile>(home.Path("Cmp.ini"));
    p.columns = &columns;
    p.comparedFolder = home.Path("Saved/Old/");
    p.workFolder = home.WorkDir();
    p.iniDir = home.Path("Ini/");
    p.mainIni = main.get();
    path::MakeDirs(p.comparedFolder);
    path::MakeDirs(p.workFolder);
  }
  std::vector<CompareRow> Rows() const { return CompareRows(columns); }

  TestHome home;
  CompareColumns columns;
  std::unique_ptr<IniFile> main;
  CompareCheckParametor p;
};

}  // namespace kdtq::test
