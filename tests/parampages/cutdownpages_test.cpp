// The cut-down pages of the KdTqG, DCPTq, KdTqB(EMS) and KdTqR families on
// synthetic definition files: capacity cells through the general cell reader
// taken as they stand, their own order of the early steps (Easy mode leaves a
// hidden default unstored), fixed defaults with and without the line's format,
// no rescaling of carried values, and KdTqR's P-area rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/parampages/families.h"
#include "app/parampages/pagedispatch.h"
#include "app/parampages/pageengine.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "tests/parampages/pagesfixture.h"
#include "tests/support/consolefixture.h"

namespace kdtq::test {
namespace {

// Name and ROM text together form the definition file's name; the machine code picks the area
// layout in Use and goes into the information file.
struct CutdownModel {
  const char* name;
  const char* rom;
  int machine;
};
const CutdownModel kKdTqG{"KdTqG", "01-A1", 8};
const CutdownModel kDCPTq{"DCPTq", "01-A1", 11};
const CutdownModel kEms{"KdTqB(EMS)", "E1-A1", 10};
const CutdownModel kKdTqR{"KdTqR", "01-A1", 13};
const CutdownModel kNPlxR{"NPlxR", "01-A1", 17};

// Area layouts of the families' files.
constexpr int kPair4First[15] = {0, 10, 20, 40, 60, 110, 130, 160, 190, 220, 240, 270, 300, 350, 399};
constexpr int kPair4Last[15] = {9, 15, 31, 51, 101, 124, 152, 180, 205, 230, 248, 283, 306, 357, 498};
// Differs from the pair 4 list in two areas: index 3 ends at 53 instead of 51, index 12 at 307
// instead of 306. The first parameters are shared.
constexpr int kPair6Last[15] = {9, 15, 31, 53, 101, 124, 152, 180, 205, 230, 248, 283, 307, 357, 498};

// Endings of the boxes shown by ReadTableCell, which puts the table's path in front. They pass
// through Sjis before they are compared.
const std::string kNoFile = "ファイルが見つからない";
const std::string kNoLine = "ファイル内の指定行にデータが無い";
const std::string kNoColumn = "ファイル内の指定列にデータが無い";

// A test first sets lines and cells with Row and SetTable, then calls Use, which writes the
// definition file, then Select if the defaults do not suit, and last Build. A Row made after Use
// has no effect until WriteCpf or Use runs again.
class CutDownPages : public PagesTest {
 protected:
  CutDownPages() {
    path::MakeDirs(home.Path("pfiles/"));
    // Parameter 0's line carries this name, which is how the pages find the table that SetTable
    // writes.
    cpf.table = "Cut.csv";
    WriteRegInt("EIGO", 0);
    SetTable({});
  }
  // Calls Select with its defaults, so a test's own Select has to come after Use or it is
  // overwritten.
  void Use(const CutdownModel& m) {
    model = m;
    ctx.ModelName = m.name;
    ctx.RomVersionText = m.rom;
    ctx.MachineCode = m.machine;
    if (!customAreas) {
      const CpfFixture pair1;
      // Codes 8, 13 and 17 get the layouts above; the others, such as 10 and 11, keep the default
      // areas of CpfFixture.
      const bool pair4 = m.machine == 8, pair6 = m.machine == 13 || m.machine == 17;
      for (int a = 0; a < 15; ++a) {
        cpf.first[a] = pair4 || pair6 ? kPair4First[a] : pair1.first[a];
        cpf.last[a] = pair4 ? kPair4Last[a] : pair6 ? kPair6Last[a] : pair1.last[a];
      }
    }
    Select();
    WriteCpf();
  }
  // Rewrites the whole information file and reloads it. Arguments left out go back to their
  // defaults instead of keeping the values of an earlier call.
  void Select(int cap = 0, int apply = 1, int cmode1 = 0, int cmode2 = 0, int rom = 0) {
    WriteFile(home.Path("infomation.ini"),
              "[info]\r\nMachine=" + std::to_string(model.machine) + "\r\nCMode1=" + std::to_string(cmode1) +
                  "\r\nCMode2=" + std::to_string(cmode2) + "\r\nApply=" + std::to_string(apply) +
                  "\r\nCap1=" + std::to_string(cap) + "\r\nROM=" + std::to_string(rom) + "\r\n");
    info->Reload();
  }
  void WriteCpf() { WriteFile(home.Path("pfiles/") + model.name + model.rom + ".cpf", CpfText(cpf)); }
  // Capacity codes 0 to 29 alike: `columns` cells, "0" unless given.
  void SetTable(const std::map<int, std::string>& cells, int columns = 40) {
    std::string text = "kVA,cells\r\nheading\r\n";
    for (int cap = 0; cap < 30; ++cap) {
      text += std::to_string(cap);
      // The capacity code in front is column 0 and counts towards `columns`, so 10 gives columns 0
      // to 9. With two heading lines, code n stands on line n + 2.
      for (int c = 1; c < columns; ++c) {
        auto it = cells.find(c);
        text += "," + (it != cells.end() ? it->second : std::string("0"));
      }
      text += "\r\n";
    }
    WriteTable("Cut.csv", text);
  }
  // A parameter's line with its default, places and flags.
  void Row(int n, const std::string& def, int places, int flags = 0) {
    // Writes fields 0 to 7 of the line: default in field 4, places in 5, flags in 7. CpfText adds
    // the rest.
    cpf.rows[n] = "C-" + std::to_string(n) + ",a,b,r," + def + "," + std::to_string(places) + ",5," +
                  std::to_string(flags);
  }
  int Build(int mode, int block, int source) { return BuildParameterPage(ctx, mode, block, source); }
  // Grid row 0 is not a parameter's row, so parameter n is found one row further down.
  std::string Cell(int col, int n, int block = 1) const { return (block == 1 ? grid1 : grid2).Cell(col, n + 1); }
  // The boxes of ReadTableCell that end in `what`; every box is one of them.
  size_t CellBoxes(const std::string& what) const {
    size_t count = 0;
    const std::string text = Sjis(what);
    for (const std::string& s : reporter.shown)
      if (s.size() >= text.size() && s.compare(s.size() - text.size(), text.size(), text) == 0) ++count;
    EXPECT_EQ(count, reporter.shown.size());
    return count;
  }

