// Opening and saving projects through the main window's project commands,
// offscreen, with files synced as the program does. Opening runs at 50, 100,
// 200, 400 and 800 programs (half per task, four files each). Every timed open
// starts from the same state: a one-program project was opened just before,
// untimed, so no open pays for clearing away a large project before it. Each
// iteration times the open of the n-program project and, the same way, the
// open of the 50-program project; the counter x_50 is the sum of the first
// over the sum of the second (linear: n/50; the target at 800 is at most
// 17.6). Saving runs at 100 programs of typical size, and beside the open at
// 100, 400 and 800 programs (the target: a save within twice the open).
#include <benchmark/benchmark.h>

#include <QApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "app/main/mainform.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "tests/support/testenv.h"

namespace {

using Clock = std::chrono::steady_clock;

struct Setup {
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form;
  std::map<int, std::string> projects;  // by number of programs

  Setup() {
    ::setenv("LANG", "en_US.UTF-8", 1);
    ::unsetenv("KDTQ_NO_FSYNC");
    InstallProjectSeams();
    // No dialog may wait for a person during a measurement.
    Services().fileDialog = [](const FileDialogRequest& r, std::string&) {
      std::fprintf(stderr, "unexpected file dialog for %s\n", r.fileName.c_str());
      std::abort();
      return false;
    };
    SetProcessNum(1);
    form = std::make_unique<TMainForm>(1);
    AttachProjectCommands(form.get());
  }

  // A project of n programs with files of fileSize bytes, made once.
  const std::string& Project(int n, size_t fileSize) {
    std::string& project = projects[n];
    if (!project.empty()) return project;
    const std::string name = "Big" + std::to_string(n);
    const std::string dir = home.Dir() + "projects/" + name + "/";
    std::string list1, list2;
    std::string data(fileSize, '\x5A');
    for (int i = 0; i < n; ++i) {
      std::string program = "P" + std::to_string(i);
      (i % 2 ? list2 : list1) += program + "\r\n";
      for (const char* e : {".par", ".smb", ".msg", ".cmt"}) kdtq::test::WriteFile(dir + program + e, data);
    }
    kdtq::test::WriteFile(dir + "Tk1List.txt", list1);
    kdtq::test::WriteFile(dir + "Tk2List.txt", list2);
    kdtq::test::WriteFile(dir + "SubList.txt", "");
    project = home.Dir() + "projects/" + name + ".kdpn";
    kdtq::test::WriteFile(project, name + "\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
    return project;
  }

  double Open(const std::string& project) {
    auto t0 = Clock::now();
    if (!OpenProject(form.get(), project)) std::abort();
    return std::chrono::duration<double>(Clock::now() - t0).count();
  }
};

Setup& S() {
  static int argc = 1;
  static char arg0[] = "project_bench";
  static char* argv[] = {arg0, nullptr};
  static QApplication app(argc, argv);
  static Setup s;
  return s;
}

constexpr size_t kScaledFileSize = 8 * 1024;

void BM_OpenProject(benchmark::State& state) {
  Setup& s = S();
  const int n = static_cast<int>(state.range(0));
  const std::string& project = s.Project(n, kScaledFileSize);
  const std::string& anchor = s.Project(50, kScaledFileSize);
  const std::string& base = s.Project(1, kScaledFileSize);
  double opened = 0, anchored = 0;
  for (auto _ : state) {
    s.Open(base);
    double t = s.Open(project);
    state.SetIterationTime(t);
    opened += t;
    s.Open(base);
    anchored += s.Open(anchor);
  }
  state.counters["x_50"] = anchored > 0 ? opened / anchored : 0;
  state.SetItemsProcessed(state.iterations() * n);
}
BENCHMARK(BM_OpenProject)->Arg(50)->Arg(100)->Arg(200)->Arg(400)->Arg(800)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_SaveProject100(benchmark::State& state) {
  Setup& s = S();
  const std::string& project = s.Project(100, 32 * 1024);  // program files of typical size
  s.Open(project);
  UserIniWriteString("ProjectFile", project.c_str());
  for (auto _ : state) WriteProject(s.form.get(), project);
}
BENCHMARK(BM_SaveProject100)->Unit(benchmark::kMillisecond);

// Saving a project beside opening it, at 100, 400 and 800 programs of the
// scaled size: each iteration opens the project (after the one-program one, as
// above) and saves it back over itself. Counters: open_ms and save_ms per
// iteration, and save_x_open, their ratio (the target: at most 2).
void BM_SaveBesideOpen(benchmark::State& state) {
  Setup& s = S();
  const int n = static_cast<int>(state.range(0));
  const std::string& project = s.Project(n, kScaledFileSize);
  const std::string& base = s.Project(1, kScaledFileSize);
  double opened = 0, saved = 0;
  for (auto _ : state) {
    s.Open(base);
    opened += s.Open(project);
    UserIniWriteString("ProjectFile", project.c_str());
    const auto t0 = Clock::now();
    WriteProject(s.form.get(), project);
    const double t = std::chrono::duration<double>(Clock::now() - t0).count();
    state.SetIterationTime(t);
    saved += t;
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["open_ms"] = opened * 1000 / runs;
  state.counters["save_ms"] = saved * 1000 / runs;
  state.counters["save_x_open"] = opened > 0 ? saved / opened : 0;
  std::printf("%d programs: save %.0f ms, open %.0f ms, save / open %.2f\n", n, saved * 1000 / runs,
              opened * 1000 / runs, opened > 0 ? saved / opened : 0);
}
BENCHMARK(BM_SaveBesideOpen)->Arg(100)->Arg(400)->Arg(800)->UseManualTime()->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
