// The pages of the families with capacity columns of their own, on synthetic
// definition files and tables: KdTqCH (control modes 0 to 2, whole-number
// cells, the computed default of 255), KdTqB(DCM) (control mode 2, its second
// block) and KdTqB(Tex) (control mode 0, 269 in block 1 only).
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/parampages/definitionfile.h"
#include "app/parampages/families.h"
#include "app/parampages/pagedispatch.h"
#include "app/parampages/pageengine.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "tests/parampages/pagesfixture.h"
#include "tests/support/consolefixture.h"

namespace kdtq::test {
namespace {

using Model = PageModel;
// The number beside each name is the machine code by which PageFamilyOf finds the page family;
// codes 3, 19 and 20 lead to the same one.
const Model kCH{"KdTqCH", 3};
const Model kCHD{"NPlxCHD", 19};
const Model kCHU{"NPlxCHU", 20};
const Model kDC{"KdTqB(DCM)", 9};
const Model kTex{"KdTqB(Tex)", 5};

// One table serves all three families: the CH columns 1 to 13 and the DC and
// Tex columns 1 to 17.
const std::map<int, std::string> kColumns = {
    {1, "1234"}, {2, "0"},  {3, "1"},   {4, "1"},   {5, "2"},  {6, "1"},   {7, "4"},     {8, "50"},  {9, "60"},
    {10, "70"},  {11, "80"}, {12, "15"}, {13, "90"}, {14, "0"}, {15, "55"}, {16, "1000"}, {17, "150"}};

// Each test adjusts the definition lines or table cells, calls Use to choose the model, builds a
// page, and then looks at the grid cells, the stored block values and the reported messages.
class CapacityPages : public ModelPagesTest {
 protected:
  CapacityPages() {
    cpf.table = "Cap.csv";
    SetTable({});
  }
  // Both blocks in the family's control mode: 2 for KdTqB(DCM), 0 otherwise.
  void Use(const Model& m, int cap = 0, int apply = 1) {
    // The same mode is passed for both blocks. A test may still call Build with another mode, as
    // the KdTqCH tests do.
    const int mode = m.machine == kDC.machine ? 2 : 0;
    ModelPagesTest::Use(m, cap, apply, mode, mode);
  }
  // Capacity codes 0 to 29 alike: kColumns with some cells replaced.
  void SetTable(const std::map<int, std::string>& changed) {
    // Two heading lines come before the data, and each data line starts with its capacity code, so
    // the map key is also the field's position in the line.
    std::string text = "code,c1,c2\r\nheading\r\n";
    for (int cap = 0; cap < 30; ++cap) {
      text += std::to_string(cap);
      // The map is sorted and its keys have no gaps, which keeps the cells in column order; a
      // missing key would shift all later columns by one.
      for (const auto& [col, cell] : kColumns) {
        auto it = changed.find(col);
        text += "," + (it == changed.end() ? cell : it->second);
      }
      text += "\r\n";
    }
    // The whole file is written anew from kColumns, so changes do not add up: a second call
    // restores the cells that the first one had replaced.
    WriteTable("Cap.csv", text);
  }
};

TEST_F(CapacityPages, DispatchServesTheFamiliesInTheirModes) {
  // The KdTqCH codes are served in all three modes, code 5 only in mode 0 and code 9 only in mode
  // 2; elsewhere the lookup gives a null pointer.
  for (int mode = 0; mode <= 2; ++mode) {
    for (int code : {3, 19, 20}) EXPECT_EQ(&KdTqCHFamily(), PageFamilyOf(code, mode));
    EXPECT_EQ(mode == 0 ? &TexFamily() : nullptr, PageFamilyOf(5, mode));
    EXPECT_EQ(mode == 2 ? &DCFamily() : nullptr, PageFamilyOf(9, mode));
  }
}

// ---- KdTqCH ----

TEST_F(CapacityPages, CHSpecialRowsTakeTheirColumns) {
  // In these lines the fifth field is the default and the sixth the number of decimal places. The
  // zero defaults must not appear on the page, since the table supplies the values.
  cpf.rows[8] = "C-8,a,b,r,0,1,5,0";
  cpf.rows[17] = "C-17,a,b,r,0,2,5,0";
  cpf.rows[9] = "C-9,a,b,r,0,3,5,0";   // field 5 says 3, column 3 says 1
  cpf.rows[14] = "C-14,a,b,r,0,0,5,0";  // column 5 says 2
  cpf.rows[19] = "C-19,a,b,r,0,1,5,0";
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Use(kCH);
    reporter.Clear();
    ASSERT_EQ(0, Build(mode, 1, 0));
    EXPECT_TRUE(reporter.shown.empty());
    // Rows 8 and 17 read the same 80 of column 11 and differ by the places in their lines: one
    // gives 8.0, two give 0.80. Row 9 is 70 with the single place of column 3, and row 14 is 1234
    // with the two places of column 5.
    const std::vector<std::pair<int, std::string>> expected = {
        {8, "8.0"}, {17, "0.80"}, {9, "7.0"}, {14, "12.34"}, {19, "5.0"}, {21, "60"}, {203, "90"}};
    for (const auto& [n, text] : expected) {
      EXPECT_EQ(text, Cell(kColIniSet, n)) << n;
      EXPECT_EQ(text, Cell(kColSetVal, n)) << n;
    }
    EXPECT_EQ("1", Cell(kColDotpos, 9));
    EXPECT_EQ("2", Cell(kColDotpos, 14));
  }
}

TEST_F(CapacityPages, CHParameter255IsColumnTwelveTimesTenOverColumnSeven) {
  // The division drops its remainder: 15 * 10 / 4 is 37, shown as 3.7 with one place. A zero
  // divisor gives -1 and a report. A -1 in column 12 is reported too, but still calculated, as -10
  // / 4 = -2. A -1 in column 7 is an ordinary divisor here and gives -150.
  struct Case {
    const char *c12, *c7, *c5;
    const char* shown;
    bool reported;
  } cases[] = {
      {"15", "4", "1", "3.7", false},  {"-15", "4", "1", "-3.7", false}, {"15", "4", "0", "37", false},
      {"15", "0", "1", "-0.1", true},  {"15", "-1", "1", "-15.0", false}, {"-1", "4", "1", "-0.2", true},
  };
  for (int mode : {1, 2})
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << "mode " << mode << " c12 " << c.c12 << " c7 " << c.c7);
      Use(kCH);
      // The table can be replaced after Use because its cells are read during Build.
      SetTable({{12, c.c12}, {7, c.c7}, {5, c.c5}});
      reporter.Clear();
      ASSERT_EQ(0, Build(mode, 1, 0));
      // Column 5 also places 14; only 255 may be reported.
      EXPECT_EQ(c.reported ? std::vector<std::string>{"msg52[255]"} : std::vector<std::string>{}, reporter.shown);
      EXPECT_EQ(c.shown, Cell(kColIniSet, 255));
      EXPECT_EQ(c.c5, Cell(kColDotpos, 255));
    }
  // Mode 0 has no such row: the line's default stays.
  Use(kCH);
  // With a zero in column 7 the calculation would be reported, so the silence below shows that
  // mode 0 does not perform it.
  SetTable({{7, "0"}});
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 0));
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ("55", Cell(kColIniSet, 255));
}

