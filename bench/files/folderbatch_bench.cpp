// Putting files into a folder as the program's saves do, with the data synced
// to the disk: one file replaced by a batch of one (a circuit stored alone)
// against the three files leaving write mode replaces together as one set (the
// image, the code file and the store, of their usual sizes). Each round
// changes the bytes, so every file is really replaced. Google Benchmark prints
// the load average with its context.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <utility>
#include <vector>

#include "platform/folderbatch.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

namespace {

const std::string& Dir() {
  // Removed with its files at the end.
  static kdtq::test::TestHome home(false);
  static const std::string dir = [] {
    ::unsetenv("KDTQ_NO_FSYNC");
    const std::string d = home.Path("work/");
    kdtq::path::MakeDirs(d);
    return d;
  }();
  return dir;
}

// The files of one leave: name and size.
const std::vector<std::pair<std::string, size_t>>& LeaveFiles() {
  static const std::vector<std::pair<std::string, size_t>> files = {
      {"Bench.mot", 2292}, {"LEAVE1.mcf", 62}, {"LEAVE1.smb", 4144}};
  return files;
}

// The leave's files from..count-1, each filled with fill.
void PutAll(kdtq::FolderBatch& batch, size_t count, char fill, size_t from = 0) {
  for (size_t i = from; i < count; ++i) batch.Add(LeaveFiles()[i].first, std::string(LeaveFiles()[i].second, fill));
}

double Ms(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

// Each round stores the circuit alone (one file, FolderBatch::Commit) and then
// puts the leave's outputs and the store in place (three files,
// FolderBatch::CommitSet), one after the other, so a busy disk slows both
// alike. Counters: the medians of each (ms_one, ms_set) and x_one, the set's
// median over the single file's. The time reported is the set's.
void BM_SetAgainstOneFile(benchmark::State& state) {
  const std::string dir = Dir();
  char fill = 'a';
  std::vector<double> one, set;
  for (auto _ : state) {
    fill = fill == 'a' ? 'b' : 'a';
    const auto t0 = std::chrono::steady_clock::now();
    {
      kdtq::FolderBatch batch(dir);
      PutAll(batch, 3, fill, 2);
      if (batch.Commit() != 0) state.SkipWithError("the file was not put in place");
    }
    const auto t1 = std::chrono::steady_clock::now();
    {
      kdtq::FolderBatch batch(dir);
      PutAll(batch, 3, fill);
      if (batch.CommitSet([](const std::string&) {}) != 0) state.SkipWithError("the set was not put in place");
    }
    const auto t2 = std::chrono::steady_clock::now();
    one.push_back(Ms(t0, t1));
    set.push_back(Ms(t1, t2));
    state.SetIterationTime(Ms(t1, t2) / 1000);
  }
  state.counters["ms_one"] = Median(one);
  state.counters["ms_set"] = Median(set);
  state.counters["x_one"] = Median(one) > 0 ? Median(set) / Median(one) : 0;
}
BENCHMARK(BM_SetAgainstOneFile)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(301);

}  // namespace

BENCHMARK_MAIN();
