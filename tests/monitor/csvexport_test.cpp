// The monitor's CSV text: header, time fields, the order of the samples in the
// record ring and the trend ring, display units and raw counts.
#include <gtest/gtest.h>

#include <clocale>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/monitor/csvexport.h"

using namespace kdmon;

namespace {

// Splits the text at CR LF and drops the terminators, so "a\r\nb\r\n" gives two entries and an
// empty text gives none.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    EXPECT_NE(std::string::npos, end) << "every line ends CR LF";
    // EXPECT_NE does not end the function. Without this break npos + 2 would wrap to 1 and the
    // scan would start again near the front, possibly without end.
    if (end == std::string::npos) break;
    out.push_back(text.substr(at, end - at));
    at = end + 2;
  }
  return out;
}

// Each word holds its own index, so a number in the CSV text tells which word was read. The result
// points into the caller's vector, which has to outlive it and must not be resized meanwhile.
CsvData Record(int channels, int samples, int pitch, int ringStart, std::vector<int16_t>& words) {
  CsvData d;
  d.Mode = 1;
  for (int c = 0; c < channels; ++c) d.Columns.push_back({"C" + std::to_string(c), "", 1.0, false});
  words.resize(1600);
  for (int i = 0; i < 1600; ++i) words[static_cast<size_t>(i)] = static_cast<int16_t>(i);
  d.Words = words.data();
  d.WordCount = 1600;
  d.SampleCount = samples;
  d.SamplePitchMs = pitch;
  d.RingStart = ringStart;
  return d;
}

}  // namespace

TEST(CsvExport, RecordTimeFieldsOrPoints) {
  std::vector<int16_t> words;
  CsvData d = Record(2, 5, 2, 0, words);
  std::vector<std::string> l = Lines(BuildCsvText(d, false));
  ASSERT_EQ(6u, l.size());
  EXPECT_EQ("time(sec),C0,C1", l[0]);
  EXPECT_EQ("0.002,0,1", l[1]);
  // Sample 5 of two channels starts at word 4 * 2 = 8, and its time is 5 * 2 ms = 0.01 s.
  EXPECT_EQ("0.01,8,9", l[5]);
  // With no pitch there is no time to give, so the first field becomes the sample number, counted
  // from 1.
  d.SamplePitchMs = 0;
  l = Lines(BuildCsvText(d, false));
  EXPECT_EQ("point,C0,C1", l[0]);
  EXPECT_EQ("1,0,1", l[1]);
  EXPECT_EQ("5,8,9", l[5]);
}

// Two channels of three samples make a ring of six words, not 1600. From start 4 the words come as
// 4, 5, 0, 1, 2, 3; a start of 6 or more counts as 0.
TEST(CsvExport, RecordLinesRunFromTheRingStartAndWrapOnce) {
  struct Case {
    int ringStart;
    std::vector<std::string> lines;
  } cases[] = {
      {4, {"1,4,5", "2,0,1", "3,2,3"}},
      {0, {"1,0,1", "2,2,3", "3,4,5"}},
      {6, {"1,0,1", "2,2,3", "3,4,5"}},      // at the end: from word 0
      {65535, {"1,0,1", "2,2,3", "3,4,5"}},  // past it too
      {3, {"1,3,4", "2,5,0", "3,1,2"}},      // not at a sample's start: still only the six words
      {5, {"1,5,0", "2,1,2", "3,3,4"}},
  };
  for (const Case& c : cases) {
    std::vector<int16_t> words;
    CsvData d = Record(2, 3, 0, c.ringStart, words);
    std::vector<std::string> l = Lines(BuildCsvText(d, true));
    ASSERT_EQ(4u, l.size()) << c.ringStart;
    EXPECT_EQ(c.lines, std::vector<std::string>(l.begin() + 1, l.end())) << c.ringStart;
  }
  // A data set larger than its words: only whole lines of the words there are.
  std::vector<int16_t> words;
  // 400 samples of 10 channels would need 4000 words. The 1600 present fill 160 lines, which with
  // the header makes 161.
  CsvData d = Record(10, 400, 1, 1599, words);
  EXPECT_EQ(161u, Lines(BuildCsvText(d, false)).size());
  d.Columns.clear();
  EXPECT_EQ("time(sec)\r\n", BuildCsvText(d, false));
}

