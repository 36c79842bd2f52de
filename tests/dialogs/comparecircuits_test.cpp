// The circuit step of the project compare: circuits element by element, the
// texts of the circuits and the register comments, and the lines of circuit text
// a differing element is shown as.
#include "dialogs/comparecircuits.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "dialogs/compareprograms.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/dialogs/comparerows.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

using Row = CompareRow;

// Symbol cells of the installed code table, as stored.
const std::string kContact = "\x86\xA2\xEB\x9F\x86\xA2";  // LD
const std::string kNot = "\x86\xA2\xEB\xA1\x86\xA2";      // NOT
const std::string kMid = "\xEB\xA2";  // OUT, JMP, END: middle cell
// Closes the lines of END and of the YR coil in ElementLines, but not the jump's, although all
// three records are built with 86 as their second argument.
const std::string kRailEnd = "\xEB\xA3";

// Each test writes a small pair of projects or records, runs one step of the compare and checks
// the grid rows. A row has four texts: program, circuit or register label, current project,
// compared project.
class CompareCircuitsStep : public CompareStepTest {
 protected:
  // The expected rows are built from these texts, so a change here must be followed in the tests.
  // CrctNo is the prefix of a circuit label ("C" gives "C4"), and CmtN is longer than the comment
  // column on purpose, to show the cut.
  CompareCircuitsStep()
      : CompareStepTest("[CompareMessage]\r\nNoSetup=(none)\r\nUseMark=Use\r\nCrctNo=C\r\nCrctN=absent\r\n"
                        "CrctA=present\r\nMsgN=no text\r\nMsgA=text\r\nCmtN=(no comment here)\r\n"
                        "cmp_smes[0]=elements end\r\ncmp_smes[3]=texts end\r\ncmp_crt[13]=same\r\n"
                        "[NoltCompareFile]\r\nTk1List.txt=\r\n[ProjectFileList]\r\nGlobalCmt=Global.gct\r\n") {}
  // Program "P" in the current (work) and the compared project.
  void Circuits(const std::vector<std::pair<std::string, std::string>>& current,
                const std::vector<std::pair<std::string, std::string>>& compared) {
    WriteProgram(p.workFolder, "P", current);
    WriteProgram(p.comparedFolder, "P", compared);
  }
  // The address is the only argument most tests vary. Two contacts with the same address therefore
  // count as equal, and the cell arguments are there to show that position is ignored.
  static std::string Contact(int address, int row = 1, int col = 2) {
    return ElementRecord().Reg(row, col, 0, kAreaMR, address).Bytes();
  }

  MessageBoxRecorder boxes;
};

TEST_F(CompareCircuitsStep, CircuitsInOneProjectOnlyAreListed) {
  // Three circuits against five: the three shared ones are equal and give no row, and each surplus
  // circuit gives one row under its own number, C4 and C5.
  const std::string c = Contact(1);
  Circuits({{c, ""}, {c, ""}, {c, ""}}, {{c, ""}, {c, ""}, {c, ""}, {c, ""}, {c, ""}});
  CompareCircuitFiles(p, "P");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"", "C4", "absent", "present"}, {"", "C5", "absent", "present"}}));
  // Nothing was written into either project.
  EXPECT_FALSE(path::FileExists(p.comparedFolder + "P.cmt"));
}

TEST_F(CompareCircuitsStep, ElementsInOtherCellsAreEqualAndTheProgramRowSaysSo) {
  columns.AddRow("P", "", "", "");
  // Index of the row just added. The compare writes "same" on both sides of that row when it finds
  // no difference.
  p.programRow = 0;
  Circuits({{Contact(1, 1, 2) + Contact(2, 4, 6), ""}}, {{Contact(1, 7, 10) + Contact(2, 1, 14), ""}});
  CompareCircuitFiles(p, "P");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"P", "", "same", "same"}}));
}

TEST_F(CompareCircuitsStep, DifferingContactIsThreeLinesASideUnderTheCircuitLabel) {
  columns.AddRow("P", "", "", "");
  p.programRow = 0;
  // Equal elements before and after the differing one, so the test also shows that they add no
  // rows and that the elements after a difference are still matched one to one.
  const std::string same = Contact(9);
  Circuits({{same, ""}, {same + Contact(1) + same, ""}}, {{same, ""}, {same + Contact(2) + same, ""}});
  CompareCircuitFiles(p, "P");
  const std::string symbolLine = " 1 :   " + kContact;
  // The program row stays blank because a difference was found. The operand line, the symbol line
  // and an empty closing line follow, and only the first of them carries the label C2.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"P", "", "", ""},
                                      {"", "C2", "       MR0001", "       MR0002"},
                                      {"", "", symbolLine, symbolLine},
                                      {"", "", "", ""}}));
}

