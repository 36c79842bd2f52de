/*
 * Feeds old series texts to the reader and checks what comes out: four header numbers, an optional
 * separator word, then the parameter values. Two tests pass whole texts through ReadOldSeriesText,
 * and the one between them also drives an OldSeriesScanner directly to see what a failed read
 * leaves behind.
 */
#include "convert/oldseriesfile.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A value the text does not supply is expected as 0, so short texts carry zeros in v1 and v2.
struct ReadCase {
  const char* name;
  std::string text;
  int kind, mode, capacity, model;
  int v0, v1, v2;  // OldValues[0..2]
};

TEST(OldSeriesFile, HeaderSeparatorAndFirstValues) {
  const std::string longWord(40, '-');
  const std::string longDigits(40, '7');
  // The word after the header is dropped when its first or second character is '-'. Otherwise its
  // last character is kept for value 0, so "123 6 7" gives 3, 6, 7. After "0 1 ab" the kept 'b'
  // blocks the later reads, which leaves zeros.
  const ReadCase cases[] = {
      {"dashes skipped", "0 1 5 34\n-----\n11\n12\n13\n", 0, 1, 5, 34, 11, 12, 13},
      {"one character right after the header is value 0", "0 1 5 34 5 6 7", 0, 1, 5, 34, 5, 6, 7},
      {"a longer first value keeps its last character", "0 1 5 34 123 6 7", 0, 1, 5, 34, 3, 6, 7},
      {"a minus sign makes the first value the separator", "0 1 5 34 -7 6 7", 0, 1, 5, 34, 6, 7, 0},
      {"second character '-' is a separator too", "0 1 5 34 x- 6 7", 0, 1, 5, 34, 6, 7, 0},
      {"a 40-character separator is read whole", "0 1 5 34 " + longWord + " 1 2 3", 0, 1, 5, 34, 1, 2, 3},
      {"a 40-digit word keeps its last digit", "0 1 5 34 " + longDigits + " 1 2", 0, 1, 5, 34, 7, 1, 2},
      {"header widths: kind 2, mode 2, capacity 2, model 3", "123456789 -- 1", 12, 34, 56, 789, 1, 0, 0},
      {"a sign counts in the width", "-1-2-3-45 -- 1", -1, -2, -3, -45, 1, 0, 0},
      {"a non-number stops the later reads", "0 1 5 34 -- 11 x 12 13", 0, 1, 5, 34, 11, 0, 0},
      {"a text in the header stops the reads up to the word", "0 1 ab 3 4 5", 0, 1, 0, 0, 0, 0, 0},
      {"tabs and CR LF are blanks", "0\t1\r\n5\r\n34\r\n----\r\n9\r\n8\r\n", 0, 1, 5, 34, 9, 8, 0},
      {"an empty file reads zeros", "", 0, 0, 0, 0, 0, 0, 0},
      {"a lone sign is no number, then the separator", "- 1", 0, 0, 0, 0, 1, 0, 0},
  };
  for (const ReadCase& c : cases) {
    SCOPED_TRACE(c.name);
    const OldSeriesFile f = ReadOldSeriesText(c.text);
    EXPECT_EQ(c.kind, f.kind);
    EXPECT_EQ(c.mode, f.operationMode);
    EXPECT_EQ(c.capacity, f.capacityCode);
    EXPECT_EQ(c.model, f.modelCode);
    EXPECT_EQ(c.v0, f.values[0]);
    EXPECT_EQ(c.v1, f.values[1]);
    EXPECT_EQ(c.v2, f.values[2]);
  }
}

TEST(OldSeriesFile, AFailedReadDoesNotMoveAndValuesAreHeldAt32Bits) {
  OldSeriesScanner in("  abc 12");
  int32_t v = 5;
  EXPECT_FALSE(in.ReadNumber(0, v));
  EXPECT_EQ(0, v);
  // The position stays before the blanks too, so a failed read consumes nothing.
  EXPECT_EQ(0u, in.Position());

  const OldSeriesFile f = ReadOldSeriesText("0 1 5 34 -- 99999999999999999999 -99999999999999999999 1");
  EXPECT_EQ(2147483647, f.values[0]);
  // Written as a subtraction because 2147483648 does not fit an int.
  EXPECT_EQ(-2147483647 - 1, f.values[1]);
  EXPECT_EQ(1, f.values[2]);
}

TEST(OldSeriesFile, All665ValuesAndNoMore) {
  std::string text = "0 1 5 34 ----";
  // Five values more than the array holds; value k is k + 1, so the last slot must show
  // kOldParameterCount.
  for (int k = 0; k < kOldParameterCount + 5; ++k) text += " " + std::to_string(k + 1);
  const OldSeriesFile f = ReadOldSeriesText(text);
  EXPECT_EQ(1, f.values[0]);
  EXPECT_EQ(kOldParameterCount, f.values[kOldParameterCount - 1]);
}

}  // namespace
