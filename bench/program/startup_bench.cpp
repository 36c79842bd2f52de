// Time from the creation of the main window to its first show being complete
// (progress window, folders, screen texts, libraries, toolbars and palettes),
// in the offscreen platform. Each iteration closes the window untimed.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>

#include "app/main/mainform.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"

static void BM_StartToShownMainWindow(benchmark::State& state) {
  for (auto _ : state) {
    auto form = std::make_unique<TMainForm>(1);
    form->show();
    QApplication::processEvents();
    benchmark::DoNotOptimize(form->isVisible());
    state.PauseTiming();
    form->close();
    form.reset();
    QApplication::processEvents();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_StartToShownMainWindow)->Unit(benchmark::kMillisecond)->MinTime(2.0);

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  QApplication app(argc, argv);
  SetProcessNum(1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