TEST_F(CompareCircuitsStep, ElementListsEndingDifferently) {
  const std::string c = Contact(1);
  // The first contact matches and only the compared circuit goes on. The surplus contact is not
  // drawn: one row with the cmp_smes[0] text on both sides stands for it.
  Circuits({{c, ""}}, {{c + Contact(3), ""}});
  CompareCircuitFiles(p, "P");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"", "C1", "elements end", "elements end"}}));
}

TEST_F(CompareCircuitsStep, TextsOfCircuits) {
  const std::string c = Contact(1);
  // Circuit 1 has a changed text, an equal one that gives no row, and a third on the compared side
  // only, which gives the "texts end" row. Circuit 2 has a text on one side only, and circuit 3
  // has none on either side, so it is not listed.
  Circuits({{c, TextRecord().Add(1, 96, "PUMP ON").Add(4, 96, "VALVE").Bytes()}, {c, ""}, {c, ""}},
           {{c, TextRecord().Add(1, 96, "PUMP OFF").Add(4, 96, "VALVE").Add(7, 96, "MORE").Bytes()},
            {c, TextRecord().Add(1, 96, "X").Bytes()},
            {c, ""}});
  CompareCircuitFiles(p, "P");
  EXPECT_EQ(Rows(), (std::vector<Row>{{"", "C1", " 1 : PUMP ON", " 1 : PUMP OFF"},
                                      {"", "", "texts end", "texts end"},
                                      {"", "C2", "no text", "text"}}));
}

TEST_F(CompareCircuitsStep, UnterminatedTextRecordIsReadWithinItsSize) {
  // Records exactly as large as their sizes: a read past the end would be
  // outside the allocation.
  std::vector<unsigned char> a(8192, 'A'), m(8192, 'B');
  a[0] = m[0] = 30;
  a[1] = m[1] = 96;
  EXPECT_TRUE(CompareCircuitMessages(p, a.data(), static_cast<int>(a.size()), m.data(), static_cast<int>(m.size())));
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 1u);
  // The prefix "11 : " takes 5 bytes of the column's limit, which leaves kMaxText - 5 letters.
  EXPECT_EQ(rows[0][2], "11 : " + std::string(CompareColumns::kMaxText - 5, 'A'));
  EXPECT_EQ(rows[0][3].size(), static_cast<size_t>(CompareColumns::kMaxText));
}

TEST_F(CompareCircuitsStep, CommentsByAddress) {
  CSTBL table;
  CcmData a(nullptr, &table), m(nullptr, &table);
  for (auto [data, name, text] : {std::tuple{&a, "MR0010", "PUMP"}, {&a, "MR0020", "SAME"}, {&m, "MR0020", "SAME"},
                                  {&m, "MR0030", "VALVE"}, {&a, "YR0001", "LAMP"}, {&m, "YR0001", "HORN"}})
    data->Set(name, text, 0);
  ASSERT_EQ(a.Write((p.workFolder + "P.cmt").c_str()), 0);
  ASSERT_EQ(m.Write((p.comparedFolder + "P.cmt").c_str()), 0);
  EXPECT_TRUE(CompareComments(p, p.workFolder + "P.cmt", p.comparedFolder + "P.cmt", table));
  // CmtN is cut to 9 bytes.
  EXPECT_EQ(Rows(), (std::vector<Row>{{"", "MR0010", "PUMP", "(no comme"},
                                      {"", "MR0030", "(no comme", "VALVE"},
                                      {"", "YR0001", "LAMP", "HORN"}}));

  char text[8];
  // Area 0 is MR here and the address is the hexadecimal number in the name, so 0x10 finds MR0010.
  // The result is the text's length, -1 for an address without a comment, and -2 for the area
  // numbers 2 and 26.
  EXPECT_EQ(a.GetByAddress(0, 0x10, text), 4);
  EXPECT_STREQ(text, "PUMP");
  EXPECT_EQ(a.GetByAddress(0, 0x11, text), -1);
  EXPECT_EQ(a.GetByAddress(2, 0, text), -2);
  EXPECT_EQ(a.GetByAddress(26, 0, text), -2);
}

