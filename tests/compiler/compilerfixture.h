#pragma once
// A compile run in a private program home: the installed tables of the build,
// the registry of English or Japanese texts, and a sink that records the
// message list, the fields and the boxes.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

class QApplication;
QApplication* TestApp();

// Keeps what the runs report as the main window shows it: the message list's
// lines one after the other, each box's last text.
class RecordingSink : public CompileSink {
 public:
  void Report(const CompileResult& result, size_t firstNew) override;
  std::string EditText(int n) const;
  int PlcBreakIndex() const override { return plcbrk; }
  void PlainBox(const std::string& text) override {
    boxes.push_back(text);
    linesAtBox.push_back(memo.size());
  }
  void ErrorBox(const char* key) override {
    boxes.push_back(std::string("key:") + key);
    linesAtBox.push_back(memo.size());
  }
  const ProjectModel* Tree() const override { return tree; }
  int ParentCheck(const std::string& program) override {
    ++parentChecks;
    return parent ? parent(program) : 0;
  }
  int TaskGroupOf(const std::string& program) override { return parent ? parent(program) : 0; }

  std::vector<std::string> memo, boxes;
  std::vector<CompilePlace> places;  // beside memo
  std::vector<size_t> linesAtBox;     // beside boxes: how many lines the list held when it showed
  std::map<int, std::string> edits;
  int reports = 0;
  int parentChecks = 0;  // questions asked with their message
  int boxChanges = 0;  // texts a box was given that differ from what it showed
  int plcbrk = 0;
  const ProjectModel* tree = nullptr;
  std::function<int(const std::string&)> parent;
  std::function<void()> onReport;  // called as each report comes
};

class CompilerTest : public ::testing::Test {
 protected:
  CompilerTest();
  ~CompilerTest() override;
  void UseLanguage(bool english);
  // A fresh run state over the home's folders.
  void NewState();
  std::string Editor(const std::string& name) const { return home.Dir() + "cbEditor/" + name; }
  // The address table of the run's instance (the work folder's).
  std::string Address(const char* name) const {
    return kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + name);
  }
  std::string IniDir() const { return home.Dir() + (english_ ? "Inie/" : "Ini/"); }
  // The text of a message key (CP932).
  static std::string Text(const char* key);
  // The lines of the run state's result (what a step made before it reported).
  std::vector<std::string> Memo() const;

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder recorder;
  RecordingSink sink;
  std::unique_ptr<CompileState> st;

 private:
  bool english_ = true;
};
