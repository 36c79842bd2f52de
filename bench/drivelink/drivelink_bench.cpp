// The parameter console's read of a setting block: 200 word reads of 20 bytes
// over a pseudo-terminal, with the simulated drive pacing every byte at the
// line's rate. Reports the time against the wire time (bytes x 10 bits / baud)
// as "of_wire" (1.0: the link adds nothing to the line's own time).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/drivelink/drivelink.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

void BM_ReadBlockWords(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::SimDrive drive;
  drive.SetBaud(baud);
  drive.RegisterAsPort(baud);
  std::vector<uint16_t> words(500);
  for (size_t i = 0; i < words.size(); ++i) words[i] = static_cast<uint16_t>(i * 7);
  drive.SetParameterBlock(1, 0x00010000, words);
  if (OpenDriveLink() != 0) {
    state.SkipWithError("port did not open");
    return;
  }
  uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    const auto start = std::chrono::steady_clock::now();
    for (int n = 0; n < 200; ++n) {
      int32_t out[10];
      if (ReadDriveWords(0x00010000 + 20 * (n % 50), 20, out) != 0) state.SkipWithError("read failed");
    }
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
  }
  CloseDriveLink();
  const double wire = static_cast<double>(bytes) * 10.0 / baud;
  state.counters["wire_s"] = wire / static_cast<double>(state.iterations());
  state.counters["of_wire"] = seconds / wire;
}

BENCHMARK(BM_ReadBlockWords)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
