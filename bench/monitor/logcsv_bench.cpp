// Keeping a 10-channel trend capture: its log file and its CSV export, each
// built in memory and written by atomic replace, at 4096 and 16384 samples.
// Both must grow linearly: 4x the samples may take at most about 4.4x the time.
#include <benchmark/benchmark.h>

#include <unistd.h>

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/monitor/csvexport.h"
#include "app/monitor/logfiles.h"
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

void BM_SaveTrendLog(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const Capture& cap = TheCapture();
  const std::string path = Folder() + "trend.tre";
  for (auto _ : state) {
    kdmon::LogDataSet d;
    d.Trend = {3, 1, 2, 1500, 4, 10, samples};
    d.Samples.resize(static_cast<size_t>(samples));
    for (int n = 0; n < samples; ++n) {
      d.Samples[static_cast<size_t>(n)].TimeMs = cap.times[static_cast<size_t>(n)];
      d.Samples[static_cast<size_t>(n)].Words = cap.ring[static_cast<size_t>(n)];
    }
    const kdmon::LogBytes b = kdmon::WriteLog(kdmon::kLogTrend, d, kdmon::MakeLogTrailer({}));
    kdtq::AtomicFileWriter w(path);
    size_t from = 0;
    for (size_t end : b.PieceEnds) {
      w.Write(b.Bytes.data() + from, end - from);
      from = end;
    }
    if (!w.Commit(false)) state.SkipWithError("the log file could not be written");
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

void BM_ExportTrendCsv(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  const Capture& cap = TheCapture();
  const std::string path = Folder() + "trend.csv";
  kdmon::CsvData d;
  d.Mode = 2;
  for (int c = 0; c < 10; ++c) d.Columns.push_back({"Signal" + std::to_string(c), "rpm", 0.123, c == 9});
  d.Ring = cap.ring.data();
  d.RingSlots = kSlots;
  d.TrendHead = samples;
  d.TimesMs = cap.times.data();
  d.TimeCount = kSlots;
  d.SampleCount = samples;
  for (auto _ : state) {
    const std::string text = kdmon::BuildCsvText(d, false);
    if (!kdtq::AtomicWriteFile(path, text)) state.SkipWithError("the CSV file could not be written");
  }
  state.SetItemsProcessed(state.iterations() * samples);
}

BENCHMARK(BM_SaveTrendLog)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ExportTrendCsv)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
