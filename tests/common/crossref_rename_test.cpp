// Renaming operands in the stored circuits of a program, with the comments,
// parameter values and area sizes that go with them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/commentfile.h"
#include "common/crossref.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/text.h"
#include "tests/common/xref_support.h"
#include "tests/support/crashsafety.h"
#include "tests/support/testenv.h"

using xreftest::Arg;
using xreftest::Block;
using xreftest::Circuit;
using xreftest::Operand;

namespace {

// Installed code table rows: BR 5, bw 38, q0 72; codes LD 0, OUT 6, DIF 113.
using xreftest::kG0;
using xreftest::kKi;
using xreftest::kLS;
using xreftest::kMR;

class CrossRenameTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    prog = home.WorkDir() + "PROG.smb";
  }

  void Store(int n, const std::vector<uint8_t>& c) {
    ASSERT_EQ(0, sfilewrite(prog.c_str(), n, static_cast<int>(c.size()), c.data(), 0));
  }
  std::vector<uint8_t> Stored(int n) {
    std::vector<uint8_t> buf(kSfileRecordMax);
    int size = sfileread(prog.c_str(), n, buf.data());
    buf.resize(size > 0 ? static_cast<size_t>(size) : 0);
    return buf;
  }
  // Writes the parameter file with the given areas and ki values.
  void Params(void (*set)(PrmAreaTable&), std::vector<std::pair<int, const char*>> ki = {}) {
    PrmProc p(prog.c_str());
    PrmAreaTable t = p.AreaTable();
    set(t);
    p.SetAreaTable(t);
    for (auto& [i, v] : ki) {
      char text[kPrmTextSize];
      std::strcpy(text, v);
      ASSERT_EQ(0, p.ValueText(kKi, i, text, 1));
    }
    ASSERT_EQ(0, p.WriteFile(p.ParPath().c_str()));
  }
  std::string Ki(int i) {
    PrmProc p(prog.c_str());
    char text[kPrmTextSize] = {};
    if (p.ValueText(kKi, i, text, 2) != 0) return "none";
    return kdtq::Trim(text);
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string prog;
};

TEST_F(CrossRenameTest, OperandKeysOfNames) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1)}));
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  struct Case {
    const char* name;
    int area, qualifier, number;
  } cases[] = {{"MR0011", kMR, 0, 0x11}, {"MRx011", kMR, 1, 0x11}, {"MRZ1FF", kMR, 3, 0x1FF},
               {"g01234", kG0, 0, 0x1234}, {"ZZ0001", 255, 0, 1},  {"--0001", 255, 0, 1}};
  for (const Case& c : cases) {
    CrossOperandKey k = x.OperandKeyOf(c.name);
    EXPECT_EQ(c.area, k.area) << c.name;
    EXPECT_EQ(c.qualifier, k.qualifier) << c.name;
    EXPECT_EQ(c.number, k.number) << c.name;
  }
}

TEST_F(CrossRenameTest, FitAreaTableRaisesTheAreaWord) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1)}));
  Params([](PrmAreaTable& t) { t.B0 = 0; t.LS = 16; });
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  x.FitAreaTable(200, 1);
  x.FitAreaTable(kLS, 5);  // 16 already holds LS0005
  EXPECT_FALSE(x.AreaTableEnlarged());
  x.FitAreaTable(5, 0x25);  // BR0025: counted in bits, whole words of 16
  EXPECT_EQ(48, x.AreaTable().B0);
  EXPECT_TRUE(x.AreaTableEnlarged());
  x.FitAreaTable(38, 5);  // bw0005: 16 bits per word number
  EXPECT_EQ(96, x.AreaTable().B0);
  x.FitAreaTable(5, 0);  // never shrinks
  EXPECT_EQ(96, x.AreaTable().B0);
  EXPECT_EQ(16, x.AreaTable().LS);
}

