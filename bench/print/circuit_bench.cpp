// Circuit diagrams to a PDF file: a program of 256 and one of 1024 circuits,
// each circuit six ladder lines with a text, portrait A4 at 600 dpi. The time
// must grow with the circuits: 1024 circuits may take at most about four times
// as long as 256 (4.4x).
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QPrinter>
#include <cstdio>
#include <memory>
#include <string>

#include "bench/circuit/programfiles.h"
#include "painter/printsurface.h"
#include "painter/symbol.h"
#include "platform/registry.h"
#include "print/circuitprint.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printstate.h"
#include "tests/support/testenv.h"

namespace {

kdtq::test::TestHome* g_home = nullptr;

// Builds the elements and texts of one circuit and leaves the repetition to WriteProgramFiles
// through the count. The first argument steps by three per ladder line: 1, 4, 7, 10, 13, 16.
void WriteProgram(const std::string& name, int circuits) {
  std::string record, texts;
  for (int line = 0; line < 6; ++line) {
    record += benchprogram::ContactAndCoil(3 * line + 1, line);
    texts += benchprogram::LineText(3 * line + 1, "LINE" + std::to_string(line));
  }
  benchprogram::WriteProgramFiles(g_home->WorkDir(), name, record, texts, circuits);
}

// The program name is derived from the argument, so main must already have written a program of
// that name: 256 needs "P256". A new Arg needs its own WriteProgram call.
void BM_PrintCircuitsToPdf(benchmark::State& state) {
  const int circuits = static_cast<int>(state.range(0));
  const std::string program = "P" + std::to_string(circuits);
  const std::string pdf = g_home->Dir() + program + ".pdf";
  for (auto _ : state) {
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setResolution(600);
    printer.setFullPage(true);
    printer.setOutputFileName(QString::fromStdString(pdf));
    PrinterSurface surface(printer);
    if (!surface.Begin()) {
      state.SkipWithError("the PDF could not be started");
      return;
    }
    // This global points at a local of the loop body, so it is cleared again before the iteration
    // ends and the surface is destroyed.
    SetCurrentPrintSurface(&surface);
    // Resetting the options gives each iteration the same starting state; the page size can be
    // read only once Begin has succeeded.
    PrintJob() = PrintJobOptions{};
    PrintJob().pageWidth = surface.PageSize().width();
    PrintJob().pageHeight = surface.PageSize().height();
    PrintDocument doc(surface);
    pCircuit print(doc, {{program, 1, circuits}}, 0);
    surface.End();
    SetCurrentPrintSurface(nullptr);
  }
  state.counters["circuits"] = circuits;
  // The count is multiplied by the iterations, divided by the measured time and inverted, giving
  // seconds per circuit: two iterations of 256 circuits in 1.024 s give 2 ms.
  state.counters["perCircuit"] =
      benchmark::Counter(static_cast<double>(circuits), benchmark::Counter::kIsIterationInvariantRate |
                                                            benchmark::Counter::kInvert);
}
BENCHMARK(BM_PrintCircuitsToPdf)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond)->Iterations(2);

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  // Must come before the WriteProgram calls and the benchmarks, which all dereference g_home.
  g_home = &home;
  WriteProgram("P256", 256);
  WriteProgram("P1024", 1024);
  SYMBOL glyphs(nullptr);  // the program's tables, loaded once
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  ClosePrintIni();
  return 0;
}
