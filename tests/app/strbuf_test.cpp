// The text-line ring buffer: size classes, wrap, limits and files.
#include <gtest/gtest.h>

#include <string>

#include "common/linering.h"
#include "tests/support/testenv.h"

namespace {
// The index goes into the text, so a check on a line's content also shows which Add produced it.
std::string LineOf(int k) { return "line " + std::to_string(k); }
}  // namespace

// A mask is the slot count less one: class 0 has 256 slots and mask 255. Classes outside 0 to 5,
// here 6 and -1, get the smallest ring, while the default constructor gives the largest.
TEST(TextRing, SizeClassesGiveTheirSlotCounts) {
  struct Case { int sizeClass; uint32_t mask; };
  for (Case c : {Case{0, 255}, {1, 511}, {2, 1023}, {3, 2047}, {4, 4095}, {5, 8191}, {6, 255}, {-1, 255}}) {
    STRBuf b(c.sizeClass);
    EXPECT_EQ(c.mask, b.Mask()) << "class " << c.sizeClass;
  }
  STRBuf byDefault;
  EXPECT_EQ(8191u, byDefault.Mask());
}

// One slot stays out of view after the wrap, so at most 255 of 256 lines can be read. After 300
// adds the oldest visible line is 300 - 255 = 45, at index 0.
TEST(TextRing, WrapExposesTheNewestMaskLines) {
  STRBuf b(0);
  for (int k = 0; k < 255; ++k) ASSERT_EQ(k, b.Add(LineOf(k).c_str()));
  EXPECT_EQ(255, b.Count());
  EXPECT_STREQ("line 0", b.Line(0));
  b.Add(LineOf(255).c_str());  // the 256th line: the ring has wrapped
  EXPECT_EQ(255, b.Count());
  EXPECT_STREQ("line 1", b.Line(0));
  EXPECT_STREQ("line 255", b.Line(254));
  for (int k = 256; k < 300; ++k) b.Add(LineOf(k).c_str());
  EXPECT_EQ(255, b.Count());
  EXPECT_STREQ("line 45", b.Line(0));
  EXPECT_STREQ("line 299", b.Line(254));
}

TEST(TextRing, LineLengthLimitAndAllocationFailure) {
  STRBuf b(0);
  // Add returns the index of the stored line, and 99 characters is the longest text it takes.
  EXPECT_EQ(0, b.Add(std::string(99, 'a').c_str()));
  EXPECT_EQ(-1, b.Add(std::string(100, 'b').c_str()));
  EXPECT_EQ(1, b.Count());
  // A line that cannot be stored reports -1 and leaves the ring as it was.
  STRBuf::FailNextAllocationForTest();
  EXPECT_EQ(-1, b.Add("no room"));
  EXPECT_EQ(1, b.Count());
  // The forced failure covers one allocation only, and the refused line used up no index.
  EXPECT_EQ(1, b.Add("next"));
  EXPECT_STREQ("next", b.Line(1));
}

TEST(TextRing, ClearAfterWrapStartsAgainAtSlotZero) {
  STRBuf b(0);
  for (int k = 0; k < 300; ++k) b.Add(LineOf(k).c_str());
  b.Clear();
  EXPECT_EQ(0, b.Count());
  EXPECT_EQ(0, b.Add("first again"));
  EXPECT_STREQ("first again", b.Line(0));
}

TEST(TextRing, SavesLinesWithLfAndRangesWithCr) {
  kdtq::test::TestHome home(false);
  STRBuf b(0);
  for (const char* l : {"one", "two", "three"}) b.Add(l);
  ASSERT_TRUE(b.SaveToFile(home.Path("all.txt")));
  EXPECT_EQ("one\ntwo\nthree\n", kdtq::test::ReadFile(home.Path("all.txt")));
  ASSERT_TRUE(b.SaveRangeToFile(home.Path("range.txt"), 1, 2));
  EXPECT_EQ("two\rthree\r", kdtq::test::ReadFile(home.Path("range.txt")));
  // Loading skips lines of 100 characters or more and remembers the base name.
  kdtq::test::WriteFile(home.Path("in.log"), "a\r\n" + std::string(100, 'x') + "\r\nb\r\n");
  STRBuf c(0);
  ASSERT_TRUE(c.LoadFromFile(home.Path("in.log")));
  // The 100-character line takes no index, so "b" follows "a" directly at 1, and the CR before
  // each LF is stripped.
  EXPECT_EQ(2, c.Count());
  EXPECT_STREQ("b", c.Line(1));
  EXPECT_EQ("in", c.FileName());
  EXPECT_STREQ("[a]", c.FormatLine(0, "[", "]"));
}
