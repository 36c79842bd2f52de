// Speed decimal places: the speed rows of a block's grid moved to the decimal
// places of parameter 342, after a page build and after an edit of 342, and
// the cases in which it does not apply.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "app/parampages/speeddecimals.h"
#include "platform/inifile.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

TEST(ShiftDecimalPlaces, MovesThePointExactlyAndRoundsHalfAwayFromZero) {
  struct Case {
    const char* text;
    int oldPlaces, newPlaces;
    const char* expected;  // nullptr: refused
  } cases[] = {
      {"1500", 0, 1, "150.0"},   {"1500", 0, 2, "15.00"},   {"15.00", 2, 0, "1500"},  {"150.0", 1, 3, "1.500"},
      {"0", 0, 3, "0.000"},      {"-150", 0, 1, "-15.0"},   {"1.55", 0, 1, "0.2"},    {"-1.55", 0, 1, "-0.2"},
      {"1.54", 0, 1, "0.2"},     {"0.04", 0, 1, "0.0"},     {"-0.04", 0, 1, "0.0"},   {"9.95", 0, 1, "1.0"},
      {"3.", 0, 1, "0.3"},       {"65535", 0, 9, "0.000065535"}, {"+12", 0, 0, "12"},
      {"", 0, 1, nullptr},       {"-", 0, 1, nullptr},      {"1.2.3", 0, 1, nullptr}, {"1e3", 0, 1, nullptr},
      {" 12", 0, 1, nullptr},    {"12", 0, 10, nullptr},    {"12", -1, 1, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.text << " " << c.oldPlaces << "->" << c.newPlaces);
    const std::optional<std::string> moved = ShiftDecimalPlaces(c.text, c.oldPlaces, c.newPlaces);
    if (c.expected) {
      ASSERT_TRUE(moved);
      EXPECT_EQ(c.expected, *moved);
    } else {
      EXPECT_FALSE(moved);
    }
  }
}

// A KdTqD page of control mode 1 as a build leaves it: every speed row at 0
// places, default 1500, stored 15000; 342 shows 0.
struct SpeedPage : PageWorkspace {
  SpeedPage() {
    SetInfo(6, 0);
    for (int p : kSpeedParameters) WriteSpeedRow(grid1, p, "1500", "15000");
    for (int p : kSpeedParameters) block1[static_cast<size_t>(p)] = 15000;
    grid1.SetCell(kColIniSet, 343, "0");
    grid1.SetCell(kColSetVal, 343, "0");
  }
  static void WriteSpeedRow(MemoryGrid& grid, int p, const std::string& iniSet, const std::string& setVal) {
    grid.SetCell(kColIniSet, p + 1, iniSet);
    grid.SetCell(kColDotpos, p + 1, "0");
    grid.SetCell(kColSetVal, p + 1, setVal);
  }
  void SetInfo(int machine, int rom, int cmode2 = 2) {
    WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=" + std::to_string(machine) + "\r\nCMode1=1\r\nCMode2=" +
                                               std::to_string(cmode2) + "\r\nROM=" + std::to_string(rom) + "\r\n");
    info = std::make_unique<IniFile>(home.Path("infomation.ini"));
    ctx.Info = info.get();
  }
  // Whether every speed row of grid 1 shows (Dotpos, IniSet).
  void ExpectSpeedRows(const std::string& dotpos, const std::string& iniSet) const {
    for (int p : kSpeedParameters) {
      EXPECT_EQ(dotpos, grid1.Cell(kColDotpos, p + 1)) << p;
      EXPECT_EQ(iniSet, grid1.Cell(kColIniSet, p + 1)) << p;
    }
  }

  TestHome home{false};
  std::unique_ptr<IniFile> info;
};

TEST(SpeedDecimals, AfterABuildTheSpeedRowsTakeTheCount) {
  struct Case {
    int value;
    const char* dotpos;
    const char* iniSet;
    const char* setVal;
    const char* count342;
  } cases[] = {
      {1, "1", "150.0", "1500.0", "1"},
      {-1, "2", "15.00", "150.00", "2"},  // -1 stands for two places
      {3, "3", "1.500", "15.000", "3"},
      {0, "0", "1500", "15000", "0"},  // nothing to change: nothing written
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.value);
    SpeedPage fresh;
    EXPECT_EQ(0, SpeedChangeDot(fresh.ctx, static_cast<int16_t>(c.value), 1, kSpeedDecimalsAfterBuild));
    fresh.ExpectSpeedRows(c.dotpos, c.iniSet);
    EXPECT_EQ(c.setVal, fresh.grid1.Cell(kColSetVal, 1 + 1));
    EXPECT_EQ(c.count342, fresh.grid1.Cell(kColIniSet, 343));
    EXPECT_EQ(15000, fresh.block1[1]);  // stored values never change
    EXPECT_EQ("", fresh.grid1.Cell(kColDotpos, 137 + 1));  // 137 is no speed parameter
  }
}

