// A file comparison of the installed KdTqB sample (KdTqB01-A1 and KdTqB01-A2,
// both blocks) over two files and over four files of the same model. A run
// reads each definition once, so four files should take at most 2.2 times
// what two files take.
#include <benchmark/benchmark.h>

#include <array>
#include <string>

#include "app/console/filecompare.h"
#include "tests/parampages/pageworkspace.h"
#include "tests/support/testenv.h"

namespace {

const std::string kData = KDTQ_BENCH_DATA_DIR;

class SilentView : public CompareRunView {
 public:
  void SetHeaderLabel(int, int, const std::string&) override {}
  void SetHeaderField(int, int, const std::string&) override {}
  void SetProgressMaximum(int) override {}
  void SetProgressPosition(int) override {}
  void StepProgress() override {}
  void SetButtonsEnabled(bool) override {}
  void EnableGrids() override {}
};

std::string SetFile(kdtq::test::TestHome& home, const std::string& name, int rom, int shift) {
  std::string text = "[info]\r\nMachine=1\r\nApply=1\r\nCMode1=0\r\nCMode2=2\r\ncap1=4\r\nROM=" + std::to_string(rom) +
                     "\r\n[Parameter1]\r\n";
  for (int n = 0; n < 500; ++n) text += std::to_string(n) + "=" + std::to_string((n * 7 + shift) % 1000) + "\r\n";
  text += "[Parameter2]\r\n";
  for (int n = 0; n < 500; ++n) text += std::to_string(n) + "=" + std::to_string((n * 3 + shift) % 1000) + "\r\n";
  const std::string path = home.Path(name);
  kdtq::test::WriteFile(path, text);
  return path;
}

void Compare(benchmark::State& state) {
  kdtq::test::TestHome home(false);
  std::array<std::string, kCompareSlots> paths;
  for (int k = 0; k < state.range(0); ++k)
    paths[static_cast<size_t>(k)] = SetFile(home, "set" + std::to_string(k) + ".cds", k % 2, k);
  InfoIni info(kData + "infomation.ini");
  kdtq::test::PageWorkspace w;
  w.ctx.ProgramDir = kData;
  SilentView view;
  for (auto _ : state) {
    w.reporter.Clear();
    if (RunFileCompare(paths, w.ctx, info, view) != CompareRunEnd::kFinished) state.SkipWithError("the run failed");
  }
}
BENCHMARK(Compare)->Arg(2)->Arg(4)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
