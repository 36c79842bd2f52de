// The vector-control pages (control modes 1 and 2) of the KdTqB, SVTq and
// KdTqC families on synthetic definition files: decimal places from the
// capacity table, the block that ends at a cell without value, the fixed
// defaults, the speed decimal places after the walk and the guarded walk.
#include <gtest/gtest.h>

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
// The number is the machine code that picks the family: 6 and 1 lead to KdTqB, 4 and 12 to SVTq, 2
// and 14 to KdTqC.
const Model kKdTqD{"KdTqD", 6};
const Model kKdTqB{"KdTqB", 1};
const Model kSV{"KdTqSV", 4};
const Model kSDS{"KdTqSDS", 12};
const Model kKdTqC{"KdTqC", 2};
const Model kKvTq{"KvTq", 14};

// Sets up a vector-control selection with both blocks active, block 1 in mode 1 and block 2 in
// mode 2, and a capacity table whose columns 3 to 6 hold 3, 1, 2, 2. Tests change cpf, the model
// or the table first and then call Build with mode, block and source; source 0 takes the defaults
// and 2 writes the titles.
class VectorPages : public ModelPagesTest {
 protected:
  VectorPages() {
    cpf.table = "Vec.csv";
    Use(kKdTqD);
    SetTable(3, 1, 2, 2);
  }
  // Hides the base version and passes the same four numbers that Select has as defaults.
  void Use(const Model& m) { ModelPagesTest::Use(m, 0, 1, 1, 2); }
  // [info] of the selection: both blocks in vector control.
  void Select(int cap = 0, int apply = 1, int cmode1 = 1, int cmode2 = 2) {
    ModelPagesTest::Select(cap, apply, cmode1, cmode2);
  }
  // Capacity codes 0 to 29 alike, with the decimal places of columns 3 to 6.
  void SetTable(int c3, int c4, int c5, int c6) {
    // Columns count from 0, with the capacity code in column 0, so c3 to c6 land in columns 3 to
    // 6. Passing -1 for one of them gives a cell without value.
    std::string text = "kVA,1,2,3,4,5,6,7,8\r\nheading\r\n";
    for (int cap = 0; cap < 30; ++cap)
      text += std::to_string(cap) + ",1234,0," + std::to_string(c3) + "," + std::to_string(c4) + "," +
              std::to_string(c5) + "," + std::to_string(c6) + ",0,37,0,0,0,50,0,0,60,70,80\r\n";
    WriteTable("Vec.csv", text);
  }
};

TEST_F(VectorPages, DispatchServesTheVectorFamiliesInModesOneAndTwo) {
  // The codes -1 and 21 and mode 3 lie outside what is served and must give nullptr. Family
  // objects are compared by address, so each accessor has to return the same object on each call.
  for (int code = -1; code <= 21; ++code)
    for (int mode = 0; mode <= 3; ++mode) {
      const bool kdtqb = mode <= 2 && (code == 0 || code == 1 || code == 6 || code == 7 || code == 15 ||
                                       code == 16 || code == 18);
      const bool vector = mode == 1 || mode == 2;
      const FamilySpec* expected = kdtqb                                           ? &KdTqBFamily()
                                   : vector && (code == 4 || code == 12)               ? &SVTqFamily()
                                   : vector && (code == 2 || code == 14)               ? &KdTqCFamily()
                                   : mode <= 2 && (code == 3 || code == 19 || code == 20) ? &KdTqCHFamily()
                                   : mode == 0 && code == 5                            ? &TexFamily()
                                   : mode == 2 && code == 9                            ? &DCFamily()
                                                                                       : nullptr;
      // The cut-down families have their own test.
      if (code == 8 || code == 10 || code == 11 || code == 13 || code == 17) continue;
      EXPECT_EQ(expected, PageFamilyOf(code, mode)) << code << " " << mode;
    }
}

