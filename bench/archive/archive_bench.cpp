// Packing and unpacking a project of 25, 100 and 400 programs (four files
// each), with files synced as the program does, set against the bare DCL codec
// over the same bytes: the "x_codec" counter is the time of the archive
// operation divided by the codec's time alone in the same run (near 1 when the
// codec dominates; the targets are 1.15 for packing and 1.5 for unpacking at
// every size).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "archive/dclcodec.h"
#include "archive/unpack.h"
#include "archive/zipwriter.h"
#include "platform/atomicfile.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Mem {
  const std::string* in = nullptr;
  size_t pos = 0;
  std::string out;
};
unsigned int MemRead(char* b, unsigned int* n, void* p) {
  Mem* m = static_cast<Mem*>(p);
  size_t k = std::min<size_t>(*n, m->in->size() - m->pos);
  std::memcpy(b, m->in->data() + m->pos, k);
  m->pos += k;
  return static_cast<unsigned int>(k);
}
void MemWrite(char* b, unsigned int* n, void* p) { static_cast<Mem*>(p)->out.append(b, *n); }

// Circuit-like content: repeated records with varying operands.
std::string Content(int program, int kind, size_t size) {
  std::string s;
  uint32_t x = static_cast<uint32_t>(program * 977 + kind * 131 + 1);
  while (s.size() < size) {
    x = x * 1103515245u + 12345u;
    s += "L";
    s += static_cast<char>(x >> 24);
    s += static_cast<char>((x >> 16) & 0x0F);
    s += "\x10\x20" "D0100";
  }
  s.resize(size);
  return s;
}

kdtq::test::TestHome& Home() {
  static kdtq::test::TestHome home{false};
  ::unsetenv("KDTQ_NO_FSYNC");  // synced as the program runs
  return home;
}

struct Project {
  std::vector<std::string> paths;
  std::vector<std::string> contents;
  std::string archive;
  explicit Project(int programs) {
    const char* exts[] = {".par", ".smb", ".msg", ".cmt"};
    const size_t sizes[] = {4096, 24000, 8000, 12000};
    const std::string dir = Home().Dir() + "P" + std::to_string(programs) + "/";
    std::filesystem::create_directories(dir);
    for (int p = 0; p < programs; ++p) {
      for (int k = 0; k < 4; ++k) {
        paths.push_back(dir + "Prog" + std::to_string(p) + exts[k]);
        contents.push_back(Content(p, k, sizes[k]));
        kdtq::AtomicWriteFile(paths.back(), contents.back());
      }
    }
    archive = Home().Dir() + "Project" + std::to_string(programs) + ".zip";
  }
};

Project& Shared(int programs) {
  static std::map<int, std::unique_ptr<Project>> projects;
  auto& p = projects[programs];
  if (!p) p = std::make_unique<Project>(programs);
  return *p;
}

double RawImplodeSeconds(const Project& pr, std::vector<std::string>* streams) {
  std::vector<char> work(kImplodeWorkSize);
  auto t0 = Clock::now();
  for (const std::string& c : pr.contents) {
    Mem m;
    m.in = &c;
    unsigned type = kDclBinary, dict = kDclDict4096;
    implode(MemRead, MemWrite, work.data(), &m, &type, &dict);
    if (streams) streams->push_back(std::move(m.out));
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

double RawExplodeSeconds(const std::vector<std::string>& streams) {
  std::vector<char> work(kExplodeWorkSize);
  auto t0 = Clock::now();
  for (const std::string& s : streams) {
    Mem m;
    m.in = &s;
    explode(MemRead, MemWrite, work.data(), &m);
  }
  return std::chrono::duration<double>(Clock::now() - t0).count();
}

int Pack(const Project& pr) {
  std::vector<const char*> argv{"", pr.archive.c_str()};
  for (const std::string& p : pr.paths) argv.push_back(p.c_str());
  return ZipArchiveDriver(static_cast<int>(argv.size()), argv.data());
}

void BM_PackProject(benchmark::State& state) {
  Project& pr = Shared(static_cast<int>(state.range(0)));
  double packed = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (Pack(pr) != 0) state.SkipWithError("pack failed");
    packed += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    raw += RawImplodeSeconds(pr, nullptr);
    state.ResumeTiming();
  }
  state.counters["x_codec"] = raw > 0 ? packed / raw : 0;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pr.paths.size()));
}
BENCHMARK(BM_PackProject)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

void BM_UnpackProject(benchmark::State& state) {
  Project& pr = Shared(static_cast<int>(state.range(0)));
  if (Pack(pr) != 0) state.SkipWithError("pack failed");
  std::string image;
  kdtq::ReadWholeFile(pr.archive, image);
  std::vector<std::string> streams;
  RawImplodeSeconds(pr, &streams);
  std::string out = Home().Dir() + "Unpacked" + std::to_string(state.range(0)) + "/";
  std::filesystem::create_directories(out);
  double unpacked = 0, raw = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (ExtractMembers(image, "", out, true) != static_cast<int>(pr.paths.size())) state.SkipWithError("unpack failed");
    unpacked += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    raw += RawExplodeSeconds(streams);
    state.ResumeTiming();
  }
  state.counters["x_codec"] = raw > 0 ? unpacked / raw : 0;
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pr.paths.size()));
}
BENCHMARK(BM_UnpackProject)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
