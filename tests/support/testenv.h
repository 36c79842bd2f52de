#pragma once
// A private program home for one test: its own data home (a copy of the built
// configuration data), registry folder and lock folder, and a message-box
// recorder. Every process-wide cache of the common units is reset on entry and exit.
#include <deque>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace kdtq::test {

struct RecordedBox {
  std::string text;     // CP932 as shown
  std::string caption;
  unsigned flags;
};

class MessageBoxRecorder {
 public:
  MessageBoxRecorder();
  ~MessageBoxRecorder();
  // Answers given in order; when none are left a box answers `fallback`.
  void Answer(int id) { answers_.push_back(id); }
  int fallback = 1;
  // Run while a box is up, as the events a modal box lets through would run
  // (a box takes the focus, so an open cell editor closes meanwhile).
  std::function<void()> whileShown;
  const std::vector<RecordedBox>& boxes() const { return boxes_; }
  void Clear() { boxes_.clear(); }

 private:
  static int Handle(const std::string& text, const std::string& caption, unsigned flags);
  std::vector<RecordedBox> boxes_;
  std::deque<int> answers_;
};

class TestHome {
 public:
  // withData: copy the built data (Ini/, Inie/, ...) into the home.
  explicit TestHome(bool withData = true);
  ~TestHome();
  TestHome(const TestHome&) = delete;
  TestHome& operator=(const TestHome&) = delete;

  const std::string& Dir() const { return dir_; }            // data home, ends with '/'
  const std::string& ConfigDir() const { return config_; }
  std::string Path(const std::string& rel) const { return dir_ + rel; }

  // Writes the registry values the program's start-up writes (work folder,
  // INI folder, main and user INI), for English (Inie) or Japanese (Ini) texts.
  void WriteStandardRegistry(bool english = true);
  // Work folder of instance 1 (Temp/ in the home), created.
  std::string WorkDir() const { return dir_ + "Temp/"; }

  static void ResetProcessState();

 private:
  std::string root_;
  std::string dir_;
  std::string config_;
};

// While it lives, a write into a drive that rests on example data asks its
// question as in the program (the test home answers it Yes by itself).
class ExampleDataQuestions {
 public:
  ExampleDataQuestions();
  ~ExampleDataQuestions();
  ExampleDataQuestions(const ExampleDataQuestions&) = delete;
  ExampleDataQuestions& operator=(const ExampleDataQuestions&) = delete;
};

// An installed file as a site's own (every line holding the marker removed), or
// as example data (a marker line in `comment` form put first when it has none;
// "," adds the marker as a last field of the first line instead).
void MakeSiteFile(const std::string& path);
void MakeExampleFile(const std::string& path, const std::string& comment = ";");
// Whether a box is the question about example data.
bool IsExampleDataQuestion(const RecordedBox& box);

// Writes a small example data file: the marker line in `comment` form, then `body`.
void WriteExampleFile(const std::string& path, const std::string& body, const std::string& comment = ";");

// Helpers for fixtures.
std::string ReadFile(const std::string& path);
void WriteFile(const std::string& path, const std::string& data);
// UTF-8 -> CP932 for expected texts written in tests.
std::string Sjis(const std::string& utf8);
// Names in a folder (a path as the system holds it) exactly as the disk spells them.
std::set<std::string> DiskNamesIn(const std::string& dir);

}  // namespace kdtq::test
