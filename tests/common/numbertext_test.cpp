/*
 * Pins down the fixed-width number texts and the parsers for typed numbers. The formatters fill an
 * exact count of columns, so the tests compare blanks, zeros and signs as well as digits. The
 * checker and the parsers report how far they got in the text, and some of them change the
 * caller's buffer, which is why the tests pass writable copies.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "common/numbertext.h"

namespace {
std::string Real8(float v) {
  char out[9];
  FormatRealText8(out, v);
  return out;
}
std::string Word(int16_t v, int flags) {
  char out[7];
  FormatWordText(v, flags, out);
  // Taking exactly six characters keeps padding in the comparison and needs no terminator.
  return std::string(out, 6);
}
std::string Long(int32_t v, int flags) {
  char out[12];
  FormatLongText(v, flags, out);
  return std::string(out, 11);
}
}  // namespace

TEST(FormatRealTextTest, SixColumnTexts) {
  // The sign takes one of the six columns, so 999999 fits but -100000 does not. A number too wide
  // gives stars, one that is not finite gives X, and both return false. The zero before the point
  // is left out to gain a digit.
  struct Case { double v; const char* text; bool ok; } cases[] = {
      {0.5, ".50000", true},      {-0.5, "-.5000", true},     {1234.5, "1234.5", true},
      {10000000, "******", false}, {-100000, "-*****", false}, {0, ".00000", true},
      {999999, "999999", true},    {-99999, "-99999", true},   {12.25, "12.250", true},
      {std::nan(""), "XXXXXX", false}, {INFINITY, "XXXXXX", false},
      {-0.25, "-.2500", true},    {1000000, "******", false},
  };
  for (const auto& c : cases) {
    char out[7];
    EXPECT_EQ(c.ok, FormatRealText(out, c.v)) << c.v;
    EXPECT_STREQ(c.text, out) << c.v;
  }
}

TEST(FormatRealTextTest, EightColumnTexts) {
  EXPECT_EQ("1.500000", Real8(1.5f));
  EXPECT_EQ("-2.50000", Real8(-2.5f));
  EXPECT_EQ("+XXXXXXX", Real8(std::numeric_limits<float>::quiet_NaN()));
  EXPECT_EQ("-XXXXXXX", Real8(-INFINITY));
  EXPECT_EQ("1e+09", Real8(1e9f));          // shorter than 8 in exponent form
  EXPECT_EQ("-1e+08", Real8(-1e8f));
}

TEST(FormatWordTextTest, DecimalAndHexadecimal) {
  // Bit 1 selects decimal and bit 2 pads with zeros. Hexadecimal uses four digit columns, an H and
  // a blank, and shows the 16-bit pattern, so -1 becomes FFFF.
  struct Case { int16_t v; int flags; const char* text; } cases[] = {
      {123, 1, "   123"},  {-123, 1, "  -123"}, {123, 3, "000123"}, {-123, 3, "-00123"},
      {-32768, 1, "-32768"}, {0, 1, "     0"},  {32767, 1, " 32767"},
      {0x00AB, 0, "  ABH "}, {0x0012, 0, "  12H "}, {0x0012, 2, "0012H "}, {-1, 0, "FFFFH "}, {0, 0, "   0H "},
  };
  for (const auto& c : cases) EXPECT_EQ(c.text, Word(c.v, c.flags)) << c.v << "/" << c.flags;
}

TEST(FormatLongTextTest, DecimalAndHexadecimal) {
  EXPECT_EQ("        123", Long(123, 1));
  EXPECT_EQ("-2147483648", Long(INT32_MIN, 1));
  EXPECT_EQ("-0000000005", Long(-5, 3));
  // Dropping two of the eleven columns leaves seven blanks and "-5".
  EXPECT_EQ("       -5", Long(-5, 1).substr(2));
  EXPECT_EQ("       12H ", Long(0x12, 0));
  EXPECT_EQ(" 00000012H ", Long(0x12, 2));
}

TEST(CheckNumberTextTest, Kinds) {
  // The result is -1 when the whole text is accepted, otherwise the index of the first character
  // refused: "1.5.2" stops at 3, the second point. Kind 2 needs a closing H for hexadecimal
  // letters and turns a small h into a capital; kind 16 refuses the small h.
  struct Case { const char* in; int kind; int result; const char* after; } cases[] = {
      {"12", 2, -1, "12"},   {"-12", 2, -1, "-12"}, {"12H", 2, -1, "12H"}, {"0ABh", 2, -1, "0ABH"},
      {"AB", 2, 0, "AB"},    {"1H2", 2, 2, "1H2"},  {"+12H", 2, 0, "+12H"}, {"1 2", 2, 1, "1 2"},
      {"  7  ", 2, -1, "7"}, {"   ", 2, 0, ""},     {"H", 2, 0, "H"},
      {"12H", 16, -1, "12H"}, {"12h", 16, 2, "12h"},
      {"1.5", 4, -1, "1.5"}, {"-1.5", 4, -1, "-1.5"}, {"1.5.2", 4, 3, "1.5.2"}, {"1-5", 4, 1, "1-5"},
      {"x y", 0, 1, "x y"}, {"xyz", 0, -1, "xyz"},
  };
  for (const auto& c : cases) {
    char buf[32];
    // The check trims and changes its text in place, so it must get a copy.
    std::strcpy(buf, c.in);
    EXPECT_EQ(c.result, CheckNumberText(buf, c.kind)) << "'" << c.in << "' kind " << c.kind;
    EXPECT_STREQ(c.after, buf) << c.in;
  }
}

TEST(ParseTest, HexAndDecimal) {
  uint16_t w = 7;
  // The result is the number of digits used; reading stops at the G.
  EXPECT_EQ(2, ParseHexWord("12G4", &w));
  EXPECT_EQ(0x12, w);
  // Five digits do not fit a word: nothing is used and the value is cleared.
  EXPECT_EQ(0, ParseHexWord("12345", &w));
  EXPECT_EQ(0, w);
  w = 9;
  EXPECT_EQ(0, ParseHexWord(std::string(51, '1').c_str(), &w));
  EXPECT_EQ(9, w);  // left unchanged above 50 characters
  EXPECT_EQ(4, ParseHexWord("fFfF", &w));
  EXPECT_EQ(0xFFFF, w);

  // Must be an array, because the parser writes a terminator after the eighth digit.
  char t[] = "1A2b3C4dZZ";
  uint32_t l = 0;
  EXPECT_EQ(8, ParseHexLong(t, &l));
  EXPECT_EQ(0x1A2B3C4Du, l);
  EXPECT_STREQ("1A2b3C4d", t);  // cut in place
  char t2[] = "123456789";
  EXPECT_EQ(0, ParseHexLong(t2, &l));

  int d = 0;
  EXPECT_EQ(3, ParseDecimal("123abc", &d));
  EXPECT_EQ(123, d);
  EXPECT_EQ(0, ParseDecimal("x", &d));
}
