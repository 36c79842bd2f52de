#pragma once
// Circuit fixtures shared by the circuit tests: element and text records built
// byte by byte, a caller-owned circuit image registered with an engine, and a
// small project of programs whose circuits are stored through the engine.
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/testenv.h"

class S_ANALYS;

namespace kdtq::test {

// Area rows of the installed tables used by the fixtures.
inline constexpr int kAreaMR = 0;
inline constexpr int kAreaXR = 2;
inline constexpr int kAreaYR = 4;
inline constexpr int kAreaSE = 22;

// One stored circuit (.smb record), element by element.
class ElementRecord {
 public:
  // 4-byte element (code only).
  ElementRecord& Plain(int row, int col, int code);
  // 8-byte register element.
  ElementRecord& Reg(int row, int col, int code, int area, int address, int qualifier = 0);
  // 8-byte element with raw operand bytes 4..7.
  ElementRecord& Raw(int row, int col, int code, const std::vector<uint8_t>& operand);
  // Integer constant (code 76).
  ElementRecord& Constant(int row, int col, int16_t value);
  // A ladder line: contact MR`contact` at slot 2, output YR`output` at 86.
  ElementRecord& Line(int row, int contact, int output);
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string bytes_;
};

// One circuit's texts (.msg record).
class TextRecord {
 public:
  TextRecord& Add(int row, int col, const std::string& text);
  std::string Bytes() const { return bytes_.empty() ? std::string() : bytes_ + std::string(2, '\0'); }

 private:
  std::string bytes_;
};

// 60 rows of 150 bytes owned by the test.
class TestImage {
 public:
  TestImage();
  char** Rows() { return ptrs_; }
  void Register(S_ANALYS* engine);
  void Clear();
  uint16_t Cell(int r, int c) const;
  void SetCell(int r, int c, uint16_t code);
  void Put(int r, int c, const std::string& text);
  std::string Text(int r, int c, int n) const;
  bool RowBlank(int r) const;  // bytes 0..117 are spaces

 private:
  char rows_[60][150];
  char* ptrs_[60];
};

// Writes circuits 1..n of program `name` in the work folder (records, texts).
void WriteProgram(const std::string& workDir, const std::string& name,
                  const std::vector<std::pair<std::string, std::string>>& circuits);

// The records of circuits 1 .. crctmax of a symbol store, one per circuit
// (empty for a circuit without record).
std::vector<std::string> StoredCircuits(const std::string& store);

// A parameter file with 16 values of every kind (room for the work,
// constant, timer and counter registers the tests use).
void WriteRoomyParFile(const std::string& path);

// The sample project in workDir: "MAIN" with three ladder circuits (the second
// with a right-margin text), "SUB" with one circuit using SE0028. Every circuit
// is drawn and stored once through an engine, so the files are what the engine
// writes. Needs a test home with the standard registry.
void BuildSampleProject(const std::string& workDir);

// A test with its own home (standard registry), a box recorder, a progress log
// (the library's progress callback) and an image registered with the engine
// that OpenEngine opens on a program of the work folder.
class CircuitEngineTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  void OpenEngine(const std::string& program, int mode = 0);
  // Texts and codes the progress callback received.
  static std::vector<std::pair<std::string, int>>& Progress();

  TestHome home;
  MessageBoxRecorder boxes;
  TestImage image;
  S_ANALYS* engine = nullptr;
  int count = 0;
};

}  // namespace kdtq::test
