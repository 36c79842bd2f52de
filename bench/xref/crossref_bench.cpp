// Cross reference of a full program (1024 circuits): every circuit is read once
// and the entries found are sorted and given their texts. A project search
// over four programs of 256 circuits against the search of one of them, and a
// rename over 1024 circuits against one over 256: both grow with the circuits.
#include <benchmark/benchmark.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/crossref.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

namespace {

// Element records of one circuit: 19 integer loads of g0 registers, a load of
// g00100 and a call.
std::string CircuitBytes(int n) {
  std::string c;
  const char renamed[8] = {'L', 61, 2, 14, 27, 0, 0, 1};
  c.append(renamed, 8);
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

void WriteProgram(const std::string& path, int circuits) {
  SfileIndex idx{};
  std::string data;
  for (int i = 0; i < circuits; ++i) {
    std::string c = CircuitBytes(i + 1);
    idx.entries[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(c.size())};
    data += c;
  }
  std::string bytes(reinterpret_cast<const char*>(&idx), sizeof idx);
  kdtq::AtomicWriteFile(path, bytes + data);
}

struct Program {
  Program() {
    home.WriteStandardRegistry(true);
    path = home.WorkDir() + "FULL.smb";
    WriteProgram(path, kSfileEntryCount);
    // The project: four programs of 256 circuits, and one of 256 to rename.
    std::string list;
    for (int p = 1; p <= 4; ++p) {
      WriteProgram(home.WorkDir() + "P" + std::to_string(p) + ".smb", 256);
      list += "P" + std::to_string(p) + "\r\n";
    }
    kdtq::AtomicWriteFile(home.WorkDir() + "Tk1List.txt", list);
    kdtq::AtomicWriteFile(home.WorkDir() + "Tk2List.txt", "");
    kdtq::AtomicWriteFile(home.WorkDir() + "SubList.txt", "");
    WriteProgram(home.WorkDir() + "R256.smb", 256);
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

void BM_OneProgramOf256(benchmark::State& state) {
  CrossReference x((Full().home.WorkDir() + "P1.smb").c_str(), nullptr, 0, nullptr, nullptr);
  for (auto _ : state) {
    x.Search("g0", 0);
    benchmark::DoNotOptimize(x.Count());
  }
  state.counters["entries"] = x.Count();
}
BENCHMARK(BM_OneProgramOf256)->Unit(benchmark::kMillisecond);

void BM_ProjectOf4x256(benchmark::State& state) {
  CrossReference x((Full().home.WorkDir() + "P1.smb").c_str(), nullptr, 0, nullptr, nullptr);
  for (auto _ : state) {
    x.SearchProject("g0");
    benchmark::DoNotOptimize(x.Count());
  }
  state.counters["entries"] = x.Count();
}
BENCHMARK(BM_ProjectOf4x256)->Unit(benchmark::kMillisecond);

// Every circuit holds g00100 once: each pass renames it there and back.
void Rename(benchmark::State& state, const std::string& path) {
  CrossReference x(path.c_str(), nullptr, 0, nullptr, nullptr);
  int circuits = x.CircuitCount();
  bool back = false;
  for (auto _ : state) {
    std::vector<CrossRename> pairs = {back ? CrossRename{"g00101", "g00100"} : CrossRename{"g00100", "g00101"}};
    benchmark::DoNotOptimize(x.RenameOperands(pairs, 1, circuits, -1, -1));
    back = !back;
  }
  state.counters["circuits"] = circuits;
}

void BM_RenameOver256(benchmark::State& state) { Rename(state, Full().home.WorkDir() + "R256.smb"); }
BENCHMARK(BM_RenameOver256)->Unit(benchmark::kMillisecond);

void BM_RenameOver1024(benchmark::State& state) { Rename(state, Full().path); }
BENCHMARK(BM_RenameOver1024)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