class ReplaceTest : public CrossRenameTest {
 protected:
  void SetUp() override {
    CrossRenameTest::SetUp();
    // Two loads of MR0001 at line 1, column 1, and a coil at line 2; a block
    // with MR0001 in two argument slots; a load of MR0002.
    Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1), Operand(1, 2, 0, kMR, 0, 1), Operand(4, 82, 6, kMR, 0, 1)}));
    Store(2, Circuit({Block(1, 2, 113, "DIF", 1, {Arg{kMR, 1}, Arg{kG0, 1}, Arg{kMR, 1}})}));
    Store(3, Circuit({Operand(1, 2, 0, kMR, 0, 2)}));
  }
};

TEST_F(ReplaceTest, RewritesTheOperandSlots) {
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  std::vector<uint8_t> before[4] = {{}, Stored(1), Stored(2), Stored(3)};
  EXPECT_EQ(0, x.ReplaceInCircuits("MR0001", "MR0001", 1, 3, -1, -1));
  EXPECT_EQ(0, x.RewrittenCircuits());
  EXPECT_EQ(before[1], Stored(1));
  // At one line and column: the first element there only.
  EXPECT_EQ(1, x.ReplaceInCircuits("MR0001", "MR0009", 1, 1, 1, 1));
  EXPECT_EQ(Circuit({Operand(1, 2, 0, kMR, 0, 9), Operand(1, 2, 0, kMR, 0, 1), Operand(4, 82, 6, kMR, 0, 1)}),
            Stored(1));
  // From a line on.
  EXPECT_EQ(1, x.ReplaceInCircuits("MR0001", "MR0009", 1, 1, 2, -1));
  EXPECT_EQ(Circuit({Operand(1, 2, 0, kMR, 0, 9), Operand(1, 2, 0, kMR, 0, 1), Operand(4, 82, 6, kMR, 0, 9)}),
            Stored(1));
  // Every argument slot that holds the operand; sizes stay, only keys change.
  EXPECT_EQ(3, x.ReplaceInCircuits("MR0001", "MRY00A", 1, 3, -1, -1));
  EXPECT_EQ(2, x.RewrittenCircuits());
  std::vector<uint8_t> block = Circuit({Block(1, 2, 113, "DIF", 1, {Arg{kMR, 0xA}, Arg{kG0, 1}, Arg{kMR, 0xA}})});
  block[11 + 1] = 2;  // the qualifier Y goes into the slot's second byte
  block[11 + 8 + 1] = 2;
  EXPECT_EQ(block, Stored(2));
  EXPECT_EQ(before[2].size(), Stored(2).size());
  EXPECT_EQ(before[3], Stored(3));
}

TEST_F(ReplaceTest, BadRangesAndUnknownAreasChangeNothing) {
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  std::vector<uint8_t> before = Stored(1);
  struct Case {
    const char *from, *to;
    int first, last;
    bool box;
  } cases[] = {{"MR0001", "MR0009", 0, 1, true},  {"MR0001", "MR0009", 1, 4, true},
               {"MR0001", "MR0009", 3, 2, true},  {"ZZ0001", "MR0009", 1, 3, false},
               {"MR0001", "ZZ0009", 1, 3, false}};
  for (const Case& c : cases) {
    boxes.Clear();
    EXPECT_EQ(-1, x.ReplaceInCircuits(c.from, c.to, c.first, c.last, -1, -1)) << c.from << c.first << c.last;
    ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes().size());
    if (c.box) {
      EXPECT_EQ(LookupMsgText("ChgErr1"), boxes.boxes()[0].text);
    }
  }
  EXPECT_EQ(before, Stored(1));
}

