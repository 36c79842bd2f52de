// Compiling every circuit of a program of n circuits (each drawn first, as the
// circuit window shows it). The cost per circuit should not grow with n.
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "circuitfile/compile.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

void BM_CompileProgram(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::MessageBoxRecorder boxes;
  NOLTHFILEInit(nullptr);
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int k = 0; k < n; ++k) {
    kdtq::test::ElementRecord r;
    for (int row = 1; row <= 16; row += 3)
      r.Reg(row, 2, 0, kdtq::test::kAreaMR, k).Reg(row, 10, 4, kdtq::test::kAreaXR, row).Reg(row, 86, 6, kdtq::test::kAreaYR, row);
    circuits.emplace_back(r.Bytes(), "");
  }
  kdtq::test::WriteProgram(home.WorkDir(), "BENCH", circuits);
  int count = 0;
  S_ANALYS* engine = CircuitProcessingNew((home.WorkDir() + "BENCH").c_str(), &count, 0);
  kdtq::test::TestImage image;
  image.Register(engine);
  for (auto _ : state) {
    for (int k = 1; k <= n; ++k) {
      ImConv(engine, k);
      benchmark::DoNotOptimize(CompileCircuit(*engine));
    }
  }
  state.SetItemsProcessed(state.iterations() * n);
  CircuitProcessingDelete(&engine);
}
BENCHMARK(BM_CompileProgram)->Arg(64)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
