/*
 * Drives CrossReference over the stored circuits of a single program and checks the result tables.
 * Tests write circuits into a store file and run a search, either through the constructor's target
 * or through Search, then read the entries back. A search settles on mode 1, which lists operand
 * uses in RegEntries, or mode 2, which lists blocks, coils and jumps in NameEntries. Stores,
 * parameter values and comments must be on disk before the search that is to find them. Many tests
 * reuse one object, so a new search has to replace the table of the one before.
 */
#include "common/crossref.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/commentfile.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "tests/common/xref_support.h"

using kdtq::test::WriteFile;
using xreftest::Arg;
using xreftest::Block;
using xreftest::Circuit;
using xreftest::Jump;
using xreftest::Operand;
using xreftest::Plain;

namespace {

// Installed code table row JP 23 (circuit numbers); codes LD 0, OUT 6, LDW 14,
// JMP 98, END 100, JMPN 110, DIF 113, CALL 127, FB 128.
using xreftest::kG0;
using xreftest::kGR;
using xreftest::kMR;
using xreftest::kNone;
using xreftest::kSM;

// gtest builds a new fixture object for each test, so circuits, recorded boxes and the path are
// set up afresh each time.
class CrossRefTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    prog = home.WorkDir() + "PROG.smb";
  }

  // A failed ASSERT here leaves only this helper, not the calling test, which then goes on with a
  // circuit missing.
  void Store(int n, const std::vector<uint8_t>& c) {
    ASSERT_EQ(0, sfilewrite(prog.c_str(), n, static_cast<int>(c.size()), c.data(), 0));
  }

  // The standard program: element uses of g00005 in circuits 1 and 3, a block
  // using it as input and output in circuit 2, and a few other operands.
  void StoreStandard() {
    Store(1, Circuit({Operand(1, 2, 14, kG0, 0, 5), Operand(1, 10, 0, kMR, 0, 0x11), Operand(1, 18, 0, kMR, 1, 0x11),
                      Operand(4, 2, 0, kSM, 0, 1), Operand(4, 82, 6, kMR, 0, 0x20)}));
    // DIF has one input, so its first g00005 is reported as (I) and the second as (O).
    Store(2, Circuit({Block(1, 2, 113, "DIF", 1, {Arg{kG0, 5}, Arg{kG0, 5}}),
                      Block(4, 2, 127, "SUBP", 1, {Arg{kGR, 1}, Arg{kGR, 2}}), Plain(7, 82, 100)}));
    // With these, the program holds 13 operand uses: five in circuit 1, four block arguments in
    // circuit 2 and four uses here. The jump is not among them; only a name search finds it.
    Store(3, Circuit({Operand(1, 2, 14, kG0, 0, 5), Operand(1, 10, 14, kG0, 0, 7), Operand(4, 2, 0, kNone, 0, 3),
                      Jump(7, 82, 1), Block(10, 2, 128, "MYBLK", 0, {Arg{kGR, 9}})}));
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string prog;
};

// Mode() picks the table to read, so the helper serves operand and name searches alike. Call it
// before the next search replaces the entries.
std::vector<std::string> Locations(const CrossReference& x) {
  std::vector<std::string> out;
  for (int i = 0; i < x.Count(); ++i)
    out.push_back(x.Mode() == 1 ? x.RegEntries()[i].location : x.NameEntries()[i].location);
  return out;
}

