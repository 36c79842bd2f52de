// Cross reference over every program of the project, and the accessors the
// cross reference window reads.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/crossref.h"
#include "common/storefile.h"
#include "tests/common/xref_support.h"

using kdtq::test::WriteFile;
using xreftest::Arg;
using xreftest::Block;
using xreftest::Circuit;
using xreftest::Operand;
using xreftest::Plain;

namespace {

// Codes LD 0, OUT 6, LDW 14, ADD 18 (code only), FB 128.
using xreftest::kG0;
using xreftest::kMR;
using xreftest::kNone;
using xreftest::kSM;
using xreftest::kXR;
constexpr int kADD = 18;

class CrossProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    // Project order: the high-speed list, the low-speed list, the subroutines.
    WriteFile(home.WorkDir() + "Tk1List.txt", "PB\r\n");
    WriteFile(home.WorkDir() + "Tk2List.txt", "PLONGNAME\r\n../ESCAPE\r\n");
    WriteFile(home.WorkDir() + "SubList.txt", "MYSUB\r\n");
    Store("PB", 1, Circuit({Operand(1, 2, 14, kG0, 0, 5), Plain(4, 2, kADD), Operand(4, 10, 0, kXR, 0, 5)}));
    Store("PB", 2, Circuit({Block(1, 2, 128, "MYSUB", 1, {Arg{kG0, 5}, Arg{kG0, 6}}), Operand(4, 2, 0, kMR, 1, 0x11)}));
    Store("PLONGNAME", 1, Circuit({Operand(1, 2, 14, kG0, 0, 5), Operand(1, 10, 0, kMR, 0, 0x11), Plain(4, 2, kADD)}));
    Store("PLONGNAME", 2, Circuit({Operand(1, 2, 0, kNone, 0, 1), Operand(1, 10, 0, kSM, 0, 5)}));
    Store("PLONGNAME", 3, Circuit({Block(1, 2, 128, "MYSUB", 0, {Arg{kG0, 7}})}));
  }

  void Store(const std::string& program, int n, const std::vector<uint8_t>& c) {
    std::string path = home.WorkDir() + program + ".smb";
    ASSERT_EQ(0, sfilewrite(path.c_str(), n, static_cast<int>(c.size()), c.data(), 0));
  }

  struct Row {
    std::string name, location, program;
    int mark;
    bool operator==(const Row&) const = default;
  };
  static std::vector<Row> Rows(const CrossReference& x) {
    std::vector<Row> out;
    for (int i = 0; i < x.Count(); ++i)
      out.push_back({x.OperandNameAt(i), x.LocationTextAt(i), x.ProgramNameAt(i), x.ReferenceCountAt(i)});
    return out;
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};


