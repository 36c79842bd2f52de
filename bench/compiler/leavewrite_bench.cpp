// Leaving write mode over a program of 1, 10, 256 and 1024 circuits: the store
// of the shown circuit and the compile that follows it (code files, address
// tables, comment archive, label file and image), set against its anchors in
// the same loop:
//   - store + draw: the store of the shown circuit, its image and every cell of
//     it painted, what the user waits for at the least;
//   - draw all: every circuit of the program imaged and painted once;
//   - I/O floor: every file the compile reads read once, every file it writes
//     written once through a folder batch per folder and committed, synced.
// Targets: leave / (store + draw) <= 2 at 1 and 10 circuits, leave / floor <= 10
// at 1024, leave(1024) / leave(256) <= 4.4 (linear).
//   leavewrite_bench [--reps=N] [--sizes=1,10,256,1024] [--files] [--memo]
// Medians of N rounds (default 21); each round takes the leave and its anchors
// one after the other, so a busy machine slows them alike. The load average is
// printed with the table; --files lists what the floor reads and writes,
// --memo the compile's message list.
// The engine's headers before Qt's (a member of theirs is called slots).
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "app/compiler/compilesequence.h"
#include "app/compiler/compilestate.h"
#include "app/main/pareatable.h"
#include "bench/compiler/quietsink.h"
#include "common/programsettings.h"
#include "painter/symbol.h"
#include "platform/folderbatch.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

constexpr int kCell = 20;  // the circuit window's default cell size in pixels
// Ladder lines of a circuit, each a contact and a coil: 1024 circuits of one
// line fill most of the drive's user-program memory (a third element on each
// line would not fit, and the compile would end in its error).
constexpr int kLines = 1;

// The regular files under a folder with their modification time and size.
std::map<std::string, std::pair<int64_t, int64_t>> Stamps(const std::string& root) {
  std::map<std::string, std::pair<int64_t, int64_t>> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    if (!it->is_regular_file(ec)) continue;
    struct stat st {};
    if (::stat(p.c_str(), &st) == 0)
      out[p] = {static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_size};
  }
  return out;
}

// The compile's message list, printed with --memo.
bool g_memo = false;
class MemoSink : public QuietSink {
 public:
  void Report(const CompileResult& result, size_t firstNew) override {
    for (size_t i = firstNew; g_memo && i < result.memo.size(); ++i)
      std::printf("  memo: %s\n", result.memo[i].text.c_str());
  }
  void PlainBox(const std::string& text) override { std::fprintf(stderr, "box: %s\n", text.c_str()); }
  void ErrorBox(const char* key) override { std::fprintf(stderr, "box: %s\n", key); }
};

struct Row {
  int circuits = 0;
  double leave = 0, storeDraw = 0, drawAll = 0, floor = 0;
  size_t inputs = 0, outputs = 0;
  bool failed = false;  // a compile of the rounds ended in an error: no figure
};

