#pragma once
// A started main window with the project commands attached, file dialogs and
// other tools' windows answered by the test, and helpers to look at the tree
// and the files a project cycle writes.
#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/testenv.h"

class TMainForm;
class TConMainForm;

class ProjectCycle : public ::testing::Test {
 protected:
  ProjectCycle();
  ~ProjectCycle() override;
  void SetUp() override;
  void TearDown() override;

  // A main window for instance n with the project commands.
  std::unique_ptr<TMainForm> Start(int instance = 1);
  // The next file dialogs answer these paths in order ("" = cancel).
  void AnswerDialog(const std::string& path) { dialogAnswers.push_back(path); }
  // File > New project saved as `file` (the model window answered as set up
  // before), then closed.
  void NewProjectClosed(TMainForm* f, const std::string& file);
  // The tree as its file text, one "depth:text" line per node.
  std::string TreeShape(TMainForm* f);
  // Four bytes-distinct files of a program in the work folder.
  void WriteProgramFiles(TMainForm* f, const std::string& name);
  std::string Work(TMainForm* f) const;
  std::string UserIni(const char* key) const;
  bool BoxShown(const std::string& text) const;

  std::string Dir() const { return home.Dir() + "projects/"; }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::deque<std::string> dialogAnswers;
  std::vector<std::string> dialogTitles;
  int dialogCount = 0;
};

// A started main window for the console's window tests: the console's state
// and hooks are cleared before and the console window is freed after each test.
class ConsoleCycle : public ProjectCycle {
 protected:
  void SetUp() override;
  void TearDown() override;
  // Copies installed data files beside the program, then starts the start menu
  // and fills the console's seam.
  void PrepareConsole(std::initializer_list<const char*> installedFiles = {});
  // Opens the console window through its seam (as the start menu does) into w.
  void OpenConsole();
  std::string ExeDir() const;

  std::unique_ptr<TMainForm> f;
  TConMainForm* w = nullptr;
};

std::string Sj(const char* utf8);

namespace kdtq::test {
// A saved project "<dir><name>.kdpn" whose folder holds the programs
// <NAME>_H, A1 (task 1) and <NAME>_L (task 2), each file holding its own
// name, and the three lists; its tree names the port and the model only.
// Returns the project file's path.
std::string MakeProject(const std::string& dir, const std::string& name = "Pump");
// The regular files below dir by path with their bytes; scratch folders and
// lock files are passed over.
std::map<std::string, std::string> FilesBelow(const std::string& dir);
}  // namespace kdtq::test

// Copies installed data files (named relative to the data folder, such as
// "pfiles/KdTqB01-A1.cpf") into the program folder exeDir, making their folders.
void CopyInstalledData(const std::string& exeDir, std::initializer_list<const char*> files);
// The caption of a key in the installed console text file.
std::string InstalledConsoleCaption(const char* key);