TEST(SpeedDecimals, AnEditOf342MovesFromTheCountShownBefore) {
  SpeedPage page;
  MemoryGrid& grid1 = page.grid1;
  PageContext& ctx = page.ctx;
  for (int p : kSpeedParameters) SpeedPage::WriteSpeedRow(grid1, p, "15.00", "150.00");
  grid1.SetCell(kColSetVal, 343, "0");
  EXPECT_EQ(0, SpeedChangeDot(ctx, 2, 1, 0));
  page.ExpectSpeedRows("0", "1500");
  EXPECT_EQ("15000", grid1.Cell(kColSetVal, 2));
  EXPECT_EQ("0", grid1.Cell(kColIniSet, 343));
  // A 342 cell that is empty or no integer changes nothing.
  for (const char* cell : {"", "1.5", "x"}) {
    grid1.SetCell(kColSetVal, 343, cell);
    EXPECT_EQ(kSpeedDecimalsNotApplicable, SpeedChangeDot(ctx, 0, 1, 0)) << cell;
    page.ExpectSpeedRows("0", "1500");
  }
}

TEST(SpeedDecimals, ModelsBlocksAndCountsItDoesNotApplyTo) {
  struct Case {
    int machine, rom, block;
    int value;
    int expected;
  } cases[] = {
      {1, 14, 1, 1, -1}, {1, 15, 1, 1, 0}, {0, 20, 1, 1, -1}, {3, 20, 1, 1, -1}, {6, 0, 1, 1, 0},
      {2, 0, 2, 1, 0},   {4, 0, 3, 1, -1}, {6, 0, 1, 10, -1}, {6, 0, 1, -2, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.machine << " ROM " << c.rom << " block " << c.block << " value " << c.value);
    SpeedPage fresh;
    fresh.SetInfo(c.machine, c.rom);
    for (int p : kSpeedParameters) SpeedPage::WriteSpeedRow(fresh.grid2, p, "1500", "15000");
    EXPECT_EQ(c.expected, SpeedChangeDot(fresh.ctx, static_cast<int16_t>(c.value), static_cast<int16_t>(c.block),
                                         kSpeedDecimalsAfterBuild));
    const MemoryGrid& grid = c.block == 2 ? fresh.grid2 : fresh.grid1;
    EXPECT_EQ(c.expected == 0 ? "1" : "0", grid.Cell(kColDotpos, 1));
  }
  // A block whose control mode is 0.
  SpeedPage page;
  page.SetInfo(6, 0, 0);
  for (int p : kSpeedParameters) SpeedPage::WriteSpeedRow(page.grid2, p, "1500", "15000");
  EXPECT_EQ(kSpeedDecimalsNotApplicable, SpeedChangeDot(page.ctx, 1, 2, kSpeedDecimalsAfterBuild));
  EXPECT_EQ("0", page.grid2.Cell(kColDotpos, 1));
}

TEST(SpeedDecimals, RowsThePageDidNotWriteAreLeftAlone) {
  // An Easy-mode page writes only areas Fund, A and b: the rows from 125 on are empty.
  SpeedPage easy;
  for (int p : kSpeedParameters)
    if (p >= 125) SpeedPage::WriteSpeedRow(easy.grid1, p, "", "");
  easy.grid1.SetCell(kColDotpos, 126, "");
  EXPECT_EQ(0, SpeedChangeDot(easy.ctx, 1, 1, kSpeedDecimalsAfterBuild));
  EXPECT_EQ("150.0", easy.grid1.Cell(kColIniSet, 57));
  EXPECT_EQ("", easy.grid1.Cell(kColIniSet, 126));
  EXPECT_EQ("", easy.grid1.Cell(kColDotpos, 126));
  // Rows a build marks unwritten keep even an older page's cells.
  SpeedPage fresh;
  WrittenRows written;
  written.set(1 + 1);
  EXPECT_EQ(0, SpeedChangeDot(fresh.ctx, 1, 1, kSpeedDecimalsAfterBuild, &written));
  EXPECT_EQ("150.0", fresh.grid1.Cell(kColIniSet, 2));
  EXPECT_EQ("1500", fresh.grid1.Cell(kColIniSet, 1));
  // A written cell that is no number stops the pass there and names the row.
  SpeedPage bad;
  bad.grid1.SetCell(kColIniSet, 53, "1,5");
  int badParameter = -1;
  EXPECT_EQ(kSpeedDecimalsBadCell, SpeedChangeDot(bad.ctx, 1, 1, kSpeedDecimalsAfterBuild, nullptr, &badParameter));
  EXPECT_EQ(52, badParameter);
  EXPECT_EQ("150.0", bad.grid1.Cell(kColIniSet, 11 + 1));
  EXPECT_EQ("1500", bad.grid1.Cell(kColIniSet, 56 + 1));
}

}  // namespace
}  // namespace kdtq::test
