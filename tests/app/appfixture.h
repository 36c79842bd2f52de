#pragma once
// Fixtures of the program's tests: one QApplication for the process, a private
// program home, recorded message boxes, and every seam filled with a recorder
// so that the commands bound to them are enabled and their calls can be seen.
#include <gtest/gtest.h>

#include <QApplication>

#include <memory>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

class TMainForm;

QApplication* TestApp();

// Seam calls in order: "<seam>:<sender name>".
std::vector<std::string>& SeamCalls();
void FillAllSeams();

// Lets a shown main window's first frame go out and the rest of its start
// follow it (a bounded wait).
void WaitForStartCompletion(TMainForm& f);

class ProgramTest : public ::testing::Test {
 protected:
  ProgramTest();
  ~ProgramTest() override;
  // A started main window for instance n (English unless japanese).
  std::unique_ptr<TMainForm> Start(int instance = 1, bool japanese = false);
  // Shows it (the first show builds the toolbars) and lets it settle: the first
  // frame out and the rest of the start built after it.
  void Show(TMainForm& f);
  // Closes it, answering the quit question with Yes.
  void Close(TMainForm& f);
  std::string UserIni(const char* section, const char* key);

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};
