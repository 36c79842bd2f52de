/*
 * Runs the circuit engine against small program files written to the work directory and checks
 * what comes back. A test writes a program, opens an engine on it, draws a circuit into the image
 * with ImConv, edits the image and calls Scrct, which takes its input from that image. Results are
 * read from the return code, from the cursor, circuit number and count that Scrct changes through
 * pointers, from the recorded message boxes and from the files on disk. Replies to questions are
 * queued before the call, because the box is raised inside it. The compile tests put a fake
 * compiler behind the same store path.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "circuitfile/circuitimage.h"
#include "circuitfile/drawcircuit.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/filesnapshot.h"
#include "tests/support/testenv.h"

using kdtq::test::ElementRecord;
using kdtq::test::TestImage;
using kdtq::test::TextRecord;

namespace {

// The engine, image, message box recorder, home directory and count come from the base fixture.
// The fields added here are the in and out arguments of Scrct, so one store's results are the next
// store's input unless a test sets them again.
class Engine : public kdtq::test::CircuitEngineTest {
 protected:
  // A program of n one-line circuits, opened and showing circuit `show`.
  void OpenProgram(int n, int show, int mode = 0) {
    std::vector<std::pair<std::string, std::string>> circuits;
    // The operand number equals the circuit number, so the output name tells which circuit is on
    // screen: circuit 2 shows YR0002. Tests on paging and deleting rely on this.
    for (int i = 1; i <= n; ++i) circuits.emplace_back(ElementRecord().Line(1, i, i).Bytes(), "");
    kdtq::test::WriteProgram(home.WorkDir(), "PROG", circuits);
    Open(mode);
    ImConv(engine, show);
    // Has to agree with the circuit just drawn, since Store passes it to Scrct as the number of
    // the circuit in the image.
    no = show;
  }
  void Open(int mode = 0) { OpenEngine("PROG", mode); }
  int Store(int key) {
    // Starts the cursor at 5,5, a place no test expects, so a result of 1,0 proves that Scrct
    // wrote both values.
    row = 5;
    col = 5;
    return Scrct(engine, key, &row, &col, &no, &count);
  }
  std::string Smb() const { return home.WorkDir() + "PROG.smb"; }
  std::string Msg() const { return home.WorkDir() + "PROG.msg"; }
  // Name of the output shown on row 1 (the circuit's own number in OpenProgram).
  std::string Output() const { return image.Text(1, 88, 6); }

  int no = 1, row = 0, col = 0;
};

TEST_F(Engine, CreationBuildsTheProgramFilesAndCount) {
  OpenProgram(3, 1);
  EXPECT_EQ(3, count);
  EXPECT_EQ(home.WorkDir() + "PROG.par", engine->parPath);
  EXPECT_EQ(Smb(), engine->smbPath);
  EXPECT_EQ(home.WorkDir() + "PROG.cmt", engine->cmtPath);
  EXPECT_FALSE(UndoEnable(engine));
  // Row indexes run from 0 to 59. Index 60 is refused with -1, and an accepted index is returned
  // as the result. Row 59 is given its own buffer again, so the image stays wired as it was.
  EXPECT_EQ(-1, Circuitimbuf_set(engine, image.Rows()[0], 60));
  EXPECT_EQ(59, Circuitimbuf_set(engine, image.Rows()[59], 59));
  // A program without circuits reports -1; deleting clears the caller's pointer.
  S_ANALYS* other = CircuitProcessingNew((home.WorkDir() + "NEWPROG").c_str(), &count, -1);
  EXPECT_EQ(-1, count);
  EXPECT_EQ(nullptr, CircuitProcessingDelete(&other));
  EXPECT_EQ(nullptr, other);
  EXPECT_EQ(nullptr, CircuitProcessingNew(nullptr, &count, 0));
}

TEST_F(Engine, StoreWithKeyZeroRedrawsTheSameCircuit) {
  OpenProgram(3, 2);
  image.Put(2, 20, "NOTE");
  EXPECT_EQ(0, Store(0));
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, col);
  EXPECT_EQ(2, no);
  EXPECT_EQ(3, count);
  EXPECT_EQ("YR0002", Output());
  EXPECT_EQ("NOTE", image.Text(2, 20, 4));  // the text went to the store and back
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Engine, PagingMovesAndAppendsAnEmptyCircuitAfterTheLast) {
  OpenProgram(3, 2);
  // Key 33 stores and goes to the next circuit, key 34 to the previous one: 2 to 3, then back to
  // 2.
  EXPECT_EQ(0, Store(33));
  EXPECT_EQ(3, no);
  EXPECT_EQ("YR0003", Output());
  EXPECT_EQ(0, Store(34));
  EXPECT_EQ(2, no);
  EXPECT_EQ("YR0002", Output());
  ImConv(engine, 3);
  no = 3;
  // From the last circuit, key 33 has nowhere to go, so it appends an empty one and returns -12. A
  // declined deletion and a failed store give the same code, so the change of number and count
  // from 3 to 4 is what tells this case apart.
  EXPECT_EQ(-12, Store(33));
  EXPECT_EQ(4, no);
  EXPECT_EQ(4, count);
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, col);
  for (int r = 0; r < 57; ++r) EXPECT_TRUE(image.RowBlank(r)) << r;
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(Engine, EmptyCircuitIsDeletedOnYes) {
  struct Case {
    int circuit, expectNo;
  };
  // With five circuits, deleting 3 leaves the number at 3, because the old circuit 4 now sits
  // there. Deleting 4 or 5 leaves the number one lower. All three cases end with a count of 4.
  for (const Case c : {Case{3, 3}, Case{4, 3}, Case{5, 4}}) {
    OpenProgram(5, c.circuit);
    image.Clear();
    boxes.Answer(kdtq::kIdYes);
    EXPECT_EQ(-9, Store(33)) << c.circuit;
    EXPECT_EQ(c.expectNo, no) << c.circuit;
    EXPECT_EQ(4, count) << c.circuit;
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(LookupMsgText("Serr_mes[10]"), boxes.boxes()[0].text);
    EXPECT_EQ(LookupMsgText("Sym_Main"), boxes.boxes()[0].caption);
    // Makes the next pass count its boxes from zero, as one question is expected per deletion.
    boxes.Clear();
    // The circuits after the deleted one moved down.
    ImConv(engine, c.circuit);
    // Circuit 3 now shows YR0004, the output of the old circuit 4. After the old last circuit is
    // deleted, number 5 no longer exists and draws blank.
    EXPECT_EQ(c.circuit == 5 ? "      " : "YR000" + std::to_string(c.circuit + 1), Output()) << c.circuit;
  }
}

TEST_F(Engine, EmptyOnlyCircuitIsKeptAndNoKeepsTheImage) {
  OpenProgram(1, 1);
  image.Clear();
  boxes.Answer(kdtq::kIdYes);
  // Yes cannot remove the only circuit: the result is -6 and the count stays 1. The image is still
  // empty afterwards, which is why the next store asks again.
  EXPECT_EQ(-6, Store(33));
  EXPECT_EQ(1, count);
  boxes.Answer(kdtq::kIdNo);
  EXPECT_EQ(-12, Store(33));
  EXPECT_EQ(2u, boxes.boxes().size());  // the question only, no error box
  EXPECT_EQ(1, crctmax(Smb().c_str()));
  // Without a count the deletion is never done.
  boxes.Answer(kdtq::kIdYes);
  // Scrct needs the count pointer to delete, so even Yes gives -6 when it is null.
  EXPECT_EQ(-6, Scrct(engine, 0, &row, &col, &no, nullptr));
}

TEST_F(Engine, StoreRaisesTheAreaExtentOfTheIndex) {
  kdtq::test::WriteProgram(home.WorkDir(), "PROG",
                           {{ElementRecord().Reg(1, 2, 0, kdtq::test::kAreaSE, 0x28).Reg(1, 86, 6, 4, 1).Bytes(), ""}});
  Open(0);
  ImConv(engine, 1);
  EXPECT_EQ("SE0028", image.Text(0, 0, 6));
  EXPECT_EQ(0, Store(0));
  ASSERT_EQ(1u, Progress().size());
  // The extent grows by 2 for each full 32 addresses: 0x28 is 40, 40 / 32 is 1, and 2 + 2 x 1
  // gives 4. The program was written with 0 in that word, hence the step from 0 to 4.
  EXPECT_EQ("si Max 0 -> 4", Progress()[0].first);
  EXPECT_EQ(8, Progress()[0].second);
  SfileIndex index;
  ASSERT_EQ(1, ReadIndex(Smb().c_str(), &index));
  EXPECT_EQ(4, index.head.engineValue);
  // A second store finds the word raised already; mode -1 keeps no bookkeeping.
  Progress().clear();
  EXPECT_EQ(0, Store(0));
  Open(-1);
  ImConv(engine, 1);
  // Puts the word back to 0 on disk, so that a store which did the bookkeeping would have to raise
  // it again and report progress. Without this the mode -1 check would pass either way.
  index.head.engineValue = 0;
  WriteIndex(Smb().c_str(), &index);
  EXPECT_EQ(0, Store(0));
  EXPECT_TRUE(Progress().empty());
  ASSERT_EQ(1, ReadIndex(Smb().c_str(), &index));
  EXPECT_EQ(0, index.head.engineValue);
}

TEST_F(Engine, ProgramsInAListKeepTheirParameterRegisterLimits) {
  OpenProgram(1, 1, 2);
  // The store comes before the range checks, so they prove that the limits are still in force
  // after a circuit has been stored.
  EXPECT_EQ(0, Store(0));
  // The parameter file's counts (16 timers) still bound the timer value registers.
  EXPECT_TRUE(engine->table->IsAddressInRange("tv0001", 0, 0));
  EXPECT_FALSE(engine->table->IsAddressInRange("tv0010", 0, 0));
}

TEST_F(Engine, FailedStoreWritesAreReported) {
  kdtq::test::WriteProgram(home.WorkDir(), "PROG",
                           {{ElementRecord().Line(1, 1, 1).Bytes(), TextRecord().Add(2, 20, "NOTE").Bytes()}});
  Open(0);
  ImConv(engine, 1);
  // The text store cannot be written: the store fails, and the element store
  // keeps the circuit as it was.
  const std::string elements = kdtq::test::ReadFile(Smb());
  // Changes the operand so that a written element store would differ from the saved bytes. With an
  // unchanged circuit the comparison below would prove nothing.
  image.Put(1, 88, "YR0002");
  kdtq::path::RemoveFile(Msg());
  // A directory under the text store's name makes the write fail, whatever the file permissions
  // are.
  kdtq::path::MakeDir(Msg());
  EXPECT_EQ(-12, Store(0));
  EXPECT_EQ(1, row);
  EXPECT_EQ(0, col);
  EXPECT_EQ(elements, kdtq::test::ReadFile(Smb()));
}

// A store writes the files whose bytes change and nothing else: a circuit
// stored as it stands writes no file at all.
TEST_F(Engine, AStoreWritesOnlyTheFilesThatChange) {
  kdtq::test::WriteProgram(home.WorkDir(), "PROG",
                           {{ElementRecord().Line(1, 1, 1).Bytes(), TextRecord().Add(2, 20, "NOTE").Bytes()}});
  Open(0);
  ImConv(engine, 1);
  ASSERT_EQ(0, Store(0));  // the first store makes the parameter and comment files
  // The cases build on one another, because the image and the files carry over: the fourth case
  // turns the NOTA left by the second back into NOTE. Their order must not change.
  struct Case {
    const char* what;
    std::function<void()> edit;
    std::vector<std::string> written;
  } cases[] = {
      {"nothing changed", [] {}, {}},
      {"a text", [this] { image.Put(2, 20, "NOTA"); }, {Msg()}},
      {"an operand", [this] { image.Put(1, 88, "YR0002"); }, {Smb()}},
      {"both", [this] {
         image.Put(2, 20, "NOTE");
         image.Put(1, 88, "YR0003");
       },
       {Msg(), Smb()}},
      {"stored again as it stands", [] {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const kdtq::test::TreeState before = kdtq::test::SnapshotTree({home.WorkDir()});
    c.edit();
    EXPECT_EQ(0, Store(0));
    std::vector<std::string> written = kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree({home.WorkDir()}));
    // The expected lists name the .msg file before the .smb file, which is sorted order, so the
    // paths found are sorted before comparing.
    std::sort(written.begin(), written.end());
    EXPECT_EQ(c.written, written);
  }
  EXPECT_EQ("YR0003", Output());
  EXPECT_EQ("NOTE", image.Text(2, 20, 4));
}

TEST_F(Engine, InsertingAfterCircuit1024IsRefused) {
  const std::string rec = ElementRecord().Line(1, 1, 1).Bytes();
  // Writing record 1024 alone is enough to make it the program's highest circuit number.
  sfilewrite(Smb().c_str(), 1024, static_cast<int>(rec.size()), rec.data(), 0);
  // An insertion after circuit 5 is refused too: the highest number in the program decides, not
  // the place of the insertion. A refusal returns 0 and leaves the number and the image alone.
  int n = 5;
  image.Put(1, 0, "X");
  EXPECT_EQ(0, crct_ins_chk((home.WorkDir() + "PROG").c_str(), image.Rows(), &n));
  EXPECT_EQ(5, n);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(LookupMsgText("func_err[3]"), boxes.boxes()[0].text);
  EXPECT_EQ("X", image.Text(1, 0, 1));
  n = 1024;
  EXPECT_EQ(0, crct_ins_chk((home.WorkDir() + "PROG").c_str(), image.Rows(), &n));
  // A good insert blanks the image and moves on.
  const std::string other = home.WorkDir() + "OTHER";
  n = 0;
  EXPECT_EQ(1, crct_ins_chk(other.c_str(), image.Rows(), &n));
  EXPECT_EQ(1, n);
  EXPECT_TRUE(image.RowBlank(1));
}

TEST_F(Engine, SampleProjectIsStoredThroughTheEngine) {
  kdtq::test::BuildSampleProject(home.WorkDir());
  int n = 0;
  S_ANALYS* e = CircuitProcessingNew((home.WorkDir() + "MAIN").c_str(), &n, 0);
  EXPECT_EQ(3, n);
  TestImage img;
  // ImConv draws into the rows registered with the engine, so this second engine needs an image of
  // its own before anything is drawn.
  img.Register(e);
  ImConv(e, 2);
  EXPECT_EQ("PUMP ON", img.Text(1, 96, 7));
  EXPECT_EQ("YR0002", img.Text(1, 88, 6));
  CircuitProcessingDelete(&e);
  SfileIndex index;
  ASSERT_EQ(1, ReadIndex((home.WorkDir() + "SUB.smb").c_str(), &index));
  // Writing a program's files leaves this word at 0 and a store raises it, so 4 shows that SUB was
  // stored through the engine.
  EXPECT_EQ(4, index.head.engineValue);
}

}  // namespace

namespace {

// A compile that fails as told.
struct FakeCompile {
  // The members are static because the compiler hook is a plain function without an object. The
  // seen values start at -1, so a compile that did not run cannot pass for one that saw 0.
  static inline int result = -1, code = 0, doubleCoil = 0, seenStoreNo = -1, seenCheck = -1;
  static int Run(S_ANALYS& e) {
    seenStoreNo = e.storeCircuitNo;
    seenCheck = e.doubleCoilCheck;
    e.errCode = code;
    // The error cell is set for all results, including -2, which lets the test show that a
    // declined double coil ignores it and puts the cursor at 1,0.
    e.errRow = 7;
    e.errCol = 10;
    e.doubleCoilFound = doubleCoil;
    return result;
  }
};

class EngineCompile : public Engine {
 protected:
  void TearDown() override {
    // The compiler hook is not tied to one engine, so it is cleared here to keep the fake out of
    // the tests that follow.
    SetCircuitCompiler(nullptr);
    Engine::TearDown();
  }
};

TEST_F(EngineCompile, CompileFailuresKeepTheCircuitAndPointAtTheCell) {
  OpenProgram(2, 2);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "DoubleCoil", 1);
  SetCircuitCompiler(FakeCompile::Run);
  struct Case {
    const char* what;
    int result, code, doubleCoil, row, col;
    const char* box;
  };
  const Case cases[] = {{"error with a code", -1, 24, 0, 7, 10, "Serr_mes[24]"},
                        {"error without a code", -1, 0, 0, 7, 10, nullptr},
                        {"double coil declined", -2, 0, 1, 1, 0, nullptr}};
  for (const auto& c : cases) {
    boxes.Clear();
    FakeCompile::result = c.result;
    FakeCompile::code = c.code;
    FakeCompile::doubleCoil = c.doubleCoil;
    // Key 33 on the last circuit would append a third one if the compile passed. The number and
    // count staying at 2 show that the failure stopped the paging as well as the store.
    EXPECT_EQ(-12, Store(33)) << c.what;
    EXPECT_EQ(c.row, row) << c.what;
    EXPECT_EQ(c.col, col) << c.what;
    EXPECT_EQ(2, no) << c.what;
    EXPECT_EQ(2, count) << c.what;
    EXPECT_EQ(2, FakeCompile::seenStoreNo) << c.what;
    EXPECT_EQ(1, FakeCompile::seenCheck) << c.what;
    // The number is 2 while the compiler runs and goes back to 0 afterwards, on failure too.
    EXPECT_EQ(0, engine->storeCircuitNo) << c.what;
    ASSERT_EQ(c.box ? 1u : 0u, boxes.boxes().size()) << c.what;
    if (c.box) {
      EXPECT_EQ(LookupMsgText(c.box), boxes.boxes()[0].text) << c.what;
    }
  }
}

}  // namespace

namespace {

TEST_F(Engine, RemovedTextsEmptyTheTextRecord) {
  kdtq::test::WriteProgram(home.WorkDir(), "PROG",
                           {{ElementRecord().Line(1, 1, 1).Bytes(), TextRecord().Add(1, 96, "PUMP ON").Bytes()}});
  Open(0);
  ImConv(engine, 1);
  EXPECT_EQ("PUMP ON", image.Text(1, 96, 7));
  // Overwrites all seven characters with blanks. A circuit with only blank text keeps no text
  // record, so reading it back gives -1.
  image.Put(1, 96, "       ");
  EXPECT_EQ(0, Store(0));
  std::vector<unsigned char> buf(8192);
  EXPECT_EQ(-1, mfileread(Msg().c_str(), 1, buf.data()));  // stored empty
  EXPECT_EQ("       ", image.Text(1, 96, 7));
}

TEST_F(Engine, WithoutAProgressCallbackTheExtentIsRaisedSilently) {
  ResetLibStateForTest();
  NOLTHFILEInit(nullptr);  // keeps the do-nothing callback
  kdtq::test::WriteProgram(home.WorkDir(), "PROG",
                           {{ElementRecord().Reg(1, 2, 0, kdtq::test::kAreaSE, 0x40).Reg(1, 86, 6, 4, 1).Bytes(), ""}});
  Open(0);
  ImConv(engine, 1);
  EXPECT_EQ(0, Store(0));
  // The base fixture's recorder is no longer connected after the reset, so nothing is recorded
  // although the word in the index is still raised.
  EXPECT_TRUE(Progress().empty());
  SfileIndex index;
  ASSERT_EQ(1, ReadIndex(Smb().c_str(), &index));
  EXPECT_EQ(6, index.head.engineValue);  // 2 + 2 x (0x40 / 32)
}

}  // namespace
