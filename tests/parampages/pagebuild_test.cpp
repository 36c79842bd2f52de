// The page engine and its dispatch on synthetic definition files: a KdTqB
// page of control mode 0 from each source, its capacity defaults, and the
// malformed lines that end a build with a report instead of a crash.
#include <gtest/gtest.h>

#include <string>

#include "app/parampages/definitionfile.h"
#include "app/parampages/families.h"
#include "app/parampages/pagedispatch.h"
#include "app/parampages/pageengine.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "tests/support/consolefixture.h"
#include "tests/parampages/pagesfixture.h"

namespace kdtq::test {
namespace {

// Capacity codes 0 and 1 of the KdTqB table: 12 has 1 then 2 places (column 6),
// default 37 (column 8; none for code 1); 14 has 2 places (5), default 1234 (1);
// 19 default 50 (12); 21-26 default 60 (15); 27 one place (4), default 70 (16).
const std::string kCapBTable =
    "kVA,1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16\r\nheading\r\n"
    "0.4,1234,0,1,1,2,1,0,37,0,0,0,50,0,0,60,70\r\n"
    "0.75,1234,0,1,1,2,2,0,-1,0,0,0,50,0,0,60,70\r\n";

class PageBuild : public PagesTest {
 protected:
  PageBuild() {
    path::MakeDirs(home.Path("pfiles/"));
    WriteTable("CapB.csv", kCapBTable);
    ctx.ModelName = "KdTqB";
    ctx.RomVersionText = "01-A1";
    ctx.MachineCode = 1;
    SetSelection(1, 0, 0);
    WriteCpf();
    WriteRegInt("EIGO", 0);
  }
  void WriteCpf() { WriteFile(home.Path("pfiles/KdTqB01-A1.cpf"), CpfText(cpf)); }
  void SetSelection(int apply, int cap, int rom) {
    WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=1\r\nCMode1=0\r\nCMode2=0\r\nApply=" +
                                               std::to_string(apply) + "\r\nCap1=" + std::to_string(cap) +
                                               "\r\nROM=" + std::to_string(rom) + "\r\n");
    info->Reload();
  }
  int Build(int block, int source) { return BuildParameterPage(ctx, 0, block, source); }
  std::string Cell(int col, int n) const { return grid1.Cell(col, n + 1); }

