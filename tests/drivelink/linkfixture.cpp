/*
 * Sets up the registry and simulated drive before each test; tests open the link themselves.
 */
#include "tests/drivelink/linkfixture.h"

#include "app/drivelink/drivelink.h"

namespace kdtq::test {

void DriveLinkTest::SetUp() {
  // A failure here leaves only this function; a derived SetUp that called it carries on.
  ASSERT_TRUE(drive.ok());
  home.WriteStandardRegistry(true);
  drive.RegisterAsPort();
}

void DriveLinkTest::TearDown() { CloseDriveLink(); }

std::vector<std::string> DriveLinkTest::TakeRequests() {
  std::vector<std::string> r = drive.Requests();
  drive.ClearRequests();
  return r;
}

}  // namespace kdtq::test
