// Leaving write mode through the program's own windows: the main window with
// a project whose low-speed task holds one program of 1, 10, 256 or 1024
// circuits, its circuit window open (off-screen) in write mode on circuit 1.
// Each round really changes circuit 1 (the contact's operand goes back and
// forth between two relays) and leaves write mode by the Read item of the
// circuit window's mode menu: the store, the compile with its code files,
// address tables, label file, comment archive and image, the boxes and the
// message list, the window drawn again. Set against, in the same round:
//   - store + draw: the same change stored by the window's circuit engine and
//     the window's cells drawn again, without the compile (the least a user
//     waits for after an edit);
//   - I/O floor: every file the leave reads read once, every file it writes
//     written once to a new file with one data sync, with no rename, set list
//     or folder sync (the least the disk asks for those bytes).
// Bounds: leave / (store + draw) <= 1.5 at 1 and 10 circuits, leave / floor
// <= 10 at 1024, leave(1024) / leave(256) <= 4.5.
//   leavewrite_bench [--reps=N] [--sizes=1,10,256,1024] [--files] [--memo] [--only=leave|store]
// Medians of N rounds (default 21); each round takes the leave and its anchors
// one after the other, so a busy machine slows them alike. The load average is
// printed before and after; --files lists what the floor reads and writes,
// --memo the message list after the last leave. --only=leave or --only=store
// times the one or the other alone in the rounds and prints its medians (for
// a profiler).
// The engine's headers before Qt's (a member of theirs is called slots).
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"

#include <QApplication>
#include <QPlainTextEdit>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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

#include "app/circuit/circuitform.h"
#include "app/circuit/circuittool.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "bench/program/benchhome.h"
#include "painter/symbol.h"
#include "common/messages.h"
#include "platform/datahome.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/syncqueue.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;
double Ms(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double, std::milli>(b - a).count(); }

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0.0 : v[v.size() / 2];
}

std::string LoadAverage() {
  char text[64] = "?";
  if (FILE* f = std::fopen("/proc/loadavg", "r")) {
    double a = 0, b = 0, c = 0;
    if (std::fscanf(f, "%lf %lf %lf", &a, &b, &c) == 3) std::snprintf(text, sizeof text, "%.2f %.2f %.2f", a, b, c);
    std::fclose(f);
  }
  return text;
}

// The regular files under a folder with their identity, time and size: any
// write (a replace makes a new file) changes them.
using Stamp = std::tuple<uint64_t, int64_t, int64_t>;
std::map<std::string, Stamp> Stamps(const std::string& root) {
  std::map<std::string, Stamp> out;
  std::error_code ec;
  for (auto it = std::filesystem::recursive_directory_iterator(root, ec);
       !ec && it != std::filesystem::recursive_directory_iterator(); it.increment(ec)) {
    const std::string p = it->path().string();
    struct stat st {};
    if (::lstat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode))
      out[p] = {st.st_ino, static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, st.st_size};
  }
  return out;
}

struct Row {
  int circuits = 0;
  double leave = 0, storeDraw = 0, floor = 0;
  size_t inputs = 0, outputs = 0;
  bool failed = false;  // a leave of the rounds did not end in read mode with a good compile
};

// The program's circuits, each one line of a contact and a coil: 1024 of them
// fit the drive's program memory.
void WriteCircuits(const std::string& work, const std::string& name, int n) {
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int k = 0; k < n; ++k)
    circuits.emplace_back(
        kdtq::test::ElementRecord().Reg(1, 2, 0, kdtq::test::kAreaMR, k & 0xFF).Reg(1, 86, 6, kdtq::test::kAreaYR, 1).Bytes(),
        "");
  kdtq::test::WriteProgram(work, name, circuits);
  kdtq::test::WriteRoomyParFile(work + name + ".par");
}

class Session {
 public:
  Session(TMainForm* main, int n) : main_(main), n_(n) {
    name_ = "LEAVE" + std::to_string(n);
    Model(main).ParseTreeText("Bench\r\n\tCommunication\r\n\tModel\r\n\tTask1(PLCH)\r\n\tTask2(PLCL)\r\n\t\t" + name_ +
                              "\r\n");
    RefreshProjectTree(main, false, true);
    work_ = main->Config().WorkDir;
    WriteCircuits(work_, name_, n);
    Project(main).CircuitProgramName = name_;
    window_ = CreateCircuitForm(main);
  }
  ~Session() {
    if (window_) window_->close();
    QApplication::processEvents();
  }
  bool Open() const { return window_ && window_->circuitModel; }