TEST_F(CapacityPages, CHMissingValuesAreReportedAndThePageGoesOn) {
  Use(kCH);
  // Column 3 holds the places of row 9, and column 11 the default of rows 8 and 17; -1 stands for
  // a missing value.
  SetTable({{3, "-1"}, {11, "-1"}});
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 0));
  // 9's places cell is missing although its default cell is good; 8 and 17 share a missing cell.
  EXPECT_EQ((std::vector<std::string>{"msg52[8]", "msg52[9]", "msg52[17]"}), reporter.shown);
  EXPECT_EQ(reporter.shown, reporter.logged);
  // With places of -1, the 70 of column 10 becomes 700 and, after the second step, 7000.
  EXPECT_EQ("-1", Cell(kColDotpos, 9));
  // Places of -1 multiply the cell, once more when the default is normalised.
  EXPECT_EQ("7000", Cell(kColIniSet, 9));
  EXPECT_EQ("-1", Cell(kColIniSet, 8));
  EXPECT_EQ("C-498", Cell(kColArea, 498));
  // A missing table: each of the seven rows reports after the table's own box.
  cpf.table = "Gone.csv";
  // The table name was changed without another call to Use, so the definition file has to be
  // written again here.
  WriteCpf();
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 0));
  // The box about the missing table is in the list as well, so only the messages of the rows are
  // picked out.
  std::vector<std::string> reports;
  for (const std::string& s : reporter.shown)
    if (s.rfind("msg52", 0) == 0) reports.push_back(s);
  EXPECT_EQ((std::vector<std::string>{"msg52[8]", "msg52[9]", "msg52[14]", "msg52[17]", "msg52[19]", "msg52[21]",
                                      "msg52[203]"}),
            reports);
}

