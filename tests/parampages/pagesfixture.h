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
#include "tests/support/testenv.h"

namespace kdtq::test {

class RecordingReporter : public PageReporter {
 public:
  void Show(const std::string& text) override { shown.push_back(text); }
  void Log(const std::string& text) override { logged.push_back(text); }
  void Clear() {
    shown.clear();
    logged.clear();
  }
  std::vector<std::string> shown, logged;
};

class PagesTest : public ::testing::Test {
 protected:
  PagesTest();
  // Writes mfiles/<name> in the data home (bytes as given).
  void WriteTable(const std::string& name, const std::string& bytes);
  // Writes [info] of the model information file and opens it.
  void SetInfo(int machine, int cmode1, int cmode2);
  std::string Mfiles() const { return home.Path("mfiles/"); }

  TestHome home{false};
  RecordingReporter reporter;
  MemoryGrid grid1, grid2;
  std::vector<std::string> messages;
  PageBlockValues block1{}, block2{};
  PAreaRecords pArea{};
  std::unique_ptr<IniFile> info;
  PageContext ctx;
};

}  // namespace kdtq::test
