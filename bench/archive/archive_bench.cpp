// Packing and unpacking a project of 25, 100 and 400 programs (four files
// each), with files synced as the program does, set against two anchors timed
// in the same loop, one after the other with the operation:
// - "x_codec": the bare DCL codec over the same bytes, in memory, nothing read
//   from or written to a file (the targets are 1.15 for packing and 1.5 for
//   unpacking at every size);
// - "x_written": the same codec run, with its output then written over files
//   of its own (one archive file for packing, one file per member for
//   unpacking, each replaced in every iteration as the operation replaces its
//   files) and made lasting the quickest way: the data syncs of all files
//   issued together, then one sync of the folder. That is the least a program
//   pays to have the same bytes on this disk under their names; it holds no
//   guarantee for a kill or a power cut halfway (the operation does: the old
//   files stay whole until the new ones are complete).
// "syncs_ms" is the anchor's write and sync part alone, per iteration: on a
// synced disk it is mostly the disk's flush latency, whatever the size.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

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
#include "platform/fileio.h"
#include "platform/syncqueue.h"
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

// Each output's memory is taken and touched before the clock starts, at the size
// the member expands to: the anchor times the codec, not the growing of its
// output nor the first touch of fresh pages (the unpack expands every member into
// one buffer it reuses).
double RawExplodeSeconds(const std::vector<std::string>& streams, const std::vector<std::string>& originals,
                         std::vector<std::string>* outputs) {
  std::vector<char> work(kExplodeWorkSize);
  std::vector<Mem> mems(streams.size());
  for (size_t i = 0; i < streams.size(); ++i) {
    mems[i].in = &streams[i];
    mems[i].out.resize(originals[i].size());
    mems[i].out.clear();
  }
  auto t0 = Clock::now();
  for (Mem& m : mems) explode(MemRead, MemWrite, work.data(), &m);
  const double seconds = std::chrono::duration<double>(Clock::now() - t0).count();
  if (outputs)
    for (Mem& m : mems) outputs->push_back(std::move(m.out));
  return seconds;
}

// The operation's time over each anchor's (codec alone; codec, then its output
// written and synced), and the anchor's write and sync part per iteration.
void Report(benchmark::State& state, double operation, double codec, double writeAndSync) {
  state.counters["x_codec"] = codec > 0 ? operation / codec : 0;
  state.counters["x_written"] = codec + writeAndSync > 0 ? operation / (codec + writeAndSync) : 0;
  state.counters["syncs_ms"] = state.iterations() ? 1000 * writeAndSync / state.iterations() : 0;
}

// Writes each output over its file in folder (made at the first call, the files
// replaced from then on, as the operation replaces its files), syncs the data of
// all of them together, then the folder once; returns the seconds taken.
double WriteAndSyncSeconds(const std::string& folder, const std::vector<std::string>& outputs) {
  std::filesystem::create_directories(folder);
  auto t0 = Clock::now();
  {
    kdtq::io::SyncQueue syncs;
    for (size_t i = 0; i < outputs.size(); ++i) {
      const std::string path = folder + std::to_string(i);
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0 || !kdtq::io::WriteAll(fd, outputs[i].data(), outputs[i].size(), path.c_str())) std::abort();
      syncs.Add(fd, path);
    }
    syncs.Finish();
    kdtq::io::SyncDir(kdtq::disk::Name(folder));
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
  const std::string anchorFolder = Home().Dir() + "PackAnchor" + std::to_string(state.range(0)) + "/";
  double packed = 0, raw = 0, written = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (Pack(pr) != 0) state.SkipWithError("pack failed");
    packed += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    std::vector<std::string> streams;
    raw += RawImplodeSeconds(pr, &streams);
    std::string archive;
    for (const std::string& s : streams) archive += s;
    written += WriteAndSyncSeconds(anchorFolder, {archive});
    state.ResumeTiming();
  }
  Report(state, packed, raw, written);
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
  const std::string anchorFolder = Home().Dir() + "UnpackAnchor" + std::to_string(state.range(0)) + "/";
  double unpacked = 0, raw = 0, written = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    if (ExtractMembers(image, "", out, true) != static_cast<int>(pr.paths.size())) state.SkipWithError("unpack failed");
    unpacked += std::chrono::duration<double>(Clock::now() - t0).count();
    state.PauseTiming();
    std::vector<std::string> outputs;
    raw += RawExplodeSeconds(streams, pr.contents, &outputs);
    written += WriteAndSyncSeconds(anchorFolder, outputs);
    state.ResumeTiming();
  }
  Report(state, unpacked, raw, written);
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(pr.paths.size()));
}
BENCHMARK(BM_UnpackProject)->Arg(25)->Arg(100)->Arg(400)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