TEST_F(CompareCircuitsStep, IdenticalProjectsGiveProgramRowsThatSaySo) {
  BuildSampleProject(p.workFolder);
  WriteFile(p.workFolder + "Tk1List.txt", "MAIN\r\nSUB\r\n");
  WriteRoomyParFile(p.workFolder + "MAIN.par");
  WriteRoomyParFile(p.workFolder + "SUB.par");
  // Copied only after the lists and par files are written, so both projects hold the same bytes.
  for (const std::string& name : DiskNamesIn(p.workFolder))
    if (path::FileExists(p.workFolder + name)) WriteFile(p.comparedFolder + name, ReadFile(p.workFolder + name));
  ComparePrograms(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"MAIN", "", "same", "same"}, {"SUB", "", "same", "same"}}));

  // A differing project-wide comment is listed after the programs.
  CSTBL table;
  CcmData g(nullptr, &table);
  ASSERT_EQ(g.Read((p.workFolder + "Global.gct").c_str()), 0);
  g.Set("MR0001", "START", 0);
  ASSERT_EQ(g.Write((p.workFolder + "Global.gct").c_str()), 0);
  // A fresh grid keeps the rows of the first compare out of the second result.
  CompareColumns more;
  p.columns = &more;
  ComparePrograms(p);
  EXPECT_EQ(CompareRows(more).back(), (Row{"", "MR0001", "START", "(no comme"}));
}

// The lines of single elements, byte for byte.
TEST_F(CompareCircuitsStep, ElementLines) {
  CSTBL table;
  struct Case {
    const char* what;
    std::string record;
    std::vector<std::string> lines;
  };
  // A row number r is shown as line r / 3 + 1: 30 gives 11, 3 gives 2. Operands are stored low
  // byte first, so {12, 0} is JP0012 and 0x34, 0x12 is MR1234. A label or a called name stands
  // above the symbol line, a constant or a call's argument below it.
  const std::vector<Case> cases = {
      {"bare element on line 11", ElementRecord().Plain(30, 10, 7).Bytes(),
       {"11 :   " + kNot + std::string(8, ' ')}},
      {"end instruction", ElementRecord().Plain(0, 86, 100).Bytes(),
       {" 1 :   " + kMid + "END" + std::string(7, ' ') + kRailEnd}},
      {"jump", ElementRecord().Raw(3, 86, 'b', {12, 0}).Bytes(), {" 2 : " + kMid + "JP0012"}},
      {"output coil", ElementRecord().Reg(0, 86, 6, kAreaYR, 3).Bytes(), {" 1 :   " + kMid + "YR0003  " + kRailEnd}},
      {"constant", ElementRecord().Constant(0, 2, -5).Bytes(),
       {" 1 :   \x86\xA2\xEB\xE4\x86\xA2", std::string(11, ' ') + "-5"}},
      {"label", ElementRecord().Raw(0, 2, 99, {'S', 'T', 'A', 'R', 'T', 0}).Bytes(),
       {"       START", " 1 :   \x86\xA2\xEB\xE3\x86\xA2"}},
      {"call with one argument",
       ElementRecord().Raw(0, 2, 127, {1, 'S', 'U', 'B', '1', ' ', ' ', kAreaMR, 0x34, 0x12, 0}).Bytes(),
       {"       SUB1  ", " 1 :   \x86\xA2\xEB\xF3\x86\xA2", "       MR1234"}},
  };
  for (const Case& c : cases) {
    // A zeroed circuit of full size, so that only zeros follow the single record.
    std::vector<unsigned char> circuit(CSTBL::kCircuitSize, 0);
    std::copy(c.record.begin(), c.record.end(), circuit.begin());
    int pos = 0;
    unsigned char rec[CSTBL::kRecordSize] = {};
    const int length = table.getcrec(circuit.data(), &pos, rec);
    // FormatElement is given this length, so a record read short or long must stop the test here.
    ASSERT_EQ(length, static_cast<int>(c.record.size())) << c.what;
    std::vector<std::string> lines;
    EXPECT_EQ(FormatElement(lines, table, rec, length), static_cast<int>(c.lines.size())) << c.what;
    EXPECT_EQ(lines, c.lines) << c.what;
  }
}

}  // namespace

// A circuit row under each program is labelled, also where the program before
// ended with a row of the same circuit.
TEST_F(CompareCircuitsStep, EachProgramLabelsItsOwnCircuitRows) {
  // MAIN ends with a C2 row and SUB's first circuit row is C2 again. A label is left blank when it
  // repeats the row before, so that memory has to be cleared between programs or SUB's row would
  // lose its label.
  const std::string c = Contact(1);
  for (const std::string& folder : {p.workFolder, p.comparedFolder}) {
    WriteFile(folder + "Tk1List.txt", "MAIN\r\nSUB\r\n");
    for (const char* name : {"MAIN", "SUB"}) {
      // One circuit in the work folder against two in the compared one, for both programs.
      WriteProgram(folder, name, folder == p.workFolder ? std::vector<std::pair<std::string, std::string>>{{c, ""}}
                                                        : std::vector<std::pair<std::string, std::string>>{{c, ""}, {c, ""}});
      WriteRoomyParFile(folder + name + ".par");
    }
  }
  ComparePrograms(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"MAIN", "", "", ""},
                                      {"", "C2", "absent", "present"},
                                      {"SUB", "", "", ""},
                                      {"", "C2", "absent", "present"}}));
}

}  // namespace kdtq::test
