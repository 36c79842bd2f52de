// The drive monitor's reads as the trend sampling makes them: 200 two-byte reads
// over a pseudo-terminal at 19200 baud, the simulated drive pacing every byte at
// the line's rate. Reports the time against the wire time (bytes x 10 bits /
// baud) as "of_wire" (1.0: the exchanges add nothing to the line's own time;
// the aim is at most 1.10).
#include <benchmark/benchmark.h>

#include "app/monitor/monitorlink.h"
#include "bench/drivelink/pacedreads.h"

namespace {

constexpr uint32_t kSignals = 0x00FF4000;

void BM_MonitorWordReads(benchmark::State& state) {
  kdtq::bench::TimePacedReads(
      state, static_cast<int>(state.range(0)), 200,
      [](kdtq::test::SimDrive& drive) {
        for (uint32_t i = 0; i < 64; ++i) drive.SetWord(kSignals + 2 * i, static_cast<uint16_t>(i * 37));
      },
      [](int n) {
        int32_t v = 0;
        return kdmon::MonitorReadDrive(kSignals + 2 * static_cast<uint32_t>(n % 64), 2, &v);
      });
}

BENCHMARK(BM_MonitorWordReads)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