  // Circuit 1's contact goes to the other of its two relays, in the engine's
  // picture of the circuit, as a typed operand would put it there. The window
  // draws what going into write mode changed before the clock starts: a user
  // sees it drawn long before the edit is done, and left pending it would be
  // drawn inside whichever figure is taken next.
  void Change() {
    if (!window_->IsWriteMode()) window_->WriteModeMenuClick(window_->WriteModeMenu);
    flip_ = !flip_;
    char* row = window_->circuitModel->image[0];
    std::memcpy(row, flip_ ? "MR0080" : "MR0000", 6);
    QApplication::processEvents();
  }
  // Leaves write mode by the menu and lets the window draw itself.
  double Leave(bool* ok) {
    Change();
    const auto t0 = Clock::now();
    window_->ReadModeMenuClick(window_->ReadModeMenu);
    QApplication::processEvents();
    const double ms = Ms(t0, Clock::now());
    // The ending of the compile's set of files goes on behind the window once
    // it is drawn; it is not left for the next round to pay.
    kdtq::io::SyncQueue::WaitLater();
    *ok = window_->IsReadMode() && LastLineSaysFinished();
    return ms;
  }
  // The same change stored by the window's engine and the window drawn again.
  double StoreAndDraw() {
    Change();
    const auto t0 = Clock::now();
    int row = 1, col = 0;
    Scrct(window_->circuitModel, 0, &row, &col, &window_->circuitNo, &window_->circuitCount);
    window_->RepaintVisibleCells();
    QApplication::processEvents();
    return Ms(t0, Clock::now());
  }

  // What a leave writes: the files it changes. What it reads: the program's
  // files and the tables of the folders it compiles with.
  void Learn() {
    const std::string home = kdtq::path::WithTrailingSep(kdtq::DataHome());
    bool ok = false;
    Leave(&ok);
    const auto before = Stamps(home);
    Leave(&ok);
    for (const auto& [p, s] : Stamps(home)) {
      const auto it = before.find(p);
      if ((it == before.end() || it->second != s) && p.find("/.instances/") == std::string::npos &&
          p.find("/.floor/") == std::string::npos)
        written_.push_back(p);
    }
    for (const char* ext : {".smb", ".msg", ".par", ".cmt"}) read_.push_back(work_ + name_ + ext);
    read_.push_back(work_ + "Global.gct");
    for (const std::string folder : {home + "cbEditor/", home + "Inie/", work_})
      for (const char* table : {"CCODE.ini", "opcode.INI", "NOLTQV.INI", "NOLTTASK.INI", "RegAdd.INI", "RlyAdd.INI",
                                "CS.CSV", "SPBcode.csv"}) {
        const std::string p = kdtq::path::FindCaseInsensitive(folder + table);
        if (kdtq::path::FileExists(p)) read_.push_back(p);
      }
    if (main_->Config().MainIni) read_.push_back(main_->Config().MainIni->FileName());
    std::sort(read_.begin(), read_.end());
    read_.erase(std::unique(read_.begin(), read_.end()), read_.end());
  }
  double Floor() {
    // The outputs' bytes are at hand before the clock starts; each is written
    // as a new file into a mirror of its folder on the same disk.
    std::vector<std::pair<std::string, std::string>> files;
    for (const std::string& p : written_) {
      const std::string home = kdtq::path::WithTrailingSep(kdtq::DataHome());
      const std::string rel = p.compare(0, home.size(), home) == 0 ? p.substr(home.size()) : kdtq::path::FileNameOf(p);
      const std::string mirror = home + ".floor/" + rel;
      kdtq::path::MakeDirs(kdtq::path::DirOf(mirror));
      files.emplace_back(mirror, kdtq::test::ReadFile(p));
    }
    const auto t0 = Clock::now();
    size_t total = 0;
    for (const std::string& p : read_) total += kdtq::test::ReadFile(p).size();
    for (const auto& [p, bytes] : files) {
      ::unlink(p.c_str());
      const int fd = ::open(p.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (fd < 0) continue;
      size_t done = 0;
      while (done < bytes.size()) {
        const ssize_t w = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (w <= 0) break;
        done += static_cast<size_t>(w);
      }
      ::fdatasync(fd);
      ::close(fd);
    }
    const double ms = Ms(t0, Clock::now());
    if (total == 0) std::fprintf(stderr, "the floor read nothing\n");
    return ms;
  }
  const std::vector<std::string>& Read() const { return read_; }
  const std::vector<std::string>& Written() const { return written_; }
  std::string MessageList() const { return FromQ(main_->InformationMemo->toPlainText()); }

 private:
  // A compile that ran to its end (one that failed, or never ran for want of
  // its tables, is no figure).
  bool LastLineSaysFinished() const {
    const QString text = main_->InformationMemo->toPlainText().trimmed();
    const QString last = text.section(QLatin1Char('\n'), -1);
    return last == ToQ(LookupMsgText("CompileComment25"));
  }

  TMainForm* main_;
  int n_;
  std::string name_, work_;
  TCircuitForm* window_ = nullptr;
  bool flip_ = false;
  std::vector<std::string> read_, written_;
};

}  // namespace

