// One block page of the installed KdTqB sample (KdTqB01-A1, control mode 0,
// Full mode) from defaults and from an opened set, against the floor of any
// page build: loading the definition file and splitting every line once.
// The page should stay within three times that floor.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"
#include "app/parampages/pagedispatch.h"
#include "common/commalist.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/testenv.h"

namespace {

const std::string kData = KDTQ_BENCH_DATA_DIR;

void LoadAndSplit(benchmark::State& state) {
  const std::string path = kData + "pfiles/KdTqB01-A1.cpf";
  for (auto _ : state) {
    std::vector<std::string> lines;
    ReadTextLines(path, lines, 4 << 20, LineEnds::kAnyOfCrLf);
    size_t fields = 0;
    for (const std::string& l : lines) fields += SplitCommaList(l).size();
    benchmark::DoNotOptimize(fields);
  }
}
BENCHMARK(LoadAndSplit)->Unit(benchmark::kMillisecond);

void BuildPage(benchmark::State& state) {
  kdtq::test::TestHome home(false);
  kdtq::test::WriteFile(home.Path("infomation.ini"), "[info]\r\nMachine=1\r\nCap1=4\r\nApply=1\r\nROM=0\r\n");
  kdtq::IniFile info(home.Path("infomation.ini"));
  kdtq::test::PageWorkspace w;
  PageContext& ctx = w.ctx;
  ctx.Info = &info;
  ctx.ProgramDir = kData;
  ctx.ModelName = "KdTqB";
  ctx.RomVersionText = "01-A1";
  ctx.MachineCode = 1;
  const int source = static_cast<int>(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(BuildParameterPage(ctx, 0, 1, source));
  if (!w.reporter.shown.empty()) state.SkipWithError("the page reported a fault");
}
BENCHMARK(BuildPage)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
