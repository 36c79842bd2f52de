// Drawing the monitor's graph: a full redraw of a ten-channel trend of 4096
// and of 16384 samples at 1 s per division. The redraw should grow linearly
// with the samples (4x the samples at most about 4.4x the time). The Growth
// run draws both sizes in turn (growth.h: x_wall and x_cpu are the time at
// 16384 samples over the time at 4096), each on a picture of its own size
// kept from its last redraw, as the window keeps its picture.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QComboBox>
#include <QScrollArea>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "bench/monitor/growth.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace {

// The monitor window the redraw draws in: trend mode, ten channels with the
// starter settings' signals, the graph box 1200 x 600 pixels.
struct Session {
  Session() {
    ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
    ::setenv("LANG", "en_US.UTF-8", 1);
    static int argc = 1;
    static char name[] = "graph_bench";
    static char* argv[] = {name, nullptr};
    app = std::make_unique<QApplication>(argc, argv);
    home = std::make_unique<kdtq::test::TestHome>(true);
    home->WriteStandardRegistry(true);
    // The monitor's files beside the program; the settings open it in trend mode.
    const char* data = std::getenv("KDTQ_BUILT_DATA");
    const std::string built = data ? data : kdtq::path::ExeDir() + "../bin/";
    for (const auto& e : std::filesystem::directory_iterator(built)) {
      const std::string file = e.path().filename().string();
      if (file == "infomation.ini" || e.path().extension() == ".mes")
        std::filesystem::copy_file(e.path(), home->Path(file), std::filesystem::copy_options::overwrite_existing);
    }
    std::ifstream in(built + "TraceBkTq.ini", std::ios::binary);
    std::stringstream settings;
    settings << in.rdbuf();
    std::string text = settings.str();
    const size_t mode = text.find("Mode=");
    if (mode != std::string::npos) text[mode + 5] = '2';
    std::ofstream(home->Path("TraceBkTq.ini"), std::ios::binary) << text;
    window = std::make_unique<kdmon::TKdMonitor>(nullptr);
    kdmon::State().MonitorMode = 2;
    window->ScrollBox1->setFrameShape(QFrame::NoFrame);
    window->ScrollBox1->resize(1200, 600);
    window->CbHScale->clear();
    window->CbHScale->addItem("1");
    window->CbHScale->setCurrentIndex(0);
  }
  std::unique_ptr<QApplication> app;
  std::unique_ptr<kdtq::test::TestHome> home;
  std::unique_ptr<kdmon::TKdMonitor> window;
};

kdmon::TKdMonitor& Window() {
  static Session s;
  return *s.window;
}

// Ten channels of samples 10 ms apart ending at the ring's head, the data on
// display.
void FillTrend(int samples) {
  Window();
  kdmon::MonitorShared& s = kdmon::State();
  const int head = 1000;
  for (int i = 0; i < samples; ++i) {
    auto& slot = s.TrendRing[(head - samples + i) & (kdmon::kTrendSlotCount - 1)];
    for (int c = 0; c < kdmon::kChannels; ++c)
      slot[c] = static_cast<int16_t>(2000 * std::sin(i * 0.01 + c) + 300 * c);
    s.SampleTimeMs[i] = (i + 1) * 10;
  }
  s.TrendHead = head;
  s.ChannelCount = kdmon::kChannels;
  s.SampleCount = samples;
  s.GraphDataReady = true;
}

void BM_DrawTrendGraph(benchmark::State& state) {
  const int samples = static_cast<int>(state.range(0));
  FillTrend(samples);
  kdmon::TKdMonitor& w = Window();
  for (auto _ : state) benchmark::DoNotOptimize(w.DrawGraph());
  state.SetItemsProcessed(state.iterations() * samples * kdmon::kChannels);
  state.counters["picture_width"] = w.LastGraph.width;
}

void BM_DrawTrendGraphGrowth(benchmark::State& state) {
  kdmon::TKdMonitor& w = Window();
  std::unique_ptr<QImage> pictures[2];
  trendbench::TimeGrowth(
      state, [&w](int) { return w.DrawGraph(); },
      [&pictures](int i, int samples) {
        FillTrend(samples);
        std::swap(kdmon::State().GraphBitmap, pictures[i]);
      },
      [&pictures](int i, int) { std::swap(kdmon::State().GraphBitmap, pictures[i]); });
}

BENCHMARK(BM_DrawTrendGraph)->Arg(4096)->Arg(16384)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawTrendGraphGrowth)->Iterations(60)->Unit(benchmark::kMillisecond)->UseManualTime();

}  // namespace
