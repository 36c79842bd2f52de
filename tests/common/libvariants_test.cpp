// Operations the controller link library adds to the common units.
#include <gtest/gtest.h>

#include "common/commatext.h"
#include "common/nolttask.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

TEST(CommaTextFields, SetAndJoin) {
  CommaText ct("a,,c");
  ASSERT_EQ(ct.Count(), 3);
  EXPECT_STREQ(ct.JoinFields(), "a  c");
  ct.SetField(1, "b");
  ct.SetField(3, "x");        // index equal to the count: nothing
  ct.SetField(0, nullptr);    // no text: nothing
  ct.SetField(2, std::string(150, 'z').c_str());
  EXPECT_EQ(ct.Count(), 3);
  EXPECT_EQ(std::string(ct.JoinFields()), "a b " + std::string(99, 'z'));
  CommaText none("");
  EXPECT_STREQ(none.JoinFields(), "");
}

TEST(TaskIniNumbers, RealsAndIntegers) {
  TestHome home;
  MessageBoxRecorder boxes;
  home.WriteStandardRegistry(true);
  {
    NoltTask missing;
    EXPECT_DOUBLE_EQ(missing.ReadFloat("S", "K", 1.5), 1.5);
    missing.WriteFloat("S", "K", 2.0);  // nothing to write to
  }
  WriteFile(home.Dir() + "Inie/NOLTTASK.INI", "[S]\r\nBad=1.5x\r\n");
  NoltTask task;
  task.WriteFloat("S", "Gain", 0.125);
  task.WriteInteger("S", "Count", -7);
  EXPECT_DOUBLE_EQ(task.ReadFloat("S", "Gain", 0), 0.125);
  EXPECT_EQ(task.ReadInteger("S", "Count", 0), -7);
  EXPECT_DOUBLE_EQ(task.ReadFloat("S", "Bad", 9.0), 9.0);
  EXPECT_DOUBLE_EQ(task.ReadFloat("S", "None", 3.0), 3.0);
  NoltTask again;  // written to the work folder's copy
  EXPECT_DOUBLE_EQ(again.ReadFloat("S", "Gain", 0), 0.125);
}

}  // namespace
}  // namespace kdtq::test
