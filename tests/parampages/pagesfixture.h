#pragma once
// A plain PageContext for the lookups: two memory grids, a reporter that
// records, numbered console messages "msg<n>", and a private data home with
// its mfiles/ folder and a model information file.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"
#include "platform/inifile.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

class PagesTest : public ::testing::Test, protected PageWorkspace {
 protected:
  PagesTest();
  // Writes mfiles/<name> in the data home (bytes as given).
  void WriteTable(const std::string& name, const std::string& bytes);
  // Writes [info] of the model information file and opens it.
  void SetInfo(int machine, int cmode1, int cmode2);
  std::string Mfiles() const { return home.Path("mfiles/"); }

  TestHome home{false};
  std::unique_ptr<IniFile> info;
};

}  // namespace kdtq::test