  CpfFixture cpf;
};

TEST_F(PageBuild, EmsRomsOfAKdTqBArePagedAsEms) {
  for (int rom : {104, 114, 105, 113}) {
    SCOPED_TRACE(rom);
    ctx.MachineCode = 1;
    SetSelection(1, 0, rom);
    reporter.Clear();
    const bool ems = rom >= 105 && rom <= 113;
    EXPECT_EQ(0, Build(1, 0));
    EXPECT_EQ(ems ? 10 : 1, ctx.MachineCode);
    EXPECT_TRUE(reporter.shown.empty());
    // The EMS page gives 331 its line's default instead of the application mode.
    EXPECT_EQ(ems ? "31" : "1", Cell(kColIniSet, 331));
  }
}

TEST_F(PageBuild, UnservedPairsAndMissingFilesAnswerMinusOne) {
  for (int code : {2, 4, 9, 12, 14, 21, -1}) {
    ctx.MachineCode = code;
    reporter.Clear();
    EXPECT_EQ(-1, Build(1, 0)) << code;
    EXPECT_EQ(std::vector<std::string>{Sjis(kNoPageBuilderText)}, reporter.shown);
  }
  ctx.MachineCode = 1;
  EXPECT_EQ(-1, BuildParameterPage(ctx, 3, 1, 0));
  // A missing file: message 37 in a box and the memo at each call of the pair; Apply refreshed.
  SetSelection(0, 0, 0);
  ctx.Apply = 1;
  ctx.RomVersionText = "09-Z9";
  reporter.Clear();
  EXPECT_EQ(-1, Build(1, 0));
  EXPECT_EQ(-1, Build(2, 0));
  EXPECT_EQ(0, ctx.Apply);
  EXPECT_EQ(std::vector<std::string>(2, "msg37"), reporter.shown);
  EXPECT_EQ(std::vector<std::string>(2, "msg37"), reporter.logged);
  // Names that would leave pfiles/ are never opened.
  WriteFile(home.Path("x.cpf"), CpfText(cpf));
  for (const char* model : {"../x", "..", "a/b", "KdTqB\\x"}) {
    ctx.ModelName = model;
    ctx.RomVersionText = "";
    reporter.Clear();
    EXPECT_EQ(-1, Build(1, 0)) << model;
    EXPECT_EQ(std::vector<std::string>{"msg37"}, reporter.shown);
  }
}

TEST_F(PageBuild, TitlePassWritesOnlyTheNames) {
  SetSelection(0, 0, 0);
  ASSERT_EQ(0, Build(1, 2));
  EXPECT_EQ(Sjis("名前5"), Cell(kColTitle, 5));
  EXPECT_EQ(Sjis("名前79"), Cell(kColTitle, 79));
  EXPECT_EQ("", Cell(kColTitle, 80));  // area c in Easy mode
  for (int col : {0, 2, 3, 4, 5, 6, 7}) EXPECT_EQ("", Cell(col, 5)) << col;
  WriteRegInt("EIGO", 1);
  SetSelection(1, 0, 0);
  ASSERT_EQ(0, Build(1, 2));
  EXPECT_EQ("Name 80", Cell(kColTitle, 80));
  EXPECT_EQ("Name 498", Cell(kColTitle, 498));
}

TEST_F(PageBuild, DefaultsInEasyModeAreAllStoredButOnlyThreeAreasShown) {
  SetSelection(0, 0, 0);
  block1.fill(-7);
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ(79, block1[79]);
  EXPECT_EQ(45, block1[345]);  // area o: stored, not shown
  EXPECT_EQ("", Cell(kColArea, 80));
  EXPECT_EQ(-7, block1[499]);  // in no area
  for (int n : {0, 9, 10, 49, 50, 79}) {
    EXPECT_EQ("C-" + std::to_string(n), Cell(kColArea, n));
    EXPECT_EQ(Cell(kColIniSet, n), Cell(kColSetVal, n)) << n;
    EXPECT_EQ("NG", Cell(kColDriveSet, n));
  }
  EXPECT_EQ(Sjis("名前10"), Cell(kColTitle, 10));
  EXPECT_EQ("0-999", Cell(kColSetBand, 10));
  EXPECT_EQ("5", Cell(kColYukou, 10));
  // Fixed defaults: 331 the Apply argument, 341 the capacity code, stored too.
  EXPECT_EQ(0, block1[331]);
  SetSelection(1, 1, 0);
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ("1", Cell(kColIniSet, 331));
  EXPECT_EQ("1", Cell(kColIniSet, 341));
  EXPECT_EQ(1, block1[331]);
  EXPECT_EQ(1, block1[341]);
  EXPECT_EQ("C-345", Cell(kColArea, 345));
}

TEST_F(PageBuild, ValuesFollowTheirLinesFormat) {
  cpf.rows[1] = "C-1,a,b,r,-1,0,5,17";
  cpf.rows[2] = "C-2,a,b,r,-1,0,5,16";
  cpf.rows[3] = "C-3,a,b,r,1.5,2,5,0";
  cpf.rows[4] = "C-4,a,b,r,1.50,2,5,1";
  WriteCpf();
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ("65535", Cell(kColIniSet, 1));
  EXPECT_EQ("-1", Cell(kColIniSet, 2));
  EXPECT_EQ("OK", Cell(kColDriveSet, 2));
  EXPECT_EQ("OK", Cell(kColDriveSet, 1));
  EXPECT_EQ("0.15", Cell(kColIniSet, 3));
  EXPECT_EQ("1.50", Cell(kColIniSet, 4));
  EXPECT_EQ(150, block1[4]);
  // An opened set shows its stored values.
  block1[3] = -25;
  ASSERT_EQ(0, Build(1, 1));
  EXPECT_EQ("-0.25", Cell(kColSetVal, 3));
  EXPECT_EQ("0.15", Cell(kColIniSet, 3));
}

TEST_F(PageBuild, CapacityDefaultsComeFromTheTable) {
  cpf.rows[19] = "C-19,a,b,r,9,1,5,0";
  cpf.rows[20] = "C-20,a,b,r,2.0,1,5,0";
  cpf.rows[21] = "C-21,a,b,r,0,2,5,0";
  WriteCpf();
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ("3.7", Cell(kColIniSet, 12));
  EXPECT_EQ("1", Cell(kColDotpos, 12));
  EXPECT_EQ("12.34", Cell(kColIniSet, 14));
  EXPECT_EQ("5.0", Cell(kColIniSet, 19));
  EXPECT_EQ("2.0", Cell(kColIniSet, 20));
  EXPECT_EQ("0.60", Cell(kColIniSet, 21));
  EXPECT_EQ("60", Cell(kColIniSet, 26));
  EXPECT_EQ("7.0", Cell(kColIniSet, 27));
  EXPECT_EQ(37, block1[12]);
  EXPECT_TRUE(reporter.shown.empty());
  // Capacity code 1 has no default for 12: reported, and the page completes.
  SetSelection(1, 1, 0);
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ(std::vector<std::string>{"msg52[12]"}, reporter.shown);
  EXPECT_EQ(std::vector<std::string>{"msg52[12]"}, reporter.logged);
  EXPECT_EQ("-0.01", Cell(kColIniSet, 12));
  EXPECT_EQ("C-498", Cell(kColArea, 498));
}

TEST_F(PageBuild, PAreaRowsFromADriveReadTakeTheAttributeTable) {
  pArea[0] = {2, 1, 0, 4};
  pArea[1] = {0, 0, 0, 5};
  pArea[2] = {1, 2, 0, 3};
  block1[399] = 1234;
  ASSERT_EQ(0, Build(1, 3));
  EXPECT_EQ("12.34", Cell(kColSetVal, 399));
  EXPECT_EQ("2", Cell(kColDotpos, 399));
  EXPECT_EQ("4", Cell(kColYukou, 399));
  EXPECT_EQ("OK", Cell(kColDriveSet, 399));
  EXPECT_EQ("NG", Cell(kColDriveSet, 400));
  EXPECT_EQ("NG", Cell(kColDriveSet, 401));
  // From defaults without the project's formats the file's fields hold.
  ASSERT_EQ(0, Build(1, 0));
  EXPECT_EQ("0", Cell(kColDotpos, 399));
}

TEST_F(PageBuild, CarriedValuesKeepTheirMagnitude) {
  ctx.ChangeInProgress = true;
  ctx.CapacityConversionCase = 0;
  struct Case {
    int oldDecimals, cap;
    int value, expected;
  } cases[] = {{1, 1, 1234, 12340}, {2, 0, 1234, 123}, {-1, 1, 1234, 1234}, {20, 1, 1234, 1234},
               {0, 1, 2000000000, 2147483647}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.oldDecimals);
    SetSelection(1, c.cap, 0);
    ctx.OldMotorCapacityDecimals = static_cast<int16_t>(c.oldDecimals);
    block1[12] = c.value;
    ASSERT_EQ(0, Build(1, 1));
    EXPECT_EQ(c.expected, block1[12]);
  }
}

