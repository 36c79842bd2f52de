/*
 * Brackets each test with a reset, initialised library and its shutdown, and collects the progress
 * callback's lines in one static list.
 */
#include "tests/ctrllink/fixture.h"

namespace kdtq::test {

std::vector<std::pair<std::string, int>>& ProgressLog::Lines() {
  static std::vector<std::pair<std::string, int>> lines;
  return lines;
}

void ProgressLog::Record(const char* text, int code) { Lines().emplace_back(text ? text : "", code); }

std::vector<std::string> ProgressLog::Texts(int code) {
  std::vector<std::string> out;
  for (auto& [t, c] : Lines())
    if (c == code) out.push_back(t);
  return out;
}

void LinkTest::SetUp() {
  ctrllink::ResetForTest();
  // The list outlives a test, so old lines go before QVDLLInit receives the callback.
  ProgressLog::Lines().clear();
  home.WriteStandardRegistry(true);
  QVDLLInit(&ProgressLog::Record, nullptr);
}

void LinkTest::TearDown() {
  QVDLLShut();
  ctrllink::ResetForTest();
}

}  // namespace kdtq::test
