// The passes over one program: pass one's sums and refusals, pass two's code
// file with its location words and automatic breaks.
#include <cstdio>
#include <string>

#include "app/compiler/codeconvert.h"
#include "app/compiler/compilepass.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/exectime.h"
#include "common/messages.h"
#include "platform/inifile.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/compiler/compilefixture.h"

namespace compiletest {
namespace {

class CompilePassTest : public CompileProjectTest {
 protected:
  void SetUp() override { ASSERT_EQ(0, LoadExecTimeTables(*st)); }
  // n contacts MR0001.. in one line of circuit 1, 40 ns each.
  static std::string Contacts(int n) {
    ElementRecord e;
    for (int k = 0; k < n; ++k) e.Reg(1, 2 + 8 * k, 0, kAreaMR, k + 1);
    return e.Bytes();
  }
  // A pass, with what it made handed to the window as the run does before
  // its next box or at its end.
  int PassOne(const std::string& path, int group) {
    const int result = CompilePassOne(*st, path, group);
    st->Report();
    return result;
  }
  int PassTwo(const std::string& path, int group) {
    const int result = CompilePassTwo(*st, path, group);
    st->Report();
    return result;
  }
  bool Boxed(const std::string& utf8) const {
    for (const std::string& b : sink.boxes)
      if (b == kdtq::Utf8ToCp932(utf8)) return true;
    return false;
  }
};

TEST(LocationWord, PageRowColumn) {
  EXPECT_EQ(0x2087, LocationWord(1, 1, 7));
  EXPECT_EQ(LocationWord(1, 1, 7), LocationWord(9, 1, 7));  // three bits of page
  EXPECT_EQ(0x0000, LocationWord(8, 0, 0));
  EXPECT_EQ((7 << 13) | (59 << 7) | 0x56, LocationWord(7, 59, 86));
}

TEST_F(CompilePassTest, EmptyCircuitsGiveZeroSums) {
  Program(kFast, {"", "", ""});
  st->plchTimeSum = 777;
  EXPECT_EQ(0, PassOne(Path(kFast), 1));
  EXPECT_EQ(0u, st->plchTimeSum);
  EXPECT_TRUE(sink.boxes.empty());
  EXPECT_TRUE(sink.memo.empty());
}

TEST_F(CompilePassTest, UserBreakCountsInTheHighSpeedProgramAndStopsTheLowSpeedOne) {
  const std::string circuit = ElementRecord().Reg(1, 2, 0, kAreaMR, 1).Plain(1, 86, 136).Bytes();
  Program(kFast, {circuit});
  Program(kSlow, {circuit});
  EXPECT_EQ(0, PassOne(Path(kFast), 1));
  EXPECT_EQ(static_cast<uint32_t>(ExecTimeOf(*st, 0x00, 0) + ExecTimeOf(*st, 0x41, 0)), st->plchTimeSum);
  EXPECT_EQ(std::to_string(st->plchTimeSum), sink.EditText(1));
  FreeCompileTables(*st);
  EXPECT_EQ(-12, PassOne(Path(kSlow), 2));
  EXPECT_TRUE(Boxed("Cannot setting 'PLCBRK' on PLCL Circuit."));
  EXPECT_FALSE(st->tables.IsOpen());
}

TEST_F(CompilePassTest, MissingFilesAndEntriesAreRefusedWithTheirBoxes) {
  // A block the tables do not know.
  Program(kFast, {BlockElement(1, 10, "ZZZ1", {{kAreaMR, 1}})});
  EXPECT_EQ(-12, PassOne(Path(kFast), 1));
  ASSERT_EQ(2u, sink.boxes.size());
  EXPECT_EQ("SPBcode/code is not defined.", sink.boxes[0]);
  EXPECT_EQ(std::string(kFast) + "\nThere is no SPB ZZZ1.", sink.boxes[1]);

  // An instruction without its [code] entry: three boxes, in both passes.
  kdtq::IniFile(Editor("opcode.INI")).WriteString("code", "AND", "");
  Program(kFast, {ElementRecord().Reg(1, 2, 0, kAreaMR, 1).Reg(1, 10, 1, kAreaMR, 2).Bytes()});
  for (int pass = 1; pass <= 2; ++pass) {
    sink.boxes.clear();
    EXPECT_EQ(-12, pass == 1 ? PassOne(Path(kFast), 1) : PassTwo(Path(kFast), 1));
    ASSERT_EQ(3u, sink.boxes.size());
    EXPECT_EQ(std::to_string(pass) + ":rtn=8,[1]=1,[2]=10,[3]=1,[4]=0", sink.boxes[0]);
    EXPECT_EQ("1", sink.boxes[1]);
    EXPECT_EQ("AND", sink.boxes[2]);
    EXPECT_FALSE(st->tables.IsOpen());
  }

  // Missing store and parameter files.
  sink.boxes.clear();
  EXPECT_EQ(-12, PassOne(Work() + "NONE.smb", 1));
  kdtq::test::WriteProgram(Work(), "NOPAR", {{Contacts(1), ""}});
  EXPECT_EQ(-12, PassOne(Work() + "NOPAR.smb", 1));
  EXPECT_EQ(std::vector<std::string>({"SMB File not found.", "PAR File not found."}), sink.boxes);
}

// Unsigned stores, real networks, pattern and table loads and stores, real
// constants, jumps, labels, real connector starts, the fixed blocks and the
// program calls: each is its [code] opcode, its own code in byte 1 under
// opcode 0x43, and its place, in the code's length.
TEST_F(CompilePassTest, EveryOtherElementIsItsOpcodeAndPlace) {
  std::vector<int> codes = {17, 72, 73, 74, 75, 77, 98, 99, 109, 110, 127, 129, 130};
  for (int c = 49; c <= 58; ++c) codes.push_back(c);
  for (int c = 113; c <= 126; ++c) codes.push_back(c);
  const kdtq::IniFile opcode(Editor("opcode.INI"));
  const std::vector<std::string> cs = SplitTextLines(kdtq::test::ReadFile(st->folders.iniDir + "CS.CSV"));
  std::vector<std::string> circuits, expected;
  for (size_t k = 0; k < codes.size(); ++k) {
    const int code = codes[k];
    std::vector<uint8_t> operand;
    if (code >= 113) {
      // A block of two arguments: count, name field, two operands.
      operand = {2, 'B', 'L', 'K', ' ', ' ', ' ', 59, 0, 1, 0, 59, 0, 2, 0};
    } else if (code == 98) {
      operand = {1, 0};
    } else if (code == 99) {
      operand = {0x41, 0, 0, 0, 0, 0};
    } else {
      operand = {59, 0, static_cast<uint8_t>(k), 0};
    }
    circuits.push_back(ElementRecord().Raw(1, 2, code, operand).Bytes());
    const std::vector<std::string> csv = SplitCodeLine(cs.at(static_cast<size_t>(code) + 1));
    const std::vector<std::string> entry = SplitCodeLine(opcode.ReadString("code", csv.at(1), ""));
    ASSERT_GE(entry.size(), 2u) << code;
    std::vector<uint8_t> bytes(static_cast<size_t>(std::stoi(entry[1], nullptr, 0)), 0);
    bytes[0] = static_cast<uint8_t>(std::stoi(entry[0], nullptr, 0));
    if (bytes[0] == 0x43) bytes[1] = static_cast<uint8_t>(code);
    const uint16_t where = LocationWord(static_cast<int>(k) + 1, 1, 2);
    if (bytes.size() >= 4) {
      bytes[2] = static_cast<uint8_t>(where >> 8);
      bytes[3] = static_cast<uint8_t>(where & 0xFF);
    }
    std::string line;
    char hex[4];
    for (uint8_t b : bytes) {
      std::snprintf(hex, sizeof hex, "%02X,", b);
      line += hex;
    }
    expected.push_back(line);
  }
  Program(kSlow, circuits);
  ASSERT_EQ(0, PassOne(Path(kSlow), 2)) << ::testing::PrintToString(sink.memo);
  FreeCompileTables(*st);
  ASSERT_EQ(0, PassTwo(Path(kSlow), 2)) << ::testing::PrintToString(sink.memo);
  EXPECT_EQ(expected, McfLines(kSlow));
  EXPECT_TRUE(sink.boxes.empty());
  // Pass two names each of them, as its operand does not reach the drive;
  // but the real connector start, whose opcode names its mark.
  EXPECT_EQ(static_cast<int>(codes.size()) - 1, MemoCount(kdtq::Cp932ToUtf8(K("CompileComment34"))));
}

TEST_F(CompilePassTest, IndexFormsOfLoadAndStoreTakeTheirOwnLines) {
  // Area 0x5D is the temporary register of a word network.
  Program(kFast, {ElementRecord().Reg(1, 2, 14, 0x5D, 0x1001).Reg(1, 10, 16, 0x5D, 0x1002).Bytes(),
                  ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Reg(1, 10, 16, kAreaYW, 2).Bytes()});
  ASSERT_EQ(0, PassOne(Path(kFast), 1)) << (sink.memo.empty() ? "" : sink.memo[0]);
  FreeCompileTables(*st);
  st->plchDivisions = 1;
  st->plchSliceLimit = st->plchTimeSum;
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  const std::vector<std::string> lines = McfLines(kFast);
  ASSERT_EQ(4u, lines.size());
  EXPECT_EQ("44,", lines[0].substr(0, 3));  // LDWI
  EXPECT_EQ("45,", lines[1].substr(0, 3));  // STWI
  EXPECT_EQ("10,", lines[2].substr(0, 3));  // LDW
  EXPECT_EQ("11,", lines[3].substr(0, 3));  // STW
}

// Pass two of a high-speed program: breaks before the instruction that would
// overrun the slice; the instruction at a break starts the next slice at 0;
// the breaks are topped up to the slice count at the end.
TEST_F(CompilePassTest, AutomaticBreaksAndTheirTopUp) {
  Program(kFast, {Contacts(5)});
  ASSERT_EQ(0, PassOne(Path(kFast), 1));
  ASSERT_EQ(200u, st->plchTimeSum);
  FreeCompileTables(*st);
  st->plchDivisions = 3;
  st->plchSliceLimit = 80;
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  const std::vector<std::string> lines = McfLines(kFast);
  ASSERT_EQ(7u, lines.size());
  EXPECT_EQ("41,EE,20,92,", lines[2]);  // before the third contact (row 1, column 18)
  EXPECT_EQ("00,", lines[3].substr(0, 3));
  EXPECT_EQ("41,EE,20,AA,", lines[6]);  // one more, a slot after the last contact
  EXPECT_EQ(std::vector<std::string>({"NEWPROJECT_H  Page:1 PLCBRK was inserted after [1][3] automatically.(SUM Time=.120us)",
                                      "PLCBRK: scan divisions set 3, breaks in the program 1",
                                      "NEWPROJECT_H  Page:1 [1][6] additional PLCBRK inserted."}),
            sink.memo);
  // The inserted break names the element it stands before; the lines of the
  // top-up stand after every element.
  ASSERT_EQ(3u, sink.places.size());
  EXPECT_EQ((CompilePlace{kFast, 1, 1, 18}), sink.places[0]);
  EXPECT_FALSE(sink.places[1].Known());
  EXPECT_FALSE(sink.places[2].Known());
  EXPECT_NE(std::string::npos, Mcf(kFast).find("\r\n"));

  // Japanese texts (the message files of the Japanese screens; the run's
  // state stays).
  home.WriteStandardRegistry(false);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", 0);
  FreeMsgFiles();
  sink.memo.clear();
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  ASSERT_EQ(3u, sink.memo.size());
  EXPECT_EQ(kdtq::Utf8ToCp932("NEWPROJECT_H  回路:1 [1][3] の後にPLCBRKを自動挿入しました。(合計時間=.120us)"),
            sink.memo[0]);
  EXPECT_EQ(kdtq::Utf8ToCp932("NEWPROJECT_H  回路:1 [1][6] にPLCBRKを追加自動挿入しました。"), sink.memo[2]);
}

TEST_F(CompilePassTest, OneSliceGetsNoBreakAndALowSpeedProgramNone) {
  Program(kFast, {Contacts(4)});
  Program(kSlow, {Contacts(4)});
  st->plchDivisions = 1;
  st->plchSliceLimit = 160;
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  EXPECT_EQ(4u, McfLines(kFast).size());
  EXPECT_EQ(std::vector<std::string>({"PLCBRK: scan divisions set 1, breaks in the program 0"}), sink.memo);
  sink.memo.clear();
  st->plchDivisions = 4;
  st->plchSliceLimit = 1;
  ASSERT_EQ(0, PassTwo(Path(kSlow), 2));
  EXPECT_EQ(4u, McfLines(kSlow).size());
  EXPECT_TRUE(sink.memo.empty());
}

// A user break counts among the breaks: the code never holds more slices
// than the division tells the drive.
TEST_F(CompilePassTest, UserBreaksCountAmongTheSlices) {
  ElementRecord e;
  e.Reg(1, 2, 0, kAreaMR, 1).Plain(1, 86, 136);
  for (int k = 0; k < 4; ++k) e.Reg(4, 2 + 8 * k, 0, kAreaMR, k + 2);
  Program(kFast, {e.Bytes()});
  st->plchDivisions = 2;
  st->plchSliceLimit = 40;
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  const std::string mcf = Mcf(kFast);
  EXPECT_EQ(std::string::npos, mcf.find("41,EE,"));
  EXPECT_NE(std::string::npos, mcf.find("41,00,"));
  EXPECT_EQ(std::vector<std::string>({"PLCBRK: scan divisions set 2, breaks in the program 1"}), sink.memo);
}

TEST_F(CompilePassTest, AFailedPassKeepsTheOldCodeFile) {
  Program(kFast, {Contacts(2)});
  st->plchDivisions = 1;
  st->plchSliceLimit = 80;
  ASSERT_EQ(0, PassTwo(Path(kFast), 1));
  const std::string good = Mcf(kFast);
  // A store into an area the code table does not name.
  Program(kFast, {ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Reg(1, 10, 16, 200, 3).Bytes()});
  sink.memo.clear();
  EXPECT_EQ(-12, PassTwo(Path(kFast), 1));
  EXPECT_EQ(good, Mcf(kFast));
  ASSERT_FALSE(sink.memo.empty());
  EXPECT_EQ("NEWPROJECT_H  " + K("CompileComment1"), sink.memo[0]);
}

}  // namespace
}  // namespace compiletest