  CutdownModel model{};
  CpfFixture cpf;
  // Use keeps the areas of cpf instead of the model's.
  bool customAreas = false;
};

TEST_F(CutDownPages, DispatchServesTheFourFamiliesInTheirModes) {
  struct Case {
    int code;
    const FamilySpec* family;
    bool modes[3];
  } cases[] = {
      {8, &KdTqGFamily(), {true, true, false}},  {10, &EmsFamily(), {true, false, false}},
      {11, &DCPTqFamily(), {true, false, false}}, {13, &KdTqRFamily(), {true, true, false}},
      {17, &KdTqRFamily(), {true, true, false}},
  };
  for (const Case& c : cases)
    for (int mode = 0; mode <= 2; ++mode)
      EXPECT_EQ(c.modes[mode] ? c.family : nullptr, PageFamilyOf(c.code, mode)) << c.code << " " << mode;
  // KdTqG in control mode 2 is not served.
  Use(kKdTqG);
  reporter.Clear();
  EXPECT_EQ(-1, Build(2, 1, 0));
  EXPECT_EQ(std::vector<std::string>{Sjis(kNoPageBuilderText)}, reporter.shown);
}

// Mode 0 fills 160 from column 1 with the places of column 5: 1234 with 2 places is 12.34, while
// 10 and 11 keep their generated defaults. Mode 1 fills 10 and 11 from columns 7 and 17, and 160
// keeps its generated default of 160 % 100 = 60.
TEST_F(CutDownPages, KdTqGTakesItsModesCells) {
  SetTable({{1, "1234"}, {5, "2"}, {7, "77"}, {15, "50"}, {17, "88"}});
  Row(303, "0", 1);
  Use(kKdTqG);
  struct Case {
    int mode;
    const char* p10;
    const char* p11;
    const char* p160;
    const char* dot160;
  } cases[] = {{0, "10", "11", "12.34", "2"}, {1, "77", "88", "60", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    reporter.Clear();
    ASSERT_EQ(0, Build(c.mode, 1, 0));
    EXPECT_TRUE(reporter.shown.empty());
    EXPECT_EQ(c.p10, Cell(kColIniSet, 10));
    EXPECT_EQ(c.p11, Cell(kColIniSet, 11));
    EXPECT_EQ(c.p160, Cell(kColIniSet, 160));
    EXPECT_EQ(c.dot160, Cell(kColDotpos, 160));
    EXPECT_EQ("5.0", Cell(kColIniSet, 303));  // column 15 in both, with the line's place
    EXPECT_EQ(50, block1[303]);
  }
}

// The default of 300 is the control mode and that of 301 the capacity code, whatever their lines
// say. The line still gives the places: mode 1 with two places shows 0.01, code 25 with one place
// shows 2.5, and the stored numbers stay 1 and 25.
TEST_F(CutDownPages, KdTqGFormatsItsFixedDefaultsWithTheirLinesPlaces) {
  Row(300, "9", 2);
  Row(301, "0", 1);
  Use(kKdTqG);
  Select(25);
  for (int mode : {0, 1}) {
    ASSERT_EQ(0, Build(mode, 1, 0));
    EXPECT_EQ(mode == 0 ? "0.00" : "0.01", Cell(kColIniSet, 300));
    EXPECT_EQ(mode, block1[300]);
    EXPECT_EQ("2.5", Cell(kColIniSet, 301));
    EXPECT_EQ(25, block1[301]);
  }
}

TEST_F(CutDownPages, KdTqRShowsItsFixedDefaultsPlain) {
  Row(300, "9", 2);
  Row(301, "0", 1);
  Use(kKdTqR);
  // The blocks get different control modes, so that 300 shows which setting it follows. The lines
  // have the same places as in the KdTqG test, yet 301 shows 25 here and not 2.5.
  Select(25, 1, 1, 0);
  for (int mode : {0, 1}) {
    ASSERT_EQ(0, Build(mode, 1, 0));
    ASSERT_EQ(0, Build(mode, 2, 0));
    EXPECT_EQ("1", Cell(kColIniSet, 300, 1));  // [info] CMode of the block, not the page's mode
    EXPECT_EQ("0", Cell(kColIniSet, 300, 2));
    EXPECT_EQ("25", Cell(kColIniSet, 301));
    EXPECT_EQ(25, block1[301]);
  }
}

// Columns 7, 17, 25, 26 and 15 feed parameters 10, 11, 132, 133 and 303 in either mode.
TEST_F(CutDownPages, KdTqRPutsTheSameColumnsIntoTheSameParametersInBothModes) {
  // A point in the cell is dropped and the line's places are applied to the digits: 15 and 1.5
  // both show 1.5 with one place, and 2.6 with two places shows 0.26.
  for (const char* cell : {"15", "1.5"}) {
    SCOPED_TRACE(cell);
    SetTable({{7, "7"}, {15, "150"}, {17, cell}, {25, "25"}, {26, "2.6"}});
    Row(11, "0", 1);
    Row(133, "0", 2);
    Row(303, "0", 1);
    Use(kKdTqR);
    for (int mode : {0, 1}) {
      ASSERT_EQ(0, Build(mode, 1, 0));
      EXPECT_EQ("7", Cell(kColIniSet, 10));
      EXPECT_EQ("1.5", Cell(kColIniSet, 11));
      EXPECT_EQ("25", Cell(kColIniSet, 132));
      EXPECT_EQ("0.26", Cell(kColIniSet, 133));  // the cell's digits, as any default
      EXPECT_EQ("15.0", Cell(kColIniSet, 303));
      EXPECT_EQ("1", Cell(kColDotpos, 11));  // no places from the table
    }
  }
}

TEST_F(CutDownPages, DCPTqAndEmsTakeTheirCells) {
  // Column 5 gives the places of 17, 323-326 (DCPTq) and 14 (EMS); "15" and "1.5" are one default.
  for (const char* cell : {"15", "1.5"}) {
    SCOPED_TRACE(cell);
    // Columns 15 and 35 hold the same cell, so this test does not tell which of them feeds a
    // parameter.
    SetTable({{1, "1234"}, {5, "1"}, {15, cell}, {35, cell}});
    cpf.rows.clear();
    // DCPTq shows this line as it is, 3 with three places being 0.003. EMS replaces both parts
    // from the table: 1234 with one place is 123.4.
    Row(14, "3", 3);
    Row(17, "0", 0);
    Row(21, "0", 1);
    Row(22, "0", 2);
    Row(24, "0", 1);
    Row(340, "5", 1);
    Use(kDCPTq);
    ASSERT_EQ(0, Build(0, 1, 0));
    EXPECT_EQ("1", Cell(kColDotpos, 17));
    EXPECT_EQ("123.4", Cell(kColIniSet, 17));
    EXPECT_EQ("1.5", Cell(kColIniSet, 24));
    for (int n = 323; n <= 326; ++n) {
      EXPECT_EQ("1", Cell(kColDotpos, n));
      EXPECT_EQ("1.5", Cell(kColIniSet, n));
    }
    EXPECT_EQ("0.003", Cell(kColIniSet, 14));  // no capacity parameter of DCPTq
    // Lines and table stay the same, so the change of model alone makes 14 a capacity parameter
    // and 17 an ordinary one.
    Use(kEms);
    ASSERT_EQ(0, Build(0, 1, 0));
    EXPECT_EQ("1", Cell(kColDotpos, 14));  // whatever its line says
    EXPECT_EQ("123.4", Cell(kColIniSet, 14));
    EXPECT_EQ("1.5", Cell(kColIniSet, 21));
    EXPECT_EQ("0.15", Cell(kColIniSet, 22));  // its own places
    EXPECT_EQ("15", Cell(kColIniSet, 23));
    EXPECT_EQ("0.5", Cell(kColIniSet, 340));  // EMS keeps 340's line default, normalised
    EXPECT_EQ("0", Cell(kColDotpos, 17));  // no capacity parameter of EMS
  }
}

TEST_F(CutDownPages, DCPTqAndEmsFixedDefaults) {
  Row(331, "3", 1);
  Row(340, "5", 1);
  Row(341, "0", 1);
  for (const CutdownModel& m : {kDCPTq, kEms}) {
    SCOPED_TRACE(m.name);
    Use(m);
    // CMode1 is 2 while the page is built for mode 0, so the 2 that DCPTq shows in 340 can come
    // only from the block's setting. EMS shows its line's 5 with one place, 0.5, in both blocks.
    Select(25, 1, 2, 0);
    ASSERT_EQ(0, Build(0, 1, 0));
    ASSERT_EQ(0, Build(0, 2, 0));
    const bool dcp = m.machine == 11;
    EXPECT_EQ(dcp ? "2" : "0.5", Cell(kColIniSet, 340, 1));
    EXPECT_EQ(dcp ? "0" : "0.5", Cell(kColIniSet, 340, 2));
    // Capacity code 25 is shown plain although the line of 341 has one place; with it the cell
    // would read 2.5.
    EXPECT_EQ("25", Cell(kColIniSet, 341));
    EXPECT_EQ(25, block1[341]);
    EXPECT_EQ("0.3", Cell(kColIniSet, 331));  // its line's default, not Apply
  }
}

TEST_F(CutDownPages, EasyModeStoresNoHiddenDefaultAndReadsNoHiddenCell) {
  // No table at all: every cell read shows ReadTableCell's box.
  cpf.table = "Gone.csv";
  // EMS: put 14 and 21-26 into area c (index 3).
  CpfFixture ems = cpf;
  // Area 1 now starts at 30 and area 3 covers 10 to 29, so 14 and 21 to 26 move from area 1 to
  // area 3.
  ems.first[1] = 30;
  ems.first[3] = 10;
  ems.last[3] = 29;
  struct Case {
    CutdownModel model;
    int mode;
    int hidden;       // a hidden parameter (stores nothing either way)
    size_t boxes1;    // cells read in block 1
    size_t boxes2;    // and in block 2
  } cases[] = {
      {kKdTqG, 0, 160, 0, 0},  // 160 in area G, 303 in area n
      {kKdTqG, 1, 303, 2, 2},  // 10 and 11 in area A are read
      {kDCPTq, 0, 323, 3, 3},  // 17 (two cells) and 24; 323-326 in area L are not
      {kKdTqR, 0, 132, 2, 2},  // 10, 11; not 132, 133 (area F) or 303 (area n)
      {kKdTqR, 1, 303, 2, 2},
      {kEms, 0, 21, 8, 0},  // block 1 reads 14 (two cells) and 21-26, block 2 nothing
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model.name << " mode " << c.mode);
    cpf = c.model.machine == 10 ? ems : CpfFixture{};
    // A fresh CpfFixture names CapB.csv, so the missing table has to be set again for each case.
    cpf.table = "Gone.csv";
    // Without this, Use would put the default areas back over the moved ones.
    customAreas = c.model.machine == 10;
    Use(c.model);
    // An apply of 0 selects Easy mode here; it must follow Use, which writes 1.
    Select(0, 0, c.mode, c.mode);
    grid1.Clear();
    // Neither a generated default, 0 to 99, nor the -1 of a failed cell equals -7, so a -7 left in
    // place proves that nothing was stored.
    block1.fill(-7);
    block2.fill(-7);
    reporter.Clear();
    ASSERT_EQ(0, Build(c.mode, 1, 0));
    EXPECT_EQ(c.boxes1, CellBoxes(kNoFile));
    reporter.Clear();
    ASSERT_EQ(0, Build(c.mode, 2, 0));
    EXPECT_EQ(c.boxes2, CellBoxes(kNoFile));
    EXPECT_TRUE(reporter.logged.empty());
    EXPECT_EQ(-7, block1[static_cast<size_t>(c.hidden)]);
    EXPECT_EQ(-7, block2[static_cast<size_t>(c.hidden)]);
    EXPECT_EQ("", Cell(kColArea, c.hidden));
    // Shown areas store their defaults.
    EXPECT_EQ(5, block1[5]);
    EXPECT_EQ("C-5", Cell(kColArea, 5));
  }
}

// The -1 of a failed read is treated like any default and gets the places: one place gives -0.1,
// two give -0.01. Columns 1, 5 and 7 still exist, so parameters fed from them add no box.
TEST_F(CutDownPages, AFailingCellIsTakenAsMinusOne) {
  // Ten columns: 15, 17 and above are missing. Defaults and places as given.
  SetTable({{1, "1234"}, {5, "2"}, {7, "77"}}, 10);
  Row(24, "0", 1);
  Row(303, "0", 1);
  struct Case {
    CutdownModel model;
    int mode;
    int n;
    const char* dotpos;
    const char* iniSet;
    size_t boxes;
  } cases[] = {
      {kKdTqG, 0, 303, "1", "-0.1", 1},  {kKdTqG, 1, 11, "0", "-1", 2},  // 11 and 303
      {kDCPTq, 0, 24, "1", "-0.1", 5},   {kDCPTq, 0, 323, "2", "-0.01", 5},
      {kEms, 0, 21, "0", "-1", 6},       {kKdTqR, 1, 303, "1", "-0.1", 4},  // 11, 132, 133, 303
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model.name << " mode " << c.mode << " parameter " << c.n);
    Use(c.model);
    reporter.Clear();
    ASSERT_EQ(0, Build(c.mode, 1, 0));
    EXPECT_EQ(c.boxes, CellBoxes(kNoColumn));
    EXPECT_TRUE(reporter.logged.empty());
    EXPECT_EQ(c.dotpos, Cell(kColDotpos, c.n));
    EXPECT_EQ(c.iniSet, Cell(kColIniSet, c.n));
  }
  // A capacity code past the table: the places of 160 are -1 too.
  Use(kKdTqG);
  Select(40);
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 0));
  EXPECT_EQ(3u, CellBoxes(kNoLine));  // 160 twice, 303
  EXPECT_EQ("-1", Cell(kColDotpos, 160));
  // A place count of -1 moves the point the other way, so -1 is shown as -10.
  EXPECT_EQ("-10", Cell(kColIniSet, 160));
}

