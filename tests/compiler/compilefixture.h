#pragma once
// Fixture of the pass, generator and sequence tests: a compile home with the
// project tree of a new project (a high-speed program NEWPROJECT_H and a
// low-speed program NEWPROJECT_L in the work folder), the sink's task groups
// answered from that tree, and helpers that write programs and read code files.
#include <string>
#include <vector>

#include "app/compiler/compileresult.h"
#include "app/shared/pareatable.h"
#include "app/shared/projectmodel.h"
#include "tests/compiler/imagefixture.h"
#include "tests/support/circuitfixture.h"

namespace compiletest {

inline constexpr const char* kFast = "NEWPROJECT_H";
inline constexpr const char* kSlow = "NEWPROJECT_L";

// Area rows of the installed code table.
inline constexpr int kAreaMR = 0, kAreaXR = 2, kAreaYR = 4, kAreaTS = 13, kAreaTM = 92;
inline constexpr int kAreaG0 = 27, kAreaXW = 29, kAreaYW = 33, kAreaMI = 59, kAreaP0 = 103;

using kdtq::test::ElementRecord;

class CompileProjectTest : public imagetest::ImageTest {
 protected:
  CompileProjectTest();
  // Writes program `name` (circuits 1..n, no texts) and its parameter file
  // (16 values of every kind).
  void Program(const std::string& name, const std::vector<std::string>& circuits);
  // A timer preset of the program's parameter file (kind 13 TS, 15 TR).
  void SetPreset(const std::string& name, int kind, int index, float seconds);
  // Leaves only the low-speed program in the tree.
  void OnlyLowSpeed();
  std::string Path(const std::string& name) const { return Work() + name + ".smb"; }
  std::string Mcf(const std::string& name) const;  // the code file's text, empty when none
  std::vector<std::string> McfLines(const std::string& name) const;  // its lines without CR LF
  // The whole sequence after a store that gave storeResult.
  CompileRunResult Run(int storeResult = 0);
  // The text of a key in the memo (CP932).
  static std::string K(const char* key) { return Text(key); }
  // Memo lines that contain the text (UTF-8).
  int MemoCount(const std::string& utf8) const;

  ProjectModel tree;
  PAreaRecords attributes{};
};

}  // namespace compiletest

namespace compiletest {
// A general function block element (code 128) with its arguments (area, address).
std::string BlockElement(int row, int col, const std::string& name,
                         const std::vector<std::pair<int, int>>& args);
// The two programs of the golden project: contacts, a coil, word load, add and
// store, a compare with a constant, a connector, a temporary relay and a user
// scan break in the high-speed program; a general block with register, relay
// and P arguments and a timer in the low-speed one.
std::vector<std::string> GoldenFastCircuits();
std::vector<std::string> GoldenSlowCircuits();
// A line of a code file as bytes "AA,BB," of the hexadecimal text.
}  // namespace compiletest