TEST_F(VectorPages, DecimalPlacesComeFromTheModesColumns) {
  // Columns 3, 4, 5, 6 give 3, 1, 2, 2 places; every generated line has none.
  struct Case {
    // Rows 28 and 30 tell the modes apart: mode 1 gives them 1 and 3 places, mode 2 gives 3 and 0.
    // Columns 5 and 6 both hold 2 here, so rows 12 and 14 do not show which column served them;
    // the next test varies column 6 alone.
    Model model;
    int mode;
    const char* p28;
    const char* p30;
  } cases[] = {{kKdTqD, 1, "1", "3"}, {kKdTqD, 2, "3", "0"}, {kSV, 1, "1", "3"},
               {kSV, 2, "3", "0"},    {kKdTqC, 1, "1", "3"}, {kKdTqC, 2, "3", "0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model.name << " mode " << c.mode);
    Use(c.model);
    reporter.Clear();
    ASSERT_EQ(0, Build(c.mode, 1, 0));
    EXPECT_TRUE(reporter.shown.empty());
    EXPECT_EQ("2", Cell(kColDotpos, 12));
    EXPECT_EQ("2", Cell(kColDotpos, 14));
    EXPECT_EQ("1", Cell(kColDotpos, 27));
    EXPECT_EQ(c.p28, Cell(kColDotpos, 28));
    EXPECT_EQ("3", Cell(kColDotpos, 29));
    EXPECT_EQ(c.p30, Cell(kColDotpos, 30));
    // The line's default keeps its digits: generated default 28 shown with the places.
    EXPECT_EQ(std::string(c.p28) == "1" ? "2.8" : "0.028", Cell(kColIniSet, 28));
    EXPECT_EQ("0", Cell(kColDotpos, 31));
  }
}

// The default loses its point and the table's places set a new one, so the digits count and not
// the value. 370 and 3.70 both give 370 and show 3.70 at two places, but 3.7 gives 37 and shows
// 0.37.
TEST_F(VectorPages, TheLinesDefaultIsShownWithTheTablesPlaces) {
  struct Case {
    Model model;
    const char* fileDefault;
    int c6;
    const char* dotpos;
    const char* iniSet;
  } cases[] = {
      {kKdTqD, "370", 2, "2", "3.70"}, {kKdTqD, "3.70", 2, "2", "3.70"}, {kKdTqD, "3.7", 2, "2", "0.37"},
      {kSV, "3.70", 1, "1", "37.0"},   {kSV, "3.70", 3, "3", "0.370"},   {kKdTqC, "3.70", 1, "1", "37.0"},
      {kKdTqC, "3.70", 3, "3", "0.370"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model.name << " " << c.fileDefault << " column 6 = " << c.c6);
    // The line is changed before Use, which puts the new cpf to work; a test that changes cpf
    // after Use has to call WriteCpf itself.
    cpf.rows[12] = std::string("C-12,a,b,r,") + c.fileDefault + ",2,5,0";
    Use(c.model);
    SetTable(3, 1, 2, c.c6);
    ASSERT_EQ(0, Build(1, 1, 0));
    EXPECT_EQ(c.dotpos, Cell(kColDotpos, 12));
    EXPECT_EQ(c.iniSet, Cell(kColIniSet, 12));
    EXPECT_EQ(c.iniSet, Cell(kColSetVal, 12));
  }
}

TEST_F(VectorPages, ACellWithoutValueEndsTheBlock) {
  for (const Model& m : {kKdTqD, kSV, kKdTqC}) {
    for (int mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << m.name << " mode " << mode);
      Use(m);
      // The -1 in column 6 leaves row 12 without a value, and both modes need it there.
      SetTable(3, 1, 2, -1);
      OpenSet();
      MarkGrids();
      reporter.Clear();
      // A marker in the row after the stop: it stays 99 only if the walk stores nothing past row
      // 12.
      block1[13] = 99;
      EXPECT_EQ(-1, Build(mode, 1, 1));
      EXPECT_EQ(-1, Build(mode, 2, 1));
      // Two builds, one per block, give one message each, both shown and logged.
      EXPECT_EQ(std::vector<std::string>(2, "msg52[12]"), reporter.shown);
      EXPECT_EQ(std::vector<std::string>(2, "msg52[12]"), reporter.logged);
      EXPECT_EQ("C-11", Cell(kColArea, 11));
      for (int n : {12, 13, 200, 399})
        for (int block : {1, 2}) EXPECT_EQ("kept", Cell(kColArea, n, block)) << n;
      EXPECT_EQ("kept", Cell(kColSetBand, 399));  // no P-area names
      EXPECT_EQ(99, block1[13]);
    }
  }
}

