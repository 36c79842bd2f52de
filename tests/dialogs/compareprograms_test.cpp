// The program step of the project compare: use marks and parameter values of
// the programs both projects list.
#include "dialogs/compareprograms.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/paramfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "tests/dialogs/comparerows.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {

using Row = CompareRow;

// A parameter file: its head and value blocks in file order.
struct Par {
  PrmHead head{};
  std::vector<int16_t> ki;
  std::vector<float> kr, ts, tr;
  std::vector<uint16_t> np;
  std::vector<int16_t> pi[kPrmGroups];  // two elements a point
  std::vector<float> pr[kPrmGroups];

  std::string Bytes() {
    head.format = kPrmFormat;
    head.ki = static_cast<uint16_t>(ki.size());
    head.kr = static_cast<uint16_t>(kr.size());
    head.ts = static_cast<uint16_t>(ts.size());
    head.tr = static_cast<uint16_t>(tr.size());
    head.np = static_cast<uint16_t>(np.size());
    for (int g = 0; g < kPrmGroups; ++g) {
      head.piGroup[g] = static_cast<uint16_t>(pi[g].size() / 2);
      head.prGroup[g] = static_cast<uint16_t>(pr[g].size() / 2);
    }
    std::string b(reinterpret_cast<const char*>(&head), sizeof head);
    auto put = [&b](const auto& v) { b.append(reinterpret_cast<const char*>(v.data()), v.size() * sizeof v[0]); };
    put(ki), put(kr), put(ts), put(tr), put(np);
    for (auto& g : pi) put(g);
    for (auto& g : pr) put(g);
    return b;
  }
};

class CompareProgramsStep : public CompareStepTest {
 protected:
  CompareProgramsStep()
      : CompareStepTest("[CompareMessage]\r\nNoSetup=(none)\r\nUseMark=Use\r\npoint=Points\r\nparametor=Param\r\n"
                        "timer=Timer\r\nNoProgram=(no program)\r\n[NoltCompareFile]\r\nTk1List.txt=\r\nSubList.txt=\r\n") {}
  void Programs(const std::string& current, const std::string& compared) {
    WriteFile(p.workFolder + "Tk1List.txt", current);
    WriteFile(p.comparedFolder + "Tk1List.txt", compared);
  }
};

TEST_F(CompareProgramsStep, UseMarksAndValuesOfProgramsInBothLists) {
  Programs("main\r\nonly\r\n", "MAIN\r\nother\r\n");
  Par a, m;
  a.ki.assign(10, 1);
  m.ki.assign(12, 1);
  a.ki[9] = 7;  // index 9 is compared, 10 and 11 are not
  m.ki[11] = 3;
  a.np.assign(8, 0);
  m.np.assign(8, 0);
  m.np[5] = 4;
  a.ts = {1.5f, 2.0f};
  m.ts = {1.5f, std::nanf("")};  // an unordered comparison is no difference
  a.head.pr = m.head.pr = 2;   // pr patterns 0, 1 and 2 are visited
  for (int g = 0; g < 4; ++g) a.pr[g] = m.pr[g] = {1.0f, 2.0f};
  m.pr[2][1] = 5.0f;
  m.pr[3][1] = 6.0f;  // pattern 3 is past the count
  WriteFile(p.workFolder + "main.par", a.Bytes());
  WriteFile(p.comparedFolder + "main.par", m.Bytes());
  ComparePrograms(p);
  const std::vector<Row> rows = Rows();
  ASSERT_EQ(rows.size(), 5u);
  EXPECT_EQ(rows[0], (Row{"main", "", "", ""}));
  EXPECT_EQ(rows[1], (Row{"Use", "ki", "10", "12"}));
  EXPECT_EQ(rows[2], (Row{"Param", "ki0009", "7", "1"}));
  EXPECT_EQ(rows[3][0], "Timer");
  EXPECT_EQ(rows[3][1], "NP0005");
  EXPECT_EQ(rows[4][0], "Param");
  EXPECT_EQ(rows[4][1], "pr0002");
}

TEST_F(CompareProgramsStep, MissingComparedParameterFileSaysSo) {
  Programs("main\r\n", "main\r\n");
  Par a;
  a.ki.assign(4, 1);
  WriteFile(p.workFolder + "main.par", a.Bytes());
  ComparePrograms(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"main", "", "", ""}, {"Use", "", "", "(none)"}}));

  // Another format reads the same way.
  CompareColumns other;
  p.columns = &other;
  std::string bytes = a.Bytes();
  bytes[2] = 3;
  WriteFile(p.comparedFolder + "main.par", bytes);
  ComparePrograms(p);
  EXPECT_EQ(other.RowCount(), 2);
  EXPECT_EQ(other.Text(3, 1), "(none)");
}

TEST_F(CompareProgramsStep, MissingProgramListReadsAsEmpty) {
  WriteFile(p.workFolder + "Tk1List.txt", "main\r\n");
  ComparePrograms(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"(no program)", "", "", ""}}));
}

// A project read back from a drive names its programs after itself: when no
// program name is in both projects the result says that no program was
// compared, instead of an empty list that reads as "no difference".
TEST_F(CompareProgramsStep, NoProgramOfTheSameNameSaysNoneWasCompared) {
  Programs("Pump_H\r\nPump_L\r\n", "Back_H\r\nBack_L\r\n");
  ComparePrograms(p);
  EXPECT_EQ(Rows(), (std::vector<Row>{{"(no program)", "", "", ""}}));
  // One program of the same name is compared, and nothing more is said.
  Programs("Pump_H\r\nPump_L\r\n", "Back_H\r\nPump_L\r\n");
  CompareColumns other;
  p.columns = &other;
  ComparePrograms(p);
  ASSERT_GE(other.RowCount(), 1);
  EXPECT_EQ(other.Text(0, 0), "Pump_L");
  for (const Row& row : CompareRows(other)) EXPECT_NE(row[0], "(no program)");
}

}  // namespace
}  // namespace kdtq::test
