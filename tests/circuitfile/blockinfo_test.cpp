/*
 * Checks that block records, the argument table and the circuit image agree. The fixture builds a
 * blank image, a register table and an argument table, and passes the tables to the tested calls
 * through a fake model whose handle is resolved by a hook set in SetUp. A typical test places a
 * glyph or stores an entry, fills the shared name and value buffers, calls FuncParaSet, then reads
 * back through GetEntry or FuncInfGet. Constants and program calls are followed further, into the
 * parameter and store files of the work folder.
 */
#include "circuitfile/blockinfo.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "common/cellcode.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "tests/support/testenv.h"
#include "platform/paths.h"
#include "tests/circuitfile/modelfake.h"

using kdtq::test::WriteFile;
using modelfake::FakeModel;

namespace {

// The installed tables, an argument table and a blank circuit image.
class FuncInfTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // True selects the English message files; the tests compare literal texts such as "Input, bit
    // (stack 2)".
    home.WriteStandardRegistry(true);
    SetModelPartsResolver(modelfake::ResolveFake);
    table = std::make_unique<CSTBL>(nullptr);
    args = std::make_unique<FunctionArgument>();
    model.table = table.get();
    model.funcArgs = args.get();
    // Rows are filled with blanks and carry no terminating null, so text in them has to be read by
    // length.
    for (int r = 0; r < 60; ++r) {
      std::memset(image[r], ' ', 150);
      rows[r] = image[r];
    }
  }
  // The hook is set through a free function and outlives the fixture, so it is cleared before the
  // next test runs.
  void TearDown() override { SetModelPartsResolver(nullptr); }

  // A block glyph at element row `row`, byte column `col`, with its label above.
  void PlaceBlock(int row, int col, uint16_t code, const char* label) {
    // The label starts one row up and two bytes left of the glyph: for row 4, column 10 it begins
    // at row 3, byte 8. Row must therefore be at least 1 and column at least 2.
    WriteCellCode(image[row], col, code);
    std::memcpy(image[row - 1] + col - 2, label, std::strlen(label));
  }

  // The record points at the fixture's name and value buffers instead of holding copies. A test
  // may fill them after this call, and two records made here share the same texts.
  FuncInfRecord Record(int row, int col, uint16_t code, const char* label) {
    FuncInfRecord r;
    std::memset(&r, 0, sizeof r);
    r.model = model.handle();
    r.row = row;
    r.column = col;
    r.code = code;
    std::memcpy(r.label, label, strnlen(label, 6));
    r.radix = 10;
    for (int i = 0; i < FuncInfRecord::kArgs; ++i) {
      r.names[i] = names[i];
      r.values[i] = values[i];
    }
    return r;
  }

  // The digits after the two-character area prefix are read as hexadecimal, so "gr0002" gives
  // address 2. std::stoi throws if no hex digit follows the prefix.
  FunctionArgSlot SlotOf(const char* name) {
    return FunctionArgSlot{static_cast<uint8_t>(table->FindRegArea(name)), 0,
                           static_cast<uint16_t>(std::stoi(name + 2, nullptr, 16)), 0, 0};
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::unique_ptr<CSTBL> table;
  std::unique_ptr<FunctionArgument> args;
  // Holds plain pointers to table and args, which the fixture owns; being declared after them, it
  // is destroyed first.
  FakeModel model;
  char image[60][150];
  char* rows[60];
  char names[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
  char values[FuncInfRecord::kArgs][FuncInfRecord::kArgTextSize] = {};
};

TEST_F(FuncInfTest, ArgumentCountsByKind) {
  EXPECT_EQ(16, FuncParaCheck(Record(1, 2, 0xEBF3, "SUBP  "), 0));  // program call, flag 0
  EXPECT_EQ(0, FuncParaCheck(Record(1, 2, 0xEBF3, "SUBP  "), 1));   // nothing stored yet
  FunctionArgSlot s[3] = {SlotOf("g00001"), SlotOf("g00002"), SlotOf("g00003")};
  args->SetEntry(1, 2, 127, 3, 1, s);
  EXPECT_EQ(3, FuncParaCheck(Record(1, 2, 0xEBF3, "SUBP  "), 1));
  // Nothing is stored at row 4, so the 2 can only come from the block's definition. A program call
  // has no such fixed count and gave 0 before its entry was set.
  EXPECT_EQ(2, FuncParaCheck(Record(4, 2, 0xEBCB, "DIF   "), 1));   // the definition's count
  EXPECT_EQ(0, FuncParaCheck(Record(4, 2, 0x86A2, "      "), 1));   // no block
  FuncInfRecord noModel = Record(1, 2, 0xEBF3, "SUBP  ");
  noModel.model = nullptr;
  EXPECT_EQ(0, FuncParaCheck(noModel, 0));
  EXPECT_EQ(0, FuncParaExist(noModel));
}

TEST_F(FuncInfTest, StackRegNameDescribesInputsAndOutputs) {
  FuncInfRecord r = Record(1, 2, 0xEBF3, "SUBP  ");
  r.count = 4;
  r.outputs = 1;
  const char* want[] = {"Input, bit (stack 2)", "Input, bit (stack 4)", "Input, bit (stack 6)",
                        "Output, bit (stack 8)"};
  // Argument i sits at stack 2 * (i + 1), and the last r.outputs arguments are the outputs. With 4
  // arguments and 1 output, index 3 is the first output, at stack 8.
  for (int i = 0; i < 4; ++i) EXPECT_STREQ(want[i], StackRegName(r, "MR0010", i)) << i;
  EXPECT_STREQ("Output, real (stack 8)", StackRegName(r, "gr0002", 3));
  EXPECT_STREQ("Input, no register (stack 2)", StackRegName(r, "??0000", 0));
  r.count = 0;
  EXPECT_STREQ("No arguments", StackRegName(r, "MR0010", 0));
}

TEST_F(FuncInfTest, StackRegNameTextIsNoFormat) {
  WriteFile(home.Dir() + "Inie/NoltMsg.txt", "SubPrmInputB=%s%n%x at %d\r\n");
  // Freed after the file is overwritten, so that the lookup below takes the new text and not one
  // loaded earlier.
  FreeMsgFiles();
  FuncInfRecord r = Record(1, 2, 0xEBF3, "SUBP  ");
  r.count = 2;
  // Just the %d is replaced, by 2 * (1 + 1) = 4. The other percent signs must come through as
  // plain text; passing this message to a printf-style call would read arguments that do not
  // exist.
  EXPECT_STREQ("%s%n%x at 4", StackRegName(r, "MR0010", 1));
}

TEST_F(FuncInfTest, IndexedRecordOfAFixedBlock) {
  PlaceBlock(4, 10, 0xEBCB, "DIF");
  FunctionArgSlot s[2] = {SlotOf("gr0001"), SlotOf("gr0002")};
  args->SetEntry(4, 10, 113, 2, 0, s);
  FuncInfRecord out;
  std::memset(&out, 0, sizeof out);
  // Name pointers are set but the value pointers stay null from the memset, so the call has to
  // cope with a caller that wants no values.
  for (int i = 0; i < FuncInfRecord::kArgs; ++i) out.names[i] = names[i];
  ASSERT_EQ(1, FuncInfGetIndex(0, &out, model.handle(), rows, 16, "PROG", nullptr));
  EXPECT_EQ(0xEBCB, out.code);
  // Ten bytes are compared: the name padded with blanks to six, then nulls, the literal's own
  // terminator being the tenth.
  EXPECT_EQ(0, std::memcmp("DIF   \0\0\0", out.label, 10));
  EXPECT_STREQ("PROG", out.programName);
  EXPECT_STREQ("DIF", out.blockName);
  EXPECT_EQ(2, out.count);
  EXPECT_EQ(16, out.radix);
  EXPECT_STREQ("Input", out.labels[0]);
  EXPECT_STREQ("Output", out.labels[1]);
  EXPECT_STREQ("", out.labels[2]);
  EXPECT_STREQ("gr0001", out.names[0]);
  EXPECT_STREQ("gr0002", out.names[1]);
  EXPECT_EQ(1, FuncParaExist(out));
}

TEST_F(FuncInfTest, IndexedRecordEndsAndSkips) {
  FuncInfRecord out;
  std::memset(&out, 0, sizeof out);
  EXPECT_EQ(0, FuncInfGetIndex(300, &out, model.handle(), rows, 10, nullptr, nullptr));
  EXPECT_EQ(0, FuncInfGetIndex(0, &out, model.handle(), rows, 10, nullptr, nullptr));  // free entry
  EXPECT_EQ(0, out.row);
  EXPECT_EQ(0, out.column);
  // A block of a deleted line has no place on the image: absent, but the
  // caller's loop goes on (row and column are not both 0).
  FunctionArgSlot s[1] = {SlotOf("gr0001")};
  args->SetEntry(1, 2, 113, 1, 0, s);
  args->SetEntry(4, 2, 113, 1, 0, s);
  args->DeleteLine(0);
  EXPECT_EQ(0, FuncInfGetIndex(0, &out, model.handle(), rows, 10, nullptr, nullptr));
  EXPECT_EQ(-1, out.row);
  out.row = out.column = 0;
  EXPECT_EQ(1, FuncInfGetIndex(1, &out, model.handle(), rows, 10, nullptr, nullptr));
  EXPECT_EQ(1, out.row);
}

TEST_F(FuncInfTest, SetArgumentsReportsTheFirstTypeMismatchAndStoresAll) {
  PlaceBlock(4, 10, 0xEBCB, "DIF");
  FuncInfRecord r = Record(4, 10, 0xEBCB, "DIF   ");
  args->SetEntry(4, 10, 113, 0, 0, nullptr);  // the drawing placed the block (types "RR")
  std::strcpy(names[0], "gr0001");
  std::strcpy(names[1], "g00002");  // an integer register for a real argument
  // The result is the zero-based index of the first argument at fault, or -1 when there is none.
  // Here it is 1 for names[1], yet both arguments are stored.
  EXPECT_EQ(1, FuncParaSet(r, 2));
  FunctionArgSlot out[20];
  ASSERT_EQ(2, args->GetEntry(4, 10, out, nullptr));
  EXPECT_EQ(table->FindRegArea("g00002"), out[1].area);
  EXPECT_EQ(2, out[1].address);
  // The list ends at the first name that is no register.
  std::strcpy(names[0], "gr0001");
  names[1][0] = 0;
  std::strcpy(names[2], "gr0003");
  // Too few arguments are no type error, so the result is -1 although gr0003 after the gap is
  // dropped. FuncParaExist is the call that notices the shortage.
  EXPECT_EQ(-1, FuncParaSet(r, 3));
  EXPECT_EQ(1, args->GetEntry(4, 10, out, nullptr));
  EXPECT_EQ(0, FuncParaExist(r));  // 1 of 2
  // A typed name that names no operand is reported, not dropped unseen.
  std::strcpy(names[1], "zz0002");
  EXPECT_EQ(1, FuncParaSet(r, 3));
  EXPECT_EQ(1, args->GetEntry(4, 10, out, nullptr));
}

TEST_F(FuncInfTest, ConstantsGoToTheProgramsParameters) {
  PrmProc params((home.WorkDir() + "PROG.smb").c_str());
  PrmAreaTable areas = params.AreaTable();
  areas.kr = 4;
  // Room for constants has to be on file before FuncParaSet runs, or kr0001 would have no place to
  // go.
  areas.ki = 4;
  params.SetAreaTable(areas);
  ASSERT_EQ(0, params.WriteFile(params.ParPath().c_str()));
  model.params = &params;
  PlaceBlock(4, 10, 0xEBCB, "DIF");
  args->SetEntry(4, 10, 113, 0, 0, nullptr);
  FuncInfRecord r = Record(4, 10, 0xEBCB, "DIF   ");
  std::strcpy(names[0], "kr0001");
  std::strcpy(values[0], " 1.5 ");
  std::strcpy(names[1], "gr0002");
  std::strcpy(values[1], "7");  // not a constant: ignored
  EXPECT_EQ(-1, FuncParaSet(r, 2));
  // A second object opened on the same program shows that the value reached the file and not just
  // the memory of params.
  PrmProc saved((home.WorkDir() + "PROG.smb").c_str());
  char text[kPrmTextSize] = {};
  ASSERT_EQ(0, saved.ValueText(71, 1, text, 2));
  EXPECT_EQ(1.5, std::atof(text));
  // Both buffers are spoiled first so that what is checked below must come from FuncInfGet. The
  // value buffers have no terminator left, and the one beside a plain register has to come back
  // empty.
  std::memset(names, 0, sizeof names);
  std::memset(values, 'x', sizeof values);
  FuncInfRecord got = FuncInfGet(r);
  EXPECT_STREQ("kr0001", got.names[0]);
  EXPECT_EQ(1.5, std::atof(got.values[0]));
  EXPECT_STREQ("gr0002", got.names[1]);
  EXPECT_STREQ("", got.values[1]);
  // A value the parameters refuse is emptied in the caller's text.
  std::strcpy(names[0], "ki0001");
  std::strcpy(values[0], "99999");
  names[1][0] = 0;
  EXPECT_EQ(0, FuncParaSet(r, 2));  // an integer constant for a real argument
  EXPECT_STREQ("", values[0]);
}

TEST_F(FuncInfTest, ProgramCallCountsLiveInTheCalledProgram) {
  const std::string sub = home.WorkDir() + "SUBP.smb";
  // One four-byte circuit gives the called program contents that the later header update could
  // damage.
  ASSERT_EQ(0, sfilewrite(sub.c_str(), 1, 4, "LXYZ", 0));
  PlaceBlock(1, 2, 0xEBF3, "SUBP");
  FuncInfRecord r = Record(1, 2, 0xEBF3, "SUBP  ");
  r.count = 3;
  r.outputs = 1;
  std::strcpy(names[0], "g00001");
  std::strcpy(names[1], "g00002");
  std::strcpy(names[2], "gr0003");
  EXPECT_EQ(-1, FuncParaSet(r, 3));
  SfileIndex index;
  ReadIndex((home.WorkDir() + "SUBP.smb").c_str(), &index);
  EXPECT_EQ(3, index.head.argCount);
  EXPECT_EQ(1, index.head.outCount);
  std::vector<char> circuit(kSfileRecordMax);
  EXPECT_EQ(4, sfileread(sub.c_str(), 1, circuit.data()));  // the called program keeps its circuits
  EXPECT_EQ("LXYZ", std::string(circuit.data(), 4));
  // This record carries no counts, so the 3 and the 1 are read back from what FuncParaSet saved.
  FuncInfRecord got = FuncInfGet(Record(1, 2, 0xEBF3, "SUBP  "));
  EXPECT_STREQ("SUBP", got.label);
  EXPECT_EQ(3, got.count);
  EXPECT_EQ(1, got.outputs);
  EXPECT_STREQ("g00002", got.names[1]);
  EXPECT_STREQ("Input, integer (stack 4)", got.labels[1]);
  // With 3 arguments and 1 output, index 2 is the output, at stack 2 * (2 + 1) = 6.
  EXPECT_STREQ("Output, real (stack 6)", got.labels[2]);
}

// A call naming a program whose store is missing or cannot be read leaves the
// work folder as it was: no store is created, a damaged one is not replaced.
TEST_F(FuncInfTest, CallsNeverCreateOrOverwriteTheCalledStore) {
  struct Case {
    const char* name;
    uint16_t glyph;
    const char* bytes;  // null: no file
  } cases[] = {
      {"NOPRG", 0xEBF3, nullptr},
      {"NOBLK", 0xEBE1, nullptr},
      {"SHORT", 0xEBF3, "damaged store"},
      {"SHORTB", 0xEBE2, "damaged"},
  };
  for (const Case& c : cases) {
    const std::string file = home.WorkDir() + c.name + ".smb";
    if (c.bytes) WriteFile(file, c.bytes);
    // No name in the table is shorter than the one before it, so each label fully covers the last
    // one left on the image.
    PlaceBlock(1, 2, c.glyph, c.name);
    FuncInfRecord r = Record(1, 2, c.glyph, c.name);
    r.count = 2;
    r.outputs = 1;
    std::strcpy(names[0], "g00001");
    std::strcpy(names[1], "g00002");
    // The result is ignored on purpose: this test is about the state of the file afterwards.
    FuncParaSet(r, 2);
    if (c.bytes)
      EXPECT_EQ(c.bytes, kdtq::test::ReadFile(file)) << c.name;
    else
      EXPECT_FALSE(kdtq::path::Exists(file)) << c.name;
  }
}

TEST_F(FuncInfTest, CallNamesCannotLeaveTheWorkFolder) {
  for (const char* bad : {"../EV ", "a/b   ", "..\\EV"}) {
    FuncInfRecord r = Record(1, 2, 0xEBF3, bad);
    r.count = 2;
    std::strcpy(names[0], "g00001");
    // One argument is stored while r.count says 2, so a count of 1 read back must come from the
    // argument table and not from a program header.
    FuncParaSet(r, 1);
    FuncInfRecord got = FuncInfGet(Record(1, 2, 0xEBF3, bad));
    EXPECT_EQ(1, got.count) << bad;  // only what the table holds
  }
  // From the work folder "../EV" would resolve to this place, one folder up.
  EXPECT_FALSE(kdtq::path::Exists(home.Dir() + "EV.smb"));
  EXPECT_FALSE(kdtq::path::Exists(home.WorkDir() + "a"));
}

TEST_F(FuncInfTest, IconPaths) {
  std::string bmp = home.Dir() + "Bmp/";
  EXPECT_EQ(bmp + "S_SBF.ICO", SymbolToIcon(0xEBE1));
  EXPECT_EQ(bmp + "S_FPIDF.ICO", SymbolToIcon(0xEBEB));
  EXPECT_EQ(bmp + "S_SBF.ICO", SymbolToIcon(0x1234));
  // Removing the file shows that the default icon also stands in for a known glyph whose icon is
  // missing, not just for an unknown code such as 0x1234.
  kdtq::path::RemoveFile(bmp + "S_FPIDF.ICO");
  EXPECT_EQ(bmp + "S_SBF.ICO", SymbolToIcon(0xEBEB));
  // Every icon the glyph table names is installed.
  for (uint16_t code = 0xEBC0; code <= 0xEBF3; ++code) {
    if (FunctionArgument::KindOfCode(code) == 0 || code == 0xEBEB) continue;
    EXPECT_TRUE(kdtq::path::FileExists(SymbolToIcon(code))) << std::hex << code;
  }
}

}  // namespace
