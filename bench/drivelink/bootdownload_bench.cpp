// A firmware download as the writer runs it: a 16 KiB user-program image (128
// pages of data) and a 2 KiB write-control program at 38400 baud, the simulated
// drive pacing every byte at that rate. Reports the time against the budget of
// the line's own wire time (bytes x 10 bits / baud) plus the protocol's fixed
// pauses, as "of_budget" (1.0: the download adds nothing to them).
#include <benchmark/benchmark.h>

#include <chrono>

#include "app/drivelink/bootdownload.h"
#include "common/programsettings.h"
#include "tests/support/simdrive.h"
#include "tests/support/srecords.h"
#include "tests/support/testenv.h"

namespace {

constexpr int kBaud = 38400;
constexpr uint32_t kProgramBytes = 2048;
constexpr int kPages = 128;
// The fixed pauses of one download with rewriting on and verify off, in ms:
// loader entry 3 x 200, synchronise 30, program started 30, image loaded 10,
// rate switched 1000, 'Z' 20, each page 40, end of write 100, '[' 20, '\' 40.
constexpr double kFixedPausesMs = 3 * 200 + 30 + 30 + 10 + 1000 + 20 + kPages * 40 + 100 + 20 + 40;

void BM_DownloadUserProgram(benchmark::State& state) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::SimDrive drive;
  drive.SetBaud(kBaud);
  drive.RegisterAsPort(kBaud);
  kdtq::test::WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, kProgramBytes));
  std::vector<uint8_t> code(kPages * 128);
  for (size_t i = 0; i < code.size(); ++i) code[i] = static_cast<uint8_t>(i * 13 + 1);
  kdtq::test::WriteFile(home.Path("BENCH.mot"), kdtq::test::S3Block(0x4000, code));
  WriteRegString("MOTpath", home.Path("BENCH.mot").c_str());
  kdtq::test::MessageBoxRecorder boxes;
  uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    BootWriteJob job;
    job.drive = boot::ReadWriterDriveSettings();
    job.options.baud = kBaud;
    job.options.firmwareName = "BENCH.mot";
    BootWriterView view;
    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    const auto start = std::chrono::steady_clock::now();
    if (!PrepareBootModeWrite(job, view)) {
      state.SkipWithError("preparation failed");
      return;
    }
    const BootWriteOutcome outcome = RunBootModeWrite(job, view);
    boot::BootLink(job.token).Close();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
    if (outcome != BootWriteOutcome::kWritten) state.SkipWithError("download failed");
  }
  const double n = static_cast<double>(state.iterations());
  const double wire = static_cast<double>(bytes) * 10.0 / kBaud;
  const double budget = wire + n * kFixedPausesMs / 1000.0;
  state.counters["wire_s"] = wire / n;
  state.counters["budget_s"] = budget / n;
  state.counters["of_budget"] = seconds / budget;
}

BENCHMARK(BM_DownloadUserProgram)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
