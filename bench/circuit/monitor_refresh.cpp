// One refresh of the circuit monitor over a full page: the 310 items of the
// window's table read from the simulated drive at 19200 baud, with the drive
// pacing every byte at the line's rate, the power flow computed and the new
// block drawn into the window's picture and onto its grid. Reports the time of
// one refresh against the wire time (bytes x 10 bits / baud); the refresh may
// take at most 1.10 times the wire time.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QMdiSubWindow>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "bench/circuit/benchsession.h"
#include "bench/circuit/programfiles.h"
#include "circuitfile/enginestate.h"
#include "ctrllink/monitorread.h"
#include "painter/symbol.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/support/simdrive.h"

namespace {

constexpr int kBaud = 19200;

// One circuit of 19 ladder lines, each a contact and an output.
void WriteFullPage(const std::string& work, const std::string& name) {
  std::string record;
  for (int line = 0; line < 19; ++line) record += benchprogram::ContactAndCoil(3 * line + 1, line);
  benchprogram::WriteProgramFiles(work, name, record, "");
}

TCircuitForm* g_window = nullptr;
kdtq::test::SimDrive* g_drive = nullptr;

void BM_MonitorRefresh(benchmark::State& state) {
  TCircuitForm* w = g_window;
  // The whole table read: 310 items of one word each at their own addresses.
  for (int i = 0; i < kMonitorItemCount; ++i) {
    MonitorItemRecord& item = w->monitorItems[i];
    item.inUse = item.read = 1;
    item.driveAddress = static_cast<uint32_t>(0x3000 + 2 * i);
    g_drive->SetWord(0xFFFF0000u + item.driveAddress, static_cast<uint16_t>(i % 2 ? 0xFF00 : 0));
  }
  w->refreshState = 0;
  w->RefreshCircuitMonitor();  // the first call registers the window
  uint64_t bytes = 0;
  for (auto _ : state) {
    const uint64_t before = g_drive->BytesIn() + g_drive->BytesOut();
    w->refreshState = 0;
    w->RefreshCircuitMonitor();
    if (w->refreshState != 1) state.SkipWithError("the block was not read whole");
    w->MonitorTimerTick();
    QApplication::processEvents();  // the grid's paint of the new block
    bytes += g_drive->BytesIn() + g_drive->BytesOut() - before;
  }
  const double wire = static_cast<double>(bytes) * 10.0 / kBaud / static_cast<double>(state.iterations());
  state.counters["wire_s"] = wire;
  state.counters["bytes_per_refresh"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_MonitorRefresh)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  BenchCircuitSession session(argc, argv);
  g_window = session.Open("PAGE", WriteFullPage);
  g_window->SubWindow()->resize(1000, 700);
  QApplication::processEvents();

  kdtq::test::SimDrive drive;
  drive.SetBaud(kBaud);
  drive.RegisterAsPort(kBaud);
  g_drive = &drive;
  if (COMMUNICATION(1) != 0) {
    std::fprintf(stderr, "the monitor port did not open\n");
    return 1;
  }
  // Monitor mode without the timer: the benchmark runs the refresh and the tick.
  g_window->SetMonitorModeMenus(true);
  g_window->InstallModeHandlers(MonitorModeTable());
  if (!g_window->LoadMonitorCircuit()) {
    std::fprintf(stderr, "the circuit did not load\n");
    return 1;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_window->SetReadModeMenus(true);
  COMMUNICATION(0);
  return 0;
}
