/*
 * Exercises STRBuf as a wrapping ring of text lines, as a bounded store of 16-bit words, and as
 * the buffer behind line files. Most tests fill a small buffer with numbered lines so that slot,
 * age and content can be told apart after wrapping. The file tests work inside a TestHome folder
 * and compare the written bytes, because the line ending depends on which save call is used.
 */
#include "common/linering.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

TEST(STRBuf, RingExposesTheNewestMaskLines) {
  STRBuf b(0);  // 256 slots
  EXPECT_EQ(b.Mask(), 255u);
  // Add returns the slot it wrote, so number 256 lands in slot 0 again and overwrites "0".
  for (int i = 0; i < 300; ++i) EXPECT_EQ(b.Add(std::to_string(i).c_str()), i & 255);
  EXPECT_EQ(b.Count(), 255);
  // Line counts from the oldest line still visible: 300 added less 255 held makes 45 the first.
  EXPECT_STREQ(b.Line(0), "45");
  EXPECT_STREQ(b.Line(254), "299");
  // GetLine addresses slots and wraps its index: 259 & 255 is 3, and slot 3 was last written with
  // "259".
  EXPECT_STREQ(b.GetLine(256 + 3), "259");
  EXPECT_EQ(STRBuf(9).Mask(), 255u);  // a class outside 0..5 is 0
  EXPECT_EQ(STRBuf().Mask(), 8191u);

  EXPECT_EQ(b.Add(std::string(100, 'x').c_str()), -1);
  // The refused line used up no slot, so this one gets slot 44, the place the 100-character line
  // would have taken.
  EXPECT_EQ(b.Add(std::string(99, 'x').c_str()), 300 & 255);
  b.Clear();
  EXPECT_EQ(b.Count(), 0);
  EXPECT_EQ(b.GetLine(3), nullptr);
}

TEST(STRBuf, WordStoreStopsAtTheMask) {
  STRBuf b;
  for (int i = 0; i < 8191; ++i) b.PushWord(static_cast<uint16_t>(i));
  // A full word store drops the value and keeps returning 8191, which leaves 8190 as the last
  // word.
  EXPECT_EQ(b.PushWord(1), 8191);
  EXPECT_EQ(b.PushWord(2), 8191);
  EXPECT_EQ(b.Words().back(), 8190);
}

TEST(STRBuf, FilesAndFormatting) {
  TestHome home(false);
  const std::string in = home.Path("Lines.txt");
  // The last line has no line end and must still be counted.
  WriteFile(in, "one\r\ntwo\r\n" + std::string(120, 'z') + "\r\nthree");
  STRBuf b(1);
  b.Add("old");
  EXPECT_TRUE(b.LoadFresh(in));
  EXPECT_EQ(b.Count(), 3);  // the long line is skipped
  EXPECT_EQ(b.FileName(), "Lines");
  EXPECT_STREQ(b.FormatLine(1, "<", ">"), "<two>");
  EXPECT_TRUE(b.SaveToFile(home.Path("out.txt")));
  EXPECT_EQ(ReadFile(home.Path("out.txt")), "one\ntwo\nthree\n");
  EXPECT_TRUE(b.SaveRangeToFile(home.Path("range.txt"), 1, 2));
  EXPECT_EQ(ReadFile(home.Path("range.txt")), "two\rthree\r");
  EXPECT_FALSE(b.SaveRangeToFile(home.Path("bad.txt"), 2, 2));
  EXPECT_FALSE(b.LoadFresh(home.Path("missing.txt")));
  EXPECT_EQ(b.Count(), 0);
}

TEST(STRBuf, AddUnlessRepeatLooksBackPastEmptyLines) {
  STRBuf b(0);
  // A repeat is stored as an empty line, so the count still grows. The last "B" is compared with
  // the earlier "B", past the two empty lines between them.
  for (const char* t : {"A", "A", "B", "", "B"}) b.AddUnlessRepeat(t);
  ASSERT_EQ(b.Count(), 5);
  const char* want[] = {"A", "", "B", "", ""};
  for (int i = 0; i < 5; ++i) EXPECT_STREQ(b.Line(i), want[i]) << i;
  // AddText makes no such comparison and stores the text as it is.
  EXPECT_EQ(b.AddText("A"), 5);
  EXPECT_STREQ(b.Line(5), "A");
}

TEST(STRBuf, DeleteAndReplaceLines) {
  STRBuf b(0);
  for (int i = 0; i < 4; ++i) b.Add(std::to_string(i).c_str());
  EXPECT_TRUE(b.DeleteLine(1));
  EXPECT_FALSE(b.DeleteLine(3));
  ASSERT_EQ(b.Count(), 3);
  EXPECT_STREQ(b.Line(1), "2");
  EXPECT_STREQ(b.Line(2), "3");
  EXPECT_GE(b.ReplaceLine("x", 2), 0);
  EXPECT_STREQ(b.Line(2), "x");
  EXPECT_EQ(b.ReplaceLine("y", 3), -1);
  EXPECT_EQ(b.ReplaceLine(std::string(100, 'z').c_str(), 0), -1);
  EXPECT_STREQ(b.Line(0), "0");

  // On a wrapped ring the newest lines stay in order.
  STRBuf r(0);
  for (int i = 0; i < 300; ++i) r.Add(std::to_string(i).c_str());
  EXPECT_TRUE(r.DeleteLine(0));
  EXPECT_EQ(r.Count(), 254);
  EXPECT_STREQ(r.Line(0), "46");
  EXPECT_STREQ(r.Line(253), "299");
  // After the deletion the next line must follow "299" directly, at index 254.
  r.Add("next");
  EXPECT_STREQ(r.Line(254), "next");
}

}  // namespace
}  // namespace kdtq::test

TEST(STRBuf, LineLimitIsTheOwnersAndRangesTakeTheirLineEnd) {
  kdtq::test::TestHome home(false);
  const std::string wide(150, 'x');
  STRBuf standard(0);
  EXPECT_EQ(-1, standard.Add(wide.c_str()));  // 100 characters or more: refused by default
  STRBuf rows(0, 400);
  EXPECT_EQ(0, rows.Add(wide.c_str()));
  // The limit is exclusive here too: with 400 given, 399 characters is the longest line accepted.
  EXPECT_EQ(-1, rows.Add(std::string(400, 'y').c_str()));
  rows.Add("b");
  ASSERT_TRUE(rows.SaveRangeToFile(home.Path("crlf.csv"), 0, 2, "\r\n"));
  EXPECT_EQ(wide + "\r\nb\r\n", kdtq::test::ReadFile(home.Path("crlf.csv")));
  // A range beyond the lines held writes nothing.
  EXPECT_FALSE(rows.SaveRangeToFile(home.Path("none.csv"), 1, 2, "\r\n"));
  EXPECT_FALSE(kdtq::path::FileExists(home.Path("none.csv")));
}
