/*
 * Runs the file helpers on files made in a test folder, including a missing file and a null ini.
 */
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "common/filehelpers.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

TEST(FileHelpersTest, LengthReadOnlyAndSectionValues) {
  kdtq::test::TestHome home(false);
  std::string f = home.Dir() + "f.bin";
  EXPECT_EQ(0, FileLength(f.c_str()));
  ClearReadOnly(f.c_str());  // missing: nothing happens
  kdtq::test::WriteFile(f, "12345");
  EXPECT_EQ(5, FileLength(f.c_str()));
  ::chmod(f.c_str(), 0444);
  ClearReadOnly(f.c_str());
  EXPECT_EQ(0, ::access(f.c_str(), W_OK));

  kdtq::test::WriteFile(home.Dir() + "s.ini", "[S]\r\nb=2\r\na=1\r\n");
  kdtq::IniFile ini(home.Dir() + "s.ini");
  std::vector<std::string> list{"old"};
  // The old entry is dropped, and the values come without their keys in file order, not sorted by
  // key.
  ReadIniSectionValues(&ini, list, "S");
  EXPECT_EQ((std::vector<std::string>{"2", "1"}), list);
  // A null ini leaves the list as it was.
  ReadIniSectionValues(nullptr, list, "S");
  EXPECT_EQ(2u, list.size());
}
