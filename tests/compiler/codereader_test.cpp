// The code reader: drive code back into element records of the symbol
// stores, operand addresses back into names, and the address entries of the
// label comment table and the conversion area.
#include <cstdio>
#include <string>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/codereader.h"
#include "app/compiler/hexbytes.h"
#include "common/messages.h"
#include "platform/inifile.h"
#include "tests/compiler/readbackfixture.h"

namespace readbacktest {
namespace {

using imagetest::Bytes;
using imagetest::Hex;

class CodeReader : public ReadBackTest {};

TEST_F(CodeReader, InstructionsBecomeElementRecords) {
  struct Case {
    const char* code;  // 1 ms code without its end word
    std::vector<std::pair<int, int>> entries;
    const char* records;
  } cases[] = {
      // An element code of its own: a 4-byte record.
      {"43 05 20 87", {{1, 4}}, "4C010705"},
      // An automatic break leaves no element; a filler byte advances by two.
      {"41 EE 20 87", {}, ""},
      {"FF 00 43 05 20 87", {{1, 4}}, "4C010705"},
      // A user break comes back as the break element.
      {"41 00 20 83", {{1, 4}}, "4C010388"},
      // A contact of a named relay (MR0001: bit 1 of 0x2000).
      {"00 02 20 82 20 00", {{1, 8}}, "4C01020000000100"},
      // A constant: low byte first.
      {"26 00 20 81 03 E8", {{1, 8}}, "4C01014CE8030000"},
      // Every register an operand instruction carries comes back named: an
      // unsigned load (xu0009), the index-register loads and stores (IX0000,
      // IY0000, IZ0000), an exchange (mi0007).
      {"35 01 20 81 91 52", {{1, 8}}, "4C01010F1E000900"},
      {"08 01 20 81 6F 00", {{1, 8}}, "4C01010864000000"},
      {"09 01 20 81 6F 02", {{1, 8}}, "4C01010965000000"},
      {"0C 01 20 81 6F 04", {{1, 8}}, "4C01010A66000000"},
      {"0D 01 20 81 6F 00", {{1, 8}}, "4C01010B64000000"},
      {"0E 01 20 81 6F 02", {{1, 8}}, "4C01010C65000000"},
      {"0F 01 20 81 6F 04", {{1, 8}}, "4C01010D66000000"},
      // Connectors: the opcode names the kind and with it the mark (bit 92,
      // integer 93, real 94), ends and starts alike.
      {"31 00 20 81", {{1, 8}}, "4C0101685C007602"},
      {"32 00 20 81", {{1, 8}}, "4C0101695D007602"},
      {"4E 00 20 81", {{1, 8}}, "4C01016A5E007602"},
      {"33 00 20 81", {{1, 8}}, "4C01016B5C007602"},
      {"34 00 20 81", {{1, 8}}, "4C01016C5D007602"},
      {"4F 00 20 81", {{1, 8}}, "4C01016D5E007602"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    view = {};
    ASSERT_EQ(0, Decode(c.code)) << ::testing::PrintToString(view.memo);
    EXPECT_EQ(c.entries, Entries("Pump_H.smb"));
    EXPECT_EQ(c.records, Records("Pump_H.smb"));
  }
  // The index entry's bytes as the store holds them.
  ASSERT_EQ(0, Decode("43 05 20 87"));
  EXPECT_EQ("01000400", Hex(FileOf("Pump_H.smb").substr(32, 4)));
}

TEST_F(CodeReader, EmptyAndEndOnlyAreas) {
  // Count 0 (only the end word): an empty store; count 2: nothing at all.
  ASSERT_EQ(0, Decode("", kReadBackSlowCode));
  EXPECT_EQ(std::string(4128, '\0'), FileOf("Pump_L.smb"));
  ASSERT_EQ(0, Decode("43 05", kReadBackFastCode));
  EXPECT_EQ("", FileOf("Pump_H.smb"));
}

TEST_F(CodeReader, CircuitsFollowEachOtherPastTheThreeBitPage) {
  // Circuit k's location word holds k & 7: circuits 8 and 16 have page 0.
  std::string code;
  for (int k = 1; k <= 17; ++k) {
    char b[32];
    std::snprintf(b, sizeof b, "43 05 %02X 87 ", (k & 7) << 5);
    code += b;
  }
  ASSERT_EQ(0, Decode(code));
  std::vector<std::pair<int, int>> expected;
  for (int k = 1; k <= 17; ++k) expected.emplace_back(k, 4);
  EXPECT_EQ(expected, Entries("Pump_H.smb"));
}

// True when the CP932 text holds a double-byte (Japanese) character.
bool HasDoubleByte(const std::string& text) {
  for (unsigned char c : text)
    if (c >= 0x80) return true;
  return false;
}

TEST_F(CodeReader, RefusedCode) {
  struct Case {
    const char* code;
    const char* box;   // message key of the box, or null
    const char* memo;  // message key of the log line
    std::string label9;
    int circuit;  // the circuit the failure names
  } cases[] = {
      // A relay mask with two bits.
      {"00 03 20 82 20 00", "UnLoadBitUnknown", "UnLoadNoLabel", "", 1},
      // An opcode the reader cannot size (no table and no [code] entry has it).
      {"62 00 20 81 60 00", nullptr, "UnLoadOpcodeSize", "OPCODE=0x62,Bit=0x00,Add_H=0x20,Add_L=0x81", 1},
      // An instruction cut by the end of the area.
      {"43 05 20 81 00 02 20 82", nullptr, "UnLoadOpcodeSize", "OPCODE=0x00,Bit=0x02,Add_H=0x20,Add_L=0x82", 1},
      // A function block number without a block.
      {"40 3F 20 81 00 00", nullptr, "UnLoadOpcodeSize", "OPCODE=0x40,Bit=0x3F,Add_H=0x20,Add_L=0x81", 1},
  };
  // The log and the boxes speak the user's language: no Japanese in the
  // English ones, the Japanese texts in the Japanese ones.
  for (bool english : {true, false}) {
    UseLanguage(english);
    OpenTables();
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.code) + (english ? " en" : " ja"));
      view = {};
      EXPECT_EQ(-1, Decode(c.code));
      if (c.box) EXPECT_EQ(std::vector<std::string>{Text(c.box)}, view.boxes);
      EXPECT_TRUE(view.MemoHas(Text(c.memo))) << ::testing::PrintToString(view.memo);
      EXPECT_EQ(c.label9, view.label9);
      // The failing program and circuit are named, and the program is listed
      // as ending there.
      EXPECT_TRUE(view.MemoHas(Text("UnLoadBadProgram") + " Pump_H  " + Text("PlacePage") + std::to_string(c.circuit)))
          << ::testing::PrintToString(view.memo);
      EXPECT_FALSE(run.Complete());
      ASSERT_FALSE(run.gaps.empty());
      EXPECT_EQ(ReadBackGap::kProgramEnds, run.gaps.back().kind);
      EXPECT_EQ(c.circuit, run.gaps.back().circuit);
      run.gaps.clear();
      if (english)
        for (const std::vector<std::string>* lines : {&view.memo, &view.boxes})
          for (const std::string& line : *lines) EXPECT_FALSE(HasDoubleByte(line)) << line;
    }
    EXPECT_TRUE(HasDoubleByte(Text("UnLoadOpcodeSize")) != english);
    EXPECT_TRUE(HasDoubleByte(Text("PlacePage")) != english);
  }
}