TEST_F(PageBuild, ABlockOtherThanOneOrTwoIsReportedFifteenTimes) {
  grid1.SetCell(kColArea, 1, "kept");
  EXPECT_EQ(0, Build(3, 0));
  EXPECT_EQ(std::vector<std::string>(15, "msg49"), reporter.shown);
  EXPECT_EQ(std::vector<std::string>(15, "msg49"), reporter.logged);
  EXPECT_EQ("kept", grid1.Cell(kColArea, 1));
  EXPECT_EQ("", grid2.Cell(kColArea, 1));
}

TEST_F(PageBuild, MalformedLinesEndTheBuildWithAReport) {
  struct Case {
    const char* what;
    int line;  // index in the file
    std::string text;
    int rowsBefore;  // a parameter whose row is written before the failure (-1 none)
  } cases[] = {
      {"bad number", 2 + 30, "C-30,a,b,r,1,x,5,0", 29},
      {"short line", 2 + 40, "C-40,a,b", 39},
      {"bad default", 2 + 45, "C-45,a,b,r,1.2.3,1,5,0", 44},
      {"bound 500", 2 + 14, "P,a,b,r,0,0,5,0,0,0,399,500", -1},
      {"bound text", 2 + 3, "c,a,b,r,0,0,5,0,0,0,x,109", -1},
      {"no table name", 2, "F,a,b,r,0,0,5,0,0,0,0,9", -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    grid1.Clear();
    reporter.Clear();
    ctx.CurrentFile = home.Path("set.cds");
    WriteFile(ctx.CurrentFile, "[P_INFO]\r\n0=Name\r\n");
    cpf.lines = {{c.line, c.text}};
    WriteCpf();
    EXPECT_EQ(-1, Build(1, 1));
    ASSERT_EQ(1u, reporter.shown.size());
    EXPECT_EQ(MalformedLineText(c.line, c.text.substr(0, c.text.find(','))), reporter.shown[0]);
    EXPECT_NE(std::string::npos, reporter.shown[0].find(std::to_string(c.line + 1)));
    if (c.rowsBefore >= 0) {
      EXPECT_EQ("C-" + std::to_string(c.rowsBefore), Cell(kColArea, c.rowsBefore));
    }
    EXPECT_EQ("", Cell(kColSetBand, 399));  // no P-area names after a failure
  }
  // A file without the block of the mode.
  WriteFile(home.Path("pfiles/KdTqB01-A1.cpf"), "h\r\nh\r\n");
  reporter.Clear();
  EXPECT_EQ(-1, Build(1, 0));
  EXPECT_EQ(std::vector<std::string>{MalformedLineText(2, "")}, reporter.shown);
}

}  // namespace
}  // namespace kdtq::test