// One program of n circuits in the low-speed task, its engine open on
// circuit 1 as a circuit window holds it.
class Program {
 public:
  Program(kdtq::test::TestHome& home, int n) : home_(home), n_(n) {
    name_ = "LEAVE" + std::to_string(n);
    std::vector<std::pair<std::string, std::string>> circuits;
    for (int k = 0; k < n; ++k) {
      kdtq::test::ElementRecord r;
      for (int row = 1; row <= kLines; row += 3)
        r.Reg(row, 2, 0, kdtq::test::kAreaMR, k & 0xFF).Reg(row, 86, 6, kdtq::test::kAreaYR, row);
      circuits.emplace_back(r.Bytes(), "");
    }
    const std::string work = home.WorkDir();
    kdtq::test::WriteProgram(work, name_, circuits);
    kdtq::test::WriteRoomyParFile(work + name_ + ".par");
    sink_.tree.ParseTreeText("LEAVE\r\n\tC\r\n\tM\r\n\tT1\r\n\tT2\r\n\t\t" + name_ + "\r\n");
    sink_.tree.Task2Programs = {name_};
    sink_.tree.JoinTaskPrograms();
    state_ = std::make_unique<CompileState>(&sink_, CompileFolders::Of(home.Dir(), home.Dir() + "Inie/", work));
    mainIni_ = std::make_unique<kdtq::IniFile>(
        kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, ""))));
    int count = 0;
    engine_ = CircuitProcessingNew((work + name_).c_str(), &count, 0);
    image_.Register(engine_);
    ImConvdh(engine_, 1, 10);
    canvas_ = QImage(75 * kCell, 60 * kCell, QImage::Format_RGB32);
  }
  ~Program() { CircuitProcessingDelete(&engine_); }
  bool Open() const { return engine_ != nullptr; }

  // The store of circuit 1 as the user left it, then the compile.
  double Leave(int* result) {
    const auto t0 = Clock::now();
    int row = 1, col = 0, no = 1, count = n_;
    const int stored = Scrct(engine_, 0, &row, &col, &no, &count);
    *result = RunCompileSteps(*state_, stored, *mainIni_, attributes_);
    return Ms(t0, Clock::now());
  }
  double StoreAndDraw(SYMBOL& glyphs) {
    const auto t0 = Clock::now();
    int row = 1, col = 0, no = 1, count = n_;
    Scrct(engine_, 0, &row, &col, &no, &count);
    Draw(glyphs, 1);
    return Ms(t0, Clock::now());
  }
  double DrawAll(SYMBOL& glyphs) {
    const auto t0 = Clock::now();
    for (int k = 1; k <= n_; ++k) Draw(glyphs, k);
    const double ms = Ms(t0, Clock::now());
    ImConvdh(engine_, 1, 10);
    return ms;
  }

  // The files the compile writes: those a run changes.
  void LearnOutputs() {
    const auto before = Stamps(home_.Dir());
    int result = 0;
    Leave(&result);
    if (result != 0) std::fprintf(stderr, "the compile of %d circuits failed (%d)\n", n_, result);
    for (const auto& [p, s] : Stamps(home_.Dir())) {
      const auto it = before.find(p);
      if ((it == before.end() || it->second != s) && p.find("/.instances/") == std::string::npos)
        written_.push_back(p);
    }
    // What the compile reads: the program's store and parameter files and the
    // tables of the editor folder, the INI folder and the instance.
    const std::string work = home_.WorkDir();
    for (const char* ext : {".smb", ".msg", ".par"}) read_.push_back(work + name_ + ext);
    for (const char* folder : {"cbEditor/", "Inie/"})
      for (const char* table : {"CCODE.ini", "opcode.INI", "NOLTQV.INI", "NOLTTASK.INI", "RegAdd.INI", "RlyAdd.INI"}) {
        const std::string p = kdtq::path::FindCaseInsensitive(home_.Dir() + folder + table);
        if (kdtq::path::FileExists(p)) read_.push_back(p);
      }
  }
  double Floor() {
    // The outputs' bytes are at hand before the clock starts. They are written
    // over copies of the outputs in a mirror of their folders on the same disk,
    // so that the floor leaves the program's own files to the leave.
    std::map<std::string, std::vector<std::pair<std::string, std::string>>> folders;
    for (const std::string& p : written_) {
      std::string bytes = kdtq::test::ReadFile(p);
      const size_t slash = p.find_last_of('/');
      folders[Mirror(p.substr(0, slash + 1))].emplace_back(p.substr(slash + 1), std::move(bytes));
    }
    auto writeAll = [&folders] {
      for (const auto& [folder, files] : folders) {
        kdtq::FolderBatch batch(folder);
        for (const auto& [name, data] : files) batch.Add(name, data);
        batch.CommitSet([](const std::string&) {});
      }
    };
    if (!mirrored_) {
      for (const auto& entry : folders) kdtq::path::MakeDirs(entry.first);
      writeAll();  // the copies the timed writes replace
      mirrored_ = true;
    }
    const auto t0 = Clock::now();
    size_t total = 0;
    for (const std::string& p : read_) {
      total += kdtq::test::ReadFile(p).size();
    }
    writeAll();
    const double ms = Ms(t0, Clock::now());
    if (total == 0) std::fprintf(stderr, "the floor read nothing\n");
    return ms;
  }
  // The folder's place in the floor's mirror of the home.
  std::string Mirror(const std::string& folder) const {
    const std::string home = home_.Dir();
    const std::string rel = folder.compare(0, home.size(), home) == 0 ? folder.substr(home.size()) : std::string("other/");
    return home + ".floor/" + rel;
  }
  const std::vector<std::string>& Read() const { return read_; }
  const std::vector<std::string>& Written() const { return written_; }

 private:
  void Draw(SYMBOL& glyphs, int circuit) {
    ImConvdh(engine_, circuit, 10);
    canvas_.fill(Qt::white);
    QPainter p(&canvas_);
    for (int r = 0; r < 60; ++r)
      for (int c = 0; c < 75; ++c)
        glyphs.DrawSymbol(&p, image_.Cell(r, c), static_cast<float>(c * kCell), static_cast<float>(r * kCell), kCell, 0,
                          Qt::black, Qt::white);
  }

  kdtq::test::TestHome& home_;
  int n_;
  std::string name_;
  MemoSink sink_;
  std::unique_ptr<CompileState> state_;
  std::unique_ptr<kdtq::IniFile> mainIni_;
  PAreaRecords attributes_{};
  S_ANALYS* engine_ = nullptr;
  kdtq::test::TestImage image_;
  QImage canvas_;
  std::vector<std::string> read_, written_;
  bool mirrored_ = false;
};

}  // namespace