TEST_F(CapacityPages, CHFixedDefaultsAreThePlainApplyModeAndCapacity) {
  // The defaults in these three lines differ from what the page must show, so a value taken from
  // the line would be noticed: 331 shows the apply mode, 340 the control mode and 341 the capacity
  // code.
  cpf.rows[331] = "C-331,a,b,r,1.5,2,5,0";
  cpf.rows[340] = "C-340,a,b,r,3,1,5,0";
  cpf.rows[341] = "C-341,a,b,r,0,2,5,0";
  for (int mode : {0, 1, 2}) {
    SCOPED_TRACE(mode);
    Use(kCH, 3);
    block1.fill(0);
    ASSERT_EQ(0, Build(mode, 1, 0));
    EXPECT_EQ("1", Cell(kColIniSet, 331));
    EXPECT_EQ(std::to_string(mode), Cell(kColIniSet, 340));
    EXPECT_EQ("3", Cell(kColIniSet, 341));
    EXPECT_EQ(mode, block1[340]);
    EXPECT_EQ(3, block1[341]);
  }
  // Easy mode hides area n (340) yet source 0 stores the block's control mode.
  for (int mode : {1, 2}) {
    Use(kCH, 3, 0);
    MarkGrids();
    // The 9s make the stored 0 of parameter 331 visible; in a zeroed block it would look the same
    // as a value that was never written.
    block2.fill(9);
    ASSERT_EQ(0, Build(mode, 2, 0));
    EXPECT_EQ("kept", Cell(kColIniSet, 340, 2));
    EXPECT_EQ(mode, block2[340]);
    EXPECT_EQ(0, block2[331]);  // the apply argument: Easy mode
  }
}

TEST_F(CapacityPages, CHModesReadTheirOwnBlocksOfTheFile) {
  for (int mode : {0, 1, 2}) {
    // Each mode has its own section of lines in the definition file. The area name carries the
    // mode number, so reading from the wrong section cannot give the expected name.
    const int base = LineBase(mode);
    cpf.lines = {{base + 30, "M" + std::to_string(mode) + ",a,b,r,7,0,5,0"}};
    Use(kCH);
    ASSERT_EQ(0, Build(mode, 1, 0));
    EXPECT_EQ("M" + std::to_string(mode), Cell(kColArea, 30)) << mode;
  }
}

TEST_F(CapacityPages, CHEasyModeAndTitles) {
  // Source 0 in Easy mode: hidden rows are not written, their defaults stored.
  Use(kCH, 0, 0);
  MarkGrids();
  // A filler that is no default, so that 90 in parameter 203 must have been stored by the build
  // even though the row is hidden.
  block1.fill(-7);
  ASSERT_EQ(0, Build(0, 1, 0));
  EXPECT_EQ("kept", Cell(kColIniSet, 203));
  EXPECT_EQ(90, block1[203]);
  EXPECT_EQ("C-21", Cell(kColArea, 21));
  // Source 2 reads no cell: a missing table gives no box.
  cpf.table = "Gone.csv";
  Use(kCH);
  MarkGrids();
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 2));
  EXPECT_TRUE(reporter.shown.empty());
  EXPECT_EQ(Sjis("名前203"), Cell(kColTitle, 203));
  // Source 2 writes the titles but leaves the default column as it was.
  EXPECT_EQ("kept", Cell(kColIniSet, 203));
}