// Shows how a symbol is resolved to an area, a mode and a normalised text. Outer blanks are
// dropped and names and relay symbols are put in upper case, while g0 symbols and "ret" keep their
// spelling. A word that fits nothing else, such as "anything", is still a valid name search and
// returns 0.
TEST_F(CrossRefTest, TargetKinds) {
  StoreStandard();
  WriteFile(home.Dir() + "Cod/MYSUB.cod", "NAME=x\r\n");
  WriteFile(home.WorkDir() + "SubList.txt", "Listed\r\n");
  struct Case {
    const char* target;
    int result;
    int area;
    int mode;
    const char* text;
  } cases[] = {
      {"SubRoutine", 0, CrossReference::kTargetName, 2, "SubRoutine"},
      {" All ", 0, CrossReference::kTargetAll, 1, "All"},
      {"Relay", 0, CrossReference::kTargetRelay, 1, "Relay"},
      {"Resister", 0, CrossReference::kTargetRegister, 1, "Resister"},
      {"mysub", 0, CrossReference::kTargetName, 2, "MYSUB"},
      {"listed", 0, CrossReference::kTargetName, 2, "LISTED"},
      {"g0", 0, kG0, 1, "g0"},
      {"g00005", 0, kG0, 1, "g00005"},
      {"MRx011", 0, kMR, 1, "MRX011"},
      {"g0y011", 0, kG0, 1, "g0y011"},
      {"MRX", -1, kMR, 1, "MRX"},
      {"JP0001", 0, 23, 2, "JP0001"},
      {"JP00A", 0, 23, 2, "JP00A"},
      {"IY", 0, CrossReference::kTargetIndexReg + 1, 2, "IY"},
      {"ret", 0, CrossReference::kTargetCoil + 1, 2, "ret"},
      {"anything", 0, CrossReference::kTargetName, 2, "ANYTHING"},
  };
  // Without a target the constructor selects nothing, and the loop below then reuses the object
  // for each case.
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  for (const Case& c : cases) {
    EXPECT_EQ(c.result, x.Search(c.target, 0)) << c.target;
    EXPECT_EQ(c.area, x.TargetArea()) << c.target;
    // MRX, an area and qualifier without a number, fails with -1, yet its area and text are
    // already set. The mode is compared only after a successful search.
    if (c.result == 0) {
      EXPECT_EQ(c.mode, x.Mode()) << c.target;
    }
    EXPECT_STREQ(c.text, x.TargetText()) << c.target;
  }
  // A blank or null target is no error: the search returns 0 and finds nothing.
  EXPECT_EQ(0, x.Search("   ", 0));
  EXPECT_EQ(0, x.Count());
  EXPECT_EQ(0, x.Search(nullptr, 0));
  // The target text holds 19 characters at most.
  x.Search("ABCDEFGHIJKLMNOPQRSTUVWXYZ", 0);
  EXPECT_STREQ("ABCDEFGHIJKLMNOPQRS", x.TargetText());
}

// Uses in elements come first in circuit order and block arguments follow, so circuit 3 is listed
// before circuit 2.
TEST_F(CrossRefTest, RegisterUsesOrderedWithArgumentsLast) {
  StoreStandard();
  CrossReference x(prog.c_str(), "g00005", 0, nullptr, nullptr);
  ASSERT_EQ(1, x.Mode());
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0003-01(L)", "0002-01(I)", "0002-01(O)"}), Locations(x));
  const CrossRegEntry* e = x.RegEntries();
  EXPECT_STREQ("g00005", e[0].name);
  // Only the first entry of a group carries a name and a mark; the others stay blank, which is how
  // a reader of the table tells where a group starts.
  EXPECT_EQ(1, e[0].mark);
  for (int i = 1; i < 4; ++i) {
    EXPECT_EQ(0, e[i].mark);
    EXPECT_STREQ("", e[i].name);
  }
  // argArea is 0 for a use in an element and holds the argument's area for a use in a block, which
  // tells the two kinds apart.
  EXPECT_EQ(0, e[0].argArea);
  EXPECT_EQ(kG0, e[2].argArea);
  EXPECT_EQ(1, e[2].column);
  EXPECT_EQ(5, x.MaxAddress());
  EXPECT_EQ(0, x.RegEntries()[4].area);  // the rest of the table is cleared
}

TEST_F(CrossRefTest, AreaSearchGroupsAndMarks) {
  StoreStandard();
  CrossReference x(prog.c_str(), "g0", 2, nullptr, nullptr);  // class 'S': no g0 store
  EXPECT_EQ(0, x.Count());
  x.Search("g0", 0);
  ASSERT_EQ(5, x.Count());
  const CrossRegEntry* e = x.RegEntries();
  // First group mark 1; a later group's mark is the size of the group before it.
  EXPECT_EQ(1, e[0].mark);
  EXPECT_STREQ("g00007", e[4].name);
  // The four uses of g00005 come before this group, so its mark is 4. The size of the last group
  // is in no mark and has to be worked out from Count().
  EXPECT_EQ(4, e[4].mark);
  EXPECT_EQ(7, x.MaxAddress());
  // Class filter: only the loads.
  x.Search("g0", 1);
  EXPECT_EQ(3, x.Count());
}

