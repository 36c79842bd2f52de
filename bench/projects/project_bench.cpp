// Opening and saving a project of 100 programs (50 per task, four files each)
// through the main window's project commands, offscreen.
#include <benchmark/benchmark.h>

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <memory>

#include "app/main/mainform.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/main/projectstate.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "tests/support/testenv.h"

namespace {

struct Setup {
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> form;
  std::string project;

  Setup() {
    ::setenv("LANG", "en_US.UTF-8", 1);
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
    const std::string dir = home.Dir() + "projects/";
    std::string list1, list2;
    std::string data(32 * 1024, '\x5A');  // a program file of typical size
    for (int i = 0; i < 100; ++i) {
      std::string name = "P" + std::to_string(i);
      (i % 2 ? list2 : list1) += name + "\r\n";
      for (const char* e : {".par", ".smb", ".msg", ".cmt"}) kdtq::test::WriteFile(dir + "Big/" + name + e, data);
    }
    kdtq::test::WriteFile(dir + "Big/Tk1List.txt", list1);
    kdtq::test::WriteFile(dir + "Big/Tk2List.txt", list2);
    kdtq::test::WriteFile(dir + "Big/SubList.txt", "");
    project = dir + "Big.kdpn";
    kdtq::test::WriteFile(project, "Big\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
    if (!OpenProject(form.get(), project)) std::abort();
    UserIniWriteString("ProjectFile", project.c_str());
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

void BM_OpenProject100(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) benchmark::DoNotOptimize(OpenProject(s.form.get(), s.project));
}
BENCHMARK(BM_OpenProject100)->Unit(benchmark::kMillisecond);

void BM_SaveProject100(benchmark::State& state) {
  Setup& s = S();
  for (auto _ : state) WriteProject(s.form.get(), s.project);
}
BENCHMARK(BM_SaveProject100)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
