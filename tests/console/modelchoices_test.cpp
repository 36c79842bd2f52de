// The tables behind the model selection: control modes a model cannot run,
// the capacity conversion case, the P-area formats of a project's code files,
// the ROM version lists and the ROM conversion tables.
#include <gtest/gtest.h>

#include <set>

#include "app/console/modelchoices.h"
#include "app/console/projectformats.h"
#include "app/console/romversions.h"
#include "common/commalist.h"
#include "common/textlines.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using kdtq::test::TestHome;
using kdtq::test::WriteFile;

// Each set lists the machine codes that refuse the mode of its index: mode 0 is refused by 2, 4,
// 12, 14 and 20, mode 1 by 20 alone. Every other pair is checked too, so an extra refusal fails
// just as a lost one does.
TEST(ModelChoices, ControlModesRefusedByModel) {
  const std::set<int> refused[3] = {{2, 4, 12, 14, 20}, {20}, {8, 13, 19}};
  // The codes run from -1 to 21, one past each end of 0..20. Neither end is in a set, so a code
  // outside the models must come back as not refused.
  for (int mode = 0; mode < 3; ++mode)
    for (int machine = -1; machine <= 21; ++machine)
      EXPECT_EQ(refused[mode].count(machine) == 1, ControlModeRefused(machine, mode))
          << "machine " << machine << " mode " << mode;
  // Modes outside 0..2 refuse nothing, not even for code 20, which refuses both mode 0 and mode 1.
  for (int machine = 0; machine <= 20; ++machine) {
    EXPECT_FALSE(ControlModeRefused(machine, -1));
    EXPECT_FALSE(ControlModeRefused(machine, 3));
  }
}

// The order of the two capacities matters: 21 to 22 is case 1, while 5 to 21 is case 0, the same
// as no difference at all. With change false the result is 5 even for equal capacities, so 5 must
// stay distinct from 0.
TEST(ModelChoices, CapacityConversionCases) {
  struct Case {
    bool change;
    int stored, chosen, expected;
  } cases[] = {{true, 21, 22, 1}, {true, 30, 5, 2}, {true, 22, 30, 3}, {true, 5, 21, 0},
               {true, 21, 21, 0}, {false, 30, 30, 5}, {false, 0, 0, 5}};
  for (const Case& c : cases)
    EXPECT_EQ(c.expected, CapacityConversionCaseOf(c.change, c.stored, c.chosen)) << c.stored << " -> " << c.chosen;
}

// The lookup must return null for codes 6 and 7 and for codes outside 0..20, and otherwise a row
// that carries the code it was asked for. A row put in the wrong place in the table therefore
// shows up here.
TEST(ModelChoices, EveryOfferedModelHasItsRowAndCodesSixAndSevenNone) {
  for (int machine = -1; machine <= 21; ++machine) {
    const ModelChoiceRow* row = ModelChoiceOf(machine);
    const bool offered = machine >= 0 && machine <= 20 && machine != 6 && machine != 7;
    // This has to be an ASSERT: the spot checks after the loop dereference the rows for 9, 20, 1
    // and 13 without testing for null.
    ASSERT_EQ(offered, row != nullptr) << machine;
    if (row) {
      EXPECT_EQ(machine, row->Machine);
    }
  }
  // Spot checks of the rows the dialog's chains rely on.
  EXPECT_STREQ("KdTq", ModelChoiceOf(9)->NewROMKey);
  EXPECT_STREQ("21-A2", ModelChoiceOf(9)->DefaultROM);
  EXPECT_EQ(Block2Rule::kFollowsBlock1, ModelChoiceOf(20)->Block2);
  EXPECT_EQ(OperationModeRule::kFree, ModelChoiceOf(1)->Operation);
  EXPECT_EQ(1, ModelChoiceOf(13)->Block2Mode);
}

// A format packs two numbers into its hexadecimal digits: the high digit is Dot and the low digit
// is Keta, so 0x35 means Dot 3 and Keta 5. The codes 0x70 to 0x7A have a format; their neighbours
// 0x6F and 0x7B mark the edges and give 0.
TEST(ProjectFormats, FormatOfEachInstructionCode) {
  const std::pair<int, int> formats[] = {{0x70, 0x14}, {0x74, 0x14}, {0x71, 0x15}, {0x72, 0x05}, {0x73, 0x05},
                                         {0x75, 0x13}, {0x76, 0x35}, {0x78, 0x35}, {0x77, 0x34}, {0x79, 0x25},
                                         {0x7A, 0x25}, {0x6F, 0},    {0x7B, 0},    {0x12, 0},    {0, 0}};
  for (auto [code, format] : formats) EXPECT_EQ(format, PAreaFormatOfCode(code)) << std::hex << code;
}