TEST_F(ReplaceTest, ABadRecordStopsWithAMessage) {
  std::vector<uint8_t> bad = Circuit({Operand(1, 2, 0, kMR, 0, 1)});
  bad.back() = 'X';
  bad.push_back(0);
  Store(2, bad);
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  const std::vector<uint8_t> first = Stored(1);
  EXPECT_EQ(-1, x.ReplaceInCircuits("MR0001", "MR0009", 1, 3, -1, -1));
  // Nothing is written: circuit 1 keeps the old name too.
  EXPECT_EQ(0, x.RewrittenCircuits());
  EXPECT_EQ(std::vector<int>{2}, x.FailedCircuits());
  EXPECT_EQ(first, Stored(1));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Unjust code Curcuit No.2", boxes.boxes()[0].text);
}

TEST_F(CrossRenameTest, SetNewNameNumbersTheFollowingGroups) {
  Store(1, Circuit({Operand(1, 2, 0, kLS, 0, 1), Operand(1, 10, 0, kLS, 0, 2), Operand(4, 2, 0, kLS, 0, 4),
                    Operand(4, 10, 0, kLS, 0, 1), Operand(7, 2, 0, kMR, 0, 3)}));
  CrossReference x(prog.c_str(), "LS", 0, nullptr, nullptr);
  ASSERT_EQ(4, x.Count());
  EXPECT_EQ(0, x.SetNewName("LS0099", "LS0010", true));  // no such group
  EXPECT_EQ(2, x.SetNewName("LS0001", "LS0010", true));
  std::vector<CrossRename> want = {{"LS0001", "LS0010"}, {"LS0002", "LS0011"}, {"LS0004", "LS0012"}};
  EXPECT_EQ(want, x.PendingRenames());
  // The group marks keep counting the references.
  EXPECT_EQ(1, x.ReferenceCountAt(0));
  EXPECT_EQ(2, x.ReferenceCountAt(2));
  EXPECT_EQ(0, x.SetNewName("LS0002", "LS0020", false));
  EXPECT_STREQ("LS0020", x.ProgramNameAt(2));
  // Areas shared by the project (Kind 1) are never numbered on.
  x.Search("MR", 0);
  EXPECT_EQ(0, x.SetNewName("MR0003", "MR0010", true));
  EXPECT_EQ((std::vector<CrossRename>{{"MR0003", "MR0010"}}), x.PendingRenames());
}

TEST_F(CrossRenameTest, RenameOverARangeOfCircuits) {
  for (int n = 1; n <= 6; ++n) Store(n, Circuit({Operand(1, 2, 0, kMR, 0, 1)}));
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(3, x.RenameOperands({{"MR0001", "MR0002"}}, 3, 5, -1, -1));
  EXPECT_EQ(3, x.RewrittenCircuits());
  for (int n = 1; n <= 6; ++n)
    EXPECT_EQ(Circuit({Operand(1, 2, 0, kMR, 0, n >= 3 && n <= 5 ? 2 : 1)}), Stored(n)) << n;
  EXPECT_EQ(-1, x.RenameOperands({{"MR0001", "MR0002"}}, 5, 7, -1, -1));
  EXPECT_EQ(LookupMsgText("ChgErr1"), boxes.boxes().back().text);
}

TEST_F(CrossRenameTest, EachOperandIsRenamedOnce) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1), Operand(1, 10, 0, kMR, 0, 2), Operand(1, 18, 0, kMR, 0, 3)}));
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  // A -> B and B -> C: A becomes B and B becomes C; a second pair for A and a
  // pair to itself change nothing more.
  EXPECT_EQ(2, x.RenameOperands({{"MR0001", "MR0002"}, {"MR0002", "MR0003"}, {"MR0001", "MR0007"}, {"MR0003", "MR0003"}},
                                1, 1, -1, -1));
  EXPECT_EQ(Circuit({Operand(1, 2, 0, kMR, 0, 2), Operand(1, 10, 0, kMR, 0, 3), Operand(1, 18, 0, kMR, 0, 3)}),
            Stored(1));
}

