// One sampling pass of the online trend over all 16 channels (8 registers, 8
// relays, one request each) against the simulated drive at 19200 baud, the
// drive pacing every byte at the line's rate. Reports the pass time against its
// wire time (bytes x 10 bits / baud; a pass may take at most 1.10 times that),
// and apart from it the time the port takes to open and close, which every
// pass pays once.
#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "app/circuit/trendgraph.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "bench/circuit/programfiles.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/support/simdrive.h"

namespace {

constexpr int kBaud = 19200;

TTrendGraphForm* g_window = nullptr;
kdtq::test::SimDrive* g_drive = nullptr;

void BM_TrendPass(benchmark::State& state) {
  TTrendGraphForm* w = g_window;
  int channels = 0;
  for (int ch = 0; ch < TTrendGraphForm::kChannels; ++ch) channels += w->Channels()[ch].read != 0;
  if (channels != 16) state.SkipWithError("not every channel resolved");
  uint64_t bytes = 0;
  for (auto _ : state) {
    const uint64_t before = g_drive->BytesIn() + g_drive->BytesOut();
    w->SampleTrendChannels();
    bytes += g_drive->BytesIn() + g_drive->BytesOut() - before;
    for (int ch = 0; ch < TTrendGraphForm::kChannels; ++ch)
      if (!w->Channels()[ch].valid) state.SkipWithError("a channel was not read");
  }
  const double wire = static_cast<double>(bytes) * 10.0 / kBaud / static_cast<double>(state.iterations());
  state.counters["wire_s"] = wire;
  state.counters["bytes_per_pass"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}
BENCHMARK(BM_TrendPass)->Iterations(5)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_PortOpenClose(benchmark::State& state) {
  DriveLinkPort& link = DriveLinkPort::Instance();
  for (auto _ : state) {
    DriveLinkToken token = 0;
    if (link.Open(&token) != kLinkOpened) state.SkipWithError("the port did not open");
    link.Close(token);
  }
}
BENCHMARK(BM_PortOpenClose)->Iterations(20)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  kdtq::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return 1; });
  QApplication app(argc, argv);
  SetProcessNum(1);
  auto form = std::make_unique<TMainForm>(1);
  Model(form.get()).ParseTreeText("Bench\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\t\tPAGE\r\n");
  RefreshProjectTree(form.get(), false, true);
  form->show();
  const std::string work = form->Config().WorkDir;
  benchprogram::WriteProgramFiles(work, "PAGE", benchprogram::ContactAndCoil(1, 0), "");
  // 8 registers and 8 relays in the trend signal file.
  std::string line;
  for (int i = 0; i < 8; ++i) {
    char field[32];
    std::snprintf(field, sizeof field, "iw%04X   100  -100;", i);
    line += field;
  }
  for (int i = 0; i < 8; ++i) line += "MR000" + std::to_string(i) + ";";
  for (int i = 0; i < 16; ++i) line += std::to_string(0x0000FF + i * 0x010100) + ";";
  kdtq::AtomicWriteFile(work + "PAGE_trend.sig", line + "\r\n");

  kdtq::test::SimDrive drive;
  drive.SetBaud(kBaud);
  drive.RegisterAsPort(kBaud);
  g_drive = &drive;
  g_window = OpenTrendGraphForm(form.get(), "PAGE");
  if (!g_window) {
    std::fprintf(stderr, "the trend window did not open\n");
    return 1;
  }
  g_window->Timer1->stop();
  g_window->SetRunningForTest(true);
  QApplication::processEvents();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  g_window->SetRunningForTest(false);
  return 0;
}
