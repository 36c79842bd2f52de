// A program read back from a drive as the read-back window runs it: a user
// area of 4 KiB (a comment archive, then 1 ms code) read word by word from the
// simulated drive at 19200 baud, every byte paced at that rate, then decoded
// into the project's files. Reports the time against the line's own wire time
// (bytes x 10 bits / baud) as "of_wire" (budget: at most 1.10).
#include <benchmark/benchmark.h>

#include <chrono>
#include <string>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/commentarchive.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/readback/unloadform.h"
#include "app/drivelink/drivelink.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "bench/compiler/quietsink.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

constexpr int kBaud = 19200;
constexpr int kAreaBytes = 4096;

void BM_ReadBackUserArea(benchmark::State& state) {
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::MessageBoxRecorder boxes;
  const CompileFolders folders = CompileFolders::Current();
  const std::string work = home.WorkDir();
  kdtq::path::MakeDirs(work);
  // The comment archive of a program with a comment on each of 8 circuits.
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int c = 0; c < 8; ++c)
    circuits.emplace_back("", kdtq::test::TextRecord().Add(1, 2, "VALVE " + std::to_string(c)).Bytes());
  kdtq::test::WriteProgram(work, "B_H", circuits);
  kdtq::IniFile mainIni(kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, ""))));
  QuietSink sink;
  if (ExportCommentArchive("B", work + "B_H.smb", "", 1, mainIni, sink) != 0) {
    state.SkipWithError("no archive");
    return;
  }
  std::string zip;
  kdtq::ReadWholeFile(work + "B.zip", zip);
  if (zip.size() % 2) zip += '\0';

  kdtq::test::SimDrive drive;
  drive.RegisterAsPort(kBaud);
  drive.SetBaud(kBaud);
  const uint32_t a = kUserAreaStart + static_cast<uint32_t>(zip.size());
  for (size_t i = 0; i < zip.size(); ++i) drive.SetByte(kUserAreaStart + static_cast<uint32_t>(i), static_cast<uint8_t>(zip[i]));
  const uint32_t codeBytes = (kUserAreaStart + kAreaBytes - 8 - a) & ~3u;
  for (uint32_t k = 0; k < codeBytes; k += 4) {
    drive.SetWord(a + k, 0x4305);
    drive.SetWord(a + k + 2, static_cast<uint16_t>(0x2080 | ((k / 4) % 60)));
  }
  const uint32_t b = a + codeBytes + 4, c = b + 4;
  drive.SetLong(kCodeStartAddress, a);
  drive.SetLong(kLowSpeedStartAddress, b);
  drive.SetLong(kSpbTableStartAddress, c);
  drive.SetWord(c, 0xFFFF);

  uint64_t bytes = 0;
  double seconds = 0;
  for (auto _ : state) {
    const std::string folder = home.Path("rb/B/");
    kdtq::path::MakeDirs(folder);
    UpdateAutoAddressTables(folders.AddressFolder(), 0);
    SilentReadBackView view;
    ReadBackRun run;
    run.view = &view;
    run.tables.Open(folders.editorFolder, folders.iniDir, folders.AddressFolder());
    run.project = {folder, "B", home.Path("rb/B.kdpn"), "B.kdpn", "B_H", "B_L", false, false};
    const uint64_t before = drive.BytesIn() + drive.BytesOut();
    const auto start = std::chrono::steady_clock::now();
    const bool done = ReverseLoadFromDrive(run, ReverseLoadLink::Program(), folders.iniDir + "newproject.txt", 0);
    CloseDriveLink();
    seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    bytes += drive.BytesIn() + drive.BytesOut() - before;
    if (!done) state.SkipWithError(("read-back ended: " + view.last).c_str());
  }
  const double n = static_cast<double>(state.iterations());
  const double wire = static_cast<double>(bytes) * 10.0 / kBaud;
  state.counters["wire_s"] = wire / n;
  state.counters["of_wire"] = seconds / wire;
}

BENCHMARK(BM_ReadBackUserArea)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
