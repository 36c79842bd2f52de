// Row attributes of a compared file on arbitrary bytes: the first input byte
// chooses the Machine code, the control mode, the capacity code and the block;
// the rest is cut into the definition file and the capacity table it names.
// Every row answers 0 or -1, a failed row leaves its out values alone, and a
// run's lookup, which keeps what it read, answers rows as a fresh lookup does.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/console/comparerows.h"
#include "app/console/modeltables.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"
#include "tests/parampages/pageworkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string home = [] {
    const std::string d = kdtq::fuzz::ScratchDir() + "compare/";
    kdtq::path::MakeDirs(d + "mfiles/");
    kdtq::path::MakeDirs(d + "pfiles/");
    std::string ini = "[Machine]\r\n";
    for (int m = 0; m < kModelCount; ++m) ini += std::string(ModelRowOf(m).Model) + "=x\r\n";
    for (int m = 0; m < kModelCount; ++m) ini += "[" + std::string(ModelRowOf(m).RomSection) + "]\r\n01-A1=0\r\n";
    kdtq::fuzz::ScratchFile("compare/infomation.ini", ini);
    return d;
  }();
  static InfoIni info(home + "infomation.ini");
  const uint8_t choice = size > 0 ? data[0] : 0;
  const uint8_t second = size > 1 ? data[1] : 0;
  const size_t skip = size < 2 ? size : 2;
  const std::vector<std::string_view> parts =
      kdtq::fuzz::SplitParts(std::string_view(reinterpret_cast<const char*>(data + skip), size - skip), 2);
  CompareFileRecord record;
  record.Machine = choice % 22;  // 21: outside the model list
  record.CMode1 = (choice >> 5) % 4;
  record.CMode2 = second % 4;
  record.Cap1 = (second >> 2) % 6;
  record.ROM = (second >> 5) == 7 ? 1 : 0;
  const int machine = record.Machine < kModelCount ? record.Machine : 0;
  const std::string definition = "compare/pfiles/" + std::string(ModelRowOf(machine).Model) + "01-A1.cpf";
  kdtq::fuzz::ScratchFile(definition.c_str(), parts[0]);
  // The table under the name the definition gives, when it is a plain one.
  kdtq::fuzz::ScratchFile("compare/mfiles/CapB.csv", parts[1]);

  kdtq::test::PageWorkspace run, fresh;
  run.ctx.ProgramDir = fresh.ctx.ProgramDir = home;
  CompareRowLookup lookup(run.ctx, info);
  for (int n : {0, 9, 12, 14, 17, 27, 28, 29, 30, 160, 323, 400, 498}) {
    for (int block = 1; block <= 2; ++block) {
      int d1 = -7, u1 = -7;
      const int a = lookup.Read(record, d1, u1, n, block, n % 2);
      if (a != 0 && a != -1) std::abort();
      if (a == -1 && (d1 != -7 || u1 != -7)) std::abort();
      if (a == 0 && u1 != 0 && u1 != 1) std::abort();
      // A fresh lookup (which reads everything again) for a few of the rows.
      if (n != 0 && n != 14 && n != 28 && n != 400) continue;
      int d2 = -7, u2 = -7;
      const int b = ReadCompareRowAttributes(fresh.ctx, info, record, d2, u2, n, block, n % 2);
      if (a != b || d1 != d2 || u1 != u2) std::abort();
      for (int col = 0; col < 3; ++col)
        if (run.ctx.Grid(block)->Cell(col, n + 1) != fresh.ctx.Grid(block)->Cell(col, n + 1)) std::abort();
    }
  }
  return 0;
}
