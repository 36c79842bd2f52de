// Store-file costs on a full program (1024 circuits): storing one circuit with a
// new size (one pass over the file), storing with the same size (in place), and
// reading one circuit (one index read and one record read).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"

namespace {

int SilentBox(const std::string&, const std::string&, unsigned) { return 1; }

std::string FullStore(int recordSize) {
  static std::string dir;
  if (dir.empty()) {
    char tmpl[] = "/tmp/kdtq-bench-XXXXXX";
    dir = std::string(::mkdtemp(tmpl)) + "/";
    ::setenv("KDTQ_HOME", dir.c_str(), 1);
    ::setenv("KDTQ_CONFIG_HOME", dir.c_str(), 1);
    kdtq::SetMessageBoxHandler(SilentBox);
  }
  SfileIndex idx{};
  for (int i = 0; i < kSfileEntryCount; ++i) idx.entries[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(recordSize)};
  std::string bytes(reinterpret_cast<const char*>(&idx), sizeof idx);
  bytes.append(static_cast<size_t>(recordSize) * kSfileEntryCount, 'r');
  std::string file = dir + "full.smb";
  kdtq::AtomicWriteFile(file, bytes);
  return file;
}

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
BENCHMARK(BM_StoreNewSize)->Arg(64)->Arg(1024);

void BM_StoreSameSize(benchmark::State& state) {
  std::string file = FullStore(static_cast<int>(state.range(0)));
  std::vector<char> rec(state.range(0), 's');
  for (auto _ : state) benchmark::DoNotOptimize(sfilewrite(file.c_str(), 512, static_cast<int>(rec.size()), rec.data(), 0));
}
BENCHMARK(BM_StoreSameSize)->Arg(64)->Arg(1024);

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

}  // namespace

BENCHMARK_MAIN();
