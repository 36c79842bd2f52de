// The generators of one element's code: operand texts and kinds, operand and
// block instructions, the work memory of blocks, timer presets.
#include <cstdio>
#include <cstring>
#include <string>

#include "app/compiler/codegen.h"
#include "app/compiler/compilepass.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/exectime.h"
#include "common/paramfile.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "tests/compiler/compilefixture.h"

namespace compiletest {
namespace {

class CodeGenTest : public CompileProjectTest {
 protected:
  void SetUp() override {
    Program(kSlow, {ElementRecord().Reg(1, 2, 0, kAreaMR, 1).Bytes()});
    Program(kFast, {ElementRecord().Reg(1, 2, 0, kAreaMR, 1).Bytes()});
    Open(kSlow);
  }
  void Open(const std::string& program) {
    FreeCompileTables(*st);
    st->programName = program;
    st->parPath = Work() + program + ".par";
    ASSERT_TRUE(LoadCompileTables(*st));
  }
  static CompileElement Element(const std::string& bytes) {
    CompileElement el;
    std::memcpy(el.bytes, bytes.data(), std::min<size_t>(bytes.size(), CompileElement::kSize));
    el.length = static_cast<int>(bytes.size());
    return el;
  }
  kdtq::IniFile& Reg() { return *st->tables.address.reg; }
  kdtq::IniFile& Rly() { return *st->tables.address.rly; }
  // The code of a block element of the program open now.
  int Block(const std::string& name, const std::vector<std::pair<int, int>>& args, std::vector<uint8_t>& code) {
    const CompileElement el = Element(BlockElement(1, 10, name, args));
    uint8_t entry[10] = {};
    int returnBytes = 0;
    EXPECT_EQ(0, LookupInstructionCode(*st, name, entry, 0, returnBytes));
    code.assign(static_cast<size_t>(BlockLayout::Of(entry, returnBytes, el.bytes[4]).size), 0xCC);
    return MakeFunctionBlockCode(*st, name, el, st->programName, static_cast<int>(code.size()), code.data());
  }
};

TEST_F(CodeGenTest, OperandTextsAndTheirKinds) {
  const struct {
    int area, address;
    const char* text;
    int kind;
  } cases[] = {
      {kAreaMR, 0x12, "MR0012", 0}, {9, 0x0003, "UC0003", 9},  {12, 0x0004, "LR0004", 12},
      {kAreaMI, 0x3F, "mi003F", 59}, {93, 0x1001, "WI1001", 93}, {kAreaTM, 0x0005, "TM0005", 92},
  };
  for (const auto& c : cases) {
    const CompileElement el = Element(ElementRecord().Reg(1, 2, 0, c.area, c.address).Bytes());
    std::string text;
    EXPECT_EQ(0, OperandText(*st, el, text, 1, 0));
    EXPECT_EQ(c.text, text);
    EXPECT_EQ(c.kind, MemoryKindOf(*st, text)) << c.text;
  }
  EXPECT_EQ(999, MemoryKindOf(*st, "ZZ0001"));
  // An area the code table does not name.
  std::string text;
  EXPECT_EQ(-12, OperandText(*st, Element(ElementRecord().Reg(1, 2, 0, 200, 1).Bytes()), text, 1, 0));
  ASSERT_EQ(1u, sink.boxes.size());
  EXPECT_EQ("The memory area has no name in mm_nm.", sink.boxes[0]);
}

TEST_F(CodeGenTest, OperandInstructionBytes) {
  uint8_t code[8];
  std::memset(code, 0xCC, sizeof code);
  const CompileElement el = Element(ElementRecord().Reg(4, 10, 1, kAreaXR, 0x0011).Bytes());
  ASSERT_EQ(0, MakeOperandInstruction(*st, "AND", el, kSlow, 6, code));
  const std::string v = Rly().ReadString("relay", "XR0011", "");
  ASSERT_FALSE(v.empty());
  EXPECT_EQ("1,0x20,0x42", v);
  EXPECT_EQ((std::vector<uint8_t>{0x01, 1 << 1, 4, 10, 0x20, 0x42}), std::vector<uint8_t>(code, code + 6));
  EXPECT_EQ(4, code[2]);
  EXPECT_EQ(10, code[3]);
  EXPECT_EQ(0xCC, code[6]);  // nothing past the instruction
  // Length 4: no address bytes.
  std::memset(code, 0, sizeof code);
  ASSERT_EQ(0, MakeOperandInstruction(*st, "AND", el, kSlow, 4, code));
  EXPECT_EQ(0, code[1]);
  // A record without operand (invert) allocates nothing and reports nothing.
  ASSERT_EQ(0, MakeOperandInstruction(*st, "NOT", Element(ElementRecord().Plain(1, 18, 7).Bytes()), kSlow, 4, code));
  EXPECT_EQ((std::vector<uint8_t>{0x07, 0, 1, 18}), std::vector<uint8_t>(code, code + 4));
  EXPECT_TRUE(Memo().empty());
  EXPECT_TRUE(sink.boxes.empty());
  // An undefined prefix names the program and the prefix.
  kdtq::IniFile(IniDir() + "CCODE.INI").WriteString("RlyNAMTBL", "XR", "");
  Open(kSlow);
  EXPECT_EQ(-12, MakeOperandInstruction(*st, "AND", el, kSlow, 6, code));
  ASSERT_EQ(1u, Memo().size());
  EXPECT_EQ(std::string(kSlow) + "  XR" + K("CompileComment2"), Memo()[0]);
}

TEST_F(CodeGenTest, TimerPresetsInHundredths) {
  const struct {
    float seconds;
    int result;
    const char* stored;
  } cases[] = {{1.239f, 0, "123"}, {0.29f, 0, "29"}, {655.35f, 0, "65535"}, {0.0f, 0, "0"}, {655.36f, -12, nullptr},
               {5000.0f, -12, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    Rly().WriteString("TS_Buf", "10", "x");
    SetPreset(kSlow, kPrmKindTS, 10, c.seconds);
    st->result.memo.clear();
    EXPECT_EQ(c.result, RecordTimerPreset(*st, kPrmKindTS, "TS000A"));
    if (c.stored) {
      EXPECT_EQ(c.stored, Rly().ReadString("TS_Buf", "10", ""));
    } else {
      EXPECT_EQ("x", Rly().ReadString("TS_Buf", "10", ""));
      ASSERT_EQ(1u, Memo().size());
      EXPECT_EQ(std::string(kSlow) + "  TS000A" + K("CompileComment35"), Memo()[0]);
    }
  }
  SetPreset(kSlow, kPrmKindTR, 3, 2.5f);
  EXPECT_EQ(0, RecordTimerPreset(*st, kPrmKindTR, "TR0003"));
  EXPECT_EQ("250", Rly().ReadString("TR_Buf", "3", ""));
  EXPECT_EQ(0, RecordTimerPreset(*st, 0, "MR0003"));
  // The output of a timer records its preset.
  uint8_t code[6] = {};
  SetPreset(kSlow, kPrmKindTS, 2, 3.0f);
  ASSERT_EQ(0, MakeOperandInstruction(*st, "OUT", Element(ElementRecord().Reg(1, 86, 6, kAreaTS, 2).Bytes()), kSlow,
                                      6, code));
  EXPECT_EQ("300", Rly().ReadString("TS_Buf", "2", ""));
}

TEST_F(CodeGenTest, BlockLayoutPadsEveryBlockWithAScanByte) {
  // Scan byte at an odd place, one register, four constant bytes: the size
  // leaves room for the constants where the generator puts them.
  const uint8_t entry[10] = {0x20, 3, 0, 0, 4, 1};
  const BlockLayout lay = BlockLayout::Of(entry, 0, 1);
  EXPECT_EQ(1, lay.pad);
  EXPECT_EQ(12, lay.size);
  EXPECT_EQ(8, lay.constantOffset);
  EXPECT_LE(lay.constantOffset + lay.constants, lay.size);
  const uint8_t even[10] = {0x20, 4, 0, 0, 0, 1};
  EXPECT_EQ(1, BlockLayout::Of(even, 0, 1).pad);
  const uint8_t none[10] = {0x20, 0, 0, 0, 0, 1};
  EXPECT_EQ(0, BlockLayout::Of(none, 0, 1).pad);
}

TEST_F(CodeGenTest, BlockCodeWithArgumentsBitsScanByteAndWorkMemory) {
  // TMR1: P register, register, two relays; two bit positions, scan byte 14,
  // work address 15.
  Reg().WriteString("MemoryAddress", "Count", "1");
  st->plclPeriodFactor = 2;
  std::vector<uint8_t> code;
  ASSERT_EQ(0, Block("TMR1", {{kAreaP0, 1}, {kAreaMI, 2}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, code));
  ASSERT_EQ(18u, code.size());
  EXPECT_EQ(0x40, code[0]);
  EXPECT_EQ(7, code[1]);
  EXPECT_EQ(1, code[2]);
  EXPECT_EQ(10, code[3]);
  EXPECT_EQ(1 << 3, code[12]);  // MR0023: bit 3
  EXPECT_EQ(1 << 4, code[13]);
  EXPECT_EQ(10, code[14]);  // low-speed program, 10 ms
  EXPECT_EQ("2", Reg().ReadString("MemoryAddress", "Count", ""));
  EXPECT_EQ(0x8A, code[15]);
  EXPECT_EQ(0x80, code[16]);  // 0x8A88 - 4 x 2
  EXPECT_EQ(0, code[17]);

  // In the high-speed program the scan byte is the slice count.
  Open(kFast);
  st->plchDivisions = 3;
  ASSERT_EQ(0, Block("TMR1", {{kAreaP0, 1}, {kAreaG0, 0x1001}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, code));
  EXPECT_EQ(3, code[14]);
}

TEST_F(CodeGenTest, WorkMemoryCountAndItsLimit) {
  // AVG1 takes two units.
  Reg().WriteString("MemoryAddress", "Count", "1");
  std::vector<uint8_t> code;
  ASSERT_EQ(0, Block("AVG1", {{kAreaMI, 1}, {kAreaP0, 2}, {kAreaMI, 3}}, code));
  EXPECT_EQ("3", Reg().ReadString("MemoryAddress", "Count", ""));
  EXPECT_EQ(0x8A, code[10]);
  EXPECT_EQ(0x7C, code[11]);

  std::string used;
  for (int i = 0; i < 240; ++i) used += (i ? "," : "") + std::to_string(i);
  Reg().WriteString("UsedAdd", "used", used);
  Reg().WriteString("MemoryAddress", "Count", "128");
  EXPECT_EQ(-13, Block("AVG1", {{kAreaMI, 1}, {kAreaP0, 2}, {kAreaMI, 3}}, code));
  EXPECT_EQ("130", Reg().ReadString("MemoryAddress", "Count", ""));
  EXPECT_EQ(std::vector<std::string>({K("CompileComment17"), K("CompileComment18")}), Memo());
}

// A relay given to a register argument, or more relays than the block has
// bit positions, would put a relay's bit where the drive reads another relay
// (or nowhere): each is refused, naming the program, circuit, cell, block and
// argument, and no box is shown. A register whose name begins with an
// upper-case letter (WI) takes no bit position.
TEST_F(CodeGenTest, MoreRelayArgumentsThanBitPlacesAreRefusedNamingTheArgument) {
  st->circuitNo = 2;
  st->plclPeriodFactor = 1;
  const std::string place = std::string(kSlow) + "  Page:2 [1][2] TMR1";
  struct Case {
    std::vector<std::pair<int, int>> args;  // TMR1: P register, register, two relays
    const char* key;                        // the refusal, null none
    int argument;
    const char* operand;
  } cases[] = {
      {{{kAreaP0, 1}, {kAreaMR, 0x22}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, "CompileComment37", 2, "MR0022"},
      {{{kAreaMR, 0x21}, {kAreaMI, 2}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, "CompileComment37", 1, "MR0021"},
      {{{kAreaP0, 1}, {kAreaMI, 2}, {kAreaMR, 0x23}, {kAreaMR, 0x24}, {kAreaMR, 0x25}}, "CompileComment38", 5,
       "MR0025"},
      {{{kAreaP0, 1}, {93, 0x1001}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, nullptr, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    st->result.memo.clear();
    sink.boxes.clear();
    std::vector<uint8_t> code;
    if (!c.key) {
      ASSERT_EQ(0, Block("TMR1", c.args, code));
      EXPECT_EQ(std::vector<std::string>{}, Memo());
      EXPECT_EQ(1 << 3, code[12]);  // each relay at its own place
      EXPECT_EQ(1 << 4, code[13]);
      EXPECT_EQ(5, code[14]);  // the scan byte stays the period
    } else {
      EXPECT_EQ(-12, Block("TMR1", c.args, code));
      char text[200];
      std::snprintf(text, sizeof text, K(c.key).c_str(), c.argument, c.operand, 2);
      EXPECT_EQ(std::vector<std::string>{place + text}, Memo());
    }
    EXPECT_TRUE(sink.boxes.empty());
  }
}

TEST_F(CodeGenTest, BlockArgumentFailuresNameTheBlock) {
  std::vector<uint8_t> code;
  // MCA1 argument 2 takes no P register.
  EXPECT_EQ(-12, Block("MCA1", {{kAreaMI, 1}, {kAreaMI, 2}, {kAreaP0, 3}, {kAreaMI, 4}, {kAreaMR, 1}, {kAreaMR, 2}},
                       code));
  ASSERT_EQ(1u, Memo().size());
  EXPECT_EQ(std::string(kSlow) + "  MCA1 p00003" + K("CompileComment33"), Memo()[0]);
}

// A block's relay arguments follow its registers, one bit position each: a
// register given to one is refused, naming the program, circuit, cell, block
// and argument, before its word address could stand where the drive reads a
// relay address and its bit.
TEST_F(CodeGenTest, ARegisterInARelayArgumentIsRefusedNamingTheArgument) {
  st->circuitNo = 3;
  const std::string place = std::string(kSlow) + "  Page:3 [1][2] TMR1";
  struct Case {
    std::vector<std::pair<int, int>> args;  // TMR1: P register, register, two relays
    int argument;                           // the refused one, 0 none
    const char* operand;
  } cases[] = {
      {{{kAreaP0, 1}, {kAreaMI, 2}, {kAreaMI, 3}, {kAreaMR, 0x24}}, 3, "mi0003"},
      {{{kAreaP0, 1}, {kAreaMI, 2}, {kAreaMR, 0x23}, {kAreaG0, 4}}, 4, "g00004"},
      {{{kAreaP0, 1}, {kAreaMI, 2}, {kAreaMR, 0x23}, {kAreaMR, 0x24}}, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    st->result.memo.clear();
    std::vector<uint8_t> code;
    if (c.argument == 0) {
      EXPECT_EQ(0, Block("TMR1", c.args, code));
      EXPECT_EQ(std::vector<std::string>{}, Memo());
      continue;
    }
    EXPECT_EQ(-12, Block("TMR1", c.args, code));
    char text[200];
    std::snprintf(text, sizeof text, K("CompileComment36").c_str(), c.argument, c.operand);
    EXPECT_EQ(std::vector<std::string>{place + text}, Memo());
  }
}

}  // namespace
}  // namespace compiletest
