// The installed parameter definition files and capacity tables, paged as the
// console pages them: every file of a model whose pages are built gives a
// whole page in each served control mode, from every source, in both blocks
// and both application modes, with no report; on the vector-control pages
// from a set or a drive read the speed rows take block 1's decimal places
// wherever the model shows them.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "app/parampages/definitionfile.h"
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
                  // Parameter 0 keeps its line's places unless the speed pass moved them.
                  const std::vector<std::string> line0 = DefinitionFields(ctx.CpfLines, LineBase(mode));
                  ASSERT_GT(line0.size(), 5u);
                  EXPECT_EQ(moved ? "1" : line0[5], grid.Cell(kColDotpos, 1));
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

// The pages that read single cells show the installed tables' values of a 3.7 kW
// drive (capacity code 4) in their lines' formats; a KdTqB set of the EMS ROM
// range pages the KdTqB file the EMS way without a report.
TEST_F(InstalledPages, SingleCellPagesShowTheInstalledTablesValues) {
  ctx.ProgramDir = kData;
  WriteRegInt("EIGO", 1);
  struct Case {
    const char* model;
    const char* rom;
    int machine, mode, romCode;
    std::vector<std::pair<int, const char*>> defaults;
  } cases[] = {
      {"KdTqG", "01-A1", 8, 0, 0, {{160, "15.77"}, {303, "5.0"}, {300, "0"}, {301, "4"}, {10, "0.0"}}},
      {"KdTqG", "02-A1", 8, 1, 2, {{10, "5.5"}, {11, "0.405"}, {303, "5.0"}, {300, "1"}, {160, "0.00"}}},
      {"DCPTq", "01-A2", 11, 0, 1, {{17, "15.77"}, {24, "5.4"}, {323, "23.66"}, {326, "23.66"}, {341, "4"}}},
      {"KdTqB(EMS)", "E1-A1", 10, 0, 0, {{14, "15.77"}, {21, "5.4"}, {26, "5.4"}, {340, "5.0"}, {341, "4"}}},
      {"KdTqR", "01-A1", 13, 1, 0, {{10, "330.0"}, {11, "18.9"}, {132, "31.5"}, {133, "23.7"}, {303, "5.0"}}},
      {"NPlxR", "01-A2", 17, 0, 1, {{10, "330.0"}, {11, "18.9"}, {132, "31.5"}, {300, "0"}, {301, "4"}}},
      {"KdTqB", "01-A1", 1, 0, 105, {{14, "15.77"}, {21, "5.4"}, {331, "0"}, {341, "4"}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.model << c.rom << " mode " << c.mode);
    WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=" + std::to_string(c.machine) +
                                               "\r\nCap1=4\r\nApply=1\r\nROM=" + std::to_string(c.romCode) +
                                               "\r\nCMode1=" + std::to_string(c.mode) + "\r\nCMode2=" +
                                               std::to_string(c.mode) + "\r\n");
    info->Reload();
    ctx.MachineCode = c.machine;
    ctx.ModelName = c.model;
    ctx.RomVersionText = c.rom;
    grid1.Clear();
    reporter.Clear();
    ASSERT_EQ(0, BuildParameterPage(ctx, c.mode, 1, 0));
    EXPECT_TRUE(reporter.shown.empty());
    for (const auto& [n, text] : c.defaults) {
      EXPECT_EQ(text, grid1.Cell(kColIniSet, n + 1)) << n;
      EXPECT_EQ(text, grid1.Cell(kColSetVal, n + 1)) << n;
    }
    // English names with EIGO set.
    const int named = c.machine == 8 || c.machine >= 13 ? 303 : c.machine == 11 ? 17 : 340;
    EXPECT_EQ(c.machine == 11 ? "Rated output current" : "Carrier frequency", grid1.Cell(kColTitle, named + 1));
  }
  WriteRegInt("EIGO", 0);
}

}  // namespace
}  // namespace kdtq::test