int main(int argc, char** argv) {
  int reps = 21;
  std::vector<int> sizes = {1, 10, 256, 1024};
  bool list = false, memo = false;
  char only = 0;
  for (int i = 1; i < argc; ++i) {
    if (std::strncmp(argv[i], "--reps=", 7) == 0) reps = std::max(1, std::atoi(argv[i] + 7));
    if (std::strncmp(argv[i], "--sizes=", 8) == 0) {
      sizes.clear();
      for (const char* s = argv[i] + 8; s && *s; s = std::strchr(s, ',') ? std::strchr(s, ',') + 1 : nullptr)
        sizes.push_back(std::max(1, std::min(1024, std::atoi(s))));
    }
    if (std::strcmp(argv[i], "--files") == 0) list = true;
    if (std::strcmp(argv[i], "--memo") == 0) memo = true;
    // For a profiler: the rounds time only the leave or only the store + draw.
    if (std::strcmp(argv[i], "--only=leave") == 0) only = 'l';
    if (std::strcmp(argv[i], "--only=store") == 0) only = 's';
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  // Files reach the disk as in the program.
  ::unsetenv("KDTQ_NO_FSYNC");
  QApplication app(argc, argv);
  kdtq::SetMessageBoxHandler([](const std::string&, const std::string&, unsigned) { return 1; });
  SetProcessNum(1);
  auto main = std::make_unique<TMainForm>(1);
  SYMBOL glyphs(nullptr);  // as the program's start loads them
  main->resize(1280, 1024);
  main->show();
  const std::string loadBefore = LoadAverage();

  std::vector<Row> rows;
  for (int n : sizes) {
    Session s(main.get(), n);
    if (!s.Open()) {
      std::fprintf(stderr, "the circuit window of %d circuits did not open\n", n);
      return 1;
    }
    s.Learn();
    if (list) {
      for (const std::string& p : s.Read()) std::printf("  reads  %s\n", p.c_str());
      for (const std::string& p : s.Written())
        std::printf("  writes %s (%zu bytes)\n", p.c_str(), kdtq::test::ReadFile(p).size());
    }
    std::vector<double> leave, storeDraw, floor;
    bool failed = false;
    for (int r = 0; r < reps; ++r) {
      if (only != 's') {
        bool ok = false;
        leave.push_back(s.Leave(&ok));
        if (!ok) std::fprintf(stderr, "the leave of %d circuits failed\n", n);
        failed = failed || !ok;
      }
      if (only != 'l') storeDraw.push_back(s.StoreAndDraw());
      if (!only) floor.push_back(s.Floor());
    }
    if (memo) std::printf("message list after %d circuits:\n%s\n", n, s.MessageList().c_str());
    rows.push_back({n, Median(leave), Median(storeDraw), Median(floor), s.Read().size(), s.Written().size(), failed});
  }
  std::printf("leave write mode in the circuit window, medians of %d rounds, load average %s before, %s after\n",
              reps, loadBefore.c_str(), LoadAverage().c_str());
  if (only) {
    // One figure a size: nothing to set it against.
    std::printf("%9s %10s\n", "circuits", only == 'l' ? "leave ms" : "store+draw");
    for (const Row& r : rows) {
      if (r.failed)
        std::printf("%9d  the leave failed: no figures\n", r.circuits);
      else
        std::printf("%9d %10.2f\n", r.circuits, only == 'l' ? r.leave : r.storeDraw);
    }
    return 0;
  }
  std::printf("%9s %10s %12s %10s %7s %13s %9s\n", "circuits", "leave ms", "store+draw", "I/O floor", "in/out",
              "x store+draw", "x floor");
  const Row* r256 = nullptr;
  for (const Row& r : rows) {
    if (r.failed) {
      std::printf("%9d  the leave failed: no figures\n", r.circuits);
      continue;
    }
    std::printf("%9d %10.2f %12.2f %10.2f %3zu/%-3zu %13.2f %9.2f\n", r.circuits, r.leave, r.storeDraw, r.floor,
                r.inputs, r.outputs, r.leave / r.storeDraw, r.leave / r.floor);
    if (r.circuits == 256) r256 = &r;
  }
  for (const Row& r : rows) {
    if (r.failed) continue;
    if (r.circuits == 1 || r.circuits == 10)
      std::printf("x_store_draw(%d) = %.2f (bound 1.5)\n", r.circuits, r.leave / r.storeDraw);
    if (r.circuits == 1024) {
      std::printf("x_floor(1024) = %.2f (bound 10)\n", r.leave / r.floor);
      if (r256) std::printf("x_256(1024) = %.2f (bound 4.5)\n", r.leave / r256->leave);
    }
  }
  return 0;
}
