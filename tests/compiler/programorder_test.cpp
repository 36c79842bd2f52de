/*
 * Runs the ordering of programs before a compile, and the compile sequence itself, against a real
 * main form, once in English and once in Japanese. The form holds the project tree, a sink carries
 * the compiler's questions and messages to it, and the recorder collects the boxes shown. A test
 * edits the tree model and refreshes the form before it asks again. The range checks at the end
 * need no form: they take the task group from a variable and compare the memo lines or the plain
 * result.
 */
#include <QApplication>

#include <cstdlib>

#include "app/compiler/compilelock.h"
#include "app/main/compilerun.h"
#include "app/compiler/compilesequence.h"
#include "app/main/mainformsink.h"
#include "app/compiler/programorder.h"
#include "app/main/mainform.h"
#include "app/main/projecttree.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/compiler/compilerfixture.h"

// The project tree of a new project as the program lands it, in both languages.
class ProgramOrderTest : public CompilerTest, public ::testing::WithParamInterface<bool> {
 protected:
  // The language is set before the form is built, because the form takes its texts then. The tree
  // is loaded into the model and refreshed into the form, and only afterwards is the fixture's
  // compile state replaced by one that reports through this form. Boxes raised on the way are
  // cleared, so a test counts its own only.
  void SetUp() override {
    UseLanguage(GetParam());
    // The program takes its texts from the system's language.
    ::setenv("LANG", GetParam() ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    SetProcessNum(1);
    main = std::make_unique<TMainForm>(1);
    ASSERT_TRUE(main->StartedOk());
    ASSERT_TRUE(LoadTreeFile(Model(main.get()), IniDir() + "newproject.txt"));
    RefreshProjectTree(main.get(), false, true);
    mainSink = std::make_unique<MainFormCompileSink>(main.get());
    st = std::make_unique<CompileState>(mainSink.get(), CompileFolders::Of(home.Dir(), IniDir(), home.WorkDir()));
    recorder.Clear();
  }
  void TearDown() override {
    // The compile state goes before the form, since its sink points to the form. The events still
    // queued are then processed before the next test builds a form.
    st.reset();
    main.reset();
    QApplication::processEvents();
    ::setenv("LANG", "en_US.UTF-8", 1);
  }
  // The first two children of the project node are no tasks, so task 0 is child 2 and task 1 is
  // child 3.
  ProjectNode* Task(int i) { return Model(main.get()).top[0]->Child(2 + i); }
  // Null when the task has no program. The cast is needed because the lookup returns a const node
  // and Remove takes one that can be changed.
  ProjectNode* ProgramOf(int task) { return const_cast<ProjectNode*>(TaskMainProgram(Model(main.get()), task)); }
  // A box with the English or the Japanese text, as the language is.
  bool Shown(const char* english, const char* japanese) {
    // The Japanese message is compared in code page 932, so the UTF-8 literal is converted first.
    const std::string text = GetParam() ? english : kdtq::Utf8ToCp932(japanese);
    for (const auto& b : recorder.boxes())
      if (b.text == text) return true;
    return false;
  }

  std::unique_ptr<TMainForm> main;
  std::unique_ptr<MainFormCompileSink> mainSink;
};

TEST_P(ProgramOrderTest, LandedTreeHoldsOneProgramPerTask) {
  ASSERT_NE(nullptr, ProgramOf(0));
  ASSERT_NE(nullptr, ProgramOf(1));
  EXPECT_EQ("NEWPROJECT_H", ProgramOf(0)->text);
  EXPECT_EQ(2, CountCircuitGroups(*st));
  std::string buffer;
  // Mode 0 tells which program comes first: 1 for the high-speed one, 2 when there is only a
  // low-speed one. Modes 1 and 2 put the store path of the high-speed or low-speed program into
  // the buffer.
  EXPECT_EQ(1, OrderCircuitsForCompile(*st, buffer, 0));
  EXPECT_EQ(0, OrderCircuitsForCompile(*st, buffer, 1));
  EXPECT_EQ(home.WorkDir() + "NEWPROJECT_H.smb", buffer);
  EXPECT_EQ(0, OrderCircuitsForCompile(*st, buffer, 2));
  EXPECT_EQ(home.WorkDir() + "NEWPROJECT_L.smb", buffer);
  // In mode 3 the buffer is input: it names a program, and the answer is 1 for high-speed or 2 for
  // low-speed. Mode 4 writes the project name into it.
  buffer = "NEWPROJECT_L";
  EXPECT_EQ(2, OrderCircuitsForCompile(*st, buffer, 3));
  buffer = "NEWPROJECT_H";
  EXPECT_EQ(1, OrderCircuitsForCompile(*st, buffer, 3));
  EXPECT_EQ(0, OrderCircuitsForCompile(*st, buffer, 4));
  EXPECT_EQ("NewProject", buffer);
  EXPECT_TRUE(recorder.boxes().empty());
}

TEST_P(ProgramOrderTest, OnlyALowSpeedProgram) {
  Model(main.get()).Remove(ProgramOf(0));
  RefreshProjectTree(main.get(), false, true);
  EXPECT_EQ(1, CountCircuitGroups(*st));
  std::string buffer;
  EXPECT_EQ(2, OrderCircuitsForCompile(*st, buffer, 0));
  EXPECT_EQ(2, OrderCircuitsForCompile(*st, buffer, 7));  // any other mode acts as 0
  EXPECT_TRUE(recorder.boxes().empty());
  // Mode 1 asks for the high-speed program that was just removed, so it fails with a message,
  // while mode 0 above found the remaining program without one.
  EXPECT_EQ(-12, OrderCircuitsForCompile(*st, buffer, 1));
  EXPECT_TRUE(Shown("Ordering the circuits before the compile: a circuit was not recognised. (PLCcompile)",
                    "ｺﾝﾊﾟｲﾙ前回路並び替えにおいて、回路が認識されなかった。(PLCcompile)"));
  recorder.Clear();
  buffer = "NEWPROJECT_H";
  EXPECT_EQ(-12, OrderCircuitsForCompile(*st, buffer, 3));
  EXPECT_EQ(1u, recorder.boxes().size());
}

TEST_P(ProgramOrderTest, ThreeProgramsOrNoneBreakTheTree) {
  // A second program in the low-speed task makes three in all, more than the one per task that the
  // ordering accepts.
  Task(1)->Add("EXTRA_L");
  RefreshProjectTree(main.get(), false, true);
  EXPECT_EQ(-12, CountCircuitGroups(*st));
  EXPECT_TRUE(Shown("Ordering the circuits before the compile: the project tree is not valid. (PLCcompile)",
                    "ｺﾝﾊﾟｲﾙ前回路並び替えにおいて、TreeView異常。(PLCcompile)"));
  recorder.Clear();
  Model(main.get()).Remove(ProgramOf(0));
  while (ProgramOf(1)) Model(main.get()).Remove(ProgramOf(1));
  RefreshProjectTree(main.get(), false, true);
  EXPECT_EQ(-12, CountCircuitGroups(*st));
  std::string buffer;
  EXPECT_EQ(-12, OrderCircuitsForCompile(*st, buffer, 0));
  // One box from the count and one from the ordering, as each call reports the empty tree itself.
  EXPECT_EQ(2u, recorder.boxes().size());
}

// A compile of this window waits for no one: while another run holds the
// editor folder it is refused with its message.
TEST_P(ProgramOrderTest, SecondRunIsRefusedWhileTheFirstHoldsTheFolder) {
  CompileLock other;
  // Takes the lock on the editor folder directly, in place of a second running editor.
  ASSERT_TRUE(other.Acquire(home.Dir() + "cbEditor/"));
  EXPECT_EQ(kCompileFailed, RunCompileSequence(main.get(), 0));
  ASSERT_EQ(1u, recorder.boxes().size());
  EXPECT_EQ(Text("CompileLock1"), recorder.boxes()[0].text);
  other.Release();
  // Then the run compiles the installed new project's programs.
  for (const char* program : {"NEWPROJECT_H", "NEWPROJECT_L"})
    for (const char* ext : {".smb", ".msg", ".par", ".cmt"})
      ASSERT_TRUE(kdtq::path::CopyFile(IniDir() + program + ext, home.WorkDir() + program + ext, true));
  recorder.Clear();
  EXPECT_EQ(kCompileDone, RunCompileSequence(main.get(), 0));
  // The streamed text is evaluated only when the check fails, so the first box is not read from an
  // empty list.
  EXPECT_TRUE(recorder.boxes().empty()) << recorder.boxes()[0].text;
  EXPECT_TRUE(kdtq::path::FileExists(home.WorkDir() + "NEWPROJECT_H.mcf"));
  EXPECT_TRUE(kdtq::path::FileExists(home.WorkDir() + "NEWPROJECT_L.mcf"));
  EXPECT_EQ(kCompileStoreEmpty, RunCompileSequence(main.get(), -6));
  // Two calls give the same object: the state belongs to the window and is not built anew for each
  // run.
  EXPECT_EQ(&CompileStateOf(main.get()), &CompileStateOf(main.get()));
  EXPECT_EQ(home.WorkDir(), CompileStateOf(main.get()).folders.workDir);
}

INSTANTIATE_TEST_SUITE_P(Languages, ProgramOrderTest, ::testing::Values(true, false),
                         [](const auto& info) { return info.param ? "English" : "Japanese"; });

class RangeCheckTest : public CompilerTest {};

TEST_F(RangeCheckTest, OperandsOfEachTaskGroup) {
  int parent = 0;
  // The lambda holds the variable by reference, so assigning parent moves the next operand to
  // another task group.
  sink.parent = [&](const std::string&) { return parent; };
  struct Case {
    int parent;
    const char* operand;
    int code;
    const char* key;  // null: passes
  } cases[] = {
      {0, "ow0010", 16, nullptr},
      {0, "mi0FFE", 16, "CompileComment13"},
      {0, "mi1128", 16, "CompileComment15"},
      {0, "mi1100", 16, nullptr},
      {1, "DS0010", 16, "CompileComment15"},
      {1, "DS000F", 16, nullptr},
      {1, "mi1000", 16, "CompileComment14"},
      {1, "mi0128", 16, "CompileComment15"},
      {1, "ow0010", 128, nullptr},
      {1, "t00005", 16, nullptr},
      {0, "ri0010", 0, "CompileComment15"},
      {0, "XR0001", 0, nullptr},
  };
  for (const Case& c : cases) {
    parent = c.parent;
    // Starts each case with an empty memo. Otherwise the line of an earlier refusal would still be
    // counted.
    st->BeginRun();
    EXPECT_EQ(c.key ? -12 : 0, SymbolRangeCheck(*st, c.operand, 7, 17, c.code, 0)) << c.operand;
    if (c.key) {
      ASSERT_EQ(1u, Memo().size()) << c.operand;
      // The positions 7 and 17 passed above appear in the memo line as [3][3], before the operand
      // and the reason.
      EXPECT_EQ(std::string("[3][3]") + c.operand + ":" + Text(c.key), Memo()[0]);
    } else {
      EXPECT_TRUE(Memo().empty()) << c.operand;
    }
  }
  // The output element is slot 12; a program in no task is reported and passes.
  parent = 0;
  st->BeginRun();
  EXPECT_EQ(-12, SymbolRangeCheck(*st, "mi0001", 0, 0, 6, 0));
  EXPECT_EQ("[1][12]mi0001:" + Text("CompileComment13"), Memo()[0]);
  parent = -1;
  st->BeginRun();
  EXPECT_EQ(0, SymbolRangeCheck(*st, "mi0001", 0, 0, 16, 0));
  EXPECT_EQ(1u, sink.boxes.size());
}

// The leading digit 1 does not count towards the limit: 0x1005 passes for r like 0x0005, and
// 0x1010 fails like 0x0010. The last values that pass are 0x0F for r and 0x7F for g, and mi has no
// limit here.
TEST(SmallAreaRangeCheck, LocalRanges) {
  struct {
    const char* operand;
    int value, result;
  } cases[] = {{"r", 0x0010, -1}, {"r", 0x1005, 0}, {"r", 0x000F, 0}, {"r", 0x1010, -1},
               {"g", 0x0080, -1}, {"g", 0x007F, 0}, {"g", 0x107F, 0}, {"mi", 0x5000, 0}};
  for (const auto& c : cases) EXPECT_EQ(c.result, SmallAreaRangeCheck(c.operand, c.value)) << c.operand << c.value;
}

TEST(HexPairToByteUpper, Digits) {
  // The first character is the high half: 8 * 16 + 10 = 138 = 0x8A.
  EXPECT_EQ(0x8A, HexPairToByteUpper('8', 'A'));
  EXPECT_EQ(0x00, HexPairToByteUpper('0', '0'));
  EXPECT_EQ(0xFF, HexPairToByteUpper('F', 'F'));
}
