// Operations the controller link library adds to the common units.
#include <gtest/gtest.h>

#include "common/commatext.h"
#include "common/monitoraddr.h"
#include "common/taskini.h"
#include "common/paramfile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

TEST(CommaTextFields, SetAndJoin) {
  CommaText ct("a,,c");
  ASSERT_EQ(ct.Count(), 3);
  // The empty middle field keeps its place, so two blanks stand between a and c.
  EXPECT_STREQ(ct.JoinFields(), "a  c");
  ct.SetField(1, "b");
  ct.SetField(3, "x");        // index equal to the count: nothing
  ct.SetField(0, nullptr);    // no text: nothing
  // Of the 150 characters, 99 are kept, as the join below shows.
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
    // There is no NOLTTASK.INI yet, so the read gives back the caller's default.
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
  // The whole text has to be a number: 1.5x is not read as 1.5 but gives the default.
  EXPECT_DOUBLE_EQ(task.ReadFloat("S", "Bad", 9.0), 9.0);
  EXPECT_DOUBLE_EQ(task.ReadFloat("S", "None", 3.0), 3.0);
  NoltTask again;  // written to the work folder's copy
  EXPECT_DOUBLE_EQ(again.ReadFloat("S", "Gain", 0), 0.125);
}

// The second and third parts are joined as digits, not added: 0x20 and 0x01 give 0x2001, 100 and
// 20 give 10020. A longer third part counts with its first two digits, so 12 and 3456 give 1234.
// After 0x in the second part the third needs its own 0x; after $ it goes without.
TEST(AddressDefinition, Forms) {
  struct Case {
    const char* value;
    bool ok;
    int first, address;
  };
  const Case cases[] = {
      {"3,0x20,0x01", true, 3, 0x2001},  {"0,100,20", true, 0, 10020},   {"1,12,3456", true, 1, 1234},
      {"2,$80,24xx", true, 2, 0x8024},    {"0, 0x1F ,0xA0", true, 0, 0x1FA0}, {"0", false, 0, 0},
      {"", false, 0, 0},                  {"1,2", false, 0, 0},           {"-1,2,3", false, 0, 0},
      {"0,abc,12", false, 0, 0},          {"0,0x20,12", false, 0, 0},     {"0,123456789,1", false, 0, 0},
      {"0,$,", false, 0, 0},
  };
  for (const Case& c : cases) {
    // The -7 shows that a refused text leaves both outputs unwritten.
    int first = -7, address = -7;
    EXPECT_EQ(ParseAddressDefinition(c.value, &first, &address), c.ok) << c.value;
    EXPECT_EQ(first, c.ok ? c.first : -7) << c.value;
    EXPECT_EQ(address, c.ok ? c.address : -7) << c.value;
  }
}

TEST(ParamArrays, AllocatedAnewFromTheHeadCounts) {
  TestHome home;
  MessageBoxRecorder boxes;
  home.WriteStandardRegistry(true);
  PrmProc p("prog");
  // This is a copy, so the counts set here reach the object only through SetAreaTable.
  PrmAreaTable t = p.AreaTable();
  t.ki = 10;
  t.kr = 3;
  t.TS = 0;
  t.PI = 1;
  t.piGroups[0] = 2;
  p.SetAreaTable(t);
  p.ki.assign(12, 5);  // longer than the head says, and not zero
  p.kr[1] = 2.5f;
  // Both length and content are renewed: ki goes from 12 fives to 10 zeros, and a group count of 2
  // gives 8 entries in piGroup[0].
  p.AllocateArrays();
  EXPECT_EQ(p.ki, std::vector<int16_t>(10, 0));
  EXPECT_EQ(p.kr, std::vector<float>(3, 0.0f));
  EXPECT_TRUE(p.ts.empty());
  EXPECT_EQ(p.piGroup[0].size(), 8u);
  EXPECT_TRUE(p.prGroup[0].empty());
}

}  // namespace
}  // namespace kdtq::test