TEST_F(CrossRefTest, AddressAndQualifierTargets) {
  StoreStandard();
  CrossReference x(prog.c_str(), "MR0011", 0, nullptr, nullptr);
  // A symbol without a qualifier letter matches the number under any qualifier, whereas MRX011
  // below matches qualifier 1 alone.
  ASSERT_EQ(2, x.Count());  // with and without qualifier: two groups
  EXPECT_STREQ("MR0011", x.RegEntries()[0].name);
  EXPECT_STREQ("MRX011", x.RegEntries()[1].name);
  EXPECT_EQ(1, x.RegEntries()[1].mark);
  x.Search("MRX011", 0);
  ASSERT_EQ(1, x.Count());
  EXPECT_EQ(1, x.RegEntries()[0].qualifier);
  x.Search("MRY011", 0);
  EXPECT_EQ(0, x.Count());
  x.Search("MR", 0);
  EXPECT_EQ(3, x.Count());
}

// The three group words split the 13 uses by area: four relays, eight registers (five g0 and three
// GR), and the one operand of area 26, which only All reports.
TEST_F(CrossRefTest, RelayAndRegisterRanges) {
  StoreStandard();
  CrossReference x(prog.c_str(), "Relay", 0, nullptr, nullptr);
  std::vector<int> areas;
  for (int i = 0; i < x.Count(); ++i) areas.push_back(x.RegEntries()[i].area);
  EXPECT_EQ((std::vector<int>{kMR, kMR, kMR, kSM}), areas);
  x.Search("Resister", 0);
  areas.clear();
  for (int i = 0; i < x.Count(); ++i) areas.push_back(x.RegEntries()[i].area);
  EXPECT_EQ((std::vector<int>{kG0, kG0, kG0, kG0, kG0, kGR, kGR, kGR}), areas);
  x.Search("All", 0);
  EXPECT_EQ(13, x.Count());  // area 26 only here
}

// Locations name circuit, line and class letter; two uses on one line are two
// references of one group with equal locations; a four-character symbol with a
// qualifier letter searches that qualifier only.
TEST_F(CrossRefTest, LocationsAndQualifiedSymbols) {
  Store(12, Circuit({Operand(7, 82, 6, kMR, 0, 0x40), Operand(7, 10, 0, kMR, 0, 1), Operand(7, 18, 0, kMR, 0, 1),
                     Operand(7, 26, 0, kMR, 2, 1)}));
  CrossReference x(prog.c_str(), "MR0040", 0, nullptr, nullptr);
  EXPECT_EQ((std::vector<std::string>{"0012-03(S)"}), Locations(x));
  x.Search("MR0001", 0);
  EXPECT_EQ((std::vector<std::string>{"0012-03(L)", "0012-03(L)", "0012-03(L)"}), Locations(x));
  EXPECT_EQ(1, x.RegEntries()[0].mark);
  EXPECT_EQ(0, x.RegEntries()[1].mark);
  // The two unqualified uses before it form a group of size 2, hence this mark.
  EXPECT_EQ(2, x.RegEntries()[2].mark);  // MRY001 starts its own group
  // The number needs no leading zeros: MRY1 is read as qualifier Y and number 1, and the entry
  // shows it padded as MRY001.
  x.Search("MRY1", 0);
  ASSERT_EQ(1, x.Count());
  EXPECT_STREQ("MRY001", x.OperandNameAt(0));
  EXPECT_EQ(1, x.HasQualifier(0));
}

// Type 4 orders by circuit and line instead of by operand, so block arguments are no longer moved
// to the end.
TEST_F(CrossRefTest, CircuitOrderForType4) {
  StoreStandard();
  CrossReference x(prog.c_str(), "All", 4, nullptr, nullptr);
  ASSERT_EQ(13, x.Count());
  for (int i = 1; i < x.Count(); ++i) {
    const CrossRegEntry& a = x.RegEntries()[i - 1];
    const CrossRegEntry& b = x.RegEntries()[i];
    EXPECT_TRUE(a.circuit < b.circuit || (a.circuit == b.circuit && a.line <= b.line)) << i;
  }
  // Entries of one line keep the order in which the circuit holds them.
  std::vector<std::string> at = Locations(x);
  // Circuit 1 holds exactly five operands, so the first five entries are its own.
  at.resize(5);
  EXPECT_EQ((std::vector<std::string>{"0001-01(L)", "0001-01(L)", "0001-01(L)", "0001-02(L)", "0001-02(S)"}), at);
  EXPECT_EQ(2, x.RegEntries()[1].column);
}

