// Reading the 310 monitor items of a full circuit window over a pseudo-terminal,
// with the simulated drive pacing every byte at the line's real rate. Reports the
// time of one pass against the wire time (bytes x 10 bits / baud).
#include <benchmark/benchmark.h>

#include "common/monitoritem.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/monitorread.h"
#include "ctrllink/qvdll.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

void BM_MonitorPass(benchmark::State& state) {
  const int baud = static_cast<int>(state.range(0));
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::SimDrive drive;
  drive.SetBaud(baud);
  drive.RegisterAsPort(baud);
  ctrllink::ResetForTest();
  QVDLLInit(nullptr, nullptr);
  static MonitorItemRecord items[kMonitorItemCount];
  for (int i = 0; i < kMonitorItemCount; ++i) {
    items[i] = MonitorItemRecord{};
    items[i].read = 1;
    items[i].driveAddress = static_cast<uint32_t>(0x1000 + 2 * i);
    drive.SetWord(0xFFFF0000u + items[i].driveAddress, static_cast<uint16_t>(i));
  }
  if (COMMUNICATION(1) != 0) {
    state.SkipWithError("port did not open");
    return;
  }
  r_data_get(1, items);  // registers the caller
  uint64_t bytes = 0;
  for (auto _ : state) {
    uint64_t before = drive.BytesIn() + drive.BytesOut();
    if (r_data_get(1, items) != 1) state.SkipWithError("read failed");
    bytes += drive.BytesIn() + drive.BytesOut() - before;
  }
  COMMUNICATION(0);
  QVDLLShut();
  ctrllink::ResetForTest();
  const double wire = static_cast<double>(bytes) * 10.0 / baud / static_cast<double>(state.iterations());
  state.counters["wire_s"] = wire;
  state.counters["bytes_per_pass"] = static_cast<double>(bytes) / static_cast<double>(state.iterations());
}

BENCHMARK(BM_MonitorPass)->Arg(19200)->Iterations(2)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
