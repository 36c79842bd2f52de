/*
 * Gives a test its own folders, environment and message-box handler, and undoes them afterwards.
 * TestHome creates the folder tree, points the program at it through environment variables and
 * resets the process-wide state; MessageBoxRecorder answers boxes in place of a user. The
 * remaining helpers prepare and inspect files, above all the marker that tells example data from a
 * site's own. An ExampleDataQuestions must be created after the TestHome, whose constructor sets
 * the variable it clears.
 */
#include "tests/support/testenv.h"

#include <dirent.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>

#include "app/drivelink/linkquestions.h"
#include "circuitfile/enginestate.h"
#include "common/codetable.h"
#include "common/exampledata.h"
#include "common/programsettings.h"
#include "ctrllink/qvdll.h"
#include "platform/atomicfile.h"
#include "platform/datahome.h"
#include "platform/diskname.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/retry.h"
#include "platform/text.h"

namespace kdtq::test {
namespace {
// The handler is a plain function without an object, so it finds the recorder here. Only one
// recorder should live at a time: a second takes over, and its end removes the handler for both.
MessageBoxRecorder* g_recorder = nullptr;
void NoSleep(int) {}
}  // namespace

// The controller link's questions and notices come as the program's boxes.
MessageBoxRecorder::MessageBoxRecorder() {
  g_recorder = this;
  SetMessageBoxHandler(&MessageBoxRecorder::Handle);
  SetLinkAskCallback(&AskUserForControllerLink);
}

// The callbacks go before the pointer is cleared, so that no box is sent to a recorder that is
// gone.
MessageBoxRecorder::~MessageBoxRecorder() {
  SetLinkAskCallback(nullptr);
  SetMessageBoxHandler(nullptr);
  g_recorder = nullptr;
}

int MessageBoxRecorder::Handle(const std::string& text, const std::string& caption, unsigned flags) {
  if (!g_recorder) return kIdOk;
  g_recorder->boxes_.push_back({text, caption, flags});
  // The box is already recorded, so the callback can look at it in boxes(). The answer is taken
  // afterwards, so one queued by the callback can still serve this box.
  if (g_recorder->whileShown) g_recorder->whileShown();
  if (g_recorder->answers_.empty()) return g_recorder->fallback;
  int id = g_recorder->answers_.front();
  g_recorder->answers_.pop_front();
  return id;
}

void TestHome::ResetProcessState() {
  ResetRegistryCachesForTest();
  ResetLibStateForTest();
  ResetCodeTableCachesForTest();
  ResetDataHomeForTest();
  example::ResetAnswersForTest();
  // Retries run without waiting, which keeps failing-file tests fast.
  SetRetrySleep(NoSleep);
}

TestHome::TestHome(bool withData) {
  // A writable array, because mkdtemp replaces the X's in place.
  char tmpl[] = "/tmp/kdtq-test-XXXXXX";
  char* d = ::mkdtemp(tmpl);
  root_ = d ? d : "/tmp/kdtq-test";
  root_ += "/";
  dir_ = root_ + "home/";
  config_ = root_ + "config/";
  path::MakeDirs(dir_);
  path::MakeDirs(config_);
  path::MakeDirs(root_ + "run/");
  ::setenv("KDTQ_HOME", dir_.c_str(), 1);
  ::setenv("KDTQ_CONFIG_HOME", config_.c_str(), 1);
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
  // The installed data is example data: the simulated drive is written without
  // the question a real drive gets (tests of the question clear this).
  ::setenv("KDTQ_EXAMPLE_DATA_AGREED", "1", 1);
  if (withData) {
    for (const char* sub : {"Ini", "Inie", "cbEditor", "Cod", "Bmp"}) {
      std::string from = std::string(KDTQ_TEST_DATA_DIR) + sub;
      if (path::DirExists(from)) SeedMissing(from, dir_ + sub);
    }
  }
  path::MakeDirs(WorkDir());
  // Comes last, so that nothing cached before or during the set-up reaches the test.
  ResetProcessState();
}

TestHome::~TestHome() {
  ResetProcessState();
  std::error_code ec;
  // The error_code form reports a failed delete without throwing, which a destructor must not do.
  std::filesystem::remove_all(root_, ec);
  ::unsetenv("KDTQ_HOME");
  ::unsetenv("KDTQ_CONFIG_HOME");
}

ExampleDataQuestions::ExampleDataQuestions() {
  ::unsetenv("KDTQ_EXAMPLE_DATA_AGREED");
  // Answers already given are forgotten, so an earlier one can't stand in for the question.
  example::ResetAnswersForTest();
}

ExampleDataQuestions::~ExampleDataQuestions() {
  ::setenv("KDTQ_EXAMPLE_DATA_AGREED", "1", 1);
  example::ResetAnswersForTest();
}

void MakeSiteFile(const std::string& path) {
  const std::string text = ReadFile(path);
  std::string out;
  size_t from = 0;
  while (from < text.size()) {
    size_t end = text.find('\n', from);
    // The line keeps its line end; a last line without one runs to the end of the text.
    end = end == std::string::npos ? text.size() : end + 1;
    std::string line = text.substr(from, end - from);
    // A marker that follows a comma is a field of a real line, so only the comma and marker go:
    // a,b,MARKER becomes a,b with its line end kept. A line holding the marker in another form is
    // dropped whole.
    const size_t field = line.find("," + std::string(example::kMarker));
    if (field != std::string::npos)
      out += line.erase(field, example::kMarker.size() + 1);
    else if (line.find(example::kMarker) == std::string::npos)
      out += line;
    from = end;
  }
  WriteFile(path, out);
}

void MakeExampleFile(const std::string& path, const std::string& comment) {
  const std::string text = ReadFile(path);
  // A file that already has the marker stays as it is, so a second call changes nothing.
  if (text.find(example::kMarker) != std::string::npos) return;
  if (comment == ",") {  // a field of the first line (a header no reader takes)
    // Without a line end the search gives npos, and min turns that into the end of the text. The
    // marker goes before the line end, so a,b becomes a,b,MARKER.
    const size_t end = std::min(text.find_first_of("\r\n"), text.size());
    WriteFile(path, text.substr(0, end) + "," + std::string(example::kMarker) + text.substr(end));
    return;
  }
  WriteFile(path, comment + " " + std::string(example::kMarker) + ": authored for this program\r\n" + text);
}

// The caption depends on the language, and the Japanese one is compared in CP932, as boxes carry
// it.
bool IsExampleDataQuestion(const RecordedBox& box) {
  return box.caption == "Example data" || box.caption == Utf8ToCp932("例のデータ");
}

void WriteExampleFile(const std::string& path, const std::string& body, const std::string& comment) {
  path::MakeDirs(path::DirOf(path));
  WriteFile(path, comment + " " + std::string(example::kMarker) + ": authored for this program\r\n" + body);
}

void TestHome::WriteStandardRegistry(bool english) {
  using namespace kdtq::reg;
  WriteString(kProgramKey, "WorkDir", WorkDir());
  WriteString(kProgramKey, "CodDir", dir_ + "Cod/");
  WriteString(kProgramKey, "BmpDir", dir_ + "Bmp/");
  WriteString(kProgramKey, "IniDir", dir_ + (english ? "Inie/" : "Ini/"));
  WriteString(kProgramKey, "MainIni", dir_ + (english ? "inie/NOLTQV.ini" : "ini/NOLTQV.ini"));
  WriteString(kProgramKey, "UserIni", "ini/User.ini");
  // Values cached before these writes are dropped, so the next read sees the new ones.
  ResetRegistryCachesForTest();
}

// The result of the read is not passed on, so a test that cares about a missing file must check
// for it separately.
std::string ReadFile(const std::string& path) {
  std::string s;
  ReadWholeFile(path, s);
  return s;
}

void WriteFile(const std::string& path, const std::string& data) {
  path::MakeDirs(path::DirOf(path));
  AtomicWriteFile(path, data);
}

std::string Sjis(const std::string& utf8) { return Utf8ToCp932(utf8); }

// A folder that can't be opened gives an empty set, the same as an empty folder.
std::set<std::string> DiskNamesIn(const std::string& dir) {
  std::set<std::string> out;
  if (DIR* d = ::opendir(disk::Name(dir).c_str())) {
    while (dirent* e = ::readdir(d))
      if (std::string(e->d_name) != "." && std::string(e->d_name) != "..") out.insert(e->d_name);
    ::closedir(d);
  }
  return out;
}

}  // namespace kdtq::test
