// The monitor's acquisitions at the line's rate: the simulated drive paces every
// byte at 19200 baud over a pseudo-terminal. A ten-channel trend samples back to
// back (one request byte, 21 reply bytes): the sample period against the wire
// time of those 22 bytes is reported as "of_wire" (1.0: the sampling adds
// nothing to the line's own time; the aim is at most 1.10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>

#include "app/drivelink/drivelink.h"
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

}  // namespace

BENCHMARK_MAIN();