TEST_F(CapacityPages, CHCarriedMotorDataShowTheRescaledValue) {
  // Both lines carry their own places, yet only row 12 uses them: row 14 takes its places from
  // column 5, as the result shows.
  cpf.rows[12] = "C-12,a,b,r,0,2,5,0";
  cpf.rows[14] = "C-14,a,b,r,0,0,5,0";
  ctx.ChangeInProgress = true;
  ctx.OldMotorCapacityDecimals = 1;
  ctx.OldRatedCurrentDecimals = 1;
  // Large to small: 12 is halved for the new capacity first, then rescaled.
  ctx.CapacityConversionCase = 2;
  Use(kCH, 3);
  // The order decides the result: 1235 halved is 617, and going from one place to two makes it
  // 6170. Rescaling first would give 12350 and then 6175.
  block1[12] = 1235;
  block1[14] = 1234;
  ASSERT_EQ(0, Build(0, 1, 1));
  EXPECT_EQ(6170, block1[12]);
  EXPECT_EQ("61.70", Cell(kColSetVal, 12));
  EXPECT_EQ(12340, block1[14]);  // column 5: two places
  EXPECT_EQ("123.40", Cell(kColSetVal, 14));
}

TEST_F(CapacityPages, CHABadBlockIsReportedFifteenTimes) {
  for (int mode : {0, 1, 2}) {
    Use(kCH);
    MarkGrids();
    reporter.Clear();
    // Block 3 does not exist. The build still returns 0, so the messages are the only sign of the
    // mistake, and neither grid is changed.
    EXPECT_EQ(0, Build(mode, 3, 1));
    EXPECT_EQ(std::vector<std::string>(15, "msg69"), reporter.shown);
    EXPECT_EQ(std::vector<std::string>(15, "msg69"), reporter.logged);
    EXPECT_EQ("kept", Cell(kColArea, 0));
    EXPECT_EQ("kept", Cell(kColArea, 0, 2));
  }
}

TEST_F(CapacityPages, CHCellThatIsNoWholeNumberFailsTheRowNamingTheTable) {
  Use(kCH, 2);
  SetTable({{11, "8.5"}});
  MarkGrids();
  reporter.Clear();
  // Unlike a missing value, an unreadable cell ends the build with -1. Row 7 has been written by
  // then, and row 8, where it stopped, keeps its old contents.
  EXPECT_EQ(-1, Build(0, 1, 0));
  // The message names the table, the capacity code 2 chosen above, the column and the area.
  EXPECT_EQ(std::vector<std::string>{CapacityCellText("Cap.csv", 2, 11, "C-8")}, reporter.shown);
  EXPECT_NE(std::string::npos, reporter.shown[0].find("Cap.csv"));
  EXPECT_EQ("C-7", Cell(kColArea, 7));
  EXPECT_EQ("kept", Cell(kColArea, 8));
  // Written with leading zeros it is a whole number.
  SetTable({{11, "008"}});
  reporter.Clear();
  EXPECT_EQ(0, Build(0, 1, 0));
  EXPECT_EQ("8", Cell(kColIniSet, 8));
}

TEST_F(CapacityPages, CHCodes19And20GiveCode3sPageButForTheScaledRows) {
  // These parameters are shown scaled according to the model, so they are left out of the
  // comparison between the models.
  const std::vector<int> scaled = {1, 10, 12, 151, 170, 358};
  MemoryGrid first;
  // KdTqCH has to come first, because its finished grid is kept as the pattern for the other two.
  for (const Model& m : {kCH, kCHD, kCHU}) {
    SCOPED_TRACE(m.name);
    Use(m, 23);
    // The grid is emptied so that a cell the present model fails to write cannot pass with the
    // text of the model before it.
    grid1.Clear();
    block1.fill(20);
    ASSERT_EQ(0, Build(1, 1, 3));
    if (m.machine == kCH.machine) {
      first = grid1;
      EXPECT_EQ("40", Cell(kColSetVal, 170));  // shown doubled on a large KdTqCH
      continue;
    }
    EXPECT_EQ("20", Cell(kColSetVal, 170));
    for (int r = 1; r < kGridRows; ++r) {
      // Parameter n stands in grid row n + 1, hence the r - 1; the loop starts at row 1 and leaves
      // row 0 out.
      const bool isScaled = std::find(scaled.begin(), scaled.end(), r - 1) != scaled.end();
      if (isScaled) continue;
      for (int col = 0; col < kGridColumns; ++col) ASSERT_EQ(first.Cell(col, r), grid1.Cell(col, r)) << r;
    }
  }
}

