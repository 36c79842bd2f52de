/*
 * Covers the parameter file of a program: its starting counts, its byte layout, resizing of its
 * areas, and the texts used to show and edit single values. A PrmProc takes its counts from the
 * file when it is built, or from the main INI file when there is none. SetAreaTable then sizes the
 * arrays, so the tests call it before they store elements. WriteFile and Save put the head and the
 * value blocks on disk, and a second object or Reload reads them back. The layout tests build or
 * inspect raw bytes, so that a mistake made alike in reading and writing cannot hide.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/paramfile.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/common/bytefields.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Stores the low byte first, as the file does: 0x0102 becomes 02 01. The string must already reach
// past off + 1.
void Put16(std::string& b, size_t off, uint16_t v) {
  b[off] = static_cast<char>(v & 0xFF);
  b[off + 1] = static_cast<char>(v >> 8);
}

class ParamFile : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    par = home.WorkDir() + "prog.par";
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string par;
};

// Reads one value through mode 2 of ValueText and turns a refusal into a text that no value can
// have.
std::string Value(PrmProc& p, int kind, int index) {
  char text[kPrmTextSize];
  if (p.ValueText(kind, index, text, 2) != 0) return "<refused>";
  return text;
}

}  // namespace

TEST_F(ParamFile, NewProgramStartsFromTheMainIniCounts) {
  PrmProc p("prog.smb");
  // The given extension is replaced, and the file is looked for in the work folder.
  EXPECT_EQ(par, p.ParPath());
  const PrmHead& h = p.Head();
  EXPECT_EQ((std::vector<int>{0, 16, 16, 8, 0, 0, 16, 16, 0, 0, 0, 0, 0}),
            (std::vector<int>{h.b0, h.ls, h.us, h.ds, h.mi, h.mr, h.ts, h.tr, h.np, h.ki, h.kr, h.pi, h.pr}));
  EXPECT_EQ(16u, p.ts.size());
  EXPECT_EQ(16, p.AreaTable().TR);
  // Building the object alone must not create a file.
  EXPECT_FALSE(kdtq::path::Exists(par));

  kdtq::IniFile ini(home.Dir() + "Inie/NOLTQV.INI");
  ini.WriteInteger("Default", "KI_UseMark", 6);
  ini.WriteInteger("Default", "TS_UseMark", 70000);  // out of range: the built-in default
  PrmProc q("prog");
  EXPECT_EQ(6, q.Head().ki);
  EXPECT_EQ(16, q.Head().ts);
  EXPECT_EQ(6u, q.ki.size());
}

TEST_F(ParamFile, WrittenFileHasTheHeadAndBlocksInOrder) {
  // The version from the registry must turn up in the head at offset 4.
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "Version", 3);
  PrmProc p("prog");
  PrmAreaTable t = p.AreaTable();
  t.ki = 2;
  t.kr = 1;
  t.TS = 1;
  t.TR = 2;
  t.NP = 2;
  t.mr = 5;
  t.PI = 1;
  t.piGroups[0] = 1;
  t.PR = 2;
  t.prGroups[1] = 1;
  // The arrays get their sizes here; the element writes and the memcpy calls below would run past
  // their ends without it.
  p.SetAreaTable(t);
  p.ki[0] = -2;
  p.ki[1] = 7;
  p.kr[0] = 1.5f;
  p.ts[0] = 2.0f;
  p.tr[1] = 4.0f;
  p.np[1] = 0xBEEF;
  std::memcpy(p.piGroup[0].data(), "PIPI", 4);
  std::memcpy(p.prGroup[1].data(), "PRPRPRPR", 8);
  ASSERT_EQ(0, p.WriteFile("prog"));  // no folder: the work folder

  std::string b = ReadFile(par);
  // After the 98-byte head come ki (2 x 2), kr (4), TS (4), TR (2 x 4), NP (2 x 2), one PI point
  // of 4 bytes and one PR point of 8: 134 bytes.
  ASSERT_EQ(98u + 4 + 4 + 4 + 8 + 4 + 4 + 8, b.size());
  EXPECT_EQ(0, U16(b, 0));
  EXPECT_EQ(2, U16(b, 2));
  EXPECT_EQ(3, U16(b, 4));
  EXPECT_EQ(std::string(26, '\0'), b.substr(6, 26));
  // The head lists the counts in another order than the blocks: TS is at 44 and ki at 50, yet the
  // ki block comes first. The ten group counts of PI start at 56, those of PR at 78.
  struct { size_t off; int value; } fields[] = {{32, 0}, {34, 16}, {36, 16}, {38, 8}, {40, 0}, {42, 5},
                                                {44, 1}, {46, 2},  {48, 2},  {50, 2}, {52, 1}, {54, 1},
                                                {56, 1}, {58, 0},  {76, 2},  {78, 0}, {80, 1}, {96, 0}};
  for (const auto& f : fields) EXPECT_EQ(f.value, U16(b, f.off)) << f.off;
  EXPECT_EQ(0xFFFE, U16(b, 98));  // ki
  EXPECT_EQ(7, U16(b, 100));
  float f;
  std::memcpy(&f, b.data() + 102, 4);  // kr
  EXPECT_EQ(1.5f, f);
  std::memcpy(&f, b.data() + 106, 4);  // TS
  EXPECT_EQ(2.0f, f);
  std::memcpy(&f, b.data() + 114, 4);  // TR[1]
  EXPECT_EQ(4.0f, f);
  EXPECT_EQ(0xBEEF, U16(b, 120));  // NP[1]
  EXPECT_EQ("PIPI", b.substr(122, 4));
  EXPECT_EQ("PRPRPRPR", b.substr(126, 8));

  // Building a second object reads the file back, so both directions are checked.
  PrmProc q("prog");
  EXPECT_EQ(std::vector<int16_t>({-2, 7}), q.ki);
  EXPECT_EQ(0xBEEF, q.np[1]);
  EXPECT_EQ(4.0f, q.tr[1]);
  EXPECT_EQ(0, std::memcmp(q.prGroup[1].data(), "PRPRPRPR", 8));
  EXPECT_EQ(5, q.Head().mr);
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ParamFile, OddCountsReadRoundedAndShortBlocksReadAsZeros) {
  std::string b(98, '\0');
  // This word must be 2 for the file to be accepted; the all-zero head further down is refused.
  Put16(b, 2, 2);
  Put16(b, 50, 3);  // ki = 3 is read as 4
  Put16(b, 48, 1);  // NP = 1 is read as 2
  Put16(b, 44, 1);  // TS = 1
  // Four values, since the rounded count also decides where the next block starts. With three, the
  // TS value would be read from the wrong place.
  b += std::string("\x01\x00\x02\x00\x03\x00\x04\x00", 8);  // ki
  float ts = 9.5f;
  b.append(reinterpret_cast<const char*>(&ts), 4);
  // The count of 1 is read as 2 and needs four bytes. Only two are left, so the whole block reads
  // as zeros, not as 5 and 0.
  b += std::string("\x05\x00", 2);  // NP: one value of two
  WriteFile(par, b);
  PrmProc p("prog");
  EXPECT_EQ(4, p.Head().ki);
  EXPECT_EQ(4, p.AreaTable().ki);
  EXPECT_EQ(std::vector<int16_t>({1, 2, 3, 4}), p.ki);
  EXPECT_EQ(9.5f, p.ts[0]);
  EXPECT_EQ(2, p.Head().np);
  EXPECT_EQ(std::vector<uint16_t>({0, 0}), p.np);  // not whole: zeros
  PrmAreaTable t;
  ASSERT_TRUE(ReadPrmAreaTable("prog.smb", &t));
  EXPECT_EQ(4, t.ki);
  EXPECT_EQ(2, t.NP);  // the file's counts, rounded

  // Another format, a short head or no file: the object keeps what it has.
  for (const std::string& bad : {std::string(98, '\0'), std::string(50, '\2')}) {
    WriteFile(par, bad);
    p.Reload();
    EXPECT_EQ(4, p.Head().ki);
    EXPECT_EQ(3, p.ki[2]);
  }
  kdtq::path::RemoveFile(par);
  p.Reload();
  EXPECT_EQ(4, p.Head().ki);
}

TEST_F(ParamFile, AreaTableGrowsArraysAndNeverShrinksThem) {
  PrmProc p("prog");
  PrmAreaTable t = p.AreaTable();
  t.ki = 4;
  p.SetAreaTable(t);
  for (int i = 0; i < 4; ++i) p.ki[static_cast<size_t>(i)] = static_cast<int16_t>(i + 1);
  t.ki = 10;
  p.SetAreaTable(t);
  // Growing keeps the old values and fills the new places with zeros.
  EXPECT_EQ(std::vector<int16_t>({1, 2, 3, 4, 0, 0, 0, 0, 0, 0}), p.ki);
  t.ki = 2;
  p.SetAreaTable(t);
  EXPECT_EQ(2, p.Head().ki);
  // Only the count went down; the array keeps its ten places.
  EXPECT_EQ(10u, p.ki.size());
  t.LS = 5;
  t.DS = 7;
  t.kr = 3;  // not rounded
  p.SetAreaTable(t);
  // The table is passed by reference and gets the rounded counts back, here 6 for 5.
  EXPECT_EQ(6, t.LS);
  EXPECT_EQ(8, p.Head().ds);
  EXPECT_EQ(3, p.Head().kr);
  // The count of 2 is the limit for access, not the ten places the array still has.
  EXPECT_EQ(-1, [&] { char x[kPrmTextSize]; return p.ValueText(kPrmKindKi, 2, x, 2); }());
}

TEST_F(ParamFile, ValueTextsSetAndGet) {
  PrmProc p("prog");
  PrmAreaTable t = p.AreaTable();
  t.ki = t.NP = t.kr = 2;
  p.SetAreaTable(t);
  // The rows build on each other: a refused text leaves the value of the last accepted row for
  // that kind. For ki a hexadecimal text is a bit pattern, so FFFFH is -1 and 8000H is -32768,
  // while a decimal must lie in -32768 to 32767. A kr text that is no number is stored as 0 and
  // not refused.
  struct Case { int kind; const char* text; int result; const char* shown; } cases[] = {
      {kPrmKindNP, "FFFFH", 0, " 65535"},  {kPrmKindNP, "10000H", -1, " 65535"}, {kPrmKindNP, "12", 0, "    12"},
      {kPrmKindNP, "-1", -1, "    12"},    {kPrmKindNP, "1G", -1, "    12"},    {kPrmKindNP, "GH", -1, "    12"},
      {kPrmKindKi, "FFFFH", 0, "    -1"},  {kPrmKindKi, "8000H", 0, "-32768"},   {kPrmKindKi, "-32769", -1, "-32768"},
      {kPrmKindKi, "32767", 0, " 32767"},  {kPrmKindKi, "10000H", -1, " 32767"},
      {kPrmKindKr, "1.5", 0, "1.5000"},    {kPrmKindKr, "abc", 0, ".00000"},
      {kPrmKindTS, "01H30M15.5S", 0, "01H30M15.50S"}, {kPrmKindTR, "90", 0, "01M30S"},
  };
  for (const auto& c : cases) {
    char text[kPrmTextSize];
    std::strcpy(text, c.text);
    EXPECT_EQ(c.result, p.ValueText(c.kind, 0, text, 1)) << c.text;
    EXPECT_EQ(c.shown, Value(p, c.kind, 0)) << c.text;
  }
  char text[kPrmTextSize] = "1";
  EXPECT_EQ(-1, p.ValueText(kPrmKindKi, 2, text, 1));   // beyond the count
  EXPECT_EQ(-1, p.ValueText(kPrmKindKi, -1, text, 1));
  EXPECT_EQ(-1, p.ValueText(12, 0, text, 1));           // no value kind
  EXPECT_EQ(0, p.ValueText(kPrmKindKi, 0, text, 3));    // other modes do nothing
  // Sixteen timers have the indexes 0 to 15.
  EXPECT_EQ("<refused>", Value(p, kPrmKindTS, 16));
}

TEST_F(ParamFile, ParamTextNamesAndRadix) {
  PrmProc p("prog");
  PrmAreaTable t = p.AreaTable();
  t.ki = 0x1C;
  t.NP = 2;
  p.SetAreaTable(t);
  p.ki[0x1A] = 26;
  p.ki[1] = -1;
  p.np[1] = 65535;
  // The index in the name is always four hexadecimal digits; the radix affects the value alone. ki
  // shows -1 as FFFFH in base 16. Index 0x1C equals the count, so it is one too far.
  struct Case { int kind, index, radix; const char* name; const char* value; int result; } cases[] = {
      {kPrmKindKi, 0x1A, 10, "ki001A", "26", 0},    {kPrmKindKi, 0x1A, 16, "ki001A", "1AH", 0},
      {kPrmKindKi, 1, 16, "ki0001", "FFFFH", 0},    {kPrmKindNP, 1, 16, "NP0001", "FFFFH", 0},
      {kPrmKindNP, 1, 10, "NP0001", "65535", 0},    {kPrmKindTS, 15, 10, "TS000F", "00.00S", 0},
      {kPrmKindKi, 0x1C, 10, "ERROR", "ERROR", -1}, {40, 0, 10, "ERROR", "ERROR", -1},
  };
  for (const auto& c : cases) {
    char name[7], value[kPrmTextSize];
    EXPECT_EQ(c.result, p.ParamText(c.kind, c.index, name, value, c.radix, 2)) << c.name;
    EXPECT_STREQ(c.name, name);
    EXPECT_STREQ(c.value, value) << c.name;
  }
  char name[7], value[kPrmTextSize] = "40000";
  // 40000 is above 32767. The name is still filled in, but the value text is emptied.
  EXPECT_EQ(-1, p.ParamText(kPrmKindKi, 3, name, value, 10, 1));
  EXPECT_STREQ("ki0003", name);
  EXPECT_STREQ("", value);
  std::strcpy(value, "123");
  EXPECT_EQ(0, p.ParamText(kPrmKindKi, 3, name, value, 10, 1));
  EXPECT_EQ(123, p.ki[3]);
}

TEST(TimerText, FormatAndParse) {
  // 5415.5 is 1 x 3600 + 30 x 60 + 15.5. Zero seconds are left out after a minute part, a fraction
  // is shown with two digits, hours grow beyond two digits when needed, and a negative time counts
  // as zero.
  struct { double seconds; const char* text; } formats[] = {
      {5415.5, "01H30M15.50S"}, {3600, "01H00M"}, {59, "59S"},          {0.5, "00.50S"},
      {0.0095, "00.01S"},       {0.005, "00.00S"}, {0, "00.00S"},       {-3, "00.00S"},
      {60, "01M"},              {356400, "99H00M"}, {400000, "111H06M40S"}, {3600.0 * 1000 + 1.25, "1000H00M01.25S"},
  };
  for (const auto& f : formats) {
    char out[kPrmTextSize];
    ASSERT_EQ(0, FormatTimerText(f.seconds, out));
    EXPECT_STREQ(f.text, out) << f.seconds;
  }
  // Units may be small letters, and a number without a unit is seconds: "1H5" is 3600 + 5.
  struct { const char* text; float seconds; } parses[] = {
      {"01H30M15.5S", 5415.5f}, {"90", 90}, {"1h", 3600}, {"2m30s", 150}, {"1H5", 3605}, {"", 0}, {"00.01S", 0.01f},
  };
  for (const auto& p : parses) {
    // Starts at -1, so the 0 for an empty text shows that the value was really written.
    float v = -1;
    char text[kPrmTextSize];
    std::strcpy(text, p.text);
    EXPECT_EQ(0, ParseTimerText(text, &v));
    EXPECT_FLOAT_EQ(p.seconds, v) << p.text;
    EXPECT_STREQ(p.text, text);  // the caller's text is left as it was
  }
}

TEST_F(ParamFile, AFailedWriteKeepsTheOldFile) {
  PrmProc p("prog");
  ASSERT_EQ(0, p.WriteFile(par.c_str()));
  std::string before = ReadFile(par);
  PrmAreaTable t = p.AreaTable();
  t.ki = 2;
  p.SetAreaTable(t);
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  EXPECT_EQ(-1, p.WriteFile(par.c_str()));
  EXPECT_EQ(before, ReadFile(par));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("FileWrite Error!", boxes.boxes()[0].text);
  p.Save();
  // The prepared failure applied to one write only. The second attempt succeeds, and two ki values
  // of two bytes add 4.
  EXPECT_EQ(before.size() + 4, ReadFile(par).size());
}
