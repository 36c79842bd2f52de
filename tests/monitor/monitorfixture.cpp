/*
 * Gives each test a private program home, a shared Qt application and the means to open a monitor
 * window. SetUp fills the home and resets the monitor's shared state; a test then writes its
 * settings before Open, which builds the window and, on request, the main form it points to.
 * TearDown undoes this from the window outwards. The drive variant adds a simulated drive and
 * closes the link before the common teardown runs.
 */
#include "tests/monitor/monitorfixture.h"

#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <filesystem>

#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "circuitfile/enginestate.h"
#include "app/shared/seams.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/datahome.h"

namespace {
QApplication* App() {
  static int argc = 1;
  static char name[] = "monitor_tests";
  static char* argv[] = {name, nullptr};
  // QApplication keeps references to argc and argv, so they are static like the application
  // itself. One that already exists is reused, since Qt allows a single instance per process.
  static QApplication* app = QApplication::instance() ? nullptr : new QApplication(argc, argv);
  (void)app;
  return qobject_cast<QApplication*>(QApplication::instance());
}
}  // namespace

std::string InstalledData(const std::string& rel) { return kdtq::test::ReadFile(std::string(KDTQ_TEST_DATA_DIR) + rel); }

MonitorTest::MonitorTest() { App(); }
MonitorTest::~MonitorTest() = default;

void MonitorTest::SetUp() {
  ::setenv("LANG", "en_US.UTF-8", 1);
  home.WriteStandardRegistry(true);
  // The monitor's files beside the program: the model list, the definition
  // files and the starter settings.
  for (const auto& e : std::filesystem::directory_iterator(KDTQ_TEST_DATA_DIR)) {
    const std::string name = e.path().filename().string();
    if (name == "infomation.ini" || name == "TraceBkTq.ini" || e.path().extension() == ".mes")
      kdtq::test::WriteFile(home.Path(name), kdtq::test::ReadFile(e.path().string()));
  }
  kdmon::ResetStateForTest();
  kdmon::CaptionFile().SetText("");
}

void MonitorTest::TearDown() {
  // The window was given a raw pointer to the main form, so it has to go first.
  window.reset();
  if (main) {
    main.reset();
    seam::ResetForTest();
  }
  QApplication::processEvents();
  kdmon::ResetStateForTest();
}

void MonitorTest::WriteSettings(const std::string& lines) {
  std::string text;
  size_t start = 0;
  while (start < lines.size()) {
    size_t nl = lines.find('\n', start);
    // A last line without a newline still counts: "A=1\nB=2" is written as two lines, both ending
    // in CR LF. Empty input gives an empty file.
    if (nl == std::string::npos) nl = lines.size();
    text += lines.substr(start, nl - start) + "\r\n";
    start = nl + 1;
  }
  kdtq::test::WriteFile(home.Path("TraceBkTq.ini"), text);
}

std::string MonitorTest::Starter(const std::string& replace) const {
  std::string starter = InstalledData("TraceBkTq.ini");
  std::string out;
  size_t start = 0;
  auto replaced = [&](const std::string& line) {
    size_t eq = line.find('=');
    size_t s = 0;
    while (s < replace.size()) {
      size_t nl = replace.find('\n', s);
      if (nl == std::string::npos) nl = replace.size();
      std::string r = replace.substr(s, nl - s);
      // The comparison includes the '=', so "Mode=1" replaces "Mode=0" (five characters compared)
      // but not "Mode2=0". The first match wins, and a key absent from the starter file is
      // dropped, not appended.
      if (eq != std::string::npos && r.compare(0, eq + 1, line.substr(0, eq + 1)) == 0) return r;
      s = nl + 1;
    }
    return line;
  };
  while (start < starter.size()) {
    size_t nl = starter.find("\r\n", start);
    if (nl == std::string::npos) nl = starter.size();
    // Lines are joined with a bare LF because WriteSettings adds the CR; keeping CR LF here would
    // double it.
    out += replaced(starter.substr(start, nl - start)) + "\n";
    start = nl + 2;
  }
  return out;
}

std::string MonitorTest::ReadSettings() const { return kdtq::test::ReadFile(home.Path("TraceBkTq.ini")); }

kdmon::TKdMonitor* MonitorTest::Open(bool withMain) {
  if (withMain) {
    seam::ResetForTest();
    SetProcessNum(1);
    main = std::make_unique<TMainForm>(1);
    EXPECT_TRUE(main->StartedOk());
  }
  window = std::make_unique<kdmon::TKdMonitor>(main.get());
  return window.get();
}

void MonitorTest::CloseWindow() {
  window->close();
  window.reset();
}

std::string MonitorTest::Memo() const {
  return main && main->InformationMemo ? main->InformationMemo->toPlainText().toStdString() : std::string();
}

std::string MonitorTest::Boxes() const {
  std::string out;
  for (const auto& b : boxes.boxes()) out += b.text + "\n";
  return out;
}

bool MonitorTest::WaitFor(const std::function<bool()>& pred) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!pred()) {
    // The time limit is checked only between calls, so a predicate that blocks can overrun it.
    if (std::chrono::steady_clock::now() > end) return false;
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return true;
}

void MonitorTest::OpenLinkAsAnotherTool() {
  ASSERT_EQ(0, OpenDriveLink());
  // Twenty rounds of 5 ms give late events of the closed window at least 100 ms to disturb the
  // link.
  for (int i = 0; i < 20; ++i) {
    QApplication::processEvents();
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  EXPECT_TRUE(DriveLinkPort::Instance().IsOpen());
}

void MonitorOnDrive::TearDown() {
  CloseDriveLink();
  MonitorTest::TearDown();
}

void MonitorOnDrive::OpenOnDrive(int mode, bool withMain) {
  // A failed assertion returns from this function only and leaves w null.
  ASSERT_TRUE(drive.ok());
  drive.RegisterAsPort();
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  WriteSettings(Starter("Mode=" + std::to_string(mode)));
  w = Open(withMain);
}

std::string MonitorOnDrive::Exec() const { return w->BuExec->text().toStdString(); }

// Calls the handler directly, so it runs even while the button is disabled.
void MonitorOnDrive::Press() { w->BuExecClick(w->BuExec); }
