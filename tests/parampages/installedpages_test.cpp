// The installed parameter definition files and capacity tables, paged as the
// console pages them: every file of a model whose pages are built gives a
// whole page in each served control mode, from every source, in both blocks
// and both application modes, with no report.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parampages/pagedispatch.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/parampages/pagesfixture.h"

namespace kdtq::test {
namespace {

const std::string kData = KDTQ_TEST_DATA_DIR;

class InstalledPages : public PagesTest {};

TEST_F(InstalledPages, EveryDefinitionFileOfABuiltFamilyPagesWithoutReport) {
  const IniFile installed(kData + "infomation.ini");
  const std::vector<std::string> models = installed.ReadSection("Machine");
  ASSERT_EQ(21u, models.size());
  ctx.ProgramDir = kData;
  WriteRegInt("EIGO", 0);
  int built = 0;
  for (int code = 0; code < static_cast<int>(models.size()); ++code) {
    const std::string& model = models[static_cast<size_t>(code)];
    const std::vector<std::string> versions = installed.ReadSection(installed.ReadString("Machine", model, ""));
    for (int rom = 0; rom < static_cast<int>(versions.size()); ++rom) {
      if (!path::FileExists(kData + "pfiles/" + model + versions[static_cast<size_t>(rom)] + ".cpf")) continue;
      for (int cap : {2, 3}) {
        for (int apply : {0, 1}) {
          WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=" + std::to_string(code) + "\r\nCap1=" +
                                                     std::to_string(cap) + "\r\nApply=" + std::to_string(apply) +
                                                     "\r\nROM=" + std::to_string(rom) + "\r\n");
          info->Reload();
          for (int source = 0; source <= 3; ++source)
            for (int block = 1; block <= 2; ++block) {
              SCOPED_TRACE(testing::Message() << model << versions[static_cast<size_t>(rom)] << " cap " << cap
                                              << " apply " << apply << " source " << source << " block " << block);
              grid1.Clear();
              grid2.Clear();
              ctx.MachineCode = code;
              ctx.ModelName = model;
              ctx.RomVersionText = versions[static_cast<size_t>(rom)];
              ASSERT_EQ(0, BuildParameterPage(ctx, 0, block, source));
              ASSERT_TRUE(reporter.shown.empty()) << reporter.shown[0];
              const ParameterGrid& grid = block == 1 ? grid1 : grid2;
              EXPECT_NE("", grid.Cell(kColTitle, 1));
              EXPECT_EQ(source == 2 || apply == 0 ? "" : "P-99", grid.Cell(kColArea, 499));
              if (source != 2) {
                EXPECT_EQ("Fund-00", grid.Cell(kColArea, 1));
              }
              ++built;
            }
        }
      }
    }
  }
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace kdtq::test
