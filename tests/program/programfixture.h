#pragma once
// The whole program on a screen of 1280 x 1024 pixels: every tool in its seam
// as the program installs them, a private home with all the installed data,
// message boxes recorded and answered, file dialogs answered by the test.
#include <gtest/gtest.h>

#include <QRect>

#include <deque>
#include <memory>
#include <string>

#include "tests/support/testenv.h"

class QWidget;
class TConMainForm;
class TMainForm;

class WholeProgram : public ::testing::Test {
 protected:
  WholeProgram();
  ~WholeProgram() override;

  // Starts the program in a language (its registry switch), shows the main
  // window and lets the rest of the start follow.
  TMainForm* Start(bool japanese);
  // Closes the main window as the user would, answering each box with its
  // default (Yes for the quit question).
  void Finish();
  // The console from the start menu, on a parameter set written at `path`
  // (its folder made) and opened through its file dialog; null without it.
  TConMainForm* ConsoleOnSet(const std::string& path);
  // Handles pending events (deferred deletes and posted layouts included).
  static void Settle();
  // The screen's area for windows.
  static QRect Screen();

  // The next file dialogs answer these paths in order ("" = cancel).
  void AnswerDialog(const std::string& path) { dialogAnswers.push_back(path); }
  // The folder file dialogs were opened in, in order.
  std::deque<std::string> dialogFolders;
  std::string Projects() const { return home.Dir() + "projects/"; }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<TMainForm> main;
  std::deque<std::string> dialogAnswers;
};
