/*
 * Sets up a compile home holding a two-program project and gives tests the steps to fill it, run
 * the compile sequence and read back what it wrote. The constructor ties the sink to the tree, so
 * a later change of the tree also changes what the sink answers. A test writes its programs first,
 * then adjusts presets or drops the high-speed program, runs, and looks at code files and memo
 * lines. The free functions build circuit bytes to pass in as programs.
 */
#include "tests/compiler/compilefixture.h"

#include "app/compiler/compilesequence.h"
#include "common/paramfile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/syncqueue.h"
#include "platform/text.h"
#include "tests/support/testenv.h"

namespace compiletest {

CompileProjectTest::CompileProjectTest() {
  EXPECT_TRUE(tree.ParseTreeText(kdtq::test::ReadFile(IniDir() + "newproject.txt")));
  tree.Task1Programs = {kFast};
  tree.Task2Programs = {kSlow};
  tree.JoinTaskPrograms();
  sink.tree = &tree;
  // Looks at the tree on each call, not once: after OnlyLowSpeed empties Task1Programs, the
  // high-speed name gets -1 like an unknown program.
  sink.parent = [this](const std::string& program) {
    if (program == kFast && !tree.Task1Programs.empty()) return 0;
    if (program == kSlow) return 1;
    return -1;
  };
}

void CompileProjectTest::Program(const std::string& name, const std::vector<std::string>& circuits) {
  kdtq::test::WriteRoomyParFile(Work() + name + ".par");
  std::vector<std::pair<std::string, std::string>> records;
  for (const std::string& c : circuits) records.emplace_back(c, "");
  kdtq::test::WriteProgram(Work(), name, records);
}

// Needs the .par file that Program writes. Every kind other than kPrmKindTS lands in the TR
// presets, and an index out of range throws from at().
void CompileProjectTest::SetPreset(const std::string& name, int kind, int index, float seconds) {
  const std::string path = Work() + name + ".par";
  PrmProc par(path.c_str());
  (kind == kPrmKindTS ? par.ts : par.tr).at(static_cast<size_t>(index)) = seconds;
  ASSERT_EQ(0, par.WriteFile(path.c_str()));
}

void CompileProjectTest::OnlyLowSpeed() {
  // The node leaves the tree and the name leaves the task list together; the joined list is
  // rebuilt last, from the lists as they then stand.
  ProjectNode* task1 = tree.top[0]->Child(2);
  tree.Remove(task1->Child(1));
  tree.Task1Programs.clear();
  tree.JoinTaskPrograms();
}

std::string CompileProjectTest::Mcf(const std::string& name) const {
  const std::string path = Work() + name + ".mcf";
  return kdtq::path::FileExists(path) ? kdtq::test::ReadFile(path) : std::string();
}

std::vector<std::string> CompileProjectTest::McfLines(const std::string& name) const {
  std::vector<std::string> lines;
  const std::string text = Mcf(name);
  size_t at = 0;
  // A closing CR LF adds no empty line, while an unterminated tail is kept: "41,\r\n10," gives
  // "41," and "10,", and "41,\r\n" gives "41," alone.
  while (at < text.size()) {
    const size_t end = text.find("\r\n", at);
    lines.push_back(text.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return lines;
}

CompileRunResult CompileProjectTest::Run(int storeResult) {
  const CompileRunResult result = RunCompileSteps(*st, storeResult, *mainIni, attributes);
  // The ending of the run's set of files, done beside the run, before the
  // test looks at its folders.
  kdtq::io::SyncQueue::WaitLater();
  return result;
}

int CompileProjectTest::MemoCount(const std::string& utf8) const {
  // Memo lines are CP932, so the text is converted before the byte search. A line holding it twice
  // still counts once.
  const std::string want = kdtq::Utf8ToCp932(utf8);
  int n = 0;
  for (const std::string& line : sink.memo)
    if (line.find(want) != std::string::npos) ++n;
  return n;
}

}  // namespace compiletest

namespace compiletest {
std::string BlockElement(int row, int col, const std::string& name, const std::vector<std::pair<int, int>>& args) {
  std::vector<uint8_t> operand;
  operand.push_back(static_cast<uint8_t>(args.size()));
  std::string n = name;
  // The name field is exactly six bytes: "TMR1" gains two spaces, a longer name is cut.
  n.resize(6, ' ');
  for (char c : n) operand.push_back(static_cast<uint8_t>(c));
  // Four bytes per argument, address low byte first: area 27 with 0x1001 becomes 1B 00 01 10. Four
  // arguments make an operand of 1 + 6 + 16 = 23 bytes.
  for (const auto& [area, address] : args) {
    operand.push_back(static_cast<uint8_t>(area));
    operand.push_back(0);
    operand.push_back(static_cast<uint8_t>(address & 0xFF));
    operand.push_back(static_cast<uint8_t>(address >> 8));
  }
  return ElementRecord().Raw(row, col, 128, operand).Bytes();
}
// The two programs of the golden project: contacts, a coil, word load, add and
// store, a compare with a constant, a connector, a temporary relay and a user
// scan break in the high-speed program; a general block with register, relay
// and P arguments and a timer in the low-speed one.
std::vector<std::string> GoldenFastCircuits() {
  return {
      ElementRecord().Reg(1, 2, 0, kAreaXR, 1).Reg(1, 10, 1, kAreaMR, 2).Reg(1, 86, 6, kAreaYR, 1).Bytes(),
      ElementRecord()
          .Reg(1, 2, 14, kAreaXW, 1)
          .Reg(4, 2, 14, kAreaG0, 0x1001)
          .Plain(1, 10, 18)
          .Reg(1, 18, 16, kAreaYW, 2)
          .Bytes(),
      ElementRecord().Reg(1, 2, 14, kAreaXW, 2).Constant(4, 2, 100).Plain(1, 10, 41).Reg(1, 86, 6, kAreaYR, 2).Bytes(),
      ElementRecord()
          .Reg(1, 2, 0, kAreaXR, 3)
          .Reg(1, 18, 107, kAreaTM, 0xFFFF)
          .Reg(4, 2, 104, kAreaTM, 0xFFFF)
          .Reg(4, 86, 6, kAreaYR, 3)
          .Bytes(),
      ElementRecord().Reg(1, 2, 0, kAreaTM, 5).Reg(1, 86, 6, kAreaYR, 4).Bytes(),
      ElementRecord().Reg(1, 2, 0, kAreaMR, 1).Plain(1, 86, 136).Bytes(),
  };
}

std::vector<std::string> GoldenSlowCircuits() {
  // The second circuit joins two byte strings, since BlockElement returns a finished record that
  // cannot be chained onto the contact's.
  return {
      ElementRecord().Reg(1, 2, 0, kAreaXR, 0x10).Reg(1, 86, 6, kAreaMR, 0x10).Bytes(),
      ElementRecord().Reg(1, 2, 0, kAreaXR, 0x11).Bytes() +
          BlockElement(1, 10, "TMR1", {{kAreaP0, 1}, {kAreaMI, 1}, {kAreaMR, 0x20}, {kAreaMR, 0x21}}),
      ElementRecord().Reg(1, 2, 0, kAreaXR, 0x12).Reg(1, 86, 6, kAreaTS, 0xA).Bytes(),
  };
}

}  // namespace compiletest
