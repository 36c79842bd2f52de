// One tick of the strip chart of a running trend: 100 new samples of ten
// channels drawn on a 1200 x 600 picture at 0.1 s per division, scrolling as
// the plot reaches its right end. Reports the tick's time against the 100 ms
// timer period as "of_period" (the aim is at most 0.1).
#include <benchmark/benchmark.h>

#include <QImage>

#include <array>
#include <chrono>
#include <cmath>
#include <vector>

#include "app/monitor/liveplot.h"

namespace {

void BM_LiveTick(benchmark::State& state) {
  using namespace kdmon;
  const int perTick = static_cast<int>(state.range(0));
  std::vector<std::array<int16_t, kChannels>> ring(kTrendSlotCount);
  std::vector<int32_t> steps(kTrendSlotCount, 1);
  for (int s = 0; s < kTrendSlotCount; ++s)
    for (int c = 0; c < kChannels; ++c)
      ring[s][c] = static_cast<int16_t>(1000 * std::sin(0.01 * s + c) + (c % 2 ? 0x0404 : 0));
  QImage image(1200, 600, QImage::Format_RGB32);
  LivePlotState st;
  SetLivePlotGeometry(st, image.width(), image.height(), 0.1);
  DrawLiveGrid(image, st, Qt::black, Qt::gray);
  LiveTickInput in;
  in.ring = ring.data();
  in.stepMs = steps.data();
  in.channelCount = kChannels;
  for (int c = 0; c < kChannels; ++c) {
    // Odd channels show one bit, even ones a value.
    SetLiveChannel(st, c, true, 1.0 + c * 0.8, 200.0, c % 2 ? 3 : 0, 1.0);
    in.color[c] = QColor::fromHsv(36 * c, 255, 255);
  }
  in.value = [](int16_t v, int) { return static_cast<double>(v); };
  int head = 0;
  double seconds = 0;
  for (auto _ : state) {
    head = (head + perTick) & kTrendSlotMask;
    in.head = head;
    const auto start = std::chrono::steady_clock::now();
    benchmark::DoNotOptimize(DrawLiveSlots(image, st, in));
    const std::chrono::duration<double> d = std::chrono::steady_clock::now() - start;
    state.SetIterationTime(d.count());
    seconds += d.count();
  }
  state.counters["of_period"] = seconds / static_cast<double>(state.iterations()) / 0.1;
}

BENCHMARK(BM_LiveTick)->Arg(100)->UseManualTime()->Unit(benchmark::kMicrosecond);

}  // namespace