TEST(CsvExport, TrendTimesAndRingSlots) {
  std::vector<std::array<int16_t, 10>> ring(16384);
  std::vector<int32_t> times = {100, 200, 300};
  // The head is the slot after the newest sample: 1 - 3 = -2 wraps to slot 16382, so the values
  // read 7, 8, 9 across the ring's end. Times are indexed by sample and not by slot, hence 0.1 s
  // belongs to the 7.
  ring[16382][0] = 7;
  ring[16383][0] = 8;
  ring[0][0] = 9;
  CsvData d;
  d.Mode = 2;
  d.Columns.push_back({"T", "", 1.0, false});
  d.Ring = ring.data();
  d.RingSlots = 16384;
  d.TrendHead = 1;  // the three samples end at slot 0
  d.TimesMs = times.data();
  d.TimeCount = 3;
  d.SampleCount = 3;
  const std::vector<std::string> l = Lines(BuildCsvText(d, false));
  EXPECT_EQ((std::vector<std::string>{"time(sec),T", "0.1,7", "0.2,8", "0.3,9"}), l);
  // A full ring: TrendHead 16384 starts at slot 0.
  std::vector<int32_t> all(16384, 1);
  d.TimesMs = all.data();
  d.TimeCount = 16384;
  d.SampleCount = 16384;
  d.TrendHead = 16384;
  const std::vector<std::string> f = Lines(BuildCsvText(d, true));
  ASSERT_EQ(16385u, f.size());
  EXPECT_EQ("0.001,9", f[1]);
  EXPECT_EQ("0.001,8", f.back());
}

TEST(CsvExport, UnitsRawCountsAndUnsignedWords) {
  std::vector<int16_t> words = {-1, -1, 1500, 3};
  CsvData d;
  d.Mode = 0;
  // The last member selects unsigned reading: the same word -1 gives 65535 under Flags, but -0.5
  // under Speed after its factor of 0.5. A unit of blanks alone adds no parentheses to the header.
  d.Columns = {{"Speed", "rpm", 0.5, false}, {"Flags", "  ", 1.0, true}};
  d.Words = words.data();
  d.WordCount = 4;
  d.SampleCount = 2;
  d.SamplePitchMs = 1;
  const std::vector<std::string> disp = Lines(BuildCsvText(d, false));
  const std::vector<std::string> raw = Lines(BuildCsvText(d, true));
  EXPECT_EQ("time(sec),Speed(rpm),Flags", disp[0]);
  EXPECT_EQ("time(sec),Speed(digit),Flags(digit)", raw[0]);
  EXPECT_EQ("0.001,-0.5,65535", disp[1]);
  EXPECT_EQ("0.001,-1,65535", raw[1]);
  EXPECT_EQ("0.002,750,3", disp[2]);
  // Blanks around a real unit are kept as they are.
  d.Columns[0].UnitText = " A ";
  EXPECT_EQ("time(sec),Speed( A ),Flags", CsvHeader(d, false));
  // Fractions in the raw file are cut toward zero; 15 digits in display units.
  d.Columns[0].Factor = 1.0 / 3.0;
  EXPECT_EQ("0.001,-0.333333333333333,65535", Lines(BuildCsvText(d, false))[1]);
}

TEST(CsvExport, DecimalPointWhateverTheLocale) {
  const char* const names[] = {"de_DE.UTF-8", "de_DE.utf8", "de_DE", "fr_FR.UTF-8", "de_DE@euro"};
  // Copied into a string because a later setlocale call may overwrite the text its result points
  // to.
  const std::string before = std::setlocale(LC_NUMERIC, nullptr);
  bool set = false;
  for (const char* n : names)
    if (std::setlocale(LC_NUMERIC, n)) {
      set = true;
      break;
    }
  if (!set) {
    // None installed: a locale of our own that only sets the numbers' format.
    const std::string dir = ::testing::TempDir() + "csvlocale";
    const std::string source = dir + "/comma.src";
    // The closing true hides localedef's exit status, so only a failed mkdir or printf makes the
    // command fail. Whether the locale is usable is decided by the setlocale call below.
    const std::string cmd = "mkdir -p '" + dir + "' && printf 'LC_NUMERIC\\ndecimal_point \",\"\\nthousands_sep \".\"\\n" +
                            "grouping 3;3\\nEND LC_NUMERIC\\n' > '" + source + "' && { localedef -c -i '" + source +
                            "' -f ANSI_X3.4-1968 '" + dir + "/comma' >/dev/null 2>&1; true; }";
    if (std::system(cmd.c_str()) == 0) {
      ::setenv("LOCPATH", dir.c_str(), 1);
      set = std::setlocale(LC_NUMERIC, "comma") != nullptr;
      ::unsetenv("LOCPATH");
    }
  }
  // Under a locale with a decimal point the comparison would pass without proving anything, so the
  // test is skipped instead.
  if (!set) GTEST_SKIP() << "no locale with a decimal comma is installed or can be made";
  std::vector<int16_t> words;
  CsvData d = Record(1, 3, 5, 0, words);
  // A quarter per count gives fractions in the value column too; a decimal comma there would split
  // one field into two.
  d.Columns[0].Factor = 0.25;
  const std::string text = BuildCsvText(d, false);
  // The locale is process-wide, so it is put back as soon as the text is built, for the tests that
  // follow.
  std::setlocale(LC_NUMERIC, before.c_str());
  EXPECT_EQ("time(sec),C0\r\n0.005,0\r\n0.01,0.25\r\n0.015,0.5\r\n", text);
}