TEST_F(CrossRenameTest, CommentsAndValuesGoWithTheNewName) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1), Operand(1, 10, 51, kKi, 0, 1), Operand(4, 2, 51, 72, 0, 1)}));
  Params([](PrmAreaTable& t) { t.ki = 8; t.PI = 4; t.piGroups[1] = 6; t.piGroups[3] = 2; }, {{1, "1234"}, {3, "5"}});
  {
    CommentProcess c(prog.c_str(), nullptr);
    ASSERT_EQ(0, c.SetComment("MR0001", "PUMP", 2));
    ASSERT_EQ(0, c.Save());
  }
  boxes.Answer(kdtq::kIdNo);  // q00003 asks for more integer groups: keep the areas
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(3, x.RenameOperands({{"MR0001", "MR0009"}, {"ki0001", "ki0003"}, {"q00001", "q00003"}}, 1, 1, -1, -1));
  EXPECT_EQ("1234", Ki(3));
  EXPECT_EQ("1234", Ki(1));  // the old operand keeps its value
  PrmProc p(prog.c_str());
  EXPECT_EQ(6, p.AreaTable().piGroups[3]);
  EXPECT_EQ(4, p.AreaTable().PI);
  CommentProcess c(prog.c_str(), nullptr);
  char text[16] = {};
  EXPECT_GT(c.GetComment("MR0009", text), 0);
  EXPECT_STREQ("PUMP", text);
}

TEST_F(CrossRenameTest, AnOverfullTableOnlyGrows) {
  Store(1, Circuit({Operand(1, 2, 0, kLS, 0, 1)}));
  Params([](PrmAreaTable& t) { t.NP = 1000; t.ki = 16; t.LS = 16; }, {{2, "42"}});
  ASSERT_LT(CalcRemainingArea(1024, PrmProc(prog.c_str()).AreaTable()), 0);
  boxes.Answer(kdtq::kIdYes);
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(1, x.RenameOperands({{"LS0001", "LS0030"}}, 1, 1, -1, -1));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("ChgMsg5"), boxes.boxes()[0].text);
  PrmProc p(prog.c_str());
  EXPECT_EQ(64, p.AreaTable().LS);
  EXPECT_EQ(1000, p.AreaTable().NP);
  EXPECT_EQ(16, p.AreaTable().ki);
  EXPECT_EQ("42", Ki(2));
}

TEST_F(CrossRenameTest, AnEnlargedTableAsksBeforeItIsStored) {
  Store(1, Circuit({Operand(1, 2, 0, kLS, 0, 1)}));
  Params([](PrmAreaTable& t) { t.LS = 16; });
  boxes.Answer(kdtq::kIdNo);
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(1, x.RenameOperands({{"LS0001", "LS0030"}}, 1, 1, -1, -1));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("ChgMsg3"), boxes.boxes()[0].text);
  EXPECT_EQ(LookupMsgText("Cross5"), boxes.boxes()[0].caption);
  EXPECT_EQ(16, PrmProc(prog.c_str()).AreaTable().LS);
}

TEST_F(CrossRenameTest, InstanceDataSavesCopiedValuesWithoutAsking) {
  Store(1, Circuit({Operand(1, 2, 51, kKi, 0, 1)}));
  Params([](PrmAreaTable& t) { t.ki = 4; }, {{1, "77"}});
  SfileIndex index;
  ReadIndex(prog.c_str(), &index);
  index.head.argCount = 2;
  ASSERT_EQ(0, WriteIndex(prog.c_str(), &index));
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  ASSERT_TRUE(x.HasInstanceData());
  EXPECT_EQ(1, x.RenameOperands({{"ki0001", "ki0003"}, {"ki0002", "ki0030"}}, 1, 1, -1, -1));
  EXPECT_TRUE(boxes.boxes().empty());  // the table of a program with instances stays
  EXPECT_EQ("77", Ki(3));
  EXPECT_EQ(4, PrmProc(prog.c_str()).AreaTable().ki);
}