// SubRoutine collects the blocks of all three codes, 113, 127 and 128, but neither the END coil
// nor the jump.
TEST_F(CrossRefTest, NameModeBlocksCallsCoilsAndJumps) {
  StoreStandard();
  CrossReference x(prog.c_str(), "SubRoutine", 0, nullptr, nullptr);
  ASSERT_EQ(2, x.Mode());
  ASSERT_EQ(3, x.Count());
  const CrossNameEntry* e = x.NameEntries();
  EXPECT_STREQ("DIF", e[0].name);
  EXPECT_STREQ("SUBP", e[1].name);
  EXPECT_STREQ("MYBLK", e[2].name);
  // Name entries carry the fixed mark 13 rather than a group size.
  for (int i = 0; i < 3; ++i) EXPECT_EQ(13, e[i].mark);
  EXPECT_STREQ("PROG.smb,SUBP,2,2,1", e[1].callText);
  EXPECT_STREQ("", e[0].callText);
  EXPECT_STREQ("0002-02(F)", e[1].location);
  x.Search("SUBP", 0);
  ASSERT_EQ(1, x.Count());
  EXPECT_EQ(127, x.NameEntries()[0].code);
  x.Search("end", 0);
  ASSERT_EQ(1, x.Count());
  EXPECT_STREQ("END", x.NameEntries()[0].name);
  EXPECT_STREQ("0002-03(S)", x.NameEntries()[0].location);
  // A jump is matched by the circuit it leads to, not the one it stands in: the jump in circuit 3
  // leads to circuit 1. JP alone accepts any destination, and JP0002 finds nothing.
  x.Search("JP0001", 0);
  ASSERT_EQ(1, x.Count());
  EXPECT_STREQ("JP0001", x.NameEntries()[0].name);
  x.Search("JP", 0);
  EXPECT_EQ(1, x.Count());
  x.Search("JP0002", 0);
  EXPECT_EQ(0, x.Count());
}

TEST_F(CrossRefTest, SameNameEntriesInKeyOrder) {
  // Calls of SUBP in circuits 3, 1 and 2 around a call of OTHER: the entries of
  // SUBP keep their places and take circuit order among them.
  std::vector<CrossNameEntry> e(4);
  // The lower case "subp" counts as the same name. Slots 0, 1 and 3 hold circuits 3, 1 and 2 and
  // end as 1, 2 and 3, while OTHER stays in slot 2.
  const char* names[] = {"SUBP", "subp", "OTHER", "SUBP"};
  int circuits[] = {3, 1, 9, 2};
  for (int i = 0; i < 4; ++i) {
    e[i] = {};
    e[i].code = 127;
    std::strcpy(e[i].name, names[i]);
    e[i].circuit = static_cast<uint16_t>(circuits[i]);
    e[i].line = 1;
  }
  CrossReference::SortNameByKey(e.data(), 4);
  EXPECT_EQ(1, e[0].circuit);
  EXPECT_EQ(2, e[1].circuit);
  EXPECT_EQ(9, e[2].circuit);
  EXPECT_EQ(3, e[3].circuit);
  // The key wraps: only the low 3 bits of the code stay above the circuit.
  CrossNameEntry k = {};
  k.code = 0xFF;
  k.circuit = 1;
  k.line = 1;
  EXPECT_EQ(0xE0000021u, CrossReference::SortKey3(k));
  k.code = 127;
  CrossNameEntry j = k;
  j.code = 113;  // 127 & 7 = 7, 113 & 7 = 1
  EXPECT_LT(CrossReference::SortKey3(j), CrossReference::SortKey3(k));
}

