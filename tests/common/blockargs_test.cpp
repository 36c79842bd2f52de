/*
 * Exercises the table that keeps the arguments of function blocks, and the small formatter that
 * puts one integer into a text. Definitions per kind come from a CSV file, joined to kind numbers
 * through the code table INI, while subroutine blocks take their labels and types from a .cod file
 * named after the block. Placed blocks are entries found by row and column, and line or column
 * edits must move them in step with the program. An entry row of 0 means free and -1 means deleted
 * but restorable, a difference many of the checks rely on.
 */
#include "common/blockargs.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "common/intformat.h"
#include "platform/inifile.h"
#include "tests/support/testenv.h"

using kdtq::test::WriteFile;

namespace {

// A main INI naming a small code table and definition file of the test's own.
class FuncArgTest : public ::testing::Test {
 protected:
  // The files must be in place before a test body creates its FunctionArgument, which takes its
  // definitions from them.
  void SetUp() override {
    // The main INI names the other two files and also the keys used inside .cod files: labels are
    // read from P1 to P4, types from ARG and the output count from OUT.
    WriteFile(home.Dir() + "Inie/NOLTQV.INI",
              "[DefFile]\r\nFuncFile1=fdef.csv\r\n[IniFile]\r\nCcode=cc.ini\r\n"
              "[Message]\r\nSubRoutineName=Call\r\n"
              "[FunctionInfomation]\r\nNAME=NAME\r\nPARAM1=P1\r\nPARAM2=P2\r\nPARAM3=P3\r\nPARAM4=P4\r\n"
              "argument=ARG\r\noutputnum=OUT\r\ntype=TYPE\r\n");
    WriteFile(home.Dir() + "Inie/cc.ini", "[OPCODE]\r\nDIF=113\r\nLDF=114\r\nPIDF=120\r\nBIG=250\r\n");
    WriteFile(home.Dir() + "Inie/fdef.csv",
              "a,b,c,Diff,DIF,x,2,IR,in,out\r\n"          // kind 113, record 1
              "a,b,c,Short,LDF\r\n"                       // 5 items: skipped
              "a,b,c,Unknown,NOPE,x,1,B,l\r\n"            // mnemonic not in the code table: skipped
              "a,b,c,Six,LDF,x\r\n"                       // no count nor types: skipped
              "a,b,c,Huge,BIG,x,1,B,l\r\n"                // kind beyond the code map: skipped
              "a,b,c,Lag,LDF,x,3,BBF,l1,l2,l3\r\n"        // kind 114, record 2
              "a,b,c,Pid,PIDF,x,40,RRRR,p,i,d\r\n");      // count beyond 20 is cut
    home.WriteStandardRegistry(true);
  }

  void WriteCod(const std::string& name, const std::string& body) { WriteFile(home.Dir() + "Cod/" + name + ".cod", body); }

  // The remaining fields stay zero, so the slot counts as filled.
  static FunctionArgSlot Slot(uint8_t area, uint16_t address) { return FunctionArgSlot{area, 0, address, 0, 0}; }

