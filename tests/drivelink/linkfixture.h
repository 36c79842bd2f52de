#pragma once
// A private program home whose registry names the simulated drive's line as the
// drive link's port. The link is closed after every test.
#include <gtest/gtest.h>

#include <string>

#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace kdtq::test {

class DriveLinkTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  // The requests the drive received since the last call, and forgets them.
  std::vector<std::string> TakeRequests();

  TestHome home;
  MessageBoxRecorder boxes;
  SimDrive drive;
};

}  // namespace kdtq::test
