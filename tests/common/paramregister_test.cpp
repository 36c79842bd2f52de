/*
 * Tests access to the grouped pi and pr values of a program, which are addressed by kind, pattern
 * and element. ParamRegisterAccess moves one value as text, with mode 1 for writing and 2 for
 * reading, and ParamRegisterText adds the name and the choice of radix. Failure codes differ
 * between reading and writing, so both directions have their own table. The last test is about
 * integer settings in the user INI file and checks when a default is written to it.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

#include "common/paramregister.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

namespace {

class ParamRegister : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    prm = std::make_unique<PrmProc>("prog");
    // Each point has two elements, so the 2 points of pr pattern 1 give elements 0 to 3. pi
    // pattern 1 and pr pattern 0 stay without points for the refusal cases.
    PrmAreaTable t = prm->AreaTable();
    t.PI = 3;
    t.piGroups[0] = 4;
    t.piGroups[2] = 3;  // pattern 2: three points, elements 0..5
    t.PR = 2;
    t.prGroups[1] = 2;
    prm->SetAreaTable(t);
  }
  // The buffer starts empty, so a refused read yields an empty text next to its code.
  std::string Read(int kind, int pattern, int element, int* result) {
    char text[kPrmTextSize] = {};
    *result = ParamRegisterAccess(prm.get(), kind, pattern, element, text, 2);
    return text;
  }
  int Write(int kind, int pattern, int element, const char* text) {
    // The access function takes a writable buffer, so the literal is copied first.
    char buf[kPrmTextSize];
    std::strcpy(buf, text);
    return ParamRegisterAccess(prm.get(), kind, pattern, element, buf, 1);
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<PrmProc> prm;
};

TEST_F(ParamRegister, WritesAndReadsElementsWithTheirResultCodes) {
  struct Case {
    int kind, pattern, element;
    const char* text;
    int result;
  } writes[] = {
      {kPrmKindPi, 2, 5, "7FFFH", 0},      // hexadecimal before the H
      {kPrmKindPi, 2, 4, "-12", 0},        // decimal
      {kPrmKindPi, 2, 3, "8000H", -5},     // 32768
      {kPrmKindPi, 2, 3, "-40000", -5},
      {kPrmKindPi, 2, 3, "12x", -5},       // no number
      {kPrmKindPi, 2, 3, "H", -5},
      {kPrmKindPi, 2, 6, "1", -4},         // point 3 of a 3-point pattern
      {kPrmKindPi, 1, 0, "1", -4},         // a pattern without points
      {kPrmKindPi, 10, 0, "1", -4},        // patterns are 0 to 9
      {kPrmKindPi, -1, 0, "1", -4},
      {kPrmKindPi, 2, -1, "1", -4},
      {kPrmKindPr, 1, 3, "2.5", 0},
      {kPrmKindPr, 1, 4, "2.5", -6},
      {kPrmKindPr, 12, 0, "2.5", -6},
      {70, 0, 0, "1", -7},
  };
  for (const auto& c : writes)
    EXPECT_EQ(c.result, Write(c.kind, c.pattern, c.element, c.text)) << c.kind << " " << c.pattern << " " << c.text;

  int16_t stored;
  // Element 5 is point 5 / 2 = 2, second half: 2 points of 4 bytes plus 2 gives byte 10.
  std::memcpy(&stored, prm->piGroup[2].data() + 2 * 4 + 2, 2);  // point 2, Q
  EXPECT_EQ(32767, stored);
  std::memcpy(&stored, prm->piGroup[2].data() + 2 * 4, 2);  // point 2, P
  EXPECT_EQ(-12, stored);
  std::memcpy(&stored, prm->piGroup[2].data() + 1 * 4 + 2, 2);  // refused writes left it alone
  EXPECT_EQ(0, stored);

  struct ReadCase {
    int kind, pattern, element;
    const char* text;
    int result;
  } reads[] = {
      {kPrmKindPi, 2, 5, " 32767", 0}, {kPrmKindPi, 2, 4, "   -12", 0}, {kPrmKindPr, 1, 3, "2.5000", 0},
      {kPrmKindPi, 2, 6, "", -1},      {kPrmKindPi, 11, 0, "", -1},     {kPrmKindPr, 1, 4, "", -2},
      {kPrmKindPr, 0, 0, "", -2},      {13, 0, 0, "", -3},
  };
  for (const auto& c : reads) {
    int r = 0;
    EXPECT_EQ(c.text, Read(c.kind, c.pattern, c.element, &r)) << c.kind << " " << c.pattern << " " << c.element;
    EXPECT_EQ(c.result, r) << c.kind << " " << c.pattern << " " << c.element;
  }
}

TEST_F(ParamRegister, NameAndValueTexts) {
  ASSERT_EQ(0, Write(kPrmKindPi, 2, 4, "-12"));
  char name[kPrmRegisterNameSize];
  char value[kPrmTextSize];
  EXPECT_EQ(0, ParamRegisterText(prm.get(), kPrmKindPi, 2, 4, name, value, 10, 2));
  // The number in the name is the pattern; the element does not appear in it.
  EXPECT_STREQ("pi0002", name);
  EXPECT_STREQ("-12", value);
  EXPECT_EQ(0, ParamRegisterText(prm.get(), kPrmKindPi, 2, 4, name, value, 16, 2));
  // The 16-bit pattern of -12: 65536 - 12 is 65524, or FFF4.
  EXPECT_STREQ("FFF4H", value);
  EXPECT_EQ(-1, ParamRegisterText(prm.get(), kPrmKindPi, 2, 7, name, value, 10, 2));
  EXPECT_STREQ("ERROR", name);
  EXPECT_STREQ("ERROR", value);

  // Writing: the name is given; a refused text is emptied.
  std::strcpy(value, "1.25");
  EXPECT_EQ(0, ParamRegisterText(prm.get(), kPrmKindPr, 1, 0, name, value, 10, 1));
  EXPECT_STREQ("pr0001", name);
  EXPECT_EQ(0, ParamRegisterText(prm.get(), kPrmKindPr, 1, 0, name, value, 10, 2));
  EXPECT_STREQ("1.2500", value);
  std::strcpy(value, "99999");
  // The position exists, so the code is about the value: 99999 is above 32767.
  EXPECT_EQ(-5, ParamRegisterText(prm.get(), kPrmKindPi, 0, 0, name, value, 10, 1));
  EXPECT_STREQ("pi0000", name);
  EXPECT_STREQ("", value);
}

TEST(UserIniReadIntTest, WritesTheDefaultBackOnlyWhenItIsRead) {
  kdtq::test::TestHome home;
  // No user INI file named yet: the default, and a write goes nowhere.
  EXPECT_EQ(5, UserIniReadInt("Kept", 5));
  UserIniWriteInt("Kept", 9);
  EXPECT_EQ(5, UserIniReadInt("Kept", 5));

  home.WriteStandardRegistry(true);
  // The failed attempts above ran without a registered file; the reset makes the next read look up
  // the name again.
  kdtq::test::TestHome::ResetProcessState();
  const std::string user = home.WorkDir() + "User.ini";
  EXPECT_EQ(16777215, UserIniReadInt("NewColour", 0xFFFFFF));
  // The default was given as 0xFFFFFF but is stored in decimal.
  EXPECT_EQ("16777215", kdtq::IniFile(user).ReadString("Save", "NewColour", ""));

  kdtq::IniFile(user).WriteInteger("Save", "Kept", 7);
  // The file was changed through a separate object, so the state held by the program is dropped
  // before it reads again.
  kdtq::test::TestHome::ResetProcessState();
  const std::string before = kdtq::test::ReadFile(user);
  EXPECT_EQ(7, UserIniReadInt("Kept", 5));
  kdtq::test::TestHome::ResetProcessState();
  // The key was present, so reading it must leave every byte as it was.
  EXPECT_EQ(before, kdtq::test::ReadFile(user));
}

}  // namespace
