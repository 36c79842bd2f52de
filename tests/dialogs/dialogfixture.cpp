/*
 * Gives dialog tests one QApplication, built on first use and never deleted, and an English start
 * that tests can switch.
 */
#include "tests/dialogs/dialogfixture.h"

#include "common/messages.h"
#include "platform/registry.h"

QApplication* DialogTestApp() {
  // QApplication keeps references to argc and argv, so they must outlive it.
  static int argc = 1;
  static char arg0[] = "dialogs_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

DialogTest::DialogTest() {
  DialogTestApp();
  UseLanguage(true);
}

void DialogTest::UseLanguage(bool english) {
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  FreeMsgFiles();
}
