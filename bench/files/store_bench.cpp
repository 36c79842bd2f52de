// Store-file costs on a full program (1024 circuits), with the data synced to
// the disk as the program does it: storing one circuit with a new size (the
// record moves to the end), storing with the same size (in place), reading one
// circuit, and deleting half of a program's circuits at once.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <chrono>
#include <string>
#include <vector>

#include "circuitfile/circuitengine.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/projectops.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "tests/support/testenv.h"

namespace {

int SilentBox(const std::string&, const std::string&, unsigned) { return 1; }

// A program home with the installed data; files are synced as the program does.
const std::string& Dir() {
  static kdtq::test::TestHome* home = nullptr;
  static std::string dir;
  if (!home) {
    home = new kdtq::test::TestHome(true);
    home->WriteStandardRegistry(true);
    ::unsetenv("KDTQ_NO_FSYNC");
    kdtq::SetMessageBoxHandler(SilentBox);
    dir = home->WorkDir();
  }
  return dir;
}

std::string StoreBytes(int count, int recordSize) {
  SfileIndex idx{};
  for (int i = 0; i < count; ++i) idx.entries[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(recordSize)};
  std::string bytes(reinterpret_cast<const char*>(&idx), sizeof idx);
  for (int i = 0; i < count; ++i) bytes.append(static_cast<size_t>(recordSize), static_cast<char>('a' + i % 26));
  return bytes;
}

std::string FullStore(int recordSize, const char* name = "full.smb") {
  std::string file = Dir() + name;
  kdtq::AtomicWriteFile(file, StoreBytes(kSfileEntryCount, recordSize));
  return file;
}

// Circuit 512 with a new size, again and again (after the first store it is the last record).
void BM_StoreNewSize(benchmark::State& state) {
  std::string file = FullStore(static_cast<int>(state.range(0)));
  std::vector<char> a(state.range(0) + 1, 'a'), b(state.range(0) + 2, 'b');
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const auto& rec = flip ? a : b;
    benchmark::DoNotOptimize(sfilewrite(file.c_str(), 512, static_cast<int>(rec.size()), rec.data(), 0));
  }
  state.SetBytesProcessed(state.iterations() * (kSfileIndexSize + state.range(0) * kSfileEntryCount));
}
BENCHMARK(BM_StoreNewSize)->Arg(64)->Arg(1024)->Unit(benchmark::kMillisecond);

// Each store takes the next circuit in turn, wherever it lies, to the end.
void BM_StoreNewSizeAnywhere(benchmark::State& state) {
  std::string file = FullStore(static_cast<int>(state.range(0)));
  std::vector<char> a(state.range(0) + 1, 'a'), b(state.range(0) - 1, 'b');
  int n = 0;
  for (auto _ : state) {
    n = n % kSfileEntryCount + 1;
    const auto& rec = (n & 1) ? a : b;
    benchmark::DoNotOptimize(sfilewrite(file.c_str(), n, static_cast<int>(rec.size()), rec.data(), 0));
  }
}
BENCHMARK(BM_StoreNewSizeAnywhere)->Arg(64)->Arg(1024)->Arg(8000)->Unit(benchmark::kMillisecond);

// The same size with other content each time, in place.
void BM_StoreSameSize(benchmark::State& state) {
  std::string file = FullStore(static_cast<int>(state.range(0)));
  std::vector<char> a(state.range(0), 's'), b(state.range(0), 't');
  bool flip = false;
  for (auto _ : state) {
    flip = !flip;
    const auto& rec = flip ? a : b;
    benchmark::DoNotOptimize(sfilewrite(file.c_str(), 512, static_cast<int>(rec.size()), rec.data(), 0));
  }
}
BENCHMARK(BM_StoreSameSize)->Arg(64)->Arg(1024)->Arg(8000)->Unit(benchmark::kMillisecond);

void BM_ReadCircuit(benchmark::State& state) {
  std::string file = FullStore(256);
  std::vector<char> buf(kSfileRecordMax);
  int n = 0;
  for (auto _ : state) {
    n = n % 1024 + 1;
    benchmark::DoNotOptimize(sfileread(file.c_str(), n, buf.data()));
  }
}
BENCHMARK(BM_ReadCircuit);

// CrctDelete of circuits 1..n/2 of a program of n circuits (symbol and
// message file), n = 1024 against n = 256: the counter x_256 is the time at
// 1024 over the time at 256 (4 when the delete is linear in the circuits).
double DeleteHalfSeconds(int n) {
  const std::string work = Dir();
  kdtq::AtomicWriteFile(work + "DEL.smb", StoreBytes(n, 2000));
  kdtq::AtomicWriteFile(work + "DEL.msg", StoreBytes(n, 200));
  kdtq::AtomicWriteFile(work + "DEL.par", std::string());
  int count = 0;
  S_ANALYS* engine = CircuitProcessingNew((work + "DEL").c_str(), &count, 0);
  auto t0 = std::chrono::steady_clock::now();
  int left = CrctDelete(engine, 1, n / 2);
  double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
  CircuitProcessingDelete(&engine);
  if (left != n - n / 2) std::abort();
  return s;
}

void BM_DeleteHalf(benchmark::State& state) {
  double t256 = 0, t1024 = 0;
  for (auto _ : state) {
    t256 += DeleteHalfSeconds(256);
    double t = DeleteHalfSeconds(1024);
    t1024 += t;
    state.SetIterationTime(t);
  }
  state.counters["ms_256"] = 1000 * t256 / static_cast<double>(state.iterations());
  state.counters["ms_1024"] = 1000 * t1024 / static_cast<double>(state.iterations());
  state.counters["x_256"] = t256 > 0 ? t1024 / t256 : 0;
}
BENCHMARK(BM_DeleteHalf)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  Dir();
  ::SetProcessNum(1);
  ::benchmark::Initialize(&argc, argv);
  ::benchmark::RunSpecifiedBenchmarks();
  return 0;
}