// A renaming changes the store, the parameter file and the comment files as
// one set. A full disk at any of its file steps gives -1, names the file that
// failed and leaves the files and the object as they were (the same object
// then renames as a fresh one would); a kill at any step leaves the program
// all old or, once the next start finished the set, all new.
TEST_F(CrossRenameTest, ARenamingChangesTheProgramsFilesTogetherOrNotAtAll) {
  kdtq::test::SyncOn sync;
  for (int n = 1; n <= 3; ++n) Store(n, Circuit({Operand(1, 2, 0, kMR, 0, n == 2 ? 5 : 1)}));
  Params([](PrmAreaTable& t) { t.ki = 8; }, {{1, "1234"}});
  {
    CommentProcess c(prog.c_str(), nullptr);
    ASSERT_EQ(0, c.SetComment("MR0001", "PUMP", 2));
    ASSERT_EQ(0, c.Save());
  }
  const std::string work = home.WorkDir();
  const std::vector<std::string> files = {work + "PROG.smb", work + "PROG.par", work + "PROG.cmt",
                                          work + "Global.gct"};
  auto bytes = [&] {
    std::vector<std::string> now;
    for (const std::string& f : files) now.push_back(kdtq::test::ReadFile(f));
    return now;
  };
  const std::vector<CrossRename> pairs = {{"MR0001", "MR0002"}, {"ki0001", "ki0003"}};
  const std::vector<std::string> before = bytes();
  std::unique_ptr<CrossReference> x;
  auto run = [&] { return x->RenameOperands(pairs, 1, 3, -1, -1) == 2 ? 0 : 3; };
  auto reset = [&] {
    for (size_t i = 0; i < files.size(); ++i) kdtq::test::WriteFile(files[i], before[i]);
    x = std::make_unique<CrossReference>(prog.c_str(), nullptr, 0, nullptr, nullptr);
    boxes.Clear();
  };
  reset();
  ASSERT_EQ(0, run());
  const std::vector<std::string> after = bytes();
  ASSERT_NE(before[0], after[0]);
  ASSERT_NE(before[1], after[1]);
  ASSERT_NE(before[2] + before[3], after[2] + after[3]);  // the comment of MR0002
  EXPECT_EQ("1234", Ki(3));
  char text[kCmtTextSize + 1] = {};
  EXPECT_GT(CommentProcess(prog.c_str(), nullptr).GetComment("MR0002", text), 0);
  EXPECT_STREQ("PUMP", text);
  // 0: the old program, 1: the renamed one, -1: a mix.
  auto state = [&] {
    const std::vector<std::string> now = bytes();
    return now == before ? 0 : now == after ? 1 : -1;
  };

  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int, int result, bool finished) {
    if (result == 0) {
      EXPECT_EQ(1, state());
      return;
    }
    EXPECT_FALSE(finished);
    EXPECT_EQ(0, state());
    EXPECT_EQ(0, x->RewrittenCircuits());
    EXPECT_EQ((std::vector<int>{1, 3}), x->FailedCircuits());
    EXPECT_NE(files.end(), std::find(files.begin(), files.end(), x->FailedFile())) << x->FailedFile();
    for (const auto& b : boxes.boxes()) EXPECT_EQ(LookupMsgText("ChgMsg3"), b.text) << "no box but the question";
    EXPECT_EQ(files.size(), static_cast<size_t>(kdtq::test::FilesIn(work)));
    EXPECT_EQ(0, run());
    EXPECT_EQ(1, state());
    EXPECT_TRUE(x->FailedFile().empty());
  });
  // Create, write and sync of each file whose bytes change (the store, the
  // parameter file and one of the comment files: the other keeps its bytes
  // and is not written), the list of renames, three renames.
  EXPECT_EQ(1, (before[2] == after[2]) + (before[3] == after[3]));
  EXPECT_GE(steps, 3 * 3 + 4 + 3);

  int mixedBeforeTheStart = 0;
  kdtq::test::EveryKillPoint({reset, run}, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    mixedBeforeTheStart += state() == -1;
    kdtq::RemoveLeftoversAtStart();
    EXPECT_NE(-1, state());
    EXPECT_EQ(files.size(), static_cast<size_t>(kdtq::test::FilesIn(work)));
  });
  EXPECT_GE(mixedBeforeTheStart, 2);  // killed between the renames, finished at the start
}

