// A page build on arbitrary bytes: the first input byte chooses the Machine
// code, the control mode, the block, the source and the speed decimal places; the rest is cut into the
// definition file and the capacity table it names. Nothing may overrun, the
// areas written lie inside the grid, and the answer is 0 or -1.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"
#include "app/parampages/pagedispatch.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/parampages/pageworkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string home = [] {
    const std::string d = kdtq::fuzz::ScratchDir() + "pages/";
    kdtq::path::MakeDirs(d + "mfiles/");
    kdtq::path::MakeDirs(d + "pfiles/");
    return d;
  }();
  static const int kMachines[] = {0, 1, 6, 7, 15, 16, 18, 3, 2, 10, 4, 12, 14, 8, 11, 13, 17, 19, 5, 9};
  uint8_t choice = size > 0 ? data[0] : 0;
  if (size > 0) {
    ++data;
    --size;
  }
  const std::vector<std::string_view> parts =
      kdtq::fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data), size), 2);
  kdtq::fuzz::ScratchFile("pages/pfiles/KdTqB01-A1.cpf", parts[0]);
  kdtq::fuzz::ScratchFile("pages/mfiles/CapB.csv", parts[1]);
  const int machine = kMachines[choice % std::size(kMachines)];
  const int mode = (choice >> 2) % 3, block = 1 + ((choice >> 4) & 1), source = (choice >> 5) % 4;
  const std::string infoPath = kdtq::fuzz::ScratchFile(
      "pages/infomation.ini", "[info]\r\nMachine=" + std::to_string(machine) + "\r\nCap1=" +
                                  std::to_string(choice % 3) + "\r\nApply=" + std::to_string(choice >> 7) +
                                  "\r\nCMode1=" + std::to_string(mode) + "\r\nCMode2=" + std::to_string(mode) + "\r\n");
  kdtq::IniFile info(infoPath);
  kdtq::test::PageWorkspace w;
  PageContext& ctx = w.ctx;
  ctx.Info = &info;
  ctx.ProgramDir = home;
  ctx.ModelName = "KdTqB";
  ctx.RomVersionText = "01-A1";
  ctx.MachineCode = machine;
  // The speed decimal places of a set: from none to beyond what applies.
  (*ctx.Block1Values)[342] = choice % 11 - 1;
  ctx.ChangeInProgress = (choice & 0x40) != 0;
  ctx.ProjectNotApplied = choice & 1;
  ctx.CapacityConversionCase = choice % 4;
  ctx.OldMotorCapacityDecimals = static_cast<int16_t>(choice % 12 - 1);
  const int result = BuildParameterPage(ctx, mode, block, source);
  if (result != 0 && result != -1) std::abort();
  for (int i = 0; i < 15; ++i)
    if (ctx.AreaFirst1[i] < 0 || ctx.AreaFirst1[i] > 498 || ctx.AreaLast1[i] < 0 || ctx.AreaLast1[i] > 498 ||
        ctx.AreaFirst2[i] < 0 || ctx.AreaFirst2[i] > 498 || ctx.AreaLast2[i] < 0 || ctx.AreaLast2[i] > 498)
      std::abort();
  return 0;
}
