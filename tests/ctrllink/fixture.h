#pragma once
// A private program home with the library initialised and, when asked, the
// simulated controller installed as its link.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ctrllink/linkstate.h"
#include "ctrllink/qvdll.h"
#include "tests/support/simcarrier.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

struct ProgressLog {
  static std::vector<std::pair<std::string, int>>& Lines();
  static void Record(const char* text, int code);
  static std::vector<std::string> Texts(int code);
};

class LinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void Install() { SetPlcCommLink(&sim); }

  TestHome home;
  MessageBoxRecorder boxes;
  SimCarrier sim;
};

}  // namespace kdtq::test
