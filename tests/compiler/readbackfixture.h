#pragma once
// Fixture of the read-back tests: a compile home with the reader's tables
// open over the instance's address tables, a new project folder "rb/Pump/",
// and a view that records what the read-back shows.
#include <map>
#include <string>
#include <vector>

#include "app/compiler/codereader.h"
#include "tests/compiler/compilefixture.h"

namespace readbacktest {

class RecordingView : public ReadBackView {
 public:
  void Report(const std::string& line) override {
    label6 = line;
    memo.push_back(line);
  }
  void MemoLine(const std::string& line) override { memo.push_back(line); }
  void SetArchiveLabel(const std::string& text) override { label9 = text; }
  void Box(const std::string& text) override { boxes.push_back(text); }
  void SetInfo(int n, const std::string& text) override { info[n] = text; }
  void SetProgressRange(int maximum) override { ranges.push_back(maximum); }
  void StepProgress(int steps) override { progress += steps; }
  bool MemoHas(const std::string& line) const;
  std::vector<std::string> memo, boxes;
  std::vector<int> ranges;
  std::map<int, std::string> info;
  std::string label6, label9;
  long progress = 0;
};

// UTF-8 fixed text as the reader shows it (CP932).
std::string J(const char* utf8);

class ReadBackTest : public compiletest::CompileProjectTest {
 protected:
  ReadBackTest();
  // Opens the tables again (after the address tables changed on disk).
  void OpenTables();
  std::string Folder() const { return run.project.folder; }
  std::string FileOf(const std::string& name) const;  // "" when missing
  // Decodes code (hex text) in mode 2 or 3.
  int Decode(const std::string& hex, int mode = kReadBackFastCode);
  // The index entries (circuit, size) of a symbol store and its record bytes.
  std::vector<std::pair<int, int>> Entries(const std::string& store) const;
  std::string Records(const std::string& store) const;
  std::string Reg(const std::string& section, const std::string& key) const;
  std::string Rly(const std::string& section, const std::string& key) const;

  ReadBackRun run;
  RecordingView view;
};

}  // namespace readbacktest
