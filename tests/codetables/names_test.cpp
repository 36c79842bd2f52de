/*
 * Exercises the register names of the code table: text to numeric code and back, tidying of typed
 * names, and the address limits of the areas. The limits held in the table's rows decide range
 * checks and the count of registers left to the end. The fixture prepares the home directory
 * first. Each test then builds its own CSTBL, after writing whatever INI file it depends on, so
 * limits changed in one test do not reach the next.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "common/codetable.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

using kdtq::test::Sjis;
using kdtq::test::WriteFile;

namespace {

class RegNames : public ::testing::Test {
 protected:
  void SetUp() override { home.WriteStandardRegistry(true); }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

// The comparison respects case because names that differ only in case are separate areas: "MR" is
// row 0, while "mr" has a row of its own.
int AreaOf(const CSTBL& t, const char* name) {
  for (int i = 0; i < t.MmNmCount(); ++i)
    if (std::strcmp(t.MmNmAt(i)->m_nm, name) == 0) return i;
  return -1;
}

}  // namespace

TEST_F(RegNames, ParseAndFormatRoundTripOverEveryArea) {
  CSTBL t;
  int checked = 0;
  for (int area = 0; area < t.MmNmCount(); ++area) {
    const Mm_Nm_T* a = t.MmNmAt(area);
    // Area 23 is JP, whose numbers do not follow the four-hex-digit form built here. Names that
    // are not two characters long would not fit that form either.
    if (area == 23 || std::strlen(a->m_nm) != 2) continue;
    for (int address : {0, 0x12, 0xFFFF}) {
      char name[8];
      std::snprintf(name, sizeof name, "%s%04X", a->m_nm, address);
      char typed[8];
      // ParseRegName trims its argument in place, so it gets a copy and the original stays
      // available for the comparisons.
      std::strcpy(typed, name);
      int code = t.ParseRegName(typed);
      // The area is stored plus one above the low 20 bits. Area 0 with address 0x12 gives
      // 0x100012, and no register shares the 0 returned for an empty name.
      ASSERT_EQ(((area + 1) << 20) + address, code) << name;
      EXPECT_STREQ(name, t.RegCodeToName(code)) << name;
      if (address <= 0xFFF) { EXPECT_EQ(code, t.MakeRegCode(area, address)) << name; }
      char formatted[8];
      t.FormatRegName(area, address, formatted);
      // Areas 100 to 102 are the index registers IX, IY and IZ, which are written without an
      // address.
      if (area >= 100 && area <= 102) EXPECT_STREQ(t.IndexName(area - 100), formatted);
      else EXPECT_STREQ(name, formatted);
      ++checked;
    }
  }
  // The total proves that the filter above did not quietly skip areas: 138 areas with three
  // addresses each.
  EXPECT_EQ(3 * 138, checked);
}

TEST_F(RegNames, ParseEdgeCases) {
  CSTBL t;
  // Results that are not codes: 0 for an empty name, -3 for an accepted JP number, -1 for a JP
  // number out of range, and -2 for malformed text. A blank before the digits is accepted, one
  // between them is not.
  struct Case {
    const char* name;
    int expect;
  } cases[] = {
      {"", 0},          {"JP5", -3},   {"JP1024", -3}, {"JP2000", -1}, {"JP0", -1}, {"JPxx", -2},
      {"MR00012", -2},  {"MR", -2},    {"M", -2},      {"MRZZ", -2},   {"MR 1 2", -2}, {"MR 12", (1 << 20) + 0x12},
  };
  for (const auto& c : cases) {
    char buf[16];
    std::strcpy(buf, c.name);
    EXPECT_EQ(c.expect, t.ParseRegName(buf)) << c.name;
  }
  char trimmed[8] = "MR12 ";
  EXPECT_EQ((1 << 20) + 0x12, t.ParseRegName(trimmed));
  EXPECT_STREQ("MR12", trimmed);  // the rest is trimmed in place
  char unknown[8] = "QQ0001";
  // An unknown area parses as the index just past the last row, so the address survives. Turning
  // such a code back into text gives an empty string, as checked next.
  EXPECT_EQ(((t.MmNmCount() + 1) << 20) + 1, t.ParseRegName(unknown));
  for (int code : {0, -1, -2, (1 << 20) * (t.MmNmCount() + 1), (1 << 20) * 500, -(1 << 20) * 3})
    EXPECT_STREQ("", t.RegCodeToName(code)) << code;
}

TEST_F(RegNames, Normalise) {
  CSTBL t;
  const int relayRow = 14;  // normally open contact: upper-case names
  const int regRow = 52;    // load: lower-case names
  const int textRow = 71;   // label: upper case, kept as typed
  // The bits 0x70 of def3 hold the letter-case rule. They are asserted first because the expected
  // names below depend on these rows keeping their rule.
  ASSERT_EQ(0x10, t.ChkAt(relayRow)->def3 & 0x70);
  ASSERT_EQ(0x20, t.ChkAt(regRow)->def3 & 0x70);
  ASSERT_EQ(0x40, t.ChkAt(textRow)->def3 & 0x70);
  // The result overwrites the typed text and can be longer. Plain addresses are padded to four hex
  // digits, but to three after an X or Y suffix, so "mrx12" becomes "MRX012". A chk of -1 means
  // that no symbol row applies.
  struct Case {
    const char* typed;
    int chk;
    const char* result;
    int area;
  } cases[] = {
      {"mrx12", relayRow, "MRX012", 0},
      {"mr12", relayRow, "MR0012", 0},
      {"MI1A", regRow, "mi001A", AreaOf(t, "mi")},
      {"miy3", regRow, "miy003", AreaOf(t, "mi")},
      {"jp12", relayRow, "JP12", 23},
      {"abc", textRow, "ABC", CSTBL::kPlainText},
      {"IX", -1, "IX", 100},
      {"IZ", -1, "IZ", 102},
      {"QQ12", -1, "QQ12", -1},
      {"TM0001", -1, "TM0001", -1},  // wiring marks are not typed
  };
  for (const auto& c : cases) {
    char buf[16];
    std::strcpy(buf, c.typed);
    EXPECT_EQ(c.area, t.NormalizeRegName(buf, c.chk)) << c.typed;
    EXPECT_STREQ(c.result, buf) << c.typed;
  }
  char buf[16] = "mr12";
  // ChkCount() is one past the last row and is refused, unlike -1, which the cases above use for
  // "no row".
  EXPECT_EQ(-1, t.NormalizeRegName(buf, t.ChkCount()));
  EXPECT_EQ(-1, t.NormalizeRegName(buf, 0));  // blank: no case rule
  EXPECT_EQ(-1, t.NormalizeRegName(nullptr, -1));
  char small[5] = "mr12";
  // The full result "MR0012" needs seven bytes. With five, the text is cut after four characters
  // and terminated, and the area is still returned.
  EXPECT_EQ(0, t.NormalizeRegName(small, relayRow, sizeof small));
  EXPECT_STREQ("MR00", small);  // never written past the caller's buffer
}

TEST_F(RegNames, OperandNames) {
  CSTBL t;
  char out[8];
  const int mr = AreaOf(t, "mr");
  // The second argument picks the suffix: 0 none, 1 X, 2 Y. Its case follows the area name, and a
  // suffix leaves three digits for the address.
  EXPECT_EQ(0, t.FormatOperandName(mr, 2, 0x12, out));
  EXPECT_STREQ("mry012", out);
  EXPECT_EQ(0, t.FormatOperandName(0, 1, 0x12, out));
  EXPECT_STREQ("MRX012", out);
  EXPECT_EQ(0, t.FormatOperandName(0, 0, 0xABCD, out));
  EXPECT_STREQ("MRABCD", out);
  EXPECT_EQ(0, t.FormatOperandName(101, 0, 0, out));
  EXPECT_STREQ("IY", out);
  for (int area : {92, 93, 94, -1, t.MmNmCount(), 26, AreaOf(t, "st")}) {
    EXPECT_EQ(-1, t.FormatOperandName(area, 0, 1, out)) << area;
  }
  EXPECT_EQ(1, t.GetRegKind("MR0001"));
  EXPECT_EQ(2, t.GetRegKind("LS0001"));
  EXPECT_EQ(0, t.GetRegKind("??0001"));
  // The type letter also depends on case: "mr" is R but "MR" is B, and an unknown area gives N.
  EXPECT_STREQ("R", t.RegTypeLetter("mr0001"));
  EXPECT_STREQ("B", t.RegTypeLetter("MR0001"));
  EXPECT_STREQ("N", t.RegTypeLetter("zz0001"));
}

TEST_F(RegNames, AreaLimitsFromTheTaskFileAndTheParameterAreas) {
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "[Boundary]\r\nM=256\r\nRMax=4096\r\n");
  CSTBL t;
  PrmAreaTable p;
  p.B0 = 32;
  p.LS = 48;
  p.TS = 5;
  p.NP = 0;
  p.mi = 10;
  p.kr = 0x10001;  // counts are taken on 16 bits
  p.PI = 2;
  p.piGroups[0] = 3;
  p.piGroups[1] = 4;
  p.PR = 1;
  p.prGroups[0] = 6;
  t.SetAreaLimits(p);
  // Limits are last addresses, not counts: B0 = 32 gives 31 in row 5, and an area with no
  // registers gets -1. Pattern groups take two addresses per unit, so a group of 3 ends at 2 * 3 -
  // 1 = 5 in row 73.
  struct Row {
    int row;
    int max;
  } rows[] = {{0, 32768}, {1, -32768}, {27, 2047}, {28, 2046}, {118, 2046}, {24, 65535}, {64, 4095},
              {65, 4094}, {119, 4094}, {5, 31},    {6, 4103},   {13, 16},    {17, -1},    {38, 1},
              {39, 2},    {46, -1},   {48, 4},     {66, 4},     {59, 9},     {71, 0},     {72, 1},
              {73, 5},    {74, 7},    {75, 0},     {81, 0},     {82, 0},     {83, 11},    {84, 0}};
  for (const auto& r : rows) EXPECT_EQ(r.max, t.MmNmAt(r.row)->max) << r.row;
  EXPECT_EQ(1, t.MmNmAt(73)->type);
  EXPECT_EQ(3, t.MmNmAt(83)->type);
  CSTBL other;  // the limits belong to the object, not to the process
  EXPECT_NE(2047, other.MmNmAt(27)->max);
}

TEST_F(RegNames, AreaLimitsWithoutMemorySize) {
  WriteFile(home.WorkDir() + "NOLTTASK.INI", "[Boundary]\r\nM=128\r\nRMax=0\r\n");
  CSTBL t;
  t.SetAreaLimits(PrmAreaTable{});
  // With RMax at 0 these rows have no valid address at all, even though M is set.
  for (int row : {0, 1, 27, 28, 118, 24, 64, 65, 119}) EXPECT_EQ(-1, t.MmNmAt(row)->max) << row;
  // More pattern groups than the table holds use its ten.
  PrmAreaTable p;
  p.PI = 12;
  for (int i = 0; i < 10; ++i) p.piGroups[i] = i + 1;
  t.SetAreaLimits(p);
  // The count row still follows the full PI of 12, giving 11. Row 81 belongs to the ninth group,
  // whose size 9 gives 17.
  EXPECT_EQ(11, t.MmNmAt(72)->max);
  EXPECT_EQ(17, t.MmNmAt(81)->max);
  // The program's own areas come through the parameter reader.
  SetPrmAreaTableReader([](const char*, PrmAreaTable* out) {
    *out = PrmAreaTable{};
    out->PI = 1;
    out->piGroups[0] = 8;
    return true;
  });
  // The installed reader ignores the path, so the program file does not have to exist.
  t.SetAreaLimitsFor("/x/P.smb");
  // The reader is set for the whole process and would otherwise stay active in later tests.
  SetPrmAreaTableReader(nullptr);
  EXPECT_EQ(0, t.MmNmAt(72)->max);
  EXPECT_EQ(15, t.MmNmAt(73)->max);
  // The 17 left by the previous call is gone, so limits are rebuilt on each call rather than
  // merged.
  EXPECT_EQ(0, t.MmNmAt(81)->max);
}

TEST_F(RegNames, RangesAndCountsToTheEnd) {
  CSTBL t;
  const int mi = AreaOf(t, "mi");
  ASSERT_EQ(0xFF, t.MmNmAt(mi)->max);
  EXPECT_TRUE(t.IsAddressInRange("mi00FF", 0, 0));
  EXPECT_FALSE(t.IsAddressInRange("mi0100", 0, 0));
  EXPECT_FALSE(t.IsAddressInRange("", 0, 0));
  EXPECT_FALSE(t.IsAddressInRange("mi00001", 0, 0));
  EXPECT_FALSE(t.IsAddressInRange("mi00G1", 0, 0));
  EXPECT_TRUE(t.IsAddressInRange("JP9999", 0, 0));
  // Without a name the area and address arguments are used. These areas accept the highest 16-bit
  // address.
  for (int area : {23, 92, 93, 94}) EXPECT_TRUE(t.IsAddressInRange(nullptr, area, 0xFFFF)) << area;
  EXPECT_FALSE(t.IsAddressInRange(nullptr, 26, 0));  // max -1
  EXPECT_FALSE(t.IsAddressInRange(nullptr, -1, 0));
  EXPECT_FALSE(t.IsAddressInRange(nullptr, t.MmNmCount(), 0));
  EXPECT_EQ(3, t.RegCountToEnd("mi00FD"));
  // 0x100 - 0xEC would be 20, but the count is capped at 8 here. The gr area below reaches 16.
  EXPECT_EQ(8, t.RegCountToEnd("mi00EC"));
  EXPECT_EQ(0, t.RegCountToEnd("mi0100"));
  // The count is not held at zero: one past the end gives 0 and each further address goes
  // negative.
  EXPECT_EQ(-1, t.RegCountToEnd("mi0101"));
  // Word views of the inputs count in words of 16 inputs.
  EXPECT_EQ(8, t.RegCountToEnd("xw0002"));
  EXPECT_EQ((t.MmNmAt(2)->max + 1) / 16 - 0xE, t.RegCountToEnd("xw000E"));
  EXPECT_EQ((t.MmNmAt(4)->max + 1) / 16 - 0xFE, t.RegCountToEnd("yo00FE"));  // output relay words end with the relays
  EXPECT_EQ(16, t.RegCountToEnd("gr0000"));
  EXPECT_EQ(0, t.RegCountToEnd("zz0000"));
}

TEST_F(RegNames, RelayMonitorAddress) {
  std::string path = home.Dir() + "cbEditor/RlyAdd.INI";
  kdtq::IniFile ini(path);
  ini.WriteString("relay", "XR0012", "88,12,345");
  ini.WriteString("relay", "XR0013", "1,2");
  ini.WriteString("relay", "XR0014", "a,1,2");
  CSTBL t;
  // The name buffer is also an output. The first number of the entry replaces it as a character
  // code, and 88 is 'X'.
  char name[8] = "XR0012";
  int address = -5;
  EXPECT_EQ(0, t.GetRelayMonitorAddress(name, &address));
  EXPECT_STREQ("X", name);
  EXPECT_EQ(1234, address);
  // The installed form: bit, high byte, low byte.
  char mr[8] = "MR0009";
  EXPECT_EQ(0, t.GetRelayMonitorAddress(mr, &address));
  // The bit number is stored as the byte value 1, not as the digit '1'.
  EXPECT_EQ(1, mr[0]);
  EXPECT_EQ(0x2001, address);
  EXPECT_TRUE(boxes.boxes().empty());
  for (const char* bad : {"XR0013", "XR0014", "XR0100", "MR0009X"}) {
    char buf[16];
    std::strcpy(buf, bad);
    // Clearing per case lets the check for exactly one message hold on every pass. The failing
    // entries have too few numbers, a non-number, or no entry at all.
    boxes.Clear();
    int a = 7;
    EXPECT_EQ(bad == std::string("MR0009X") ? 0 : -1, t.GetRelayMonitorAddress(buf, &a)) << bad;
    if (bad != std::string("MR0009X")) {
      EXPECT_EQ(0, a);
      ASSERT_EQ(1u, boxes.boxes().size());
      EXPECT_EQ(Sjis("モニタ機能においてアドレスが定義されていない"), boxes.boxes()[0].text);
    }
  }
  char empty[8] = "";
  EXPECT_EQ(-1, t.GetRelayMonitorAddress(empty, &address));
}