// Source 1 with a change in progress carries values over from another set. The old decimals of 0
// differ from the two places used now, so rescaling would change the stored numbers; 1234 has to
// stay 1234 and merely be shown as 12.34.
TEST_F(CutDownPages, CarriedValuesAreNeverRescaled) {
  SetTable({{1, "1234"}, {5, "2"}, {35, "100"}});
  Row(12, "0", 2);
  Row(14, "0", 2);
  for (const CutdownModel& m : {kKdTqG, kDCPTq, kEms, kKdTqR}) {
    for (int mode : {0, 1}) {
      // DCPTq and EMS are not served in mode 1.
      if (!PageFamilyOf(m.machine, mode)) continue;
      SCOPED_TRACE(testing::Message() << m.name << " mode " << mode);
      Use(m);
      Select(0, 1, mode, mode);
      ctx.ChangeInProgress = true;
      ctx.CapacityConversionCase = 0;
      ctx.OldMotorCapacityDecimals = 0;
      ctx.OldRatedCurrentDecimals = 0;
      block1[12] = 1234;
      block1[14] = 567;
      block1[17] = 890;
      ASSERT_EQ(0, Build(mode, 1, 1));
      EXPECT_EQ(1234, block1[12]);
      EXPECT_EQ(567, block1[14]);
      EXPECT_EQ(890, block1[17]);
      EXPECT_EQ("12.34", Cell(kColSetVal, 12));
      EXPECT_EQ("5.67", Cell(kColSetVal, 14));
      ctx.ChangeInProgress = false;
    }
  }
}

