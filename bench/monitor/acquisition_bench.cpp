// The monitor's acquisitions at the line's rate: the simulated drive paces every
// byte at 19200 baud over a pseudo-terminal. A ten-channel trend samples back to
// back (one request byte, 21 reply bytes): the sample period against the wire
// time of those 22 bytes is reported as "of_wire" (1.0: the sampling adds
// nothing to the line's own time; the aim is at most 1.10). One storage cycle
// (38 set-up writes, one status poll, the 3312-byte block in 14 reads) against
// the wire time of the bytes the drive counted, "of_wire" the same way.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <memory>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "app/monitor/storageacquisition.h"
#include "app/monitor/tracerecord.h"
#include "app/monitor/trendacquisition.h"
#include "bench/drivelink/pacedreads.h"

namespace {

using namespace kdmon;

constexpr int kSamplesPerPass = 200;

void BM_TrendTenChannels(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  kdtq::bench::PacedDrive paced(baud);
  kdtq::test::SimDrive& drive = paced.drive;
  std::array<uint32_t, kChannels> addresses{};
  for (int c = 0; c < kChannels; ++c) {
    addresses[c] = 0x4000 + 2 * static_cast<uint32_t>(c);
    drive.SetWord(addresses[c], static_cast<uint16_t>(1000 * c + 1));
  }
  const TrendSetup setup = MakeTrendSetup(addresses);
  double seconds = 0;
  int samples = 0;
  uint64_t bytes = 0;
  for (auto _ : state) {
    state.PauseTiming();
    DriveLinkToken token = 0;
    if (DriveLinkPort::Instance().Open(&token) != 0) {
      state.SkipWithError("port did not open");
      return;
    }
    DriveLinkTrendLine line(token);
    auto s = std::make_unique<MonitorShared>();
    s->TrendSetupWords = setup.Words;
    s->ChannelCount = setup.ChannelCount;
    WriteTrendSetup(line, s->TrendSetupWords);
    state.ResumeTiming();

    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    const auto start = std::chrono::steady_clock::now();
    auto end = start;
    TrendHooks hooks;
    hooks.StopPressed = [&] {
      if (s->SampleCount < kSamplesPerPass) return false;
      end = std::chrono::steady_clock::now();
      return true;
    };
    s->TrendLastTick = SteadyClockMs();
    if (RunTrendSampling(*s, line, SteadyClockMs, hooks) != TrendEnd::kStopped || s->SampleCount != kSamplesPerPass)
      state.SkipWithError("sampling failed");
    seconds += std::chrono::duration<double>(end - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
    samples += s->SampleCount;
  }
  CloseDriveLink();
  const double wire = static_cast<double>(bytes) * 10.0 / baud;
  state.counters["period_ms"] = 1000.0 * seconds / samples;
  state.counters["wire_ms"] = 1000.0 * wire / samples;
  state.counters["of_wire"] = seconds / wire;
}

BENCHMARK(BM_TrendTenChannels)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

// The storage block of the drive; its set-up words lie at its start.
constexpr uint32_t kStorageRam = 0x00FF5000;

void BM_StorageCycle(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  kdtq::bench::PacedDrive paced(baud);
  kdtq::test::SimDrive& drive = paced.drive;
  // The capture is complete at the first status read.
  drive.SetStorageRam({kStorageRam, false, 0, 0x0010, {}});
  std::array<uint32_t, kRecordChannels> addresses{};
  for (int c = 0; c < kRecordChannels; ++c) addresses[c] = 0x4000 + 2 * static_cast<uint32_t>(c);
  TraceRecord record{};
  int samplesPerChannel = 0;
  FillStorageSetup(record, StorageTrigger{}, addresses, samplesPerChannel);
  const auto setup = StorageSetupWords(record);
  std::vector<uint8_t> staging(kTraceRecordBytes);
  DriveLinkToken token = 0;
  if (DriveLinkPort::Instance().Open(&token) != 0) {
    state.SkipWithError("port did not open");
    return;
  }
  double seconds = 0;
  uint64_t bytes = 0;
  int pieces = 0, polls = 0;
  for (auto _ : state) {
    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    int failures = 0;
    const auto start = std::chrono::steady_clock::now();
    const StorageCycleEnd end = RunStorageCycle(token, kStorageRam, kShortTraceRecordBytes, setup, staging.data(), failures,
                                                [&pieces](int n) { pieces = n; });
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
    // A status read tried again (a reply broken on a loaded machine) counts
    // in the bytes and is shown in "polls".
    polls += drive.StoragePolls();
    if (end != StorageCycleEnd::kComplete || pieces != 14) state.SkipWithError("the cycle did not complete in 14 reads");
  }
  CloseDriveLink();
  const double wire = static_cast<double>(bytes) * 10.0 / baud;
  state.counters["cycle_s"] = seconds / static_cast<double>(state.iterations());
  state.counters["wire_s"] = wire / static_cast<double>(state.iterations());
  state.counters["polls"] = static_cast<double>(polls) / static_cast<double>(state.iterations());
  state.counters["of_wire"] = seconds / wire;
}

BENCHMARK(BM_StorageCycle)->Arg(19200)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
