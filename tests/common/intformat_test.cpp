#include "common/intformat.h"

#include <gtest/gtest.h>

namespace {

// Texts from configuration files with one number place: only the conversions
// allowed take the value; everything else stands as written.
TEST(IntFormat, OneNumberPlaceOfTheAllowedConversions) {
  struct Case {
    const char* text;
    const char* conversions;
    int value;
    const char* want;
  } cases[] = {
      {"MR0000-MR%04X", "diuxX", 0xFFFF, "MR0000-MRFFFF"},
      {"JP0001-JP%04d", "diuxX", 1024, "JP0001-JP1024"},
      {"low %x, %u", "diuxX", 0x2A, "low 2a, %u"},
      {"%u", "diuxX", -1, "4294967295"},
      {"%s%n%04X", "diuxX", 255, "%s%n00FF"},
      {"%04X only", "di", 255, "%04X only"},
      {"%X", "", 1, "%X"},
      {"%X", nullptr, 1, "%X"},
  };
  for (const Case& c : cases) {
    char out[32];
    FormatOneNumber(out, sizeof out, c.text, c.value, c.conversions);
    EXPECT_STREQ(c.want, out) << c.text;
  }
}

}  // namespace
