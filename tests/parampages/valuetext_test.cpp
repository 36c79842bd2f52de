// Value texts: the display form of a stored 16-bit word and the stored integer
// of a text with a point.
#include <gtest/gtest.h>

#include <optional>
#include <string>

#include "app/parampages/valuetext.h"

namespace {

// The value is cut to its low 16 bits before the point is set, so 70000 shows as 70000 - 65536 =
// 4464. Flag 1 reads those bits as unsigned: -150 becomes 65386 and shows as 6538.6 with one
// place, while the flags 0, 2 and -1 used here keep the sign.
TEST(ValueText, FormatsTheLowSixteenBitsWithThePointSet) {
  struct Case {
    const char* value;
    // A negative count of places appends zeros instead of a point: 5 at -1 shows 50, but 0 at -2
    // stays 0. Counts of 33 and -33 are refused.
    int decimals, flag;
    std::optional<std::string> shown;
  } cases[] = {
      {"12345", 2, 0, "123.45"}, {"5", 2, 0, "0.05"},     {"0", 3, 0, "0.000"},   {"-150", 1, 0, "-15.0"},
      {"-150", 1, 1, "6538.6"},  {"65535", 0, 0, "-1"},   {"65535", 0, 1, "65535"}, {"70000", 0, 0, "4464"},
      {"65535", 0, 2, "-1"},     {"32768", 2, 0, "-327.68"}, {"-1", 1, -1, "-0.1"}, {"12", 0, 0, "12"},
      {"5", -1, 0, "50"},        {"0", -2, 0, "0"},        {"+7", 1, 0, "0.7"},    {"123", 32, 0, "0." + std::string(29, '0') + "123"},
      {"1.5", 1, 0, std::nullopt}, {"", 0, 0, std::nullopt}, {" 5", 0, 0, std::nullopt},
      {"5 ", 0, 0, std::nullopt},  {"0x1F", 0, 0, std::nullopt}, {"4294967296", 0, 0, std::nullopt},
      {"5", 33, 0, std::nullopt},  {"5", -33, 0, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.value) + " " + std::to_string(c.decimals) + " " + std::to_string(c.flag));
    EXPECT_EQ(c.shown, FormatDecimalValue(c.value, c.decimals, c.flag));
  }
}

TEST(ValueText, PatternHasOneZeroPerDecimalPlace) {
  EXPECT_EQ("0", DecimalPattern(0));
  EXPECT_EQ("0.0", DecimalPattern(1));
  EXPECT_EQ("0.000", DecimalPattern(3));
  // A negative count still writes the point, followed by no zeros.
  EXPECT_EQ("0.", DecimalPattern(-1));
}

TEST(ValueText, DecimalTextLosesItsLastPointOnly) {
  struct Case {
    const char* text;
    std::optional<int> value;
  } cases[] = {
      {"1.50", 150},       {"-0.5", -5},         {"12", 12},           {"1.", 1},
      {".5", 5},           {"-2147483648", INT32_MIN}, {"2147483647", 2147483647},
      {"1.2.3", std::nullopt}, {"", std::nullopt}, {".", std::nullopt}, {"0x1F", std::nullopt},
      {"-", std::nullopt},  {"1e3", std::nullopt}, {" 1", std::nullopt}, {"2147483648", std::nullopt},
      {"--1", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(c.value, DecimalTextToInt(c.text));
  }
}

// A formatted value read back is the stored value again (within 16 bits).
TEST(ValueText, FormattedValuesReadBackToTheirWord) {
  // At four places 1 shows as 0.0001 and is read from 00001, so leading zeros must not matter.
  for (int decimals = 0; decimals <= 4; ++decimals)
    for (int v : {-32768, -1001, -1, 0, 1, 99, 100, 32767}) {
      const std::optional<std::string> text = FormatDecimalValue(std::to_string(v), decimals, 0);
      ASSERT_TRUE(text);
      EXPECT_EQ(v, DecimalTextToInt(*text)) << *text;
    }
}

}  // namespace