TEST_F(VectorPages, AMissingTableIsReportedThenEndsTheBlockAtTwelve) {
  for (const Model& m : {kKdTqD, kSV, kKdTqC}) {
    SCOPED_TRACE(m.name);
    Use(m);
    cpf.table = "Gone.csv";
    // Use has already run with the old table name, so the changed one must be written out here.
    WriteCpf();
    MarkGrids();
    reporter.Clear();
    EXPECT_EQ(-1, Build(1, 1, 0));
    // The missing file is named first; without its places row 12 then fails just as an empty cell
    // does.
    ASSERT_EQ(2u, reporter.shown.size());
    EXPECT_EQ(home.Path("mfiles/Gone.csv") + "msg54", reporter.shown[0]);
    EXPECT_EQ("msg52[12]", reporter.shown[1]);
    EXPECT_EQ("C-11", Cell(kColArea, 11));
    EXPECT_EQ("kept", Cell(kColArea, 12));
    cpf.table = "Vec.csv";
  }
}

TEST_F(VectorPages, TitlesWithAMissingTable) {
  cpf.table = "Gone.csv";
  // KdTqB and SVTq read no capacity cell for the titles.
  for (const Model& m : {kKdTqD, kSV}) {
    SCOPED_TRACE(m.name);
    Use(m);
    MarkGrids();
    reporter.Clear();
    // Source 2 fills the title column and leaves the others, so the area cell of row 12 keeps its
    // mark.
    ASSERT_EQ(0, Build(2, 2, 2));
    EXPECT_TRUE(reporter.shown.empty());
    for (int n : {0, 12, 30, 498}) EXPECT_EQ(Sjis("名前") + std::to_string(n), Cell(kColTitle, n, 2));
    EXPECT_EQ("kept", Cell(kColArea, 12, 2));
  }
  // KdTqC reads its table's places first, for the titles too: they stop at 12.
  Use(kKdTqC);
  MarkGrids();
  reporter.Clear();
  EXPECT_EQ(-1, Build(1, 1, 2));
  ASSERT_EQ(2u, reporter.shown.size());
  EXPECT_EQ("msg52[12]", reporter.shown[1]);
  EXPECT_EQ(Sjis("名前11"), Cell(kColTitle, 11));
  EXPECT_EQ("kept", Cell(kColTitle, 12));
  EXPECT_EQ("kept", Cell(kColTitle, 13));
}

// Row 331 of the file reads 1.5 with two places, so 15 shows as 0.15 unless the family fixes it at
// 1. Row 340 reads 3 with one place and shows 0.3, except in SVTq, where it is the block's own
// number.
TEST_F(VectorPages, FixedDefaultsOfEachFamily) {
  cpf.rows[331] = "C-331,a,b,r,1.5,2,5,0";
  cpf.rows[340] = "C-340,a,b,r,3,1,5,0";
  cpf.rows[341] = "C-341,a,b,r,x,0,5,0";
  struct Case {
    Model model;
    const char *p331, *p340_1, *p340_2;
    bool lineOf341Read;
  } cases[] = {
      {kKdTqD, "1", "0.3", "0.3", true},
      {kSV, "0.15", "1", "2", true},
      {kKdTqC, "0.15", "0.3", "0.3", false},
  };
  // KdTqC never reads 341's line default; the other families normalise it first.
  for (const Case& c : cases) {
    Use(c.model);
    // The x in row 341 makes the build fail exactly in the families that read that line's default.
    EXPECT_EQ(c.lineOf341Read ? -1 : 0, Build(1, 1, 0)) << c.model.name;
  }
  // With a readable 0 in the line, the 3 expected below cannot come from the file; it matches the
  // capacity code passed to Select.
  cpf.rows[341] = "C-341,a,b,r,0,0,5,0";
  for (const Case& c : cases) {
    SCOPED_TRACE(c.model.name);
    Use(c.model);
    Select(3, 1);
    ASSERT_EQ(0, Build(1, 1, 0));
    ASSERT_EQ(0, Build(2, 2, 0));
    EXPECT_EQ(c.p331, Cell(kColIniSet, 331));
    EXPECT_EQ(c.p340_1, Cell(kColIniSet, 340, 1));
    EXPECT_EQ(c.p340_2, Cell(kColIniSet, 340, 2));
    EXPECT_EQ("3", Cell(kColIniSet, 341, 1));
    EXPECT_EQ("3", Cell(kColIniSet, 341, 2));
    EXPECT_EQ(3, block2[341]);
    if (c.model.machine == kSV.machine) {
      EXPECT_EQ(1, block1[340]);
      EXPECT_EQ(2, block2[340]);
    }
  }
}

