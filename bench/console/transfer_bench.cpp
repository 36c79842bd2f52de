// The parameter console's exchanges with a drive: the read of a whole set (two
// blocks and the P-area attributes, 115 requests) and the write of one block
// by all areas in full mode, over a pseudo-terminal with the simulated drive
// pacing every byte at 19200 baud. Reports the time against the wire time
// (bytes x 10 bits / baud) as "of_wire" (1.0: nothing beyond the line's time).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdlib>
#include <memory>

#include "app/console/consolestate.h"
#include "app/console/infoini.h"
#include "app/console/parametertransfer.h"
#include "app/console/writemodeform.h"
#include "app/drivelink/drivelink.h"
#include "common/textlines.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

// The drive's pacing, the registered port and Wire() all use this rate; of_wire only means
// something while the three agree.
constexpr int kBaud = 19200;

// A KdTqB set and a drive holding the same, with the transfer dialog over them.
struct Bench {
  Bench() : info(home.Path("infomation.ini")) {
    home.WriteStandardRegistry(true);
    drive.SetBaud(kBaud);
    drive.RegisterAsPort(kBaud);
    kdtq::test::WriteFile(home.Path("infomation.ini"),
                          kdtq::test::ReadFile(std::string(KDTQ_BENCH_DATA_DIR) + "infomation.ini"));
    info.WriteInteger("info", "Machine", 1);
    info.WriteInteger("info", "Apply", 1);
    info.WriteInteger("info", "CMode1", 0);
    info.WriteInteger("info", "CMode2", 1);
    info.WriteInteger("info", "Cap1", 2);
    info.WriteInteger("info", "ROM", 0);
    ws.messages = LoadConsoleMessages(ConsoleTextFile());
    ReadTextLines(std::string(KDTQ_BENCH_DATA_DIR) + "pfiles/KdTqB01-A1.cpf", cpf, 1u << 22);
    // b1 and b2 become the drive's words, and ws gets the same numbers, so the two sides start
    // equal: entry 100 is 300 in block 1 and 500 in block 2. The largest value, 499 * 5 = 2495,
    // fits a 16-bit word.
    std::vector<uint16_t> b1(500), b2(500);
    for (size_t p = 0; p < 500; ++p) {
      b1[p] = static_cast<uint16_t>(p * 3);
      b2[p] = static_cast<uint16_t>(p * 5);
      ws.block1[p] = static_cast<int32_t>(b1[p]);
      ws.block2[p] = static_cast<int32_t>(b2[p]);
    }
    // Set after the loop has filled ws, so these four words reach only the drive: it holds 1 at
    // block 1 entry 331 while ws.block1[331] stays 993.
    b1[331] = 1;
    b1[340] = 0;
    b1[341] = 2;
    b2[340] = 1;
    drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, b1, b2, std::vector<uint8_t>(100, 0xA5));
    // Entry p sits in grid row p + 1, so row 0 is left alone here. Only grid1 gets area texts.
    for (int p = 0; p < 500; ++p) {
      ws.grid1.SetCell(kColArea, p + 1, "X-" + std::to_string(p));
      ws.grid1.SetCell(kColTitle, p + 1, "Name");
      ws.grid2.SetCell(kColTitle, p + 1, "Name");
    }
    // ctx and target hold plain pointers to members of this object, so a Bench has to stay where
    // it was built for as long as the dialog or a transfer uses them.
    ws.ctx.Info = &info.File();
    target.pages = &ws.ctx;
    target.info = &info;
    target.pAreaTable = &ws.pArea;
    target.cpfLines = &cpf;
    dialog = std::make_unique<TWriteModeForm>(nullptr, target);
  }
  // One byte costs 10 bits on the line, so 1920 bytes at 19200 baud give 1.0 second.
  double Wire(uint64_t bytes) const { return static_cast<double>(bytes) * 10.0 / kBaud; }
  // Counts both directions since the drive was created; callers take the difference of two
  // readings to get one pass.
  uint64_t Bytes() const { return drive.BytesIn() + drive.BytesOut(); }

  kdtq::test::TestHome home;
  kdtq::test::SimDrive drive;
  InfoIni info;
  std::vector<std::string> cpf;
  kdtq::test::PageWorkspace ws;
  TransferTarget target;
  // Declared last so that it is destroyed first, while the target and workspace it was built over
  // still exist.
  std::unique_ptr<TWriteModeForm> dialog;
};

// Both arguments are totals over all passes. Only wire_s is divided by the pass count: 3 passes
// with 6.3 s measured and 6.0 s of wire time give wire_s 2.0 and of_wire 1.05.
void Report(benchmark::State& state, double seconds, double wire) {
  state.counters["wire_s"] = wire / static_cast<double>(state.iterations());
  state.counters["of_wire"] = seconds / wire;
}

// Unlike the write benchmark, this one does not open the link itself, so whatever
// ReadDriveParameterSet does to reach the drive counts in the measured time.
void BM_ReadWholeSet(benchmark::State& state) {
  Bench b;
  double seconds = 0, wire = 0;
  for (auto _ : state) {
    const uint64_t before = b.Bytes();
    const auto start = std::chrono::steady_clock::now();
    if (ReadDriveParameterSet(b.target, *b.dialog) != 0) state.SkipWithError("read failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    wire += b.Wire(b.Bytes() - before);
  }
  Report(state, seconds, wire);
}

void BM_WriteFullBlock(benchmark::State& state) {
  Bench b;
  // Preparing the dialog and opening the port happen once, ahead of the loop, which keeps both out
  // of the measured time.
  b.dialog->PrepareWrite("Write");
  if (OpenDriveLink() != 0) {
    state.SkipWithError("port did not open");
    return;
  }
  double seconds = 0, wire = 0;
  for (auto _ : state) {
    const uint64_t before = b.Bytes();
    const auto start = std::chrono::steady_clock::now();
    if (WriteParameterBlock(b.target, *b.dialog) != 0) state.SkipWithError("write failed");
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    wire += b.Wire(b.Bytes() - before);
  }
  // Closed while b, and with it the simulated drive, is still alive.
  CloseDriveLink();
  Report(state, seconds, wire);
}

// Real time is used because a pass mostly waits for paced bytes, which CPU time would hardly show.
BENCHMARK(BM_ReadWholeSet)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_WriteFullBlock)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

int main(int argc, char** argv) {
  // Qt picks its platform when QApplication is constructed, so this must come first. A value
  // already in the environment wins.
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
