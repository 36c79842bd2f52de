// The compile of one program of n circuits up to its code file: the reset of
// the address tables, pass one, the scan division, the second reset and pass
// two, as the compile sequence runs them. The cost per circuit should not grow
// with n (4 times the circuits at most 4.4 times the time).
#include <benchmark/benchmark.h>

#include <string>
#include <utility>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/compilepass.h"
#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "app/compiler/exectime.h"
#include "app/compiler/scandivision.h"
#include "app/shared/projectmodel.h"
#include "common/programsettings.h"
#include "bench/compiler/quietsink.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

void BM_CompileUpToPassTwo(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  kdtq::test::MessageBoxRecorder boxes;
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int k = 0; k < n; ++k) {
    kdtq::test::ElementRecord r;
    for (int row = 1; row <= 16; row += 3)
      r.Reg(row, 2, 0, kdtq::test::kAreaMR, k & 0xFF)
          .Reg(row, 10, 4, kdtq::test::kAreaXR, row)
          .Reg(row, 86, 6, kdtq::test::kAreaYR, row);
    circuits.emplace_back(r.Bytes(), "");
  }
  const std::string work = home.WorkDir();
  kdtq::test::WriteProgram(work, "BENCH", circuits);
  kdtq::test::WriteRoomyParFile(work + "BENCH.par");
  QuietSink sink;
  sink.tree.ParseTreeText("P\r\n\tC\r\n\tM\r\n\tT1\r\n\t\tS\r\n\tT2\r\n\t\tS\r\n\t\tBENCH\r\n");
  sink.tree.Task2Programs = {"BENCH"};
  sink.tree.JoinTaskPrograms();
  CompileState st(&sink, CompileFolders::Of(home.Dir(), home.Dir() + "Inie/", work));
  LoadExecTimeTables(st);
  const std::string path = work + "BENCH.smb";
  for (auto _ : state) {
    UpdateAutoAddressTables(st.folders.AddressFolder(), 0);
    if (CompilePassOne(st, path, 2) != 0 || ComputeScanDivision(st) != 0) state.SkipWithError("pass one failed");
    UpdateAutoAddressTables(st.folders.AddressFolder(), 0);
    if (CompilePassTwo(st, path, 2) != 0) state.SkipWithError("pass two failed");
  }
  FreeExecTimeTables(st);
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_CompileUpToPassTwo)->Arg(256)->Arg(1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