// The drive's code of an element whose operand it does not carry is the
// element and its place: the element comes back in its cell with that part
// blank (a register of no area, a jump without target, a blank label, a fixed
// block without arguments, a call without name, a real constant of 0), and is
// listed with its program, circuit, cell and what the user has to do.
TEST_F(CodeReader, ElementsWhoseOperandIsNotCarriedComeBackBlankAndListed) {
  struct Case {
    const char* code;
    const char* record;
    const char* element;
    const char* key;
  } cases[] = {
      {"39 00 20 81", "4C010133FF000000", "RLDR", "UnLoadGapOperand"},          // real load
      {"36 00 20 81", "4C010111FF000000", "STU", "UnLoadGapOperand"},           // unsigned store
      {"49 00 20 81", "4C01014AFF000000", "LDTB", "UnLoadGapOperand"},          // table load
      {"4C 00 20 81", "4C010162FFFF", "JMP", "UnLoadGapOperand"},               // jump: target blank
      {"50 00 20 81", "4C01016E20202020", "JMPN", "UnLoadGapOperand"},          // named jump: name blank
      {"4D 00 20 81", "4C010163202020202020", "LBL", "UnLoadGapOperand"},       // label: name blank
      {"51 00 20 81", "4C01017100000000000000", "DIF", "UnLoadGapBlock"},     // fixed block
      {"5F 00 20 81", "4C01017F00202020202020", "CALL", "UnLoadGapCall"},       // program call
      {"4B 00 20 81", "4C01014D00000000", "LDKR", "UnLoadGapConstant"},         // real constant
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.element);
    view = {};
    run.gaps.clear();
    ASSERT_EQ(0, Decode(c.code)) << ::testing::PrintToString(view.memo);
    EXPECT_EQ(c.record, Records("Pump_H.smb"));
    const std::string line = std::string("Pump_H  Page:1 [1][1] ") + c.element + ": " + LookupMsgText(c.key);
    EXPECT_EQ(std::vector<std::string>{line}, ReadBackGapLines(run));
    EXPECT_TRUE(view.MemoHas(line));
    EXPECT_TRUE(view.boxes.empty());
    EXPECT_TRUE(run.Complete());
  }
  // In the middle of a program they no longer end it: circuit 1 a contact,
  // circuit 2 a real load, a fixed block and a real store, circuit 3 a
  // contact again.
  run.gaps.clear();
  ASSERT_EQ(0, Decode("00 02 20 82 20 00  39 00 40 81 51 00 40 89 3E 00 40 91  00 02 60 82 20 00"));
  EXPECT_EQ((std::vector<std::pair<int, int>>{{1, 8}, {2, 27}, {3, 8}}), Entries("Pump_H.smb"));
  const std::vector<std::string> lines = ReadBackGapLines(run);
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("Pump_H  Page:2 [1][2] DIF: " + std::string(LookupMsgText("UnLoadGapBlock")), lines[1]);
}

