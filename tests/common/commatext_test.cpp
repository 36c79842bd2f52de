/*
 * Splits literal lines with CommaText and checks the fields through Count, Get, Is and GetInt.
 * SetText refills one object between groups of checks, so each index refers to the latest text.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/commatext.h"

TEST(CommaTextTest, Splitting) {
  struct Case { const char* line; std::vector<std::string> fields; } cases[] = {
      {"a,,b", {"a", "", "b"}},
      {" a , b ", {"a", "b"}},
      {"a,", {"a", ""}},
      {",a", {"", "a"}},
      {"\"x,y\"", {"x", "y"}},
      {"a, ,b", {"a", "b"}},
      {"", {}},
      {"\x83\x41\x83\x43,b", {"\x83\x41\x83\x43", "b"}},  // double-byte text is never a separator
  };
  for (const auto& c : cases) {
    CommaText ct(c.line);
    // Must stop the test on a mismatch, since the loop below indexes the expected fields up to
    // Count.
    ASSERT_EQ(static_cast<int>(c.fields.size()), ct.Count()) << c.line;
    for (int i = 0; i < ct.Count(); ++i) EXPECT_EQ(c.fields[i], ct.Get(i)) << c.line;
  }
  CommaText none(nullptr);
  EXPECT_EQ(0, none.Count());
  EXPECT_STREQ("", none.Get(-1));
}

TEST(CommaTextTest, LimitsAndIntegers) {
  std::string line;
  // The trailing comma makes 121 fields; the first 100 are kept, so index 99 still holds 99.
  for (int i = 0; i < 120; ++i) line += std::to_string(i) + ",";
  CommaText ct(line.c_str());
  EXPECT_EQ(100, ct.Count());
  EXPECT_EQ(99, ct.GetInt(99, -1));
  ct.SetText(std::string(150, 'x').c_str());
  EXPECT_EQ(99u, std::strlen(ct.Get(0)));

  ct.SetText("12.7,-3,0x1F,,abc,0xZZ");
  EXPECT_EQ(12, ct.GetInt(0, -9));
  // The default -9 equals no field's value, so getting it means refusal: a minus sign is not
  // accepted, though the text "-3" stays readable.
  EXPECT_EQ(-9, ct.GetInt(1, -9));
  EXPECT_EQ(31, ct.GetInt(2, -9));
  EXPECT_EQ(0, ct.GetInt(3, -9));   // empty field
  EXPECT_EQ(-9, ct.GetInt(4, -9));  // not a number
  EXPECT_EQ(0, ct.GetInt(5, -9));   // "0x" without 1 to 4 hex digits
  EXPECT_EQ(-9, ct.GetInt(6, -9));  // no such field
  EXPECT_TRUE(ct.Is(1, "-3"));
  EXPECT_FALSE(ct.Is(10, "x"));

  // Digit runs beyond an int are refused like any other bad field.
  ct.SetText("2147483647,2147483648,99999999999,00000000000000000000042,99999999999999999999999.5");
  EXPECT_EQ(2147483647, ct.GetInt(0, -9));
  EXPECT_EQ(-9, ct.GetInt(1, -9));
  EXPECT_EQ(-9, ct.GetInt(2, -9));
  // Leading zeros do not count towards overflow.
  EXPECT_EQ(42, ct.GetInt(3, -9));
  EXPECT_EQ(-9, ct.GetInt(4, -9));
}
