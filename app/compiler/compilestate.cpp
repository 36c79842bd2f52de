/*
 * Collects what one compile run has to say and passes it to the window behind the sink. Lines pile
 * up in result.memo, and each hand-over gives the sink the whole result with the index of its
 * first unseen line. BeginRun clears the lines, the place, the task group answers and the folder,
 * so it must come before the run's first message or lookup. Both box calls report first, so the
 * lines precede the box.
 */
#include "app/compiler/compilestate.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "app/compiler/compilesink.h"
#include "common/addresstables.h"
#include "common/codetable.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "platform/datahome.h"
#include "platform/paths.h"

namespace {
std::string Folder(const std::string& dir) {
  // An empty name stays empty; AddressFolder tests workDir for that.
  return dir.empty() ? dir : kdtq::path::WithTrailingSep(kdtq::path::ToSlash(dir));
}
}  // namespace

CompileFolders CompileFolders::Of(const std::string& programFolder, const std::string& iniDir,
                                  const std::string& workDir) {
  CompileFolders f;
  f.programFolder = Folder(programFolder);
  f.editorFolder = f.programFolder + "cbEditor/";
  f.iniDir = Folder(iniDir);
  f.workDir = Folder(workDir);
  return f;
}

std::string CompileFolders::AddressFolder() const {
  // Without a work folder the compile has no tables (never the installed ones).
  if (!workDir.empty())
    for (const char* name : {kRegAddFile, kRlyAddFile}) AddressFilePathIn(workDir, programFolder, name);
  return workDir;
}

CompileFolders CompileFolders::Current() {
  return Of(kdtq::DataHome(), ReadRegString("IniDir", nullptr, ""), ReadRegStringWorkDir(nullptr, nullptr));
}

void LabelCommentTable::Clear() {
  bytes.fill(0);
  count = 0;
}

bool LabelCommentTable::Contains(const uint8_t record[4]) const {
  for (int i = 0; i < count; ++i)
    if (std::memcmp(&bytes[static_cast<size_t>(i) * 4], record, 4) == 0) return true;
  return false;
}

bool LabelCommentTable::Append(const uint8_t record[4]) {
  // With 250 records stored the next is refused, as its offset 1000 would lie past the 1000-byte
  // array. Duplicates are not looked for here; Contains answers that.
  if (count < 0 || count >= kCapacity) return false;
  std::memcpy(&bytes[static_cast<size_t>(count) * 4], record, 4);
  ++count;
  return true;
}

CompileState::CompileState(CompileSink* s, CompileFolders f) : sink(s), folders(std::move(f)) {}
CompileState::~CompileState() = default;

void CompileState::BeginRun() {
  result = CompileResult{};
  reportedLines = 0;
  place = CompilePlace{};
  parents_.clear();
  inRun_ = true;
  addressFolder_.reset();
  divisionChoice = sink ? sink->PlcBreakIndex() : 0;
}

void CompileState::EndRun() {
  inRun_ = false;
  addressFolder_.reset();
}

const std::string& CompileState::AddressFolder() {
  // Outside a run every call works the folder out again; inside one the first answer stays until
  // EndRun. The returned reference points into the member, so it must not be kept past a reset.
  if (!inRun_ || !addressFolder_) addressFolder_ = folders.AddressFolder();
  return *addressFolder_;
}

void CompileState::Memo(const std::string& line) { result.memo.push_back({line, place}); }

void CompileState::MemoKey(const char* key) { Memo(LookupMsgText(key)); }

void CompileState::HandOver(void (CompileSink::*report)(const CompileResult&, size_t)) {
  if (reportedLines > result.memo.size()) reportedLines = 0;  // a result started afresh
  if (sink) (sink->*report)(result, reportedLines);
  reportedLines = result.memo.size();
}

void CompileState::Report() { HandOver(&CompileSink::Report); }

void CompileState::ReportWhileWriting() { HandOver(&CompileSink::ReportWhileWriting); }

void CompileState::ReportLines() {
  // Empty figures stand in during the report, so even the starting "1ms" and "5ms" are held back;
  // the second swap restores the run's own.
  CompileFigures figures;
  std::swap(figures, result.figures);
  Report();
  std::swap(figures, result.figures);
}

void CompileState::PlainBox(const std::string& text) {
  Report();
  if (sink) sink->PlainBox(text);
}

void CompileState::ErrorBox(const char* key) {
  Report();
  if (sink) sink->ErrorBox(key);
}

int CompileState::ParentOf(const std::string& program) {
  const auto it = parents_.find(program);
  if (it != parents_.end()) return it->second;
  int parent = sink ? sink->TaskGroupOf(program) : -1;
  if (parent < 0 && sink) {
    ReportLines();  // a program the tree lacks is told in a box
    parent = sink->ParentCheck(program);
  }
  // A -1 is kept too, so an unknown program brings its message once per run, not at each lookup.
  parents_.emplace(program, parent);
  return parent;
}