// A line holds four hexadecimal bytes, each followed by a comma. The first is the instruction
// code, which picks the format, and the second is the register, which picks the record.
TEST(ProjectFormats, CodeFileLinesSetTheirRegisters) {
  PAreaRecords t{};
  // The seed differs from each format applied here, so a record that was skipped still shows Dot 2
  // and Keta 7.
  for (PAreaRecord& r : t) r = {2, 1, 3, 7};
  ApplyCodeFileLines({"70,05,00,00,", "12,06,00,00,", "70,07,00,", "70,08,00,00,00,", "77,64,00,00,",
                      "7a,0A,00,00,", "70,09,00,00,"},
                     t);
  // Code 0x70 has format 0x14, hence Dot 1 and Keta 4.
  EXPECT_EQ(1, t[5].Dot);
  EXPECT_EQ(4, t[5].Keta);
  EXPECT_EQ(1, t[5].Drive);  // drive flag and unit stay
  EXPECT_EQ(3, t[5].Unit);
  // An unknown code is not skipped: its format 0 is written to the record and clears both numbers.
  EXPECT_EQ(0, t[6].Dot);  // another code: no places, no digits
  EXPECT_EQ(0, t[6].Keta);
  for (int reg : {7, 8}) EXPECT_EQ(2, t[reg].Dot) << "three or five bytes change nothing";
  // The register byte 0A is 10, and code 7a has format 0x25, hence Dot 2 and Keta 5. Dot equals
  // the seed here, so only Keta proves that the line was applied.
  EXPECT_EQ(2, t[10].Dot);  // lower-case digits read as hexadecimal
  EXPECT_EQ(5, t[10].Keta);
  EXPECT_EQ(2, t[9].Dot) << "the last line is the closing instruction";
  EXPECT_EQ(7, t[9].Keta);
  // Register 0x64 (100) is past the table: nothing written anywhere.
  EXPECT_EQ(2, t[99].Dot);
}

TEST(ProjectFormats, ProjectCodeFilesFoundBesideTheProject) {
  TestHome home(false);
  const std::string dir = home.Path("Proj/");
  const std::string project = home.Path("Proj.kdpn");
  PAreaRecords t{};
  for (PAreaRecord& r : t) r = {3, 1, 2, 1};

  // Neither file: every record reset, none read.
  ProjectFormatsResult r = ApplyProjectCodeFiles(project, t);
  EXPECT_EQ(0, r.codeFilesRead);
  EXPECT_EQ(home.Path("Proj/SPBList.lst"), r.pAreaNameFile);
  // The reset sets Dot to 0 and Keta to 5 but leaves Drive and Unit at their seeds, 1 and 2.
  for (const PAreaRecord& rec : t) {
    EXPECT_EQ(0, rec.Dot);
    EXPECT_EQ(5, rec.Keta);
    EXPECT_EQ(1, rec.Drive);
    EXPECT_EQ(2, rec.Unit);
  }

  // Only the L file: its lines apply.
  kdtq::path::MakeDirs(dir);
  // The zero line is needed: the last line of a file counts as its closing instruction and is not
  // applied, so the 76 line would be lost if it stood last.
  WriteFile(dir + "Proj_L.mcf", "76,03,00,00,\r\n00,00,00,00,\r\n");
  r = ApplyProjectCodeFiles(project, t);
  EXPECT_EQ(1, r.codeFilesRead);
  EXPECT_EQ(3, t[3].Dot);
  EXPECT_EQ(5, t[3].Keta);
  // Both: H first, then L over it.
  WriteFile(dir + "Proj_H.mcf", "70,03,00,00,\r\n71,04,00,00,\r\n00,00,00,00,\r\n");
  // Register 3 gets Dot 1 from the H file (0x70) and then Dot 3 from the L file (0x76), so a
  // swapped order would fail here. Register 4 stands only in the H file and keeps its 0x71 format,
  // Dot 1 and Keta 5.
  r = ApplyProjectCodeFiles(project, t);
  EXPECT_EQ(2, r.codeFilesRead);
  EXPECT_EQ(3, t[3].Dot);
  EXPECT_EQ(1, t[4].Dot);
  EXPECT_EQ(5, t[4].Keta);
}

namespace {

// The parser passes over the first two lines as headings, so the given series start at the third.
std::vector<std::string> ListLines(std::initializer_list<std::string> series) {
  std::vector<std::string> lines = {"heading", "Series,A,B,C,D,E,F"};
  lines.insert(lines.end(), series);
  return lines;
}

// The disabled versions of a group, as numbers.
std::vector<int> Disabled(const RomVersionGroup& g) {
  std::vector<int> out;
  for (int q = 0; q < 9; ++q)
    if (!g.versions[q].enabled) out.push_back(q + 1);
  return out;
}

}  // namespace