TEST_F(CrossRefTest, ConstantGroupsShowTheirValue) {
  {
    PrmProc params(prog.c_str());
    PrmAreaTable areas = params.AreaTable();
    areas.kr = 4;
    params.SetAreaTable(areas);
    char value[kPrmTextSize] = "2.5";
    ASSERT_EQ(0, params.ValueText(71, 1, value, 1));
    // The search object gets only the program path, so the value must be written to the parameter
    // file before x is built.
    ASSERT_EQ(0, params.WriteFile(params.ParPath().c_str()));
  }
  Store(1, Circuit({Operand(1, 2, 51, 71, 0, 1), Operand(1, 10, 51, 71, 0, 1)}));
  CrossReference x(prog.c_str(), "kr", 0, nullptr, nullptr);
  ASSERT_EQ(2, x.Count());
  EXPECT_STREQ("kr0001", x.RegEntries()[0].name);
  // Compared as a number, so the test does not depend on how the value is formatted.
  EXPECT_EQ(2.5, std::atof(x.RegEntries()[0].text));
  EXPECT_STREQ("", x.RegEntries()[1].text);
  x.Search("All", 0);  // texts only for a search of one area
  EXPECT_STREQ("", x.RegEntries()[0].text);
}

// The first register of a group shows its comment, read from the program's
// comment file; a register without a comment shows none.
TEST_F(CrossRefTest, RegisterGroupsShowTheirComment) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 0x11), Operand(1, 10, 0, kMR, 0, 0x12), Operand(4, 2, 0, kMR, 0, 0x11)}));
  {
    CommentProcess writer(prog.c_str(), nullptr);
    ASSERT_EQ(0, writer.SetComment("MR0011", "PUMP", 1));
    ASSERT_EQ(0, writer.Save());
  }
  // A second object reads the comments back from disk. It is declared before x, so it outlives the
  // object that takes its address.
  CommentProcess comments(prog.c_str(), nullptr);
  CrossReference x(prog.c_str(), "MR", 0, nullptr, &comments);
  ASSERT_EQ(3, x.Count());
  EXPECT_STREQ("MR0011", x.RegEntries()[0].name);
  EXPECT_STREQ("PUMP", x.RegEntries()[0].text);
  EXPECT_STREQ("", x.RegEntries()[1].text);  // the same group
  EXPECT_STREQ("MR0012", x.RegEntries()[2].name);
  EXPECT_STREQ("", x.RegEntries()[2].text);
}

TEST_F(CrossRefTest, BadRecordSkipsTheRestOfItsCircuit) {
  StoreStandard();
  std::vector<uint8_t> bad = Circuit({Operand(1, 2, 14, kG0, 0, 5)});
  bad.back() = 'X';  // a record that does not start with 'L'
  bad.push_back(0);
  Store(4, bad);
  Store(5, Circuit({Operand(1, 2, 14, kG0, 0, 5)}));
  CrossReference x(prog.c_str(), "g00005", 0, nullptr, nullptr);
  // Four uses from the standard program, one in circuit 4 ahead of the bad record, and one in
  // circuit 5: the scan drops the rest of circuit 4 but goes on with the next.
  EXPECT_EQ(6, x.Count());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Unjust code Curcuit No.4", boxes.boxes()[0].text);
}

TEST_F(CrossRefTest, TableLimitStopsTheSearch) {
  std::vector<uint8_t> big;
  for (int i = 0; i < 1000; ++i) {
    xreftest::Record r = Operand(1 + 3 * (i % 19), 2 + 8 * (i % 10), 0, kMR, 0, 1);
    big.insert(big.end(), r.begin(), r.end());
  }
  big.push_back(0);
  // Thirty circuits of 1000 uses make 30000, so the thirty-first is needed to go past the limit
  // and raise the message.
  for (int n = 1; n <= 31; ++n) Store(n, big);
  CrossReference x(prog.c_str(), "MR0001", 0, nullptr, nullptr);
  EXPECT_EQ(CrossReference::kMaxEntries, x.Count());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("30000"));
  // The table is still grouped after the early stop, so the entries found so far remain usable.
  EXPECT_EQ(1, x.RegEntries()[0].mark);
}

// A null program makes Search return -1, while a path to a store that was never written just gives
// an empty table. The captions can be read even without a program.
TEST_F(CrossRefTest, NoProgramNoSearch) {
  CrossReference none(nullptr, "All", 0, nullptr, nullptr);
  EXPECT_EQ(0, none.Count());
  EXPECT_EQ(-1, none.Search("All", 0));
  EXPECT_STREQ("Circuit", none.CircuitCaption());
  EXPECT_STREQ("Column", none.ColumnCaption());
  CrossReference empty((home.WorkDir() + "EMPTY.smb").c_str(), "All", 0, nullptr, nullptr);
  EXPECT_EQ(0, empty.Count());
}

}  // namespace
