// Drawing and compiling every circuit of a program of n circuits, as the
// circuit window and the compiler do it, set against its anchor: compiling the
// same circuits already drawn. Counters: x_compile is the time of draw and
// compile over the compile alone (the target is at most 2); x_256 (at 1024)
// is the time at 1024 circuits over the time at 256 (linear: 4, target 4.4).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstring>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "circuitfile/circuitengine.h"
#include "circuitfile/compile.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
double Since(Clock::time_point t0) { return std::chrono::duration<double>(Clock::now() - t0).count(); }

struct Program {
  S_ANALYS* engine = nullptr;
  kdtq::test::TestImage image;
  std::vector<std::vector<char>> drawn;  // each circuit's image, drawn once
  int n = 0;
};

void Build(Program& p, kdtq::test::TestHome& home, int n) {
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int k = 0; k < n; ++k) {
    kdtq::test::ElementRecord r;
    for (int row = 1; row <= 16; row += 3)
      r.Reg(row, 2, 0, kdtq::test::kAreaMR, k).Reg(row, 10, 4, kdtq::test::kAreaXR, row).Reg(row, 86, 6, kdtq::test::kAreaYR, row);
    circuits.emplace_back(r.Bytes(), "");
  }
  const std::string name = "BENCH" + std::to_string(n);
  kdtq::test::WriteProgram(home.WorkDir(), name, circuits);
  int count = 0;
  p.engine = CircuitProcessingNew((home.WorkDir() + name).c_str(), &count, 0);
  p.image.Register(p.engine);
  p.n = n;
  for (int k = 1; k <= n; ++k) {
    ImConv(p.engine, k);
    std::vector<char> img(60 * 150);
    for (int r = 0; r < 60; ++r) std::memcpy(img.data() + r * 150, p.image.Rows()[r], 150);
    p.drawn.push_back(std::move(img));
  }
}

double DrawAndCompile(Program& p) {
  auto t0 = Clock::now();
  for (int k = 1; k <= p.n; ++k) {
    ImConv(p.engine, k);
    benchmark::DoNotOptimize(CompileCircuit(*p.engine));
  }
  return Since(t0);
}

double CompileAlone(Program& p) {
  double s = 0;
  for (int k = 1; k <= p.n; ++k) {
    for (int r = 0; r < 60; ++r) std::memcpy(p.image.Rows()[r], p.drawn[k - 1].data() + r * 150, 150);
    auto t0 = Clock::now();
    benchmark::DoNotOptimize(CompileCircuit(*p.engine));
    s += Since(t0);
  }
  return s;
}

void BM_DrawAndCompile(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::MessageBoxRecorder boxes;
  NOLTHFILEInit(nullptr);
  Program p, quarter;
  Build(p, home, n);
  Build(quarter, home, n / 4);
  double both = 0, alone = 0, small = 0;
  for (auto _ : state) {
    double t = DrawAndCompile(p);
    state.SetIterationTime(t);
    both += t;
    alone += CompileAlone(p);
    small += DrawAndCompile(quarter);
  }
  state.counters["ms_compile"] = 1000 * alone / static_cast<double>(state.iterations());
  state.counters["x_compile"] = alone > 0 ? both / alone : 0;
  state.counters["x_" + std::to_string(n / 4)] = small > 0 ? both / small : 0;
  state.SetItemsProcessed(state.iterations() * n);
  CircuitProcessingDelete(&p.engine);
  CircuitProcessingDelete(&quarter.engine);
}
BENCHMARK(BM_DrawAndCompile)->Arg(256)->Arg(1024)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
