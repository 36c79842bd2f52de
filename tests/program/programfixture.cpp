/*
 * Runs the whole program window inside a test process, with its data in a private home and file
 * dialogs answered from a queue. The constructor creates the application, copies the data and
 * resets process-wide state before it installs the tools and dialog answers. Start then shows the
 * window, and the destructor closes it and resets that state again. Services, StartMenu and the
 * environment variables are global, so two fixtures cannot live at once.
 */
#include "tests/program/programfixture.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QScreen>
#include <QThread>

#include <cstdlib>
#include <filesystem>

#include "app/console/conmainform.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/progress.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/program/programtools.h"
#include "circuitfile/enginestate.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/consolefixture.h"

namespace {

// One application for the process, on a screen of 1280 x 1024.
QApplication* ScreenApp() {
  // Qt allows one application object per process, so later tests reuse the first one and its
  // screen.
  if (qApp) return qobject_cast<QApplication*>(qApp);
  static std::string config = std::filesystem::temp_directory_path().string() + "/kdtq-screen-1280x1024.json";
  kdtq::test::WriteFile(config,
                        "{\"screens\": [{\"name\": \"Screen1280\", \"x\": 0, \"y\": 0, \"width\": 1280, "
                        "\"height\": 1024, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1}]}");
  // Qt reads this variable while QApplication is constructed, so it has to be set first.
  static std::string platform = "offscreen:configfile=" + config;
  ::setenv("QT_QPA_PLATFORM", platform.c_str(), 1);
  // QApplication keeps references to argc and argv, so they are static to outlive this call.
  static int argc = 1;
  static char arg0[] = "program_tests";
  static char* argv[] = {arg0, nullptr};
  return new QApplication(argc, argv);
}

// Everything the program installs beside itself, into the home: not the
// program and its libraries, nor what a run of the program from the build
// tree left there (its work folders, its instance locks).
void CopyInstalledData(const std::string& home) {
  namespace fs = std::filesystem;
  for (const auto& entry : fs::directory_iterator(KDTQ_TEST_DATA_DIR)) {
    const std::string name = entry.path().filename().string();
    // rfind at position 0 is a prefix test: "libx.so" is skipped, "mylib" is copied.
    if (name == "KdTqWorkdesk" || name.rfind("lib", 0) == 0 || name.rfind("Temp", 0) == 0 || name[0] == '.') continue;
    fs::copy(entry.path(), home + name, fs::copy_options::recursive | fs::copy_options::skip_existing);
  }
}

}  // namespace

WholeProgram::WholeProgram() {
  ScreenApp();
  CopyInstalledData(home.Dir());
  kdtq::path::MakeDirs(Projects());
  ::setenv("XDG_DATA_HOME", (home.Dir() + "xdg-data/").c_str(), 1);
  seam::ResetForTest();
  ResetProjectServices();
  ResetProgressStateForTest();
  SetHourglass(false);
  EditorActive = ConsoleActive = MonitorActive = 0;
  InstallProgramTools();
  // With answers "a.cds" and "", the first dialog returns true with "a.cds", the second uses up ""
  // and returns false, and later ones return false.
  Services().fileDialog = [this](const FileDialogRequest& req, std::string& chosen) {
    dialogFolders.push_back(req.folder);
    if (dialogAnswers.empty()) return false;
    chosen = dialogAnswers.front();
    dialogAnswers.pop_front();
    return !chosen.empty();
  };
  Services().openDocument = [](const std::string&) { return true; };
}

WholeProgram::~WholeProgram() {
  if (main) Finish();
  main.reset();
  delete StartMenu;
  StartMenu = nullptr;
  Settle();
  ResetProjectServices();
  seam::ResetForTest();
  SetHourglass(false);
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("LANG", "en_US.UTF-8", 1);
}

TMainForm* WholeProgram::Start(bool japanese) {
  ::setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
  // The language is written before the main window is constructed.
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", japanese ? 0 : 1);
  SetProcessNum(1);
  main = std::make_unique<TMainForm>(1);
  EXPECT_TRUE(main->StartedOk());
  main->show();
  QDeadlineTimer deadline(20000);
  // Gives up after 20 seconds, or as soon as StartedOk turns false.
  while (main->StartedOk() && !main->StartCompleted() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!main->StartCompleted()) QThread::msleep(2);
  }
  Settle();
  return main.get();
}

void WholeProgram::Finish() {
  if (!main) return;
  boxes.fallback = kdtq::kIdYes;
  main->close();
  Settle();
}

TConMainForm* WholeProgram::ConsoleOnSet(const std::string& path) {
  kdtq::path::MakeDirs(kdtq::path::DirOf(path));
  kdtq::test::WriteFile(path, kdtq::test::SetFileText(kdtq::test::SetFixture{}));
  StartMenu->BitBtn1Click();
  Settle();
  TConMainForm* console = ConsoleForm();
  if (!console) return nullptr;
  // Joins the back of the queue, so answers left from earlier are used up first.
  AnswerDialog(path);
  console->Open1Click(nullptr);
  Settle();
  return console;
}

void WholeProgram::Settle() {
  for (int i = 0; i < 5; ++i) {
    // processEvents alone does not deliver deferred deletes here, so they are sent explicitly.
    // Handling events can post more, hence five rounds.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QApplication::processEvents();
  }
}

QRect WholeProgram::Screen() { return QGuiApplication::primaryScreen()->availableGeometry(); }