  kdtq::test::TestHome home{false};
  kdtq::test::MessageBoxRecorder boxes;
};

// The glyph code is order-sensitive: 0xEBE1 is kind 128, but its swapped form 0xE1EB is kind 0.
// Unknown codes still get the icon S_SBF.ICO, which kinds 128 and 130 share, so an icon does not
// identify a kind.
TEST(FuncArgGlyphs, KindsAndIcons) {
  struct Case {
    uint16_t code;
    int kind;
    const char* icon;
  } cases[] = {
      {0xEBCB, 113, "S_DIF.ICO"},  {0xEBD2, 115, "S_PIF.ICO"},   {0xEBE9, 118, "S_FAVRG.ICO"},
      {0xEBF1, 126, "S_FHYST.ICO"}, {0xEBF3, 127, "S_SUBF.ICO"}, {0xEBE1, 128, "S_SBF.ICO"},
      {0xEBF2, 129, "S_SUBL.ICO"}, {0xEBE2, 130, "S_SBF.ICO"},   {0xE1EB, 0, "S_SBF.ICO"},
      {0x2020, 0, "S_SBF.ICO"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.kind, FunctionArgument::KindOfCode(c.code)) << std::hex << c.code;
    EXPECT_STREQ(c.icon, FunctionArgument::IconFileOfCode(c.code)) << std::hex << c.code;
  }
}

TEST(FuncArgNames, PlainNamesOnly) {
  EXPECT_TRUE(FunctionArgument::IsPlainName("SUB1"));
  // The literal is split because a hex escape takes in every hex digit that follows, and "AB"
  // would be read as part of it.
  EXPECT_TRUE(FunctionArgument::IsPlainName("\x83\x5C" "AB"));  // a trail byte 0x5C is no separator
  // Empty names, parent references and both kinds of separator are refused, because the name
  // becomes part of a file path.
  for (const char* bad : {"", "../x", "..", "a/b", "a\\b", "/etc"}) EXPECT_FALSE(FunctionArgument::IsPlainName(bad)) << bad;
  char text[] = " A B  C ";
  FunctionArgument::RemoveBlanks(text);
  EXPECT_STREQ("ABC", text);
}

TEST_F(FuncArgTest, DefinitionsFromTheDefinitionFile) {
  FunctionArgument fa;
  const FunctionDefinition* dif = fa.DefinitionOf(113);
  ASSERT_NE(nullptr, dif);
  EXPECT_STREQ("Diff", dif->name);
  EXPECT_EQ(2, dif->count);
  EXPECT_EQ('I', dif->types[0]);
  EXPECT_STREQ("out", dif->labels[1]);
  const FunctionDefinition* lag = fa.DefinitionOf(114);
  ASSERT_NE(nullptr, lag);
  EXPECT_STREQ("Lag", lag->name);  // the short lines before took no record
  // Records are packed in file order, so the address difference shows that the four skipped lines
  // used no space.
  EXPECT_EQ(dif + 1, lag);
  EXPECT_EQ(20, fa.DefinitionOf(120)->count);
  EXPECT_EQ(nullptr, fa.DefinitionOf(115));
  // Program calls share the record after the one left empty.
  const FunctionDefinition* call = fa.DefinitionOf(127);
  ASSERT_NE(nullptr, call);
  EXPECT_EQ(call, fa.DefinitionOf(129));
  // Diff, Lag and Pid take the first three records and the fourth stays empty, which puts the
  // shared call record at dif + 4.
  EXPECT_EQ(dif + 4, call);
  EXPECT_STREQ("Call", call->name);
  EXPECT_EQ(0, call->count);
  // Sixteen bytes are compared without relying on a terminator. F is the filler type of a call,
  // whose real types come from its own .cod file.
  EXPECT_EQ(0, std::memcmp("FFFFFFFFFFFFFFFF", call->types, 16));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(FuncArgTest, MissingCodeTableOrDefinitionFile) {
  kdtq::IniFile(home.Dir() + "Inie/NOLTQV.INI").WriteString("IniFile", "Ccode", "none.ini");
  {
    // The scope ends this object before the INI is changed, so the second half starts from a new
    // one.
    FunctionArgument fa;
    EXPECT_EQ(nullptr, fa.DefinitionOf(113));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ("Can't Find CCODE.INI!(FuncArg)", boxes.boxes()[0].text);
    EXPECT_EQ("NOLTFILE.DLL", boxes.boxes()[0].caption);
  }
  kdtq::IniFile ini(home.Dir() + "Inie/NOLTQV.INI");
  ini.WriteString("IniFile", "Ccode", "cc.ini");
  ini.WriteString("DefFile", "FuncFile1", "gone.csv");
  FunctionArgument fa;
  EXPECT_EQ(nullptr, fa.DefinitionOf(113));
  // Without a definition file even the shared call record is absent, although no CSV line
  // describes it.
  EXPECT_EQ(nullptr, fa.DefinitionOf(127));
}

TEST_F(FuncArgTest, ArgumentFileLabelsEndAtTheFirstEmptyOne) {
  // The empty P3 ends the list, so P4 is not reached and the count is 2.
  WriteCod("SUBA", "NAME=Mixer\r\nP1=gain\r\nP2=offset\r\nP3=\r\nP4=late\r\nARG=IR\r\nOUT=1\r\nTYPE=Real\r\n");
  FunctionArgument fa;
  // The blank is removed in the caller's buffer, and the cleaned name selects SUBA.cod.
  char name[10] = "SU BA";
  EXPECT_EQ(2, fa.LoadSubroutine(name, 1, 4, 10, 128));
  EXPECT_STREQ("SUBA", name);
  const FunctionInstance& e = fa.Instance(0);
  EXPECT_EQ(2, e.count);
  EXPECT_EQ(2, e.required);
  EXPECT_EQ(1, e.outputs);
  // Index -1 asks for the block's display name, while labels count from 0. An index past the last
  // label, or a name that does not match the entry, gives an empty text.
  EXPECT_STREQ("Mixer", fa.EntryText("SUBA", 4, 10, -1));
  EXPECT_STREQ("offset", fa.EntryText("SUBA", 4, 10, 1));
  EXPECT_STREQ("", fa.EntryText("SUBA", 4, 10, 3));
  EXPECT_STREQ("", fa.EntryText("OTHER", 4, 10, 0));
  EXPECT_EQ(4, fa.GetResultType(4, 10));
  const unsigned char* types = fa.ArgTypeCodes(4, 10, 128);
  EXPECT_EQ(1, types[0]);
  EXPECT_EQ(3, types[1]);
  EXPECT_EQ(0xFF, types[2]);
  EXPECT_EQ(0xFF, fa.ArgTypeCodes(4, 10, 130)[0]);  // another kind at that place
}

TEST_F(FuncArgTest, ArgumentFileReadOnceUntilTheNameChanges) {
  WriteCod("SUBA", "NAME=First\r\nP1=a\r\n");
  WriteCod("SUBB", "NAME=Second\r\nP1=a\r\nP2=b\r\nP3=c\r\n");
  FunctionArgument fa;
  char a[10] = "SUBA";
  EXPECT_EQ(1, fa.LoadSubroutine(a, 1, 1, 2, 128));
  // The file on disk now has two arguments, so the 1 returned next can only come from the stored
  // entry.
  WriteCod("SUBA", "NAME=Changed\r\nP1=a\r\nP2=b\r\n");
  EXPECT_EQ(1, fa.LoadSubroutine(a, 1, 1, 2, 128));  // same block, same file: not read again
  EXPECT_STREQ("First", fa.EntryText("SUBA", 1, 2, -1));
  char b[10] = "SUBB";
  EXPECT_EQ(3, fa.LoadSubroutine(b, 1, 1, 2, 128));  // renamed block: the new file, same entry
  EXPECT_STREQ("Second", fa.EntryText("SUBB", 1, 2, -1));
  int row = 0, col = 0;
  // No second entry exists, which shows that the renamed block replaced its old one.
  EXPECT_EQ(0, fa.EntryAt(1, &row, &col));
}

TEST_F(FuncArgTest, MissingOrUnsafeArgumentFileGivesNoArguments) {
  WriteCod("SUBA", "NAME=First\r\nP1=a\r\nP2=b\r\n");
  WriteFile(home.Dir() + "evil.cod", "NAME=Outside\r\nP1=a\r\n");
  FunctionArgument fa;
  char a[10] = "SUBA";
  ASSERT_EQ(2, fa.LoadSubroutine(a, 1, 1, 2, 128));
  char missing[10] = "NOFILE";
  EXPECT_EQ(0, fa.LoadSubroutine(missing, 1, 1, 2, 128));
  // A failed load clears the counts of the existing entry instead of leaving the 2 from before.
  EXPECT_EQ(0, fa.Instance(0).count);
  EXPECT_EQ(0, fa.Instance(0).required);
  char evil[10] = "../evil";
  // Seen from the Cod directory this path leads to the evil.cod written above, so the 0 results
  // from refusing the name, not from a missing file.
  EXPECT_EQ(0, fa.LoadSubroutine(evil, 1, 1, 10, 128));
  EXPECT_EQ(0, fa.Instance(1).row);  // nothing was stored for it
}

TEST_F(FuncArgTest, EntriesStoreReadAndCompleteness) {
  FunctionArgument fa;
  // All three slots are passed each time, but only as many as the count argument says are stored.
  FunctionArgSlot in[3] = {Slot(5, 0x10), Slot(70, 3), Slot(5, 0x22)};
  fa.SetEntry(1, 2, 113, 2, 0, in);
  fa.SetEntry(1, 10, 114, 1, 0, in);
  fa.SetEntry(4, 2, 127, 3, 1, in);
  FunctionArgSlot out[20];
  int outputs = -5;
  EXPECT_EQ(2, fa.GetEntry(1, 2, out, &outputs));
  EXPECT_EQ(0, outputs);
  EXPECT_EQ(70, out[1].area);
  EXPECT_EQ(1, out[2].empty);
  // Completeness compares the stored count with the definition's: Diff needs 2 and Lag needs 3.
  EXPECT_TRUE(fa.IsComplete(1, 2));    // 2 of 2
  EXPECT_FALSE(fa.IsComplete(1, 10));  // 1 of 3
  EXPECT_TRUE(fa.IsComplete(4, 2));    // program calls are always complete
  EXPECT_FALSE(fa.IsComplete(7, 2));
  outputs = -5;
  EXPECT_EQ(3, fa.GetEntry(4, 2, out, &outputs));
  EXPECT_EQ(1, outputs);
  EXPECT_EQ(0x22, out[2].address);
  EXPECT_EQ(0, fa.GetEntry(7, 2, out, nullptr));
  int row = 99, col = 99;
  // Index 300 lies just past the table and index 3 is still free. Both return 0 and leave row and
  // col as they were.
  EXPECT_EQ(0, fa.EntryAt(300, &row, &col));
  EXPECT_EQ(0, fa.EntryAt(3, &row, &col));
  EXPECT_EQ(99, row);
  EXPECT_EQ(1, fa.EntryAt(1, &row, &col));
  EXPECT_EQ(1, row);
  EXPECT_EQ(10, col);
  const unsigned char* types = fa.ArgTypeCodes(1, 10, 114);
  EXPECT_EQ(0, types[0]);
  EXPECT_EQ(0xFF, types[2]);
  // Restoring fewer arguments clears the rest.
  fa.SetEntry(1, 2, 113, 1, 0, in);
  EXPECT_EQ(1, fa.GetEntry(1, 2, out, nullptr));
  EXPECT_EQ(1, out[1].empty);
}

TEST_F(FuncArgTest, LineAndColumnEditsKeepTheTableInStep) {
  FunctionArgument fa;
  FunctionArgSlot in[1] = {Slot(5, 1)};
  // Lines 0, 1 and 2 (block rows 1, 4, 7), in image order.
  fa.SetEntry(1, 2, 113, 1, 0, in);
  fa.SetEntry(4, 2, 113, 1, 0, in);
  fa.SetEntry(4, 18, 113, 1, 0, in);
  fa.SetEntry(7, 10, 113, 1, 0, in);
  // Each line covers three rows with its blocks on the middle one, so the line starting at row 3
  // holds the blocks of row 4. They are marked with -1, and the block of row 7 moves up to 4.
  fa.DeleteLine(3);
  EXPECT_EQ(1, fa.Instance(0).row);
  EXPECT_EQ(-1, fa.Instance(1).row);
  EXPECT_EQ(-1, fa.Instance(2).row);
  EXPECT_EQ(4, fa.Instance(3).row);
  EXPECT_EQ(0, fa.GetEntry(4, 2, nullptr, nullptr));
  // Inserting only moves the later blocks back down. The marked ones stay hidden until
  // RestoreMarked gives them their row again, so the gap must be reopened first.
  fa.InsertLine(3);
  EXPECT_EQ(7, fa.Instance(3).row);
  // Marked entries lose only their row. The columns 2 and 18 are kept, which is why the lookup
  // below finds its block.
  fa.RestoreMarked(4);
  for (int i : {1, 2}) EXPECT_EQ(4, fa.Instance(i).row);
  EXPECT_EQ(1, fa.GetEntry(4, 18, nullptr, nullptr));
  // Columns move from the first block at or right of the column, in that row only.
  fa.InsertColumn(4, 10);
  // A column step is 2. The block at 2 lies left of column 10 and stays, 18 becomes 20, and the
  // block in row 7 is untouched.
  EXPECT_EQ(2, fa.Instance(1).column);
  EXPECT_EQ(20, fa.Instance(2).column);
  EXPECT_EQ(10, fa.Instance(3).column);
  fa.DeleteColumn(4, 2);
  EXPECT_EQ(0, fa.Instance(1).column);
  EXPECT_EQ(18, fa.Instance(2).column);
}

TEST_F(FuncArgTest, DeletingTheLastLineLeavesFreeEntriesFree) {
  FunctionArgument fa;
  FunctionArgSlot in[1] = {Slot(5, 1)};
  fa.SetEntry(1, 2, 113, 1, 0, in);
  fa.SetEntry(4, 2, 113, 1, 0, in);
  fa.DeleteLine(3);
  EXPECT_EQ(-1, fa.Instance(1).row);
  // Moving later rows up by 3 must skip free entries. A row of -3 would make them look used.
  EXPECT_EQ(0, fa.Instance(2).row);
  EXPECT_EQ(0, fa.Instance(2).column);
  fa.SetEntry(7, 2, 114, 1, 0, in);
  EXPECT_EQ(1, fa.GetEntry(7, 2, nullptr, nullptr));
  // A second deletion makes the first one's marks permanent.
  fa.DeleteLine(0);
  // Only the newest deletion can be restored: entry 0 is now marked, while entry 1 goes from -1 to
  // 0 and is free again.
  EXPECT_EQ(-1, fa.Instance(0).row);
  EXPECT_EQ(0, fa.Instance(1).row);
  EXPECT_EQ(4, fa.Instance(2).row);
}

TEST_F(FuncArgTest, FullTableReusesADeletedEntryAndKeepsLaterOnesVisible) {
  WriteCod("SUBA", "NAME=A\r\nP1=a\r\n");
  FunctionArgument fa;
  FunctionArgSlot in[1] = {Slot(5, 1)};
  // Ten blocks per line fill all 300 entries, from row 1, column 2 to row 88, column 74.
  for (int i = 0; i < FunctionArgument::kInstances; ++i) fa.SetEntry(1 + 3 * (i / 10), 2 + 8 * (i % 10), 113, 1, 0, in);
  fa.SetEntry(200, 2, 113, 1, 0, in);  // full: nothing stored
  EXPECT_EQ(0, fa.GetEntry(200, 2, nullptr, nullptr));
  fa.DeleteLine(3);  // marks the ten blocks of row 4 (entries 10..19)
  char a[10] = "SUBA";
  // With no free entry left, the new block takes over one of the ten marked ones.
  EXPECT_EQ(1, fa.LoadSubroutine(a, 1, 300, 2, 128));
  EXPECT_EQ(1, fa.GetEntry(300, 2, nullptr, nullptr));
  // Every block behind the reused entry is still found.
  int last = 1 + 3 * 29 - 3;
  // The last line moved up from row 88 to 85 with the deletion. A search that stopped at a marked
  // entry would miss it.
  EXPECT_EQ(1, fa.GetEntry(last, 2 + 8 * 9, nullptr, nullptr));
  int found = 0;
  for (int i = 0; i < FunctionArgument::kInstances; ++i) {
    int row = 0, col = 0;
    // The row test leaves out the marked entries, whose row is -1.
    if (fa.EntryAt(i, &row, &col) > 0 && row > 0) ++found;
  }
  EXPECT_EQ(291, found);  // 290 kept + the new one
  fa.RestoreMarked(4);    // the nine marks left still come back
  EXPECT_EQ(1, fa.GetEntry(4, 2 + 8 * 9, nullptr, nullptr));
}

// Only the first decimal place is filled, optionally with padding. Other conversions such as %s,
// %n and %x are copied unchanged, as are a second %d and an oversized width, while %% becomes a
// single percent sign.
TEST(IntFormat, OneNumberPlace) {
  struct Case {
    const char* text;
    const char* want;
  } cases[] = {
      {"Input %d", "Input 8"},   {"%04d!", "0008!"},        {"100%% at %d", "100% at 8"},
      {"%s and %d", "%s and 8"}, {"%d %d", "8 %d"},         {"%n%x%d", "%n%x8"},
      {"no place", "no place"},  {"end %", "end %"},        {"%999999d", "%999999d"},
  };
  for (const Case& c : cases) {
    char out[32];
    FormatOneInt(out, sizeof out, c.text, 8);
    EXPECT_STREQ(c.want, out) << c.text;
  }
  char small[5];
  // The return value is the number of characters written, 4, not the 8 that the full text
  // "abc12345" would need.
  EXPECT_EQ(4, FormatOneInt(small, sizeof small, "abc%d", 12345));
  EXPECT_STREQ("abc1", small);
}

}  // namespace