TEST(RomVersionList, GroupCellsOfferVersions) {
  // After the label, each cell belongs to one group in order, and the quotes keep a comma list
  // together as one cell. The three series test a full label with cells, a label of three
  // characters and a label of one.
  const auto series = ParseRomVersionList(
      ListLines({"01-,10,\"0,3\",\"2,5\",\"5,2\",,\"x,4\"", "01X", "0"}), false);
  ASSERT_EQ(3u, series.size());
  const RomVersionSeries& s = series[0];
  EXPECT_EQ("01", s.caption);
  ASSERT_EQ(6u, s.groups.size());
  // "10": the group is locked, its nine versions stay enabled.
  EXPECT_FALSE(s.groups[0].enabled);
  EXPECT_TRUE(Disabled(s.groups[0]).empty());
  EXPECT_TRUE(s.groups[1].enabled);
  EXPECT_TRUE(Disabled(s.groups[1]).empty()) << "first element 0 offers all";
  // The listed numbers are the ones switched off. The result fits a single pass through versions 1
  // to 9 that waits for one list element at a time: "5,2" matches 5 when 2 has already gone by,
  // and in "x,4" the x never matches, so 4 is never reached.
  EXPECT_EQ((std::vector<int>{2, 5}), Disabled(s.groups[2]));
  EXPECT_EQ((std::vector<int>{5}), Disabled(s.groups[3])) << "only in ascending order";
  EXPECT_TRUE(Disabled(s.groups[4]).empty()) << "an empty cell offers all";
  EXPECT_TRUE(Disabled(s.groups[5]).empty()) << "a word matches no version and holds the position";
  EXPECT_EQ("01-A1", s.groups[0].versions[0].version);
  EXPECT_EQ("01-F9", s.groups[5].versions[8].version);
  EXPECT_EQ("9", s.groups[5].versions[8].caption);
  EXPECT_EQ("01", series[1].caption) << "the third character goes";
  EXPECT_TRUE(series[1].groups.empty());
  EXPECT_EQ("0", series[2].caption) << "a short label stays";
}

// Seven commas follow the label, so "1" is the seventh cell and "2" the eighth, both past group F.
// With the second argument true the groups are named 00 to 05 instead of A to F, and version 1 of
// group 00 reads 01-001.
TEST(RomVersionList, SixGroupsAtMostAndKdPlxNames) {
  const auto plain = ParseRomVersionList(ListLines({"02-,,,,,,,\"1\",\"2\""}), false);
  ASSERT_EQ(1u, plain.size());
  ASSERT_EQ(6u, plain[0].groups.size()) << "cells past the sixth group are ignored";
  EXPECT_EQ("F", plain[0].groups[5].caption);
  const auto kdplx = ParseRomVersionList(ListLines({"01-,,,,,,"}), true);
  ASSERT_EQ(6u, kdplx[0].groups.size());
  EXPECT_EQ("00", kdplx[0].groups[0].caption);
  EXPECT_EQ("05", kdplx[0].groups[5].caption);
  EXPECT_EQ("01-001", kdplx[0].groups[0].versions[0].version);
  EXPECT_TRUE(ParseRomVersionList({"only", "headings"}, false).empty());
}

TEST(RomVersionList, InstalledListsParseAndOfferTheirModelsVersions) {
  // Every list file the dialog names exists and offers at least one version.
  for (int machine = 0; machine <= 20; ++machine) {
    const std::string file = RomVersionListFileOf(machine);
    if (machine == 6 || machine == 7) {
      EXPECT_EQ("", file);
      continue;
    }
    std::vector<std::string> lines;
    ASSERT_TRUE(ReadTextLines(std::string(KDTQ_TEST_DATA_DIR) + "ofiles/" + file, lines, 1 << 20)) << file;
    // A version counts only if its group is enabled too, because a locked group leaves its nine
    // versions marked as enabled.
    int offered = 0;
    for (const auto& s : ParseRomVersionList(lines, machine == 18))
      for (const auto& g : s.groups)
        for (const auto& v : g.versions) offered += g.enabled && v.enabled;
    EXPECT_GT(offered, 0) << file;
  }
  EXPECT_EQ("", RomVersionListFileOf(21));
  EXPECT_EQ("", RomVersionListFileOf(-1));
}

// The lookup drops the final digit of a version, so 01-A3 uses key 01-A. It first takes the row of
// the old version and the column of the new one, and swaps the two only if that finds no cell. A
// "0" gives -1; another value, or no cell either way, gives 0.
TEST(RomConversion, StraightThenCrossedLookup) {
  // The second line names the columns, so row 03-B holds 0 for 01-A and 9 for 02-A. The empty line
  // before it does not end the table, and row 04-C has no cells.
  const std::vector<std::string> table = {"title", "ROM,01-A,02-A", "01-A,1,0", "02-A,0,1", "", "03-B,0,9", "04-C"};
  struct Case {
    const char *from, *to;
    int expected;
  } cases[] = {
      {"01-A3", "01-A1", 0},   // row 01-A, column 01-A
      {"01-A1", "02-A1", -1},  // straight hit "0"
      {"02-A1", "02-A2", 0},
      {"03-B1", "02-A1", 0},   // straight hit "9"
      {"03-B1", "01-A1", -1},  // straight hit "0"
      {"01-A1", "03-B1", -1},  // no column 03-B: crossed, row 03-B column 01-A holds "0"
      {"02-A1", "03-B2", 0},   // crossed: row 03-B column 02-A holds "9"
      {"04-C1", "01-A1", 0},   // row too short, no crossed cell: allowed
      {"09-Z1", "01-A1", 0},   // pair not in the table
      {"01-A1", "09-Z1", 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.expected, RomConversionOfLines(table, c.from, c.to)) << c.from << " -> " << c.to;
  EXPECT_EQ(0, RomConversionOfLines({}, "01-A1", "02-A1"));
}