// ---- KdTqB(DCM) ----

TEST_F(CapacityPages, DCSpecialRowsTakeTheirColumns) {
  // Rows 21, 22 and 26 all read the 55 of column 15, and only the places in their lines make it
  // 5.5, 55 or 0.55.
  cpf.rows[21] = "C-21,a,b,r,0,1,5,0";
  cpf.rows[22] = "C-22,a,b,r,0,0,5,0";
  cpf.rows[26] = "C-26,a,b,r,0,2,5,0";
  // Three places in these lines must have no effect: the expected values have one or two, taken
  // from the table.
  for (int n : {12, 14, 27, 29}) cpf.rows[n] = "C-" + std::to_string(n) + ",a,b,r,0,3,5,0";
  cpf.rows[331] = "C-331,a,b,r,1.5,2,5,0";
  Use(kDC, 4);
  for (int block : {1, 2}) {
    SCOPED_TRACE(block);
    reporter.Clear();
    ASSERT_EQ(0, Build(2, block, 0));
    EXPECT_TRUE(reporter.shown.empty());
    // Row 29 is the 150 of column 17 with the place of column 3, row 27 the 1000 of column 16, and
    // row 341 the capacity code. Row 20 shows its line's default.
    const std::vector<std::pair<int, std::string>> expected = {
        {21, "5.5"},  {22, "55"},    {26, "0.55"},  {12, "5.0"}, {14, "12.34"},
        {27, "100.0"}, {29, "15.0"}, {331, "0.15"}, {341, "4"},  {20, "20"}};
    for (const auto& [n, text] : expected) EXPECT_EQ(text, Cell(kColIniSet, n, block)) << n;
    EXPECT_EQ("1", Cell(kColDotpos, 12, block));
    EXPECT_EQ("2", Cell(kColDotpos, 14, block));
    EXPECT_EQ("1", Cell(kColDotpos, 29, block));
  }
}

TEST_F(CapacityPages, DCParameter29ReportsOnlyAMissingPlacesCell) {
  Use(kDC);
  SetTable({{17, "-1"}});
  reporter.Clear();
  ASSERT_EQ(0, Build(2, 1, 0));
  EXPECT_TRUE(reporter.shown.empty());
  // The missing value is treated like a number, -1 with one place, and no message is given.
  EXPECT_EQ("-0.1", Cell(kColIniSet, 29));
  // This call also puts 150 back into column 17, so the single message below is due to the places
  // cell alone.
  SetTable({{3, "-1"}});
  ASSERT_EQ(0, Build(2, 1, 0));
  EXPECT_EQ(std::vector<std::string>{"msg52[29]"}, reporter.shown);
  // Column 15 serves six rows: one report each, and the page goes on.
  SetTable({{15, "-1"}});
  reporter.Clear();
  ASSERT_EQ(0, Build(2, 1, 0));
  EXPECT_EQ((std::vector<std::string>{"msg52[21]", "msg52[22]", "msg52[23]", "msg52[24]", "msg52[25]", "msg52[26]"}),
            reporter.shown);
  EXPECT_EQ("C-498", Cell(kColArea, 498));
}

TEST_F(CapacityPages, DCCarriedMotorDataKeepTheirMagnitudeInBothBlocks) {
  ctx.ChangeInProgress = true;
  ctx.CapacityConversionCase = 0;
  // A stored value has to follow its decimal point: 123.4 kept with one place becomes 12340 with
  // two, while 12.34 kept with two becomes 123 with one, the last digit being dropped.
  struct Case {
    int oldPlaces, newPlaces;
    int32_t after;
  } cases[] = {{1, 2, 12340}, {2, 1, 123}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldPlaces);
    // Column 6 gives the places of row 12 for the new capacity.
    SetTable({{6, std::to_string(c.newPlaces)}});
    ctx.OldMotorCapacityDecimals = c.oldPlaces;
    Use(kDC);
    block1[12] = block2[12] = 1234;
    ASSERT_EQ(0, Build(2, 1, 1));
    ASSERT_EQ(0, Build(2, 2, 1));
    EXPECT_EQ(c.after, block1[12]);
    EXPECT_EQ(c.after, block2[12]);
    EXPECT_EQ(Cell(kColSetVal, 12, 1), Cell(kColSetVal, 12, 2));
  }
  // After the second case the stored 123 is shown with one place.
  EXPECT_EQ("12.3", Cell(kColSetVal, 12, 2));
}