TEST_F(CrossProjectTest, OperandUsesInProjectOrderPerProgram) {
  CrossReference x(nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(0, x.SearchProject("g00005"));
  EXPECT_TRUE(x.IsProjectSearch());
  EXPECT_EQ(1, x.Mode());
  // One group per program, in list order; each entry names its program.
  EXPECT_EQ((std::vector<Row>{{"g00005", "0001-01(L)", "PB", 1},
                              {"", "0002-01(I)", "PB", 0},
                              {"g00005", "0001-01(L)", "PLONGNAME", 2}}),
            Rows(x));
  EXPECT_EQ(0, x.RegEntries()[0].argArea);
  EXPECT_EQ(kG0, x.RegEntries()[1].area);  // an argument keeps its area
  EXPECT_EQ(1, x.RegEntries()[2].argArea);
  EXPECT_EQ(5, x.NumberAt(0));
  EXPECT_EQ(0, x.HasQualifier(0));
  EXPECT_EQ(static_cast<int>(std::string("PLONGNAME").size()) + 2, x.ProgramNameWidth());
  // Both programs' circuits, and never the listed path outside the work folder.
  EXPECT_EQ(2 + 3, x.ScannedCircuits());
  // A whole area: the operands in number order, programs within each.
  ASSERT_EQ(0, x.SearchProject("g0"));
  std::vector<std::string> names;
  for (const Row& r : Rows(x)) names.push_back(r.name + "/" + r.program);
  EXPECT_EQ((std::vector<std::string>{"g00005/PB", "/PB", "g00005/PLONGNAME", "g00006/PB", "g00007/PLONGNAME"}),
            names);
}

TEST_F(CrossProjectTest, RelaysOfEveryAreaAndQualifiers) {
  CrossReference x(nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(0, x.SearchProject("Relay"));
  std::vector<std::string> names;
  for (const Row& r : Rows(x))
    if (!r.name.empty()) names.push_back(r.name + "/" + r.program);
  // Operands of different areas with one number stay apart; area 26 is no relay.
  EXPECT_EQ((std::vector<std::string>{"MR0011/PLONGNAME", "MRX011/PB", "XR0005/PB", "SM0005/PLONGNAME"}), names);
  EXPECT_EQ(1, x.HasQualifier(1));
  // A qualifier in the symbol keeps only that qualifier.
  ASSERT_EQ(0, x.SearchProject("MRX011"));
  EXPECT_EQ((std::vector<Row>{{"MRX011", "0002-02(L)", "PB", 1}}), Rows(x));
  EXPECT_EQ(-1, x.SearchProject("MRX"));
  EXPECT_EQ(0, x.Count());
}

TEST_F(CrossProjectTest, InstructionsAndSubroutinesFillTheLabelTable) {
  CrossReference x(nullptr, nullptr, 0, nullptr, nullptr);
  ASSERT_EQ(0, x.SearchProject("add"));
  EXPECT_EQ(2, x.Mode());
  EXPECT_EQ((std::vector<Row>{{"ADD", "0001-02(F)", "PB", 13}, {"ADD", "0001-02(F)", "PLONGNAME", 13}}), Rows(x));
  EXPECT_EQ(0, x.NumberAt(0));
  EXPECT_EQ(1, x.HasQualifier(0));
  EXPECT_STREQ("", x.CommentTextAt(0));  // no call texts in a project search
  ASSERT_EQ(0, x.SearchProject("mysub"));
  EXPECT_EQ((std::vector<Row>{{"MYSUB", "0002-01(F)", "PB", 13}, {"MYSUB", "0003-01(F)", "PLONGNAME", 13}}), Rows(x));
  // Accessors outside the table read empty.
  EXPECT_STREQ("", x.OperandNameAt(-1));
  EXPECT_STREQ("", x.LocationTextAt(CrossReference::kMaxEntries));
  EXPECT_EQ(0, x.ReferenceCountAt(x.Count()));
}

TEST_F(CrossProjectTest, SymbolsThatSearchNothing) {
  CrossReference x(nullptr, nullptr, 0, nullptr, nullptr);
  for (const char* s : {"All", "Resister", "JP0001", "nothing", "", "IX"}) {
    EXPECT_EQ(0, x.SearchProject(s)) << s;
    EXPECT_EQ(0, x.Count()) << s;
    EXPECT_EQ(0, x.ScannedCircuits()) << s;
  }
  EXPECT_EQ(0, x.SearchProject(nullptr));
  // A later search of one program is no project search.
  std::string pb = home.WorkDir() + "PB.smb";
  CrossReference one(pb.c_str(), "g00005", 0, nullptr, nullptr);
  EXPECT_FALSE(one.IsProjectSearch());
  EXPECT_STREQ("", one.ProgramNameAt(0));
  EXPECT_EQ(2, one.ScannedCircuits());
  ASSERT_EQ(0, one.SearchProject("g00005"));
  EXPECT_TRUE(one.IsProjectSearch());
  one.Search("g00005", 0);
  EXPECT_FALSE(one.IsProjectSearch());
}

}  // namespace
