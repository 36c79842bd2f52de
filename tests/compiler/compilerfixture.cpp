/*
 * Gives each compile test a language, registry and fresh run state, and records what its runs
 * report.
 */
#include "tests/compiler/compilerfixture.h"

#include <QApplication>

#include "app/compiler/addressfiles.h"
#include "common/messages.h"
#include "platform/registry.h"

// QApplication keeps references to argc and argv, so both are static.
QApplication* TestApp() {
  static int argc = 1;
  static char arg0[] = "compiler_tests";
  static char* argv[] = {arg0, nullptr};
  static QApplication* app = new QApplication(argc, argv);
  return app;
}

void RecordingSink::Report(const CompileResult& result, size_t firstNew) {
  ++reports;
  if (onReport) onReport();
  // Starts at firstNew, since beginning at 0 would record again the lines of earlier reports.
  for (size_t i = firstNew; i < result.memo.size(); ++i) {
    memo.push_back(result.memo[i].text);
    places.push_back(result.memo[i].place);
  }
  for (const auto& [box, text] : CompileBoxTexts(result.figures)) {
    // A box not seen before starts empty, so its first non-empty text counts as a change.
    std::string& shown = edits[static_cast<int>(box)];
    if (shown != text) ++boxChanges;
    shown = text;
  }
}

std::string RecordingSink::EditText(int n) const {
  auto it = edits.find(n);
  return it == edits.end() ? std::string() : it->second;
}

CompilerTest::CompilerTest() {
  TestApp();
  UseLanguage(true);
}

CompilerTest::~CompilerTest() { st.reset(); }

void CompilerTest::UseLanguage(bool english) {
  // Set before NewState(), whose IniDir() picks "Inie/" or "Ini/" by it.
  english_ = english;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  FreeMsgFiles();
  NewState();
}

void CompilerTest::NewState() {
  // Destroys the old state first; the assignment alone would build the new one while the old still
  // lives.
  st.reset();
  st = std::make_unique<CompileState>(&sink, CompileFolders::Of(home.Dir(), IniDir(), home.WorkDir()));
}

std::string CompilerTest::Text(const char* key) { return LookupMsgText(key); }

std::vector<std::string> CompilerTest::Memo() const {
  std::vector<std::string> lines;
  for (const CompileMemoLine& l : st->result.memo) lines.push_back(l.text);
  return lines;
}
