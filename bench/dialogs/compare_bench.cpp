// The project compare of two projects with one program of 256 and of 1024
// circuits (three ladder lines each, a register comment per circuit), which
// differ in every tenth circuit. The compare walks each circuit once, so four
// times the circuits should take at most 4.4 times as long.
#include <benchmark/benchmark.h>

#include <string>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "dialogs/projectcompare.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using kdtq::test::ElementRecord;

void WriteProject(const std::string& dir, int circuits, bool compared) {
  kdtq::path::MakeDirs(dir);
  std::vector<std::pair<std::string, std::string>> program;
  CSTBL table;
  CcmData comments(nullptr, &table);
  for (int c = 0; c < circuits; ++c) {
    const int shift = compared && c % 10 == 0 ? 1 : 0;
    program.push_back({ElementRecord().Line(1, 3 * c + shift, c).Line(4, 3 * c + 1, c + 1).Line(7, 3 * c + 2, c + 2).Bytes(),
                       kdtq::test::TextRecord().Add(1, 96, "STEP " + std::to_string(c + shift)).Bytes()});
    char name[8];
    std::snprintf(name, sizeof name, "MR%04X", c);
    comments.Set(name, shift ? "OTHER" : "SAME", 0);
  }
  kdtq::test::WriteProgram(dir, "MAIN", program);
  comments.Write((dir + "MAIN.cmt").c_str());
  kdtq::test::WriteFile(dir + "Tk1List.txt", "MAIN\r\n");
  kdtq::test::WriteRoomyParFile(dir + "MAIN.par");
}

void ProjectCompare(benchmark::State& state) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  const int circuits = static_cast<int>(state.range(0));
  WriteProject(home.WorkDir(), circuits, false);
  WriteProject(home.Path("Saved/Old/"), circuits, true);
  kdtq::test::WriteFile(home.Path("Saved/Old.kdpn"), "");
  const kdtq::IniFile mainIni(kdtq::path::FindCaseInsensitive(home.Path("Inie/NOLTQV.INI")));
  int rows = 0;
  for (auto _ : state) {
    CompareColumns columns("cut");
    RunProjectCompare(columns, mainIni, home.Path("Saved/Old.kdpn"), "Current", home.WorkDir(), home.Path("Inie/"));
    rows = columns.RowCount();
  }
  state.counters["rows"] = rows;
}
BENCHMARK(ProjectCompare)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