TEST_F(CutDownPages, TitlesOnlyAndBadBlocks) {
  cpf.table = "Gone.csv";
  for (const CutdownModel& m : {kKdTqG, kDCPTq, kEms, kKdTqR}) {
    for (int mode : {0, 1}) {
      if (!PageFamilyOf(m.machine, mode)) continue;
      SCOPED_TRACE(testing::Message() << m.name << " mode " << mode);
      Use(m);
      grid1.Clear();
      reporter.Clear();
      // Source 2 fills in the titles alone. The table named here does not exist, so reading a
      // single cell would show a box.
      ASSERT_EQ(0, Build(mode, 1, 2));
      EXPECT_TRUE(reporter.shown.empty());  // no cell read
      EXPECT_EQ(Sjis("名前300"), Cell(kColTitle, 300));
      for (int n : {10, 300, 301, 341})
        for (int col : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ("", Cell(col, n)) << n << " " << col;
      // A block other than 1 or 2 does not make the build fail: it returns 0 and reports once for
      // each of the fifteen areas, with message 49 in mode 0 and 50 in mode 1.
      ASSERT_EQ(0, Build(mode, 3, 0));
      const std::string bad = mode == 0 ? "msg49" : "msg50";
      EXPECT_EQ(std::vector<std::string>(15, bad), reporter.shown);
      EXPECT_EQ(std::vector<std::string>(15, bad), reporter.logged);
    }
  }
}

TEST_F(CutDownPages, AKdTqBSetOfTheEmsRomRangeIsPagedAsEmsAndScaledAsKdTqB) {
  SetTable({{1, "1234"}, {5, "2"}, {15, "60"}});
  Row(151, "10.0", 1);
  Row(6, "5", 0);
  model = {"KdTqB", "01-A1", 1};
  Use(model);
  // The file says machine 1 with ROM 105, and the build turns MachineCode into 10. Block 2 is then
  // built with the code already changed, yet still scales by the KdTqB list.
  Select(22, 1, 0, 0, 105);
  block1[151] = 150;
  block2[151] = 150;
  block1[6] = 7;
  for (int block : {1, 2}) {
    SCOPED_TRACE(block);
    reporter.Clear();
    ASSERT_EQ(0, Build(0, block, 1));
    EXPECT_TRUE(reporter.shown.empty());
    EXPECT_EQ(10, ctx.MachineCode);
    EXPECT_EQ("31", Cell(kColIniSet, 331, block));  // the EMS page has no application mode default
    // 151 is on the KdTqB list and 22 is a large capacity, so default and shown value double, 10.0
    // to 20.0 and 15.0 to 30.0, while the stored 150 stays.
    EXPECT_EQ("20.0", Cell(kColIniSet, 151, block));
    EXPECT_EQ("30.0", Cell(kColSetVal, 151, block));
    EXPECT_EQ(150, (block == 1 ? block1 : block2)[151]);
  }
  // Parameter 6 is on the EMS list; if that list were used, the default would be doubled to 10.
  EXPECT_EQ("5", Cell(kColIniSet, 6));  // the EMS list is not reached
  EXPECT_EQ("7", Cell(kColSetVal, 6));
}

TEST_F(CutDownPages, KdTqRAndNPlxRDifferOnlyInScaling) {
  Row(62, "10.0", 1);
  const std::vector<int> scaled = {0, 62, 63, 66, 116};  // KdTqR's list; NPlxR has none
  for (int cap : {2, 22}) {
    SCOPED_TRACE(cap);
    std::map<int, MemoryGrid> grids;
    for (const CutdownModel& m : {kKdTqR, kNPlxR}) {
      Use(m);
      Select(cap, 1, 1, 1);
      block1[62] = 150;
      // Empties the grid so that cells left by the first model cannot pass for output of the
      // second.
      grid1.Clear();
      ASSERT_EQ(0, Build(1, 1, 1));
      grids[m.machine] = grid1;
    }
    for (int n = 0; n < 500; ++n) {
      // Scaling starts above capacity code 21. At code 2 the two grids must match in full; at 22
      // the default and shown value of the listed rows are left out of the comparison.
      const bool differs = cap > 21 && std::find(scaled.begin(), scaled.end(), n) != scaled.end();
      for (int col = 0; col < kGridColumns; ++col) {
        const bool scaledCell = differs && (col == kColIniSet || col == kColSetVal);
        if (!scaledCell) {
          EXPECT_EQ(grids[13].Cell(col, n + 1), grids[17].Cell(col, n + 1)) << n << " " << col;
        }
      }
    }
    // The grid is read directly here, without the shift in the fixture's Cell, so row 63 is
    // parameter 62 with its stored 150.
    EXPECT_EQ(cap > 21 ? "30.0" : "15.0", grids[13].Cell(kColSetVal, 63));
    EXPECT_EQ(cap > 21 ? "20.0" : "10.0", grids[13].Cell(kColIniSet, 63));
    EXPECT_EQ("15.0", grids[17].Cell(kColSetVal, 63));
  }
}

TEST_F(CutDownPages, KdTqRBlockTwoOfModeOneShowsCarriedPAreaRowsWithoutPoint) {
  Use(kKdTqR);
  // The generated line of 399 has no places, so the two places seen below come from this entry.
  pArea[0].Dot = 2;
  pArea[0].Keta = 5;
  struct Case {
    int mode;
    int notApplied;
    const char* dot1;
    const char* dot2;
  } cases[] = {{1, 1, "2", "0"}, {1, 0, "2", "2"}, {0, 1, "2", "2"}};
  // The point is dropped only when block 2, mode 1 and a project not yet applied come together.
  // Changing the mode or the flag brings back 12.34, and block 1 keeps its places throughout.
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mode " << c.mode << " not applied " << c.notApplied);
    Select(0, 1, c.mode, c.mode);
    ctx.ChangeInProgress = true;
    ctx.CapacityConversionCase = 0;
    ctx.ProjectNotApplied = c.notApplied;
    block1[399] = 1234;
    block2[399] = 1234;
    ASSERT_EQ(0, Build(c.mode, 1, 1));
    ASSERT_EQ(0, Build(c.mode, 2, 1));
    EXPECT_EQ(c.dot1, Cell(kColDotpos, 399, 1));
    EXPECT_EQ(c.dot2, Cell(kColDotpos, 399, 2));
    const bool plain = std::string(c.dot2) == "0";
    EXPECT_EQ(plain ? "1234" : "12.34", Cell(kColSetVal, 399, 2));
    // The default follows the same rule: 399 % 100 is 99, shown as 99 or, with two places, as
    // 0.99.
    EXPECT_EQ(plain ? "99" : "0.99", Cell(kColIniSet, 399, 2));
    EXPECT_EQ("12.34", Cell(kColSetVal, 399, 1));
  }
  ctx.ChangeInProgress = false;
}

}  // namespace
}  // namespace kdtq::test
