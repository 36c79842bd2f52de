// P-area names from the project's register list and from the open set file.
#include <gtest/gtest.h>

#include <string>

#include "app/parampages/pareanames.h"
#include "tests/parampages/pagesfixture.h"

namespace kdtq::test {
namespace {

class PAreaNames : public PagesTest {
 protected:
  PAreaNames() {
    // Rows start as "built" so a row the load skips differs from one it fills with a dash; 398 and
    // 399 lie just below the first name row, 400.
    for (int row = 398; row < 500; ++row) {
      grid1.SetCell(kColSetBand, row, "built");
      grid2.SetCell(kColSetBand, row, "built");
    }
  }
  // Row's name, the same in both grids.
  std::string Name(int row) {
    EXPECT_EQ(grid1.Cell(kColSetBand, row), grid2.Cell(kColSetBand, row)) << row;
    return grid1.Cell(kColSetBand, row);
  }
};

TEST_F(PAreaNames, RegisterKeysAreTwoUpperCaseHexDigits) {
  EXPECT_EQ("p00000", RegisterKeyOf(0));
  EXPECT_EQ("p0000A", RegisterKeyOf(10));
  // Register 99 is hex 63, the last one, and lands in row 400 + 99 = 499.
  EXPECT_EQ("p00063", RegisterKeyOf(99));
}

TEST_F(PAreaNames, ProjectRegisterListLosesFiveLeadingCharacters) {
  ctx.PAreaNameFile = home.Path("SPBList.lst");
  // After five characters are dropped, "abcde0" leaves "0" and "abcde" leaves nothing; both show a
  // dash, as does the too short "abcd". The Japanese entry shows that characters are counted, not
  // bytes: its five leading ones take two bytes each in Shift-JIS.
  WriteFile(ctx.PAreaNameFile,
            "[Register]\r\np0000A=abcdeMotor\r\np00001=abcde0\r\np00002=abcd\r\np00003=abcde\r\n"
            "p00004=" + Sjis("あいうえおモータ") + "\r\np00063=abcdeLast\r\n[Other]\r\np00005=abcdeNo\r\n");
  LoadPAreaNames(ctx, 0);
  EXPECT_EQ("Motor", Name(410));
  EXPECT_EQ("-", Name(401));
  EXPECT_EQ("-", Name(402));
  EXPECT_EQ("-", Name(403));
  EXPECT_EQ(Sjis("モータ"), Name(404));
  EXPECT_EQ("-", Name(405));
  EXPECT_EQ("-", Name(400));
  EXPECT_EQ("Last", Name(499));
  EXPECT_EQ("built", Name(399));
  EXPECT_TRUE(reporter.shown.empty());
}

TEST_F(PAreaNames, SetFileNamesAreTakenUnchanged) {
  ctx.CurrentFile = home.Path("set.cds");
  // Keys here are decimal. A stored "0" or empty value stays as it is, and only an absent key such
  // as 9 gives a dash; key 100 falls past row 499.
  WriteFile(ctx.CurrentFile, "[P_INFO]\r\n7=0\r\n8=\r\n99=Last\r\n100=Beyond\r\n0=First\r\n");
  LoadPAreaNames(ctx, 1);
  EXPECT_EQ("First", Name(400));
  EXPECT_EQ("0", Name(407));
  EXPECT_EQ("", Name(408));
  EXPECT_EQ("-", Name(409));
  EXPECT_EQ("Last", Name(499));
  EXPECT_EQ("built", Name(399));
  // Any kind other than 0 reads the set file.
  ctx.PAreaNameFile = home.Path("none.lst");
  // The register list path names no file, so "Last" in row 499 can only come from the set file.
  LoadPAreaNames(ctx, 2);
  EXPECT_EQ("Last", Name(499));
}

TEST_F(PAreaNames, MissingFilesShowADashInEveryRow) {
  for (int kind : {0, 1}) {
    // A file that does not exist, an empty path and a directory must all end the same way.
    for (const std::string& path : {home.Path("missing.cds"), std::string(), home.Dir()}) {
      ctx.PAreaNameFile = ctx.CurrentFile = path;
      // Without this reset, dashes left by the previous path would satisfy the check.
      for (int row = 400; row < 500; ++row) grid1.SetCell(kColSetBand, row, "built");
      LoadPAreaNames(ctx, kind);
      for (int row = 400; row < 500; ++row) ASSERT_EQ("-", Name(row)) << kind << " " << path << " " << row;
    }
  }
  EXPECT_EQ("built", Name(399));
  EXPECT_TRUE(reporter.shown.empty());
}

}  // namespace
}  // namespace kdtq::test
