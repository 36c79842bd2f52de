// The installed parameter definition files and capacity tables, paged as the
// console pages them: every file of a model whose pages are built gives a
// whole page in each served control mode, from every source, in both blocks
// and both application modes, with no report; on the vector-control pages
// from a set or a drive read the speed rows take block 1's decimal places
// wherever the model shows them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/parampages/pagedispatch.h"
#include "app/parampages/pageengine.h"
#include "app/parampages/speeddecimals.h"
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
      for (int mode = 0; mode <= 2; ++mode) {
        if (!PageFamilyOf(code, mode)) continue;
        // Both capacity codes in control mode 0; one of them, by ROM version, in the others.
        for (int cap : {2, 3}) {
          if (mode != 0 && cap != 2 + rom % 2) continue;
          for (int apply : {0, 1}) {
            WriteFile(home.Path("infomation.ini"),
                      "[info]\r\nMachine=" + std::to_string(code) + "\r\nCap1=" + std::to_string(cap) +
                          "\r\nApply=" + std::to_string(apply) + "\r\nROM=" + std::to_string(rom) +
                          "\r\nCMode1=" + std::to_string(mode) + "\r\nCMode2=" + std::to_string(mode) + "\r\n");
            info->Reload();
            // KdTqA drives, and KdTqB drives of these ROM positions, show no speed decimal places.
            const bool speedDecimals =
                PageFamilyOf(code, mode)->modes[static_cast<size_t>(mode)].speedDecimalsPass && code != 0 && code != 1;
            for (int source = 0; source <= 3; ++source)
              for (int block = 1; block <= 2; ++block) {
                SCOPED_TRACE(testing::Message() << model << versions[static_cast<size_t>(rom)] << " mode " << mode
                                                << " cap " << cap << " apply " << apply << " source " << source
                                                << " block " << block);
                grid1.Clear();
                grid2.Clear();
                block1[kSpeedDecimalsParameter] = 1;
                ctx.MachineCode = code;
                ctx.ModelName = model;
                ctx.RomVersionText = versions[static_cast<size_t>(rom)];
                ASSERT_EQ(0, BuildParameterPage(ctx, mode, block, source));
                ASSERT_TRUE(reporter.shown.empty()) << reporter.shown[0];
                const ParameterGrid& grid = block == 1 ? grid1 : grid2;
                EXPECT_NE("", grid.Cell(kColTitle, 1));
                EXPECT_EQ(source == 2 || apply == 0 ? "" : "P-99", grid.Cell(kColArea, 499));
                if (source != 2) {
                  EXPECT_EQ("Fund-00", grid.Cell(kColArea, 1));
                  const bool moved = speedDecimals && (source == 1 || source == 3);
                  EXPECT_EQ(moved ? "1" : "0", grid.Cell(kColDotpos, 1));
                }
                ++built;
              }
          }
        }
      }
    }
  }
  EXPECT_GT(built, 0);
}

}  // namespace
}  // namespace kdtq::test