TEST_F(VectorPages, KdTqCSpecialRowsTakeDigitsAndFlagsFromTheirLineButNeverField5) {
  // Field 4 is the default, field 5 the places, field 6 the Yukou cell and field 7 the DriveSet
  // flags. The x in field 5 goes unnoticed because row 12 takes its one place from the table,
  // turning 370 into 37.0.
  cpf.rows[12] = "C-12,a,b,r,3.70,x,7,17";
  Use(kKdTqC);
  SetTable(3, 1, 2, 1);
  ASSERT_EQ(0, Build(1, 1, 0));
  EXPECT_EQ("1", Cell(kColDotpos, 12));
  EXPECT_EQ("7", Cell(kColYukou, 12));
  EXPECT_EQ("OK", Cell(kColDriveSet, 12));
  EXPECT_EQ("37.0", Cell(kColIniSet, 12));
  // The other families read field 5 of every line: "x" is a failure there.
  for (const Model& m : {kKdTqD, kSV}) {
    Use(m);
    reporter.Clear();
    EXPECT_EQ(-1, Build(1, 1, 0)) << m.name;
  }
}

TEST_F(VectorPages, SameFilesGiveTheSamePageForBothCodesOfAFamily) {
  for (const auto& [a, b] : {std::pair{kSV, kSDS}, std::pair{kKdTqC, kKvTq}}) {
    SCOPED_TRACE(a.name);
    MemoryGrid first;
    for (const Model& m : {a, b}) {
      const bool isFirst = m.machine == a.machine;
      Use(m);
      Select(23, 1);  // a large capacity: 13, 171 and 190 are scaled
      // Grid and stored words are reset for each model, so that the second page cannot match
      // through cells or values left by the first.
      grid1.Clear();
      block1.fill(20);
      ASSERT_EQ(0, Build(1, 1, 3));
      if (isFirst) {
        first = grid1;
        EXPECT_EQ("40", Cell(kColSetVal, 171));  // shown doubled
        EXPECT_EQ("20", Cell(kColSetVal, 13));
      }
    }
    // Grid row 0 is left out; parameter p stands in grid row p + 1.
    for (int r = 1; r < kGridRows; ++r)
      for (int col = 0; col < kGridColumns; ++col) ASSERT_EQ(first.Cell(col, r), grid1.Cell(col, r)) << r;
  }
}

TEST_F(VectorPages, SpeedRowsTakeBlockOnesCountAfterASetOrADriveRead) {
  for (const Model& m : {kKdTqD, kSV, kKdTqC}) {
    SCOPED_TRACE(m.name);
    Use(m);
    // The two counts differ so that the result shows its source: block 2 must follow block 1's 1,
    // turning 1500 into 150.0, and its own row 342 then shows 1 instead of 2.
    block1[342] = 1;
    block2[342] = 2;
    block1[0] = block2[0] = 1500;
    ASSERT_EQ(0, Build(1, 1, 3));
    ASSERT_EQ(0, Build(2, 2, 3));
    EXPECT_EQ("1", Cell(kColDotpos, 0, 1));
    EXPECT_EQ("1", Cell(kColDotpos, 0, 2));
    EXPECT_EQ("150.0", Cell(kColSetVal, 0, 2));
    EXPECT_EQ("0.0", Cell(kColIniSet, 0, 2));  // generated default 0
    EXPECT_EQ("1", Cell(kColIniSet, 342, 2));
    EXPECT_EQ("1", Cell(kColDotpos, 276, 2));
    EXPECT_EQ("0", Cell(kColDotpos, 137, 2));
    // From defaults and for the titles no pass runs.
    ASSERT_EQ(0, Build(2, 2, 0));
    EXPECT_EQ("0", Cell(kColDotpos, 0, 2));
  }
  // A KdTqB below ROM 15 keeps the file's places.
  Use(kKdTqB);
  block1[342] = 1;
  ASSERT_EQ(0, Build(1, 1, 1));
  EXPECT_EQ("0", Cell(kColDotpos, 0));
}

