// Cross reference of a full program (1024 circuits): every circuit is read once
// and the entries found are sorted and given their texts.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crossref.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

namespace {

// Element records of one circuit: 19 integer loads of g0 registers and a call.
std::string CircuitBytes(int n) {
  std::string c;
  for (int i = 0; i < 19; ++i) {
    int address = (n * 7 + i * 13) % 256;
    const char rec[8] = {'L', static_cast<char>(1 + 3 * i), 2, 14, 27, 0, static_cast<char>(address), 0};
    c.append(rec, 8);
  }
  const char call[11] = {'L', 58, 2, 127, 0, 'S', 'U', 'B', 'P', ' ', ' '};
  c.append(call, 11);
  c.push_back(0);
  return c;
}

struct Program {
  Program() {
    home.WriteStandardRegistry(true);
    path = home.WorkDir() + "FULL.smb";
    SfileIndex idx{};
    std::string data;
    for (int i = 0; i < kSfileEntryCount; ++i) {
      std::string c = CircuitBytes(i + 1);
      idx.entries[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(c.size())};
      data += c;
    }
    std::string bytes(reinterpret_cast<const char*>(&idx), sizeof idx);
    kdtq::AtomicWriteFile(path, bytes + data);
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string path;
};

Program& Full() {
  static Program p;
  return p;
}

void BM_RegisterSearch(benchmark::State& state) {
  CrossReference x(Full().path.c_str(), nullptr, 0, nullptr, nullptr);
  for (auto _ : state) {
    x.Search("g0", 0);
    benchmark::DoNotOptimize(x.Count());
  }
  state.counters["entries"] = x.Count();
}
BENCHMARK(BM_RegisterSearch)->Unit(benchmark::kMillisecond);

void BM_NameSearch(benchmark::State& state) {
  CrossReference x(Full().path.c_str(), nullptr, 0, nullptr, nullptr);
  for (auto _ : state) {
    x.Search("SubRoutine", 0);
    benchmark::DoNotOptimize(x.Count());
  }
  state.counters["entries"] = x.Count();
}
BENCHMARK(BM_NameSearch)->Unit(benchmark::kMillisecond);

void BM_CircuitOrder(benchmark::State& state) {
  CrossReference x(Full().path.c_str(), nullptr, 0, nullptr, nullptr);
  for (auto _ : state) {
    x.Search("All", 4);
    benchmark::DoNotOptimize(x.Count());
  }
  state.counters["entries"] = x.Count();
}
BENCHMARK(BM_CircuitOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
