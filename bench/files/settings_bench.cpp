// 10,000 registry integer reads (ReadRegInt) set against their anchor, 10,000
// lookups in the same INI file already in memory: the counter x_ini is the
// first time over the second (the target is at most 2).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>

#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
constexpr int kCalls = 10000;
const char* const kNames[] = {"Version", "DoubleCoil", "uVANE", "EIGO"};

void BM_ReadRegInt10000(benchmark::State& state) {
  kdtq::test::TestHome home(false);
  home.WriteStandardRegistry(true);
  for (const char* n : kNames) WriteRegInt(n, 3);
  kdtq::IniFile ini(kdtq::reg::ConfigRoot() + "HalvardOstrel/TqSeriesWorkdesk.ini");
  double reg = 0, anchor = 0;
  long sum = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) sum += ReadRegInt(kNames[i & 3], 0);
    double t = std::chrono::duration<double>(Clock::now() - t0).count();
    reg += t;
    state.SetIterationTime(t);
    t0 = Clock::now();
    for (int i = 0; i < kCalls; ++i) sum += ini.ReadString("\\", kNames[i & 3], "").size();
    anchor += std::chrono::duration<double>(Clock::now() - t0).count();
  }
  benchmark::DoNotOptimize(sum);
  state.counters["us_ini"] = 1e6 * anchor / static_cast<double>(state.iterations());
  state.counters["x_ini"] = anchor > 0 ? reg / anchor : 0;
}
BENCHMARK(BM_ReadRegInt10000)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
