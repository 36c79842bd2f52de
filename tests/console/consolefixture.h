#pragma once
// A test home holding the installed model information file, the console's
// InfoIni on it, and a recorder of the console messages shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/console/infoini.h"
#include "app/console/parameterset.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

class ConsoleData : public ::testing::Test {
 protected:
  ConsoleData();
  std::string InfoPath() const { return home.Path("infomation.ini"); }
  std::string InfoBytes() const { return ReadFile(InfoPath()); }
  // Replaces a section of the home's model information file by these keys (key=).
  void SetKeyList(const std::string& section, const std::vector<std::string>& keys);
  void SetInfo(int machine, int apply, int cmode1, int cmode2, int cap1, int rom);
  int Init(int mode, const std::string& file = "");

  TestHome home;
  InfoIni info;
  PAreaRecords pArea{};
  ConsoleHeader header;
  std::vector<int> messages;
  ParameterSetTarget target;
};

}  // namespace kdtq::test
