/*
 * Puts each program test into a known state and gives it helpers that drive a main window. The
 * constructor makes sure of the one QApplication, points the environment into the test's own home,
 * then clears the call log, seams, progress state and hourglass; the destructor undoes the seams
 * and environment again. Start builds a window, Show pumps events until its start completes, and
 * Close answers the quit question.
 */
#include "tests/app/appfixture.h"

#include <QDeadlineTimer>
#include <QObject>
#include <QThread>
#include <QTimer>

#include <cstdlib>

#include "app/main/mainform.h"
#include "app/main/progress.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "circuitfile/enginestate.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"

QApplication* TestApp() {
  static int argc = 1;
  static char arg0[] = "app_tests";
  static char* argv[] = {arg0, nullptr};
  // Built on the first call and never deleted. The arguments are static because QApplication keeps
  // using them for its whole life.
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

std::vector<std::string>& SeamCalls() {
  static std::vector<std::string> calls;
  return calls;
}

void FillAllSeams() {
  for (const std::string& name : seam::AllNames()) {
    seam::Set(name, [name](QObject* sender) {
      SeamCalls().push_back(name + ":" + (sender ? sender->objectName().toStdString() : std::string()));
      return 1;
    });
  }
}

ProgramTest::ProgramTest() {
  TestApp();
  ::setenv("LANG", "en_US.UTF-8", 1);
  ::setenv("XDG_DATA_HOME", (home.Dir() + "xdg-data/").c_str(), 1);
  SeamCalls().clear();
  // The reset comes before the fill, as the other order would remove the recorders just installed.
  seam::ResetForTest();
  FillAllSeams();
  ResetProgressStateForTest();
  SetHourglass(false);
  EditorActive = 0;
}

ProgramTest::~ProgramTest() {
  seam::ResetForTest();
  SetHourglass(false);
  ::unsetenv("XDG_DATA_HOME");
  ::setenv("LANG", "en_US.UTF-8", 1);
}

std::unique_ptr<TMainForm> ProgramTest::Start(int instance, bool japanese) {
  ::setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
  SetProcessNum(instance);
  auto f = std::make_unique<TMainForm>(instance);
  return f;
}

void ProgramTest::Show(TMainForm& f) {
  f.show();
  QApplication::processEvents();
  WaitForStartCompletion(f);
}

void WaitForStartCompletion(TMainForm& f) {
  // The first frame's paint comes through the platform's events: a bounded wait.
  QDeadlineTimer deadline(10000);
  // A window whose start failed ends the wait at once instead of using up the ten seconds.
  while (f.StartedOk() && !f.StartCompleted() && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    if (!f.StartCompleted()) QThread::msleep(2);
  }
}

void ProgramTest::Close(TMainForm& f) {
  // The answer has to be in place before close() asks its question.
  boxes.Answer(kdtq::kIdYes);
  f.close();
  QApplication::processEvents();
}

std::string ProgramTest::UserIni(const char* section, const char* key) {
  kdtq::IniFile ini(home.WorkDir() + "User.ini");
  return ini.ReadString(section, key, "<none>");
}