TEST_F(VectorPages, EasyModeConvertsOnlyTheSpeedRowsItShows) {
  Use(kKdTqD);
  // The second 0 selects Easy mode, which leaves the rows from 125 on unwritten. Row 52 has the
  // generated default 52, shown as 0.52 at two places.
  Select(0, 0);
  MarkGrids();
  block1[342] = 2;
  ASSERT_EQ(0, Build(1, 1, 1));
  EXPECT_EQ("2", Cell(kColDotpos, 52));
  EXPECT_EQ("0.52", Cell(kColIniSet, 52));
  // The mark is no number, so a pass that did not skip this row would stop at it as a bad cell.
  EXPECT_EQ("kept", Cell(kColDotpos, 125));
  EXPECT_EQ("kept", Cell(kColIniSet, 125));
}

TEST_F(VectorPages, ABlockOtherThanOneOrTwoIsReportedPerArea) {
  for (const Model& m : {kKdTqD, kSV, kKdTqC})
    for (int mode : {1, 2}) {
      Use(m);
      reporter.Clear();
      // The build still returns 0: a wrong block number is reported once for each of the 15 areas
      // but does not count as a failure.
      EXPECT_EQ(0, Build(mode, 3, 1));
      const std::string text = mode == 1 ? "msg50" : "msg51";
      EXPECT_EQ(std::vector<std::string>(15, text), reporter.shown) << m.name;
      EXPECT_EQ(std::vector<std::string>(15, text), reporter.logged) << m.name;
    }
}

TEST_F(VectorPages, TheGuardEndsTheWalkAtAFailureAndStillLoadsTheNames) {
  // The x stands in field 5, the places, which these families read for an ordinary row such as 40.
  cpf.rows[40] = "C-40,a,b,r,0,x,5,0";
  for (const Model& m : {kSV, kKdTqC}) {
    SCOPED_TRACE(m.name);
    Use(m);
    OpenSet();
    MarkGrids();
    reporter.Clear();
    EXPECT_EQ(-1, Build(1, 1, 1));
    EXPECT_EQ(std::vector<std::string>{"C-40"}, reporter.shown);
    EXPECT_TRUE(reporter.logged.empty());
    EXPECT_EQ("C-39", Cell(kColArea, 39));
    EXPECT_EQ("kept", Cell(kColArea, 40));
    EXPECT_EQ("kept", Cell(kColArea, 41));
    EXPECT_EQ("Name", Cell(kColSetBand, 399));
    // Names load for both blocks although only block 1 was built. A cell without value, by
    // contrast, ends the build with no names loaded.
    EXPECT_EQ("Name", Cell(kColSetBand, 399, 2));
  }
  // The KdTqB family has no guard: the line is named and no names load.
  Use(kKdTqD);
  OpenSet();
  MarkGrids();
  reporter.Clear();
  EXPECT_EQ(-1, Build(1, 1, 1));
  // Row 0 counts as 509 in this text, so row 40 is reported as 549.
  EXPECT_EQ(std::vector<std::string>{MalformedLineText(509 + 40, "C-40")}, reporter.shown);
  EXPECT_EQ("kept", Cell(kColSetBand, 399));
}

TEST_F(VectorPages, CarriedMotorDataKeepItsMagnitude) {
  ctx.ChangeInProgress = true;
  ctx.CapacityConversionCase = 0;
  // The old value has one decimal place and the table now gives two, so 1234, meaning 123.4, must
  // be stored as 12340 to show 123.40.
  ctx.OldMotorCapacityDecimals = 1;
  for (const Model& m : {kKdTqD, kSV, kKdTqC})
    for (int mode : {1, 2}) {
      SCOPED_TRACE(testing::Message() << m.name << " mode " << mode);
      Use(m);
      // Set again on each pass because the build rescales the stored word in place; a leftover
      // 12340 would be scaled once more.
      block1[12] = 1234;
      ASSERT_EQ(0, Build(mode, 1, 1));
      EXPECT_EQ(12340, block1[12]);
      EXPECT_EQ("123.40", Cell(kColSetVal, 12));
    }
}

}  // namespace
}  // namespace kdtq::test