// An opcode the code tables give to two elements comes back as the first of
// them, and the list says the code does not tell them apart.
TEST_F(CodeReader, AnOpcodeOfTwoElementsIsListedForTheUserToCheck) {
  kdtq::IniFile(Editor("opcode.INI")).WriteString("code", "RLDU", "0x39,6");
  OpenTables();
  ASSERT_EQ(0, Decode("39 00 20 81")) << ::testing::PrintToString(view.memo);
  EXPECT_EQ("4C010133FF000000", Records("Pump_H.smb"));
  char shared[200];
  std::snprintf(shared, sizeof shared, LookupMsgText("UnLoadGapShared"), "RLDR, RLDU");
  EXPECT_EQ((std::vector<std::string>{"Pump_H  Page:1 [1][1] RLDR: " + std::string(shared),
                                      "Pump_H  Page:1 [1][1] RLDR: " + std::string(LookupMsgText("UnLoadGapOperand"))}),
            ReadBackGapLines(run));
}

TEST_F(CodeReader, UnknownRelaysTakeTheTemporaryPoolInOrder) {
  // 65 contacts on addresses no relay name has: the first 64 take the
  // high-speed pool's slots, the 65th is refused.
  std::string code;
  for (int k = 0; k < 65; ++k) {
    char b[40];
    std::snprintf(b, sizeof b, "00 01 20 %02X 70 %02X ", 0x80 | (k % 64), k);
    code += b;
  }
  EXPECT_EQ(-1, Decode(code));
  EXPECT_EQ(std::vector<std::string>{Text("UnLoadTempRelays")}, view.boxes);
  OpenTables();
  EXPECT_EQ("0,0x3F,0x00", Rly("temp1", "TM1000"));
  EXPECT_EQ("7,0x3F,0x07", Rly("temp1", "TM103F"));
  // The records name the slots (kind 92, number 0x1000 + slot); the same
  // address met again keeps its slot.
  EXPECT_EQ("4C0100005C000010" "4C0101005C000110", Records("Pump_H.smb").substr(0, 32));
  // Compiled code holds the pool's addresses: met in the compiler's order,
  // each comes back as its slot, and again as the same slot.
  UpdateAutoAddressTables(st->folders.AddressFolder(), 0);
  OpenTables();
  view = {};
  ASSERT_EQ(0, Decode("00 01 20 81 3F 00 00 02 20 82 3F 00 01 01 20 83 3F 00"));
  EXPECT_EQ("4C0101005C000010" "4C0102005C000110" "4C0103015C000010", Records("Pump_H.smb"));
  EXPECT_EQ("0,1", Rly("Usedtemp1", "used"));
}

