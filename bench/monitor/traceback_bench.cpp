// Reading one stored trace-back block as "Load from drive" does: a 3312-byte
// block in 104 pieces of 32 bytes over a pseudo-terminal at 19200 baud, the
// simulated drive pacing every byte at the line's rate. Reports the time
// against the wire time (bytes x 10 bits / baud) as "of_wire" (the aim is at
// most 1.10).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/monitor/tracebackread.h"
#include "app/monitor/tracerecord.h"
#include "bench/drivelink/pacedreads.h"

namespace {

// The block store, and the address the monitor reads it at (the word-access mark).
constexpr uint32_t kStore = 0x00100000;
constexpr uint32_t kBlock = kStore + 0x40000;

void BM_TraceBlockRead(benchmark::State& state) {
  std::vector<uint8_t> record(kdmon::kTraceRecordBytes);
  kdtq::bench::TimePacedReads(
      state, static_cast<int>(state.range(0)), 1,
      [](kdtq::test::SimDrive& drive) {
        for (uint32_t i = 0; i < kdmon::kShortTraceRecordBytes; i += 2)
          drive.SetWord(kStore + i, static_cast<uint16_t>(i * 13));
      },
      [&record](int) { return kdmon::ReadStoredBlock(kBlock, kdmon::kShortTraceRecordBytes, record.data()); });
}

BENCHMARK(BM_TraceBlockRead)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