TEST_F(CapacityPages, DCBlockTwoShowsScaledValuesLikeBlockOne) {
  // At a large capacity 151 and 170 are shown doubled; block 2 shows them so too.
  Use(kDC, 22);
  block1.fill(20);
  block2.fill(20);
  // Both sources that show stored values are tried, and the doubling must affect the text alone.
  for (int source : {1, 3}) {
    ASSERT_EQ(0, Build(2, 1, source));
    ASSERT_EQ(0, Build(2, 2, source));
    for (int n : {151, 170}) {
      EXPECT_EQ("40", Cell(kColSetVal, n, 1)) << n;
      EXPECT_EQ("40", Cell(kColSetVal, n, 2)) << n;
    }
    EXPECT_EQ(20, block2[151]);  // stored values stay
  }
}

TEST_F(CapacityPages, DCEasyModeHidesBlockTwosRowsBeforeAnythingElse) {
  Use(kDC, 0, 0);
  // Source 0: block 1 stores the hidden areas' defaults, block 2 leaves them.
  MarkGrids();
  // With -7 in both blocks, a stored default can be told from an entry that was left alone.
  block1.fill(-7);
  block2.fill(-7);
  ASSERT_EQ(0, Build(2, 1, 0));
  ASSERT_EQ(0, Build(2, 2, 0));
  EXPECT_EQ(1, block1[201]);  // generated default 1
  EXPECT_EQ(-7, block2[201]);
  EXPECT_EQ(55, block2[21]);  // shown areas are stored in both
  EXPECT_EQ("kept", Cell(kColIniSet, 201, 1));
  EXPECT_EQ("kept", Cell(kColIniSet, 201, 2));
  // Source 2: block 1 writes empty titles for the hidden rows, block 2 nothing.
  MarkGrids();
  ASSERT_EQ(0, Build(2, 1, 2));
  ASSERT_EQ(0, Build(2, 2, 2));
  EXPECT_EQ("", Cell(kColTitle, 200, 1));
  EXPECT_EQ("kept", Cell(kColTitle, 200, 2));
  EXPECT_EQ(Sjis("名前21"), Cell(kColTitle, 21, 2));
}

TEST_F(CapacityPages, DCSpeedRowsTakeBlockOnesCountAfterASetOrADriveRead) {
  Use(kDC);
  for (int source : {0, 1, 3}) {
    SCOPED_TRACE(source);
    // Only block 1's entry 342 is set here, and the speed value is the same in both blocks, so the
    // places shown for block 2 should follow block 1.
    block1[342] = 1;
    block1[0] = block2[0] = 1500;
    ASSERT_EQ(0, Build(2, 1, source));
    ASSERT_EQ(0, Build(2, 2, source));
    // Source 0 shows no decimal place; sources 1 and 3 use the one set in block 1, which turns
    // 1500 into 150.0.
    const std::string places = source == 0 ? "0" : "1";
    EXPECT_EQ(places, Cell(kColDotpos, 0, 1));
    EXPECT_EQ(places, Cell(kColDotpos, 0, 2));
    if (source != 0) {
      EXPECT_EQ("150.0", Cell(kColSetVal, 0, 2));
    }
  }
}

TEST_F(CapacityPages, DCABadBlockIsReportedFifteenTimes) {
  Use(kDC);
  MarkGrids();
  reporter.Clear();
  // As with KdTqCH the result is 0 and the grid stays as it was, but this family has a message
  // number of its own.
  EXPECT_EQ(0, Build(2, 3, 1));
  EXPECT_EQ(std::vector<std::string>(15, "msg51"), reporter.shown);
  EXPECT_EQ("kept", Cell(kColArea, 0));
}

// ---- KdTqB(Tex) ----

