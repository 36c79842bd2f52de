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

// Texts with several places, filled in order with values of checked kinds: a
// place of the wrong kind, or one after the last value, stands as written, and a
// value is never read as a format.
TEST(IntFormat, PlacesFilledInOrderByKind) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"%s] %s%s line %d slot %d [%s", "MAIN] No.3 line 2 slot 1 [SUB"},
      {"%s %s %s %d %d %s %s %d", "MAIN No. 3 2 1 SUB %s %d"},  // places past the last value
      {"%d%s", "%dMAIN"},                                        // the first value is a text
      {"%-6s|%6s|%s|%04d|%x", "MAIN  |   No.|3|0002|%x"},  // x is no conversion of these numbers
      {"%s %s %d", "MAIN No. %d"},                       // a number place before its value: the text waits
      {"100%% %s", "100% MAIN"},
      {"%.3s %s", "%.3s MAIN"},                                  // precision is no place here
      {"", ""},
  };
  for (const Case& c : cases) {
    const std::string got = FormatTextArgs(c.text, {TextArg::Text("MAIN"), TextArg::Text("No."), TextArg::Text("3"),
                                                    TextArg::Number(2), TextArg::Number(1), TextArg::Text("SUB")});
    EXPECT_EQ(c.want, got) << c.text;
  }
  // A value holding a conversion stays as it is; the buffer form never overruns.
  EXPECT_EQ("[a%s%n]", FormatTextArgs("[%s]", {TextArg::Text("a%s%n")}));
  char small[8];
  EXPECT_EQ(7, FormatTextArgs(small, sizeof small, "%s-%d", std::initializer_list<TextArg>{TextArg::Text("ABCDEFGH"), TextArg::Number(5)}.begin(), 2));
  EXPECT_STREQ("ABCDEFG", small);
  EXPECT_EQ("[]", FormatTextArgs("[%s]", {TextArg::Text(nullptr)}));
}

}  // namespace

TEST(IntFormat, CountsNumberPlacesAndRefusesAnyOtherPlace) {
  struct Case {
    const char* text;
    int places;
  } cases[] = {
      {"%u / %u words", 2}, {"%-8d%5X", 2}, {"100%% used: %d", 1}, {"no places", 0}, {"", 0},
      {"%s words", -1},     {"%d %s", -1},  {"50%", -1},            {"%ld", -1},       {"%n", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(c.places, CountNumberPlaces(c.text)) << c.text;
  EXPECT_EQ(0, CountNumberPlaces(nullptr));
}