TEST_F(CodeReader, UnknownRegistersAreRegistered) {
  // A word load with an index register number 0x85 at the pool's first
  // address: "WI1005" in "AutoReg"; at an index pool address: "ri1005".
  ASSERT_EQ(0, Decode("44 85 20 81 60 00 44 85 20 82 64 00")) << ::testing::PrintToString(view.boxes);
  OpenTables();
  EXPECT_EQ("0x00,0x60,0x00", Reg("AutoReg", "WI1005"));
  EXPECT_EQ("0x00,0x64,0x00", Reg("ri_reg", "ri1005"));
  EXPECT_EQ("0", Reg("UsedAdd", "used"));
  EXPECT_EQ("0", Reg("ri_UsedAdd", "used"));
  // Word loads (code 14) of kind WI (93) and ri (64), number 0x1005.
  EXPECT_EQ("4C01010E5D000510" "4C01020E40000510", Records("Pump_H.smb"));
  // A register load at an address no table has: "g0" + the number.
  view = {};
  ASSERT_EQ(0, Decode("10 02 20 81 60 02"));
  OpenTables();
  EXPECT_EQ("0x00,0x60,0x02", Reg("AutoReg", "g00002"));
  EXPECT_EQ("0,1", Reg("UsedAdd", "used"));
}

TEST_F(CodeReader, UsedListsSortAsTexts) {
  run.tables.address.reg->WriteString("UsedAdd", "used", "0,1,2,10");
  EXPECT_EQ(0, RegisterAutoAddress(run, "AutoReg", "g00003", "0x00,0x60,0x06"));
  EXPECT_EQ("0,1,10,2,3", Reg("UsedAdd", "used"));
  // Already listed: unchanged. A value outside the pool: -1, and the name
  // keeps what it had.
  EXPECT_EQ(0, RegisterAutoAddress(run, "AutoReg", "g00004", "0x00,0x60,0x06"));
  EXPECT_EQ("0,1,10,2,3", Reg("UsedAdd", "used"));
  EXPECT_EQ(-1, RegisterAutoAddress(run, "AutoReg", "g00004", "0x00,0x12,0x34"));
  EXPECT_EQ("0x00,0x60,0x06", Reg("AutoReg", "g00004"));
}

TEST_F(CodeReader, FunctionBlocks) {
  // ASR1 (number 4): 6 registers gr0000 .. gr0005, 2 relays MR0000 and
  // MR0001 with their masks, scan byte, work address: 26 bytes. Its record
  // carries all 8 operands, as its count says.
  ASSERT_EQ(26, InstructionLength(run, 0x40, 4));
  ASSERT_EQ(0, Decode("40 04 20 81 90 00 90 04 90 08 90 0C 90 10 90 14 20 00 20 00 01 02 01 8A 80 00"))
      << ::testing::PrintToString(view.memo) << ::testing::PrintToString(view.boxes);
  std::string asr = "4C0101800841535231" "2020";
  for (int k = 0; k < 6; ++k) {
    AppendHexByte(asr, static_cast<uint8_t>(MemoryKindOfName(run, "gr")));
    asr += "000" + std::to_string(k) + "00";
  }
  EXPECT_EQ(asr + "00000000" "00000100", Records("Pump_H.smb"));
  // TMR1 (number 7): 2 registers, 2 relays, their masks: 18 bytes. Registers
  // gr0000 and gr0001, relays MR0000 and MR0001.
  ASSERT_EQ(18, InstructionLength(run, 0x40, 7));
  ASSERT_EQ(0, Decode("40 07 20 81 90 00 90 04 20 00 20 00 01 02 00 00 00 00"))
      << ::testing::PrintToString(view.memo) << ::testing::PrintToString(view.boxes);
  std::string gr;
  AppendHexByte(gr, static_cast<uint8_t>(MemoryKindOfName(run, "gr")));
  EXPECT_EQ("4C01018004544D52312020" + gr + "000000" + gr + "000100" "00000000" "00000100", Records("Pump_H.smb"));
}