// A comment or parameter file of the program that cannot be read whole (cut
// short, garbage, a head only) would be written back without what it holds: the
// renaming changes nothing, names that file and shows no box of its own (the
// window tells it once); every file keeps its bytes.
TEST_F(CrossRenameTest, AFileOfTheSetThatCannotBeReadStopsTheRenamingUntouched) {
  Store(1, Circuit({Operand(1, 2, 0, kMR, 0, 1)}));
  Params([](PrmAreaTable& t) { t.ki = 8; }, {{1, "1234"}});
  {
    CommentProcess c(prog.c_str(), nullptr);
    ASSERT_EQ(0, c.SetComment("MR0001", "PUMP", 2));
    ASSERT_EQ(0, c.SetComment("MR0002", "VALVE", 2));
    ASSERT_EQ(0, c.Save());
  }
  const std::string work = home.WorkDir();
  const std::string cmt = kdtq::test::ReadFile(work + "PROG.cmt"), par = kdtq::test::ReadFile(work + "PROG.par");
  ASSERT_GT(cmt.size(), 40u);
  const struct {
    const char* file;
    std::string bytes;
  } cases[] = {
      {"PROG.cmt", cmt.substr(0, cmt.size() / 2)},                   // cut in half
      {"PROG.cmt", std::string(cmt.size(), '\x5A')},                // garbage: no known form
      {"PROG.cmt", cmt.substr(0, 20)},                               // part of a head
      {"PROG.par", std::string(par.size(), '\x33')},                // garbage
      {"PROG.par", par.substr(0, 10)},                               // part of a head
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " of " + std::to_string(c.bytes.size()) + " bytes");
    kdtq::test::WriteFile(work + "PROG.cmt", cmt);
    kdtq::test::WriteFile(work + "PROG.par", par);
    kdtq::test::WriteFile(work + c.file, c.bytes);
    const std::string store = kdtq::test::ReadFile(prog), global = kdtq::test::ReadFile(work + "Global.gct");
    const std::string cmtNow = kdtq::test::ReadFile(work + "PROG.cmt"), parNow = kdtq::test::ReadFile(work + "PROG.par");
    CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
    boxes.Clear();
    EXPECT_EQ(-1, x.RenameOperands({{"MR0001", "MR0003"}, {"ki0001", "ki0003"}}, 1, 1, -1, -1));
    EXPECT_EQ(work + c.file, x.FailedFile());
    EXPECT_TRUE(x.FailedFileUnreadable());
    EXPECT_EQ(0, x.RewrittenCircuits());
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
    EXPECT_EQ(store, kdtq::test::ReadFile(prog));
    EXPECT_EQ(cmtNow, kdtq::test::ReadFile(work + "PROG.cmt"));
    EXPECT_EQ(parNow, kdtq::test::ReadFile(work + "PROG.par"));
    EXPECT_EQ(global, kdtq::test::ReadFile(work + "Global.gct"));
  }
  // Whole files again: the same renaming goes through.
  kdtq::test::WriteFile(work + "PROG.cmt", cmt);
  kdtq::test::WriteFile(work + "PROG.par", par);
  CrossReference x(prog.c_str(), nullptr, 0, nullptr, nullptr);
  EXPECT_EQ(1, x.RenameOperands({{"MR0001", "MR0003"}, {"ki0001", "ki0003"}}, 1, 1, -1, -1));
  EXPECT_FALSE(x.FailedFileUnreadable());
  EXPECT_EQ("1234", Ki(3));
  char text[kCmtTextSize + 1] = {};
  EXPECT_GT(CommentProcess(prog.c_str(), nullptr).GetComment("MR0002", text), 0);
  EXPECT_STREQ("VALVE", text);
}

}  // namespace
