// Read-mode paging in a circuit window over a program of 1024 circuits: 64
// pages from circuit 1 against 64 pages from circuit 961. Each page is drawn
// from the store files and the window's events are handled, so a page far down
// a long program must cost what a page near its start does.
//
// And the repaint of every visible cell of one page at cell sizes 20 and 10 in
// the same window: size 10 shows four times the cells of size 20, so its repaint
// may take at most about four times as long (4.4x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QImage>
#include <QMdiSubWindow>
#include <QPainter>
#include <QScrollBar>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/circuittool.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "bench/circuit/benchsession.h"
#include "bench/circuit/programfiles.h"
#include "circuitfile/enginestate.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "painter/symbol.h"

namespace {

constexpr int kCircuits = 1024;

// One circuit: six ladder lines of a contact and an output, each with a text.
void WriteProgram(const std::string& work, const std::string& name) {
  std::string record, texts;
  for (int line = 0; line < 6; ++line) {
    record += benchprogram::ContactAndCoil(3 * line + 1, line);
    texts += benchprogram::LineText(3 * line + 1, "LINE" + std::to_string(line));
  }
  benchprogram::WriteProgramFiles(work, name, record, texts, kCircuits);
}

TCircuitForm* g_window = nullptr;

void BM_ReadModePaging(benchmark::State& state) {
  const int first = static_cast<int>(state.range(0));
  QScrollBar* bar = g_window->ScrollBarPage;
  for (auto _ : state) {
    for (int n = first; n < first + 64; ++n) {
      bar->setValue(n);
      QApplication::processEvents();
    }
    state.PauseTiming();
    bar->setValue(first == 1 ? kCircuits : 1);  // the next pass starts with a change
    QApplication::processEvents();
    state.ResumeTiming();
  }
  benchmark::DoNotOptimize(g_window->circuitNo);
}
BENCHMARK(BM_ReadModePaging)->Arg(1)->Arg(kCircuits - 63)->Unit(benchmark::kMillisecond)->MinTime(2.0);

void BM_RepaintVisibleCells(benchmark::State& state) {
  const int size = static_cast<int>(state.range(0));
  g_window->sizeTag = size;
  g_window->ApplySizeTag(size);
  g_window->CircuitGrid->SetTopRow(1);
  g_window->CircuitGrid->SetLeftCol(1);
  QApplication::processEvents();
  QImage canvas(g_window->CircuitGrid->viewport()->size(), QImage::Format_RGB32);
  QPainter painter(&canvas);
  g_window->PrepareGridCanvas(painter);
  for (auto _ : state) g_window->RepaintVisibleCells(painter);
  state.counters["cellsDrawn"] = benchmark::Counter(
      static_cast<double>((g_window->CircuitGrid->VisibleRowCount() + 1) * (g_window->CircuitGrid->VisibleColCount() + 1)));
}
BENCHMARK(BM_RepaintVisibleCells)->Arg(20)->Arg(10)->Unit(benchmark::kMicrosecond)->MinTime(1.0);

}  // namespace

int main(int argc, char** argv) {
  BenchCircuitSession session(argc, argv);
  g_window = session.Open("BIG", WriteProgram);
  // Small enough that size 10 shows four times the cells of size 20 (the grid
  // has 57 columns).
  g_window->SubWindow()->resize(560, 440);
  QApplication::processEvents();
  g_window->ScrollBarPage->setValue(kCircuits);
  if (g_window->circuitCount != kCircuits || std::strncmp(g_window->imageRows[1] + 96, "LINE0", 5) != 0) {
    std::fprintf(stderr, "the program of %d circuits did not open as written\n", kCircuits);
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
