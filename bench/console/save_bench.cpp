// Saving an open parameter set (the .cds through the set file writer, then its
// .csv) against the floor of any save: two atomic writes of the same .cds and
// .csv bytes. A save should take at most 1.5 times the floor.
// Argument 0: without fsync (what the writers themselves cost); 1: with fsync,
// as the program saves.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/console/conmainform.h"
#include "app/console/parameterset.h"
#include "app/parampages/pagedispatch.h"
#include "platform/atomicfile.h"
#include "tests/support/consolefixture.h"
#include "tests/support/testenv.h"

namespace {

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

// A console window with the installed KdTqB sample set open: every parameter
// of both blocks holds a value, every P-area entry a name.
struct OpenSet {
  OpenSet() {
    home.WriteStandardRegistry(true);
    WriteFile(home.Path("infomation.ini"), ReadFile(std::string(KDTQ_TEST_DATA_DIR) + "infomation.ini"));
    kdtq::test::InstallModelPages(home.Dir(), "KdTqB01-A1");
    kdtq::test::SetFixture set;
    for (int n = 0; n < 500; ++n) {
      set.block1[n] = n * 7 % 1000;
      set.block2[n] = n * 11 % 1000;
    }
    for (int i = 0; i < 100; ++i) set.names[i] = "Register " + std::to_string(i);
    const std::string path = home.Path("sample.cds");
    WriteFile(path, kdtq::test::SetFileText(set));
    InstallPageBuilder(&BuildParameterPage);
    window = std::make_unique<TConMainForm>(nullptr);
    ok = window->FormCreate() && InitParameterSet(window->SetTarget(), 1, path) == 0 &&
         window->BuildParameterPage(ModelSelection.CMode1, 1, 1) == 0 &&
         window->BuildParameterPage(ModelSelection.CMode2, 2, 1) == 0;
    window->ShowHeader();
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TConMainForm> window;
  bool ok = false;
};

OpenSet& Set() {
  static OpenSet set;
  return set;
}

void UseSync(benchmark::State& state) {
  if (state.range(0) == 1)
    ::unsetenv("KDTQ_NO_FSYNC");
  else
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
}

void SaveSet(benchmark::State& state) {
  OpenSet& s = Set();
  if (!s.ok) return state.SkipWithError("the sample set did not open");
  UseSync(state);
  const std::string path = s.home.Path("saved.cds");
  for (auto _ : state)
    if (s.window->WriteParameterSetFile(path) != 0) return state.SkipWithError("the save failed");
}
BENCHMARK(SaveSet)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

void TwoAtomicWrites(benchmark::State& state) {
  OpenSet& s = Set();
  if (!s.ok || s.window->WriteParameterSetFile(s.home.Path("saved.cds")) != 0)
    return state.SkipWithError("the sample set did not save");
  UseSync(state);
  const std::string cds = ReadFile(s.home.Path("saved.cds"));
  const std::string csv = ReadFile(s.home.Path("saved.csv"));
  const std::string a = s.home.Path("plain.cds"), b = s.home.Path("plain.csv");
  for (auto _ : state)
    if (!kdtq::AtomicWriteFile(a, cds) || !kdtq::AtomicWriteFile(b, csv))
      return state.SkipWithError("a write failed");
}
BENCHMARK(TwoAtomicWrites)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  QApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