TEST_F(CapacityPages, Tex269TakesItsPlacesFromColumnFiveInBlockOneOnly) {
  cpf.rows[269] = "i-19,a,b,r,150,1,5,0";
  // The line's default of 150 takes its places from column 5: two give 1.50, none gives 150.
  // Places of -1 multiply by ten twice, first to 1500 and then to 15000.
  struct Case {
    const char* c5;
    const char* block1Text;
    const char* dotpos;
  } cases[] = {{"2", "1.50", "2"}, {"0", "150", "0"}, {"-1", "15000", "-1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.c5);
    Use(kTex);
    SetTable({{5, c.c5}});
    reporter.Clear();
    ASSERT_EQ(0, Build(0, 1, 0));
    ASSERT_EQ(0, Build(0, 2, 0));
    EXPECT_EQ(c.block1Text, Cell(kColIniSet, 269, 1));
    EXPECT_EQ(c.dotpos, Cell(kColDotpos, 269, 1));
    // Block 2 builds 269 from its line: its places, its default normalised.
    EXPECT_EQ("15.0", Cell(kColIniSet, 269, 2));
    EXPECT_EQ("1", Cell(kColDotpos, 269, 2));
    std::vector<std::string> expected;
    // Row 14 reads column 5 in both blocks and is reported twice; row 269 reads it in block 1
    // only, so its message appears once, between the two.
    if (std::string(c.c5) == "-1") expected = {"msg52[14]", "msg52[269]", "msg52[14]"};
    EXPECT_EQ(expected, reporter.shown);
  }
}

TEST_F(CapacityPages, Tex269ReadsTheTableInEasyModeToo) {
  cpf.rows[269] = "i-19,a,b,r,150,1,5,0";
  Use(kTex, 0, 0);
  SetTable({{5, "-1"}});
  MarkGrids();
  reporter.Clear();
  ASSERT_EQ(0, Build(0, 1, 0));
  // The row is hidden in Easy mode, but its table cell is still read, so a missing value is
  // reported although the grid keeps its old text.
  EXPECT_EQ((std::vector<std::string>{"msg52[14]", "msg52[269]"}), reporter.shown);
  EXPECT_EQ("kept", Cell(kColIniSet, 269));
}

TEST_F(CapacityPages, Tex269DefaultWithAPointFailsTheRowInBlockOne) {
  cpf.rows[269] = "i-19,a,b,r,1.50,2,5,0";
  Use(kTex);
  MarkGrids();
  reporter.Clear();
  // Block 1 needs a whole number here, because the places come from the table; 1.50 ends the build
  // at this row, with the rows before it already written.
  EXPECT_EQ(-1, Build(0, 1, 0));
  EXPECT_EQ(std::vector<std::string>{MalformedLineText(2 + 269, "i-19")}, reporter.shown);
  EXPECT_EQ("C-268", Cell(kColArea, 268));
  EXPECT_EQ("kept", Cell(kColArea, 269));
  reporter.Clear();
  // Block 2 uses the line as it stands, so the same default is accepted there.
  EXPECT_EQ(0, Build(0, 2, 0));
  EXPECT_EQ("1.50", Cell(kColIniSet, 269, 2));
}

TEST_F(CapacityPages, TexKeepsTheKdTqBRowsAndPlainFixedDefaults) {
  cpf.rows[331] = "C-331,a,b,r,0,2,5,0";
  cpf.rows[341] = "C-341,a,b,r,0,2,5,0";
  cpf.rows[20] = "C-20,a,b,r,7,0,5,0";
  Use(kTex, 5);
  ASSERT_EQ(0, Build(0, 1, 0));
  // All six rows show the 55 of column 15.
  for (int n = 21; n <= 26; ++n) EXPECT_EQ("55", Cell(kColIniSet, n)) << n;
  // The 7 comes from the line set above, so this row does not read the table.
  EXPECT_EQ("7", Cell(kColIniSet, 20));
  EXPECT_EQ("100.0", Cell(kColIniSet, 27));
  // Zero was the default in both lines; the apply mode 1 and the capacity code 5 take its place,
  // without decimals although the lines ask for two.
  EXPECT_EQ("1", Cell(kColIniSet, 331));
  EXPECT_EQ("5", Cell(kColIniSet, 341));
  reporter.Clear();
  EXPECT_EQ(0, Build(0, 3, 0));
  EXPECT_EQ(std::vector<std::string>(15, "msg49"), reporter.shown);
}

}  // namespace
}  // namespace kdtq::test