int main(int argc, char** argv) {
  int reps = 21;
  std::vector<int> sizes = {1, 10, 256, 1024};
  bool list = false;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0) reps = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes.clear();
      for (const char* s = argv[i] + 8; s && *s; s = std::strchr(s, ',') ? std::strchr(s, ',') + 1 : nullptr)
        sizes.push_back(std::max(1, std::min(1024, std::atoi(s))));
    }
    if (std::strcmp(argv[i], "--files") == 0) list = true;
    if (std::strcmp(argv[i], "--memo") == 0) g_memo = true;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(true);
  // Files reach the disk as in the program (the test home turns syncs off).
  ::unsetenv("KDTQ_NO_FSYNC");
  kdtq::SetMessageBoxHandler([](const std::string& text, const std::string&, unsigned) -> int {
    std::fprintf(stderr, "box: %s\n", text.c_str());
    return 1;
  });
  QApplication app(argc, argv);
  SYMBOL glyphs(nullptr);

  std::vector<Row> rows;
  for (int n : sizes) {
    Program program(home, n);
    if (!program.Open()) {
      std::fprintf(stderr, "the program of %d circuits did not open\n", n);
      return 1;
    }
    program.LearnOutputs();
    if (list) {
      for (const std::string& p : program.Read()) std::printf("  reads  %s\n", p.c_str());
      for (const std::string& p : program.Written())
        std::printf("  writes %s (%zu bytes)\n", p.c_str(), kdtq::test::ReadFile(p).size());
    }
    std::vector<double> leave, storeDraw, drawAll, floor;
    bool failed = false;
    for (int r = 0; r < reps; ++r) {
      int result = 0;
      leave.push_back(program.Leave(&result));
      if (result != 0) std::fprintf(stderr, "the compile of %d circuits failed (%d)\n", n, result);
      failed = failed || result != 0;
      storeDraw.push_back(program.StoreAndDraw(glyphs));
      drawAll.push_back(program.DrawAll(glyphs));
      floor.push_back(program.Floor());
    }
    rows.push_back({n, Median(leave), Median(storeDraw), Median(drawAll), Median(floor), program.Read().size(),
                    program.Written().size(), failed});
  }
  double load[3] = {0, 0, 0};
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf %lf %lf", &load[0], &load[1], &load[2]) != 3) load[0] = load[1] = load[2] = 0;
    std::fclose(f);
  }
  std::printf("leave write mode, medians of %d rounds, load average %.2f %.2f %.2f\n", reps, load[0], load[1], load[2]);
  std::printf("%9s %10s %12s %10s %10s %7s %13s %9s\n", "circuits", "leave ms", "store+draw", "draw all", "I/O floor",
              "in/out", "x store+draw", "x floor");
  const Row* r256 = nullptr;
  for (const Row& r : rows) {
    if (r.failed) {
      std::printf("%9d  the compile failed: no figures\n", r.circuits);
      continue;
    }
    std::printf("%9d %10.2f %12.2f %10.2f %10.2f %3zu/%-3zu %13.2f %9.2f\n", r.circuits, r.leave, r.storeDraw, r.drawAll,
                r.floor, r.inputs, r.outputs, r.leave / r.storeDraw, r.leave / r.floor);
    if (r.circuits == 256) r256 = &r;
  }
  for (const Row& r : rows) {
    if (r.failed) continue;
    if (r.circuits == 1 || r.circuits == 10)
      std::printf("x_store_draw(%d) = %.2f (target <= 2)\n", r.circuits, r.leave / r.storeDraw);
    if (r.circuits == 1024) {
      std::printf("x_floor(1024) = %.2f (target <= 10)\n", r.leave / r.floor);
      if (r256) std::printf("x_256(1024) = %.2f (target <= 4.4)\n", r.leave / r256->leave);
    }
  }
  return 0;
}
