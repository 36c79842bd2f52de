// The P-area attributes of a parameter set live in the start menu: what the
// console loads from a set file is there for the image build afterwards.
#include <gtest/gtest.h>

#include "app/console/parameterset.h"
#include "app/main/mainform.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "tests/app/projectfixture.h"

TEST_F(ProjectCycle, ConsoleSetAttributesAreTheStartMenusTable) {
  auto f = Start();
  ASSERT_EQ(0, seam::Run(seam::kStartMenu, nullptr));
  ASSERT_NE(nullptr, StartMenu);
  kdtq::test::WriteFile(home.Path("infomation.ini"),
                        kdtq::test::ReadFile(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini"));
  kdtq::test::WriteFile(home.Path("set.cds"),
                        "[info]\r\nMachine=1\r\nCap1=2\r\n[PAreaDot]\r\n0=2\r\n[PAreaDrive]\r\n0=1\r\n"
                        "[PAreaUnit]\r\n99=3\r\n[PAreaKeta]\r\n0=4\r\n99=7\r\n");
  InfoIni info(InfoIni::PathIn(home.Dir()));
  ConsoleHeader header;
  ParameterSetTarget target;
  target.info = &info;
  target.pAreaTable = &StartMenu->PAreaTable;
  target.header = &header;
  ASSERT_EQ(0, InitParameterSet(target, 1, home.Path("set.cds")));
  const PAreaRecords& table = StartMenu->PAreaTable;
  EXPECT_EQ(2, table[0].Dot);
  EXPECT_EQ(1, table[0].Drive);
  EXPECT_EQ(4, table[0].Keta);
  EXPECT_EQ(5, table[1].Keta);
  // The drive's attribute bytes of records 0 and 99.
  EXPECT_EQ(0x02 | 0x04 | (4 << 5), PackPAreaAttribute(table[0]));
  EXPECT_EQ((3 << 3) | (7 << 5), PackPAreaAttribute(table[99]));
}