// Instructions the fixed length table leaves open are sized by their [code]
// entry, as the compile wrote them: a line-end block, a label and a real load
// no longer end the read-back of their program. One without operand bytes
// (a label, a jump, a real load) is four bytes in the drive, whatever its
// entry says: the image drops its zero words; an unsigned load keeps its
// operand.
TEST_F(CodeReader, InstructionsOutsideTheFixedTableTakeTheLengthTheCompileWrote) {
  struct Case {
    int b0, length;
  } cases[] = {{0x61, 4}, {0x4D, 4}, {0x4C, 4}, {0x37, 4}, {0x35, 6}, {0x07, 4}, {0x00, 6}, {0x62, -1}, {0xFF, -1}};
  for (const Case& c : cases) EXPECT_EQ(c.length, InstructionLength(run, c.b0, 0)) << std::hex << c.b0;
  // A line-end block (element code 130) between two contacts.
  ASSERT_EQ(0, Decode("00 01 20 81 3F 00 61 82 20 85 00 01 20 89 3F 01")) << ::testing::PrintToString(view.memo);
  const std::string records = Records("Pump_H.smb");
  EXPECT_EQ("4C010100", records.substr(0, 8));
  // The call comes back without arguments, its name blank for the user.
  EXPECT_NE(std::string::npos, records.find("4C01058200" "202020202020")) << records;
  EXPECT_NE(std::string::npos, records.find("4C010900")) << records;
}

TEST_F(CodeReader, LabelAndConversionEntries) {
  // An automatic register, an index register, a P-area address (a block's
  // constant argument: found in the P area, nothing to register) and the
  // start word that ends the table.
  const std::string label = Bytes("1B 85 60 00 40 01 64 00 1B 01 68 02 7F 00");
  ASSERT_EQ(0, RestoreAutoRegisterTable(run, reinterpret_cast<const uint8_t*>(label.data()), 14));
  EXPECT_EQ("0x00,0x60,0x00", Reg("AutoReg", "g01005"));
  EXPECT_EQ("0x00,0x64,0x00", Reg("ri_reg", "ri0001"));
  EXPECT_EQ("", Reg("AutoReg", "g00001"));
  EXPECT_EQ("0", Reg("UsedAdd", "used"));
  // An address of no table at all is refused.
  const std::string stray = Bytes("1B 02 12 34");
  EXPECT_EQ(-1, RestoreAutoRegisterTable(run, reinterpret_cast<const uint8_t*>(stray.data()), 4));
  const std::string groups = Bytes("00 01 60 02 00 02 60 04");
  ASSERT_EQ(0, RestorePRegisterTable(run, reinterpret_cast<const uint8_t*>(groups.data()), 8));
  EXPECT_EQ("0x00,0x60,0x02", Reg("P_reg", "p00001"));
  EXPECT_EQ("0x00,0x60,0x04", Reg("P_reg", "p00002"));
  EXPECT_EQ("0,1,2", Reg("UsedAdd", "used"));
  // Written to the disk for the next holder.
  OpenTables();
  EXPECT_EQ("0x00,0x60,0x04", Reg("P_reg", "p00002"));
}

TEST_F(CodeReader, ArchiveAndConversionBytesAreWrittenAsTheyCame) {
  const std::string bytes = Bytes("50 4B 0A 0D 0A 00");
  ASSERT_EQ(0, RebuildSymbolFiles(run, 6, reinterpret_cast<const uint8_t*>(bytes.data()), kReadBackArchive));
  EXPECT_EQ(bytes, FileOf("Pump.zip"));
  ASSERT_EQ(0, RebuildSymbolFiles(run, 6, reinterpret_cast<const uint8_t*>(bytes.data()), kReadBackConversion));
  EXPECT_EQ(bytes, FileOf("Pump.cvb"));
  // A folder that is gone: the key names the file, -1.
  run.project.folder = home.Dir() + "gone/";
  view = {};
  EXPECT_EQ(-1, RebuildSymbolFiles(run, 6, reinterpret_cast<const uint8_t*>(bytes.data()), kReadBackArchive));
  EXPECT_EQ(std::string(LookupMsgText("UnLoadWriteErr")) + home.Dir() + "gone/Pump.zip", view.label6);
}

}  // namespace
}  // namespace readbacktest
