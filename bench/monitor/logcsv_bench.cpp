// Keeping a 10-channel trend capture as the window does: its log file written
// piece by piece by atomic replace (synced, renamed, folder synced) and its CSV
// export built in memory and written the same way, at 4096 and 16384 samples.
// Both must grow linearly: 4x the samples may take at most about 4.4x the time.
// The *Growth runs time both sizes in turn and report the ratios themselves:
// x_wall and x_cpu are the time at 16384 samples over the time at 4096.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/monitor/csvexport.h"
#include "app/monitor/logcommands.h"
#include "app/monitor/logfiles.h"
#include "bench/monitor/growth.h"
#include "platform/atomicfile.h"

namespace {

constexpr int kSlots = 16384;

struct Capture {
  std::vector<std::array<int16_t, 10>> ring = std::vector<std::array<int16_t, 10>>(kSlots);
  std::vector<int32_t> times = std::vector<int32_t>(kSlots);
  Capture() {
    for (int n = 0; n < kSlots; ++n) {
      times[static_cast<size_t>(n)] = 10 * n;
      for (int c = 0; c < 10; ++c) ring[static_cast<size_t>(n)][static_cast<size_t>(c)] = static_cast<int16_t>(n * 7 - c * 1000);
    }
  }
};

const Capture& TheCapture() {
  static const Capture c;
  return c;
}

std::string Folder() {
  static const std::string dir = [] {
    char pattern[] = "/tmp/logcsv_benchXXXXXX";
    const char* d = ::mkdtemp(pattern);
    return std::string(d ? d : "/tmp") + "/";
  }();
  return dir;
}

// The window's save: the data set from the ring, then its pieces into the writer.
bool SaveTrendLog(int samples) {
  const Capture& cap = TheCapture();
  kdmon::LogDataSet d;
  d.Trend = {3, 1, 2, 1500, 4, 10, samples};
  d.Samples.resize(static_cast<size_t>(samples));
  for (int n = 0; n < samples; ++n) {
    d.Samples[static_cast<size_t>(n)].TimeMs = cap.times[static_cast<size_t>(n)];
    d.Samples[static_cast<size_t>(n)].Words = cap.ring[static_cast<size_t>(n)];
  }
  kdtq::AtomicFileWriter w(Folder() + "trend.tre");
  return kdmon::WriteLogPieces(w, kdmon::kLogTrend, d, kdmon::MakeLogTrailer({})).Failures == 0 && w.Commit();
}

// The window's export in display units.
bool ExportTrendCsv(int samples) {
  const Capture& cap = TheCapture();
  kdmon::CsvData d;
  d.Mode = 2;
  for (int c = 0; c < 10; ++c) d.Columns.push_back({"Signal" + std::to_string(c), "rpm", 0.123, c == 9});
  d.Ring = cap.ring.data();
  d.RingSlots = kSlots;
  d.TrendHead = samples;
  d.TimesMs = cap.times.data();
  d.TimeCount = kSlots;
  d.SampleCount = samples;
  return kdtq::AtomicWriteFile(Folder() + "trend.csv", kdmon::BuildCsvText(d, false));
}

void BM_SaveTrendLog(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!SaveTrendLog(samples)) state.SkipWithError("the log file could not be written");
  state.SetItemsProcessed(state.iterations() * samples);
}

void BM_ExportTrendCsv(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  for (auto _ : state)
    if (!ExportTrendCsv(samples)) state.SkipWithError("the CSV file could not be written");
  state.SetItemsProcessed(state.iterations() * samples);
}

void BM_SaveTrendLogGrowth(benchmark::State& state) { trendbench::TimeGrowth(state, SaveTrendLog); }
void BM_ExportTrendCsvGrowth(benchmark::State& state) { trendbench::TimeGrowth(state, ExportTrendCsv); }

BENCHMARK(BM_SaveTrendLog)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTrendCsv)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SaveTrendLogGrowth)->Iterations(40)->Unit(benchmark::kMillisecond)->UseManualTime();
BENCHMARK(BM_ExportTrendCsvGrowth)->Iterations(40)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace

BENCHMARK_MAIN();
