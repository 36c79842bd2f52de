// The parameter console's read of a setting block: 200 word reads of 20 bytes
// over a pseudo-terminal, with the simulated drive pacing every byte at the
// line's rate. Reports the time against the wire time (bytes x 10 bits / baud)
// as "of_wire" (1.0: the link adds nothing to the line's own time).
#include <benchmark/benchmark.h>

#include <vector>

#include "app/drivelink/drivelink.h"
#include "bench/drivelink/pacedreads.h"

namespace {

void BM_ReadBlockWords(benchmark::State& state) {
  kdtq::bench::TimePacedReads(
      state, static_cast<int>(state.range(0)), 200,
      [](kdtq::test::SimDrive& drive) {
        std::vector<uint16_t> words(500);
        for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 7);
        drive.SetParameterBlock(1, 0x00010000, words);
      },
      [](int n) {
        int32_t out[10];
        return ReadDriveWords(0x00010000 + 20 * (n % 50), 20, out);
      });
}

BENCHMARK(BM_ReadBlockWords)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
