/*
 * Checks how operand names get drive addresses from the INI tables: the reset of earlier
 * assignments, allocation from the pools, the encoding into a byte buffer and the refusals.
 * Allocation records what it hands out in the tables, and a later request for the same name finds
 * that record, so the order of calls in a test decides which pool entry comes next. The sink tells
 * which task group a program belongs to (0, 1 or -1 for neither) and collects the message boxes.
 * Tests on the plain fixture work through the files, while the allocation tests reset the files
 * and then load them.
 */
#include <cstdlib>
#include <cstring>
#include <set>

#include "app/compiler/addressfiles.h"
#include "app/compiler/autoaddress.h"
#include "app/compiler/compilelock.h"
#include "app/compiler/compiletables.h"
#include "app/compiler/operandaddress.h"
#include "app/shared/projectmodel.h"
#include "common/addresstables.h"
#include "common/pregisterlist.h"
#include "ctrllink/monitorread.h"
#include "platform/paths.h"
#include "platform/inifile.h"
#include "platform/text.h"
#include "tests/compiler/compilerfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

class AutoAddressTest : public CompilerTest {};

TEST_F(AutoAddressTest, ResetEmptiesAssignmentsAndKeepsTheInstalledTables) {
  const std::string regInstalled = ReadFile(Editor("RegAdd.INI"));
  {
    // The inner scope closes both files before the reset opens them.
    kdtq::IniFile reg(Address("RegAdd.INI")), rly(Address("RlyAdd.INI"));
    reg.WriteString("AutoReg", "g00001", "0x00,0x60,0x00");
    reg.WriteString("AutoReg", "g00002", "0x00,0x60,0x02");
    reg.WriteString("P_reg", "p00003", "0x00,0x60,0x04");
    reg.WriteString("temp", "WI1001", "0x00,0x60,0x06");
    reg.WriteString("UsedAdd", "used", "0,1,2,3");
    reg.WriteInteger("MemoryAddress", "Count", 7);
    // With both sections gone, the reset has to build their sixteen entries anew and cannot merely
    // overwrite values.
    rly.EraseSection("TS_Buf");
    rly.EraseSection("TR_Buf");
    rly.WriteString("temp", "x", "y");
    rly.WriteString("Usedtemp1", "used", "0");
    rly.WriteString("TempChange1", "TM1000", "TM0005");
  }
  // The keep flag keeps P_reg.
  ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 1));
  // Opened after the first reset and kept open over the second one, so both objects need the
  // Reload below before they show its result.
  kdtq::IniFile reg(Address("RegAdd.INI")), rly(Address("RlyAdd.INI"));
  EXPECT_EQ("0x00,0x60,0x04", reg.ReadString("P_reg", "p00003", ""));
  ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 0));
  const std::string once = ReadFile(Address("RegAdd.INI")), onceRly = ReadFile(Address("RlyAdd.INI"));
  reg.Reload();
  rly.Reload();
  // The reset keeps the keys of the automatic registers and empties their values. Reading with the
  // default "x" tells the two apart: "" means the key is there without a value, "x" would mean it
  // is gone.
  EXPECT_EQ((std::vector<std::string>{"g00001", "g00002"}), reg.ReadSection("AutoReg"));
  EXPECT_EQ("", reg.ReadString("AutoReg", "g00001", "x"));
  EXPECT_EQ("", reg.ReadString("P_reg", "p00003", "x"));
  EXPECT_TRUE(reg.ValueExists("P_reg", "p00003"));
  EXPECT_TRUE(reg.ReadSection("temp").empty());
  EXPECT_EQ("", reg.ReadString("UsedAdd", "used", "x"));
  // The default -1 would show a missing key, so 0 proves that the counter was written back from 7.
  EXPECT_EQ(0, reg.ReadInteger("MemoryAddress", "Count", -1));
  for (const char* buf : {"TS_Buf", "TR_Buf"}) {
    ASSERT_EQ(16u, rly.ReadSection(buf).size()) << buf;
    for (int i = 0; i < 16; ++i) EXPECT_EQ("0", rly.ReadString(buf, std::to_string(i), "")) << buf << i;
  }
  EXPECT_TRUE(rly.ReadSection("temp").empty());
  EXPECT_EQ("", rly.ReadString("TempChange1", "TM1000", "x"));
  EXPECT_EQ("", rly.ReadString("Usedtemp1", "used", "x"));
  // Resetting twice is resetting once; the installed tables are as they were.
  ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 0));
  EXPECT_EQ(once, ReadFile(Address("RegAdd.INI")));
  EXPECT_EQ(onceRly, ReadFile(Address("RlyAdd.INI")));
  EXPECT_EQ(regInstalled, ReadFile(Editor("RegAdd.INI")));  // the installed table is never written
  // These sections hold definitions and not assignments, so they must match the installed table
  // after the reset. The installed text saved at the start goes through a scratch file because
  // IniFile reads from a path.
  for (const char* section : {"Address", "Parea", "ri_temp", "register"})
    EXPECT_EQ(kdtq::IniFile(Address("RegAdd.INI")).ReadSectionValues(section),
              [&] {
                const std::string p = home.Dir() + "installed.ini";
                WriteFile(p, regInstalled);
                return kdtq::IniFile(p).ReadSectionValues(section);
              }())
        << section;
}

// Address allocation over the installed tables of the build.
class AllocationTest : public CompilerTest {
 protected:
  // The files are reset before they are loaded, so each test starts with nothing assigned and pool
  // entry 0 comes first.
  void SetUp() override {
    ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 0));
    ASSERT_TRUE(LoadCompileTables(*st));
    // HIGH is in group 0 and LOW in group 1. Another name gives -1, which stands for a program in
    // neither task.
    sink.parent = [this](const std::string& p) { return p == "HIGH" ? 0 : p == "LOW" ? 1 : -1; };
    // A tree with a program in each task.
    tree.ParseTreeText("P\r\n\tC\r\n\tM\r\n\tT1\r\n\t\tHIGH\r\n\tT2\r\n\t\tLOW\r\n");
    tree.Task1Programs = {"HIGH"};
    tree.Task2Programs = {"LOW"};
    sink.tree = &tree;
  }
  // Allocates one operand and keeps the outcome in lastName and out. The allocator may replace the
  // name, as it does for TM and WI operands, so it works on the copy. The buffer is filled with
  // 0xEE first, so a byte the allocator leaves alone cannot pass for a written zero.
  int Alloc(std::string name, int kind, int arg = 0, const char* block = nullptr, const std::string& program = "HIGH") {
    lastName = name;
    std::memset(out, 0xEE, sizeof out);
    return AllocateOperandAddress(*st, lastName, out, kind, arg, block, program);
  }
  // Reads the open table and not the file, so an assignment is seen before any Flush.
  std::string Reg(const char* section, const std::string& key) {
    return st->tables.address.reg->ReadString(section, key, "");
  }
  std::string Rly(const char* section, const std::string& key) {
    return st->tables.address.rly->ReadString(section, key, "");
  }

  ProjectModel tree;
  std::string lastName;
  uint8_t out[10];
};

TEST_F(AllocationTest, AutomaticRegistersTakeThePoolInOrder) {
  // Entries 0 to 2 count as taken, so the next free one is 3.
  st->tables.address.reg->WriteString("UsedAdd", "used", "0,1,2");
  ASSERT_EQ(0, Alloc("g00005", 27));
  const std::string entry3 = Reg("Address", "3");
  EXPECT_EQ(entry3, Reg("AutoReg", "g00005"));
  EXPECT_EQ("0,1,2,3", Reg("UsedAdd", "used"));
  // The first byte is the number in the name, 05 of g00005. The next two are the address of entry
  // 3: entries lie two bytes apart from 0x6000, so 3 * 2 = 6 gives 0x60, 0x06. The rest of the ten
  // bytes must be zero.
  const uint8_t expected[10] = {0x05, 0x60, 0x06, 0, 0, 0, 0, 0, 0, 0};
  EXPECT_EQ(0, std::memcmp(expected, out, 10));
  // Met again, and again after a reset in the same order: the same address.
  ASSERT_EQ(0, Alloc("g00005", 27));
  // The second request found the name in AutoReg and took no further entry from the pool.
  EXPECT_EQ("0,1,2,3", Reg("UsedAdd", "used"));
  ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 0));
  ASSERT_EQ(0, Alloc("g01005", 27));
  // After the reset the pool starts again at entry 0, whichever name comes first. In the check
  // below, the local mark adds 0x80 to the number: 0x05 becomes 0x85.
  EXPECT_EQ(Reg("Address", "0"), Reg("AutoReg", "g01005"));
  EXPECT_EQ(0x85, out[0]);  // third character '1': high-speed local
  // The assignment is held in the open table, so it must be flushed before the file text is
  // searched.
  ASSERT_TRUE(st->tables.address.Flush());
  EXPECT_NE(std::string::npos, ReadFile(Address("RegAdd.INI")).find("g01005=" + Reg("Address", "0")));
}

TEST_F(AllocationTest, FixedRelaysAndRegistersEncodeTheirValue) {
  // A relay value is a bit number and two address bytes, while a register value has three byte
  // fields.
  st->tables.address.rly->WriteString("relay", "MR0042", "3,0x40,0x12");
  st->tables.address.reg->WriteString("register", "mi0012", "0x00,0x40,0x12");
  st->tables.address.reg->WriteString("register", "mi1012", "0x00,0x40,0x14");
  ASSERT_EQ(0, Alloc("MR0042", 0));
  // Bit number 3 is encoded as a mask, 1 << 3 = 0x08, followed by the address bytes as they stand
  // in the table.
  EXPECT_EQ((std::vector<uint8_t>{0x08, 0x40, 0x12, 0}), std::vector<uint8_t>(out, out + 4));
  ASSERT_EQ(0, Alloc("mi0012", 29));  // a word kind: the name's number
  // The leading 0x12 comes from the digits of mi0012, not from the first field of the table value,
  // which is 0x00.
  EXPECT_EQ((std::vector<uint8_t>{0x12, 0x40, 0x12, 0}), std::vector<uint8_t>(out, out + 4));
  ASSERT_EQ(0, Alloc("mi1012", 29));
  // The third character of mi1012 is '1', so its number 0x12 gets the top bit: 0x12 + 0x80 = 0x92.
  EXPECT_EQ(0x92, out[0]);
  ASSERT_EQ(0, Alloc("mi0012", 70));  // a bit kind of register: bit 0
  EXPECT_EQ(0x01, out[0]);
  // Malformed values.
  for (const char* bad : {"-1,0x40,0x12", "x,0x40,0x12", "3,0x40", "9,0x40,0x12"}) {
    // The cases are a negative bit number, one that is no number, a missing address byte, and bit
    // 9, which a one-byte mask cannot hold.
    st->tables.address.rly->WriteString("relay", "MR0043", bad);
    sink.boxes.clear();
    EXPECT_EQ(-12, Alloc("MR0043", 0)) << bad;
    EXPECT_EQ(std::vector<std::string>{"key:CompileError7"}, sink.boxes) << bad;
  }
  sink.boxes.clear();
  // A relay the table lacks and a kind the allocator does not know end in the same message.
  EXPECT_EQ(-12, Alloc("MR9999", 0));
  EXPECT_EQ(-12, Alloc("zz0000", 999));
  EXPECT_EQ((std::vector<std::string>{"key:Serr_mes[24]", "key:Serr_mes[24]"}), sink.boxes);
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("mi9999", 29));
  EXPECT_EQ(-12, Alloc("xx0000", 139));
  ASSERT_EQ(1u, sink.boxes.size());  // kind 139: no message
  EXPECT_EQ("The address definitions are not complete.\naddressget()(PLCcompile)", sink.boxes[0]);
}

// A temporary relay is renamed to a slot of its program's group: slots start at TM1000 for HIGH
// and at TM5000 for LOW.
TEST_F(AllocationTest, TemporaryRelaysTakeSlotsPerGroup) {
  ASSERT_EQ(0, Alloc("TM0005", 92));
  EXPECT_EQ("TM1000", lastName);  // the group's first slot
  const std::vector<uint8_t> first(out, out + 3);
  ASSERT_EQ(0, Alloc("TM0005", 92));
  EXPECT_EQ("TM1000", lastName);
  EXPECT_EQ(first, std::vector<uint8_t>(out, out + 3));
  // One used slot after two requests: the second one found the slot through TempChange1, which
  // maps the slot name to the operand.
  EXPECT_EQ("0", Rly("Usedtemp1", "used"));
  EXPECT_EQ("TM1005", Rly("TempChange1", "TM1000"));
  ASSERT_EQ(0, Alloc("TM0005", 92, 0, nullptr, "LOW"));
  EXPECT_EQ("TM5000", lastName);
  // The names TM0011 to TM0073 take 63 more slots. With the one held by TM0005 that makes 64, and
  // the next new name is refused.
  for (int i = 1; i < 64; ++i) ASSERT_EQ(0, Alloc("TM00" + std::to_string(10 + i), 92)) << i;
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("TM0099", 92));
  EXPECT_EQ(std::vector<std::string>{"key:CompileError3"}, sink.boxes);
  // A program in neither group.
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("TM0005", 92, 0, nullptr, "ELSEWHERE"));
  EXPECT_EQ("key:Serr_mes[24]", sink.boxes.back());
}

// Some block arguments do not accept an operand although it has an address. The result -13 means
// the argument does not take that kind of operand, -14 is a range refusal for the HIGH program and
// -15 one for the LOW program.
TEST_F(AllocationTest, RestrictedBlockArguments) {
  struct Case {
    const char* block;
    int arg;
    const char* name;
    const char* program;
    int result;
  } cases[] = {
      {"MCA1", 2, "p00001", "HIGH", -13}, {"FUN1", 0, "ia0001", "HIGH", -13}, {"FNC1", 1, "mi0128", "LOW", -15},
      {"FNC1", 1, "mi0FFE", "HIGH", -14}, {"FNC1", 1, "mi1128", "HIGH", -14}, {"FNC1", 1, "t00001", "LOW", 0},
      {"FNC1", 1, "ow0001", "LOW", -15},  {"MCA1", 1, "p00001", "HIGH", 0},
  };
  for (const Case& c : cases) {
    sink.boxes.clear();
    const int kind = c.name[0] == 'p' ? 103 : c.name[0] == 't' ? 110 : 29;
    // Each name gets a register entry first, so that a refusal comes from the block rules and not
    // from a missing address.
    st->tables.address.reg->WriteString("register", c.name, "0x00,0x90,0x00");
    EXPECT_EQ(c.result, Alloc(c.name, kind, c.arg, c.block, c.program)) << c.block << " " << c.name;
    if (c.result == -13) {
      EXPECT_EQ(std::vector<std::string>{"key:Serr_mes[41]"}, sink.boxes);
    }
  }
  // The range check alone, where 0 is a pass. mi0127 is the number just below the mi0128 refused
  // above, and mi9999 passes because the group 2 is neither 0 nor 1.
  EXPECT_EQ(0, CheckBlockArgumentRange("t0FFFF", 0));
  EXPECT_EQ(0, CheckBlockArgumentRange("mi1000", 0));
  EXPECT_EQ(0, CheckBlockArgumentRange("mi0127", 1));
  EXPECT_EQ(0, CheckBlockArgumentRange("mi9999", 2));
}

TEST_F(AllocationTest, PRegisterArgumentsAndTheirList) {
  const std::string list = home.WorkDir() + pregs::kFileName;
  // An empty list gets its line too; SPBList.lst gives the number and text.
  WriteFile(list, "");
  // The list has to be on disk before the tables are loaded again, since the load done by SetUp
  // came too early to see it.
  WriteFile(home.WorkDir() + "SPBList.lst", "[Register]\r\np00004=P-04,gain\r\n");
  ASSERT_TRUE(LoadCompileTables(*st));
  // PID1 argument 2 reads the P area; argument 5 is an operand group entry.
  ASSERT_EQ(0, Alloc("p00004", 103, 2, "PID1"));
  // The P area also counts two bytes per register: p00004 lies at 4 * 2 = 8, hence 0x68, 0x08.
  EXPECT_EQ(Reg("Parea", "p00004"), "0x00,0x68,0x08");
  EXPECT_EQ((std::vector<uint8_t>{0x04, 0x68, 0x08, 0, 0, 0, 0}), std::vector<uint8_t>(out, out + 7));
  EXPECT_EQ(1, st->labels.count);  // a fixed P register counts as automatic
  ASSERT_EQ(0, Alloc("p00007", 103, 5, "PID1"));
  // Argument 5 takes its address from the same pool as the g registers, so p00007 gets entry 0 and
  // the assignment is kept in P_reg.
  EXPECT_EQ(Reg("Address", "0"), Reg("P_reg", "p00007"));
  // The operand's three bytes 07 60 00 appear twice, with one byte between them, and zeros fill
  // the buffer.
  EXPECT_EQ((std::vector<uint8_t>{0x07, 0x60, 0x00, 0x70, 0x07, 0x60, 0x00, 0, 0, 0}),
            std::vector<uint8_t>(out, out + 10));
  // p00004 has an entry in SPBList.lst and is listed with its number and text. p00007 has none, so
  // its line is the bare name.
  EXPECT_EQ("p00004,P-04,gain\r\np00007\r\n", ReadFile(list));
  ASSERT_EQ(0, Alloc("p00007", 103, 5, "PID1"));
  EXPECT_EQ("p00004,P-04,gain\r\np00007\r\n", ReadFile(list));  // listed once
  // Without a block the P area is read.
  ASSERT_EQ(0, Alloc("p00002", 103));
  EXPECT_EQ((std::vector<uint8_t>{0x02, 0x68, 0x04, 0}), std::vector<uint8_t>(out, out + 4));
  // A block without a code row, or an argument beyond its row, has no encoding.
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("p00007", 103, 0, "XYZ1"));
  EXPECT_EQ(-12, Alloc("p00007", 103, 12, "PID1"));
  // Each of the two refusals raises two boxes.
  EXPECT_EQ(4u, sink.boxes.size());
  EXPECT_EQ(0, sink.boxes[0].find("CnvSPBcode is empty"));
  // The preset value shows that a lookup answering 100 leaves the code untouched, while one
  // answering 0 writes it.
  uint8_t code = 0xAA;
  EXPECT_EQ(100, LookupBlockArgumentCode(*st, 7, code, "DSE1"));
  EXPECT_EQ(0xAA, code);
  EXPECT_EQ(0, LookupBlockArgumentCode(*st, 0, code, "MCA1"));
  EXPECT_EQ(0x00, code);
  EXPECT_EQ(0, LookupBlockArgumentCode(*st, 4, code, "MCA1"));
  EXPECT_EQ(0x01, code);
}

// Records are four bytes long and begin with the kind and the number of the operand. A register is
// recorded once, however many block arguments use it.
TEST_F(AllocationTest, LabelCommentsOfBlockArguments) {
  ASSERT_EQ(0, Alloc("g00010", 27, 0, "MUX1"));
  ASSERT_EQ(0, Alloc("g00010", 27, 1, "MUX1"));
  ASSERT_EQ(0, Alloc("g00011", 27));  // no block: no label comment
  ASSERT_EQ(0, Alloc("ri0003", 64, 0, "MUX1"));
  // Four allocations leave two records: g00010 counts once for its two arguments, g00011 had no
  // block, and ri0003 is the second record, starting at byte 4.
  ASSERT_EQ(2, st->labels.count);
  EXPECT_EQ(27, st->labels.bytes[0]);
  EXPECT_EQ(0x10, st->labels.bytes[1]);
  EXPECT_EQ(64, st->labels.bytes[4]);
  // Whether an operand qualifies depends on block, argument and operand together: argument 2 of
  // MCA1 rules out p00001 while argument 3 admits it, and argument 1 of FNC1 rules out p00001 but
  // admits g00001.
  EXPECT_EQ(0, IsLabelCommentCandidate(2, "p00001", "MCA1"));
  EXPECT_EQ(0, IsLabelCommentCandidate(7, "p00001", "DSE1"));
  EXPECT_EQ(0, IsLabelCommentCandidate(1, "p00001", "FNC1"));
  EXPECT_EQ(1, IsLabelCommentCandidate(1, "g00001", "FNC1"));
  EXPECT_EQ(1, IsLabelCommentCandidate(3, "p00001", "MCA1"));
  // A full table refuses further records with a memo line.
  for (int i = st->labels.count; i < LabelCommentTable::kCapacity; ++i) {
    // The loop index in the second byte makes the filler records differ from each other. It fits,
    // as the capacity is 250.
    const uint8_t r[4] = {1, static_cast<uint8_t>(i), 0, 0};
    st->labels.Append(r);
  }
  st->result.memo.clear();
  // A full label table does not fail the allocation: the address is still given and the memo line
  // is the only sign.
  ASSERT_EQ(0, Alloc("g00012", 27, 0, "MUX1"));
  EXPECT_EQ(250, st->labels.count);
  EXPECT_EQ(std::vector<std::string>{Text("LabelCommentFull")}, Memo());
}

TEST_F(AllocationTest, PoolLimits) {
  std::string used;
  // Builds "0,1,2" and so on up to 497, which marks the whole pool as used. The steps below cut
  // this list to get shorter ones.
  for (int i = 0; i < 498; ++i) used += (i ? "," : "") + std::to_string(i);
  st->tables.address.reg->WriteString("UsedAdd", "used", used);
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("g00001", 27));
  EXPECT_EQ((std::vector<std::string>{"More g0/p0 registers are used than there are.", "key:CompileError5"}),
            sink.boxes);
  // Cutting at ",128" leaves entries 0 to 127. Temporary registers are refused at that point
  // already, with a message of their own.
  st->tables.address.reg->WriteString("UsedAdd", "used", used.substr(0, used.find(",128")));
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("WI0001", 93));
  EXPECT_EQ(std::vector<std::string>{"key:CompileError4"}, sink.boxes);
  st->tables.address.reg->WriteString("UsedAdd", "used", "0,1");
  // With 0 and 1 used, the temporary register takes entry 2 and is renamed to WI1001, the key it
  // is stored under.
  ASSERT_EQ(0, Alloc("WI0001", 93));
  EXPECT_EQ("WI1001", lastName);
  EXPECT_EQ(Reg("Address", "2"), Reg("temp", "WI1001"));
  // The ri registers count their use in a separate list. Cutting at ",30" leaves 0 to 29, and with
  // these 30 used the next one is refused.
  st->tables.address.reg->WriteString("ri_UsedAdd", "used", used.substr(0, used.find(",30")));
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("ri0001", 64));
  EXPECT_EQ(std::vector<std::string>{"key:CompileError6"}, sink.boxes);
  // A pool entry the table lacks.
  st->tables.address.reg->WriteString("ri_UsedAdd", "used", "");
  // Entry 0 is free but has no address, so the refusal is the missing-address message and not the
  // one for a full pool.
  st->tables.address.reg->DeleteKey("ri_temp", "0");
  sink.boxes.clear();
  EXPECT_EQ(-12, Alloc("ri0001", 64));
  EXPECT_EQ(std::vector<std::string>{"key:Serr_mes[24]"}, sink.boxes);
}

TEST_F(AllocationTest, OneRunAtATimeHoldsTheFolder) {
  CompileLock first, second;
  ASSERT_EQ(0, LockCompileFolder(*st, first));
  // The refusal holds within one process too, as both locks belong to this test. The folder is
  // free again once the first lock is released.
  EXPECT_EQ(-12, LockCompileFolder(*st, second));
  EXPECT_EQ(std::vector<std::string>{"key:CompileLock1"}, sink.boxes);
  first.Release();
  EXPECT_EQ(0, LockCompileFolder(*st, second));
}

// Every operand prefix of the code table gets a drive address from the
// installed tables, as the compile meets it in a plain instruction of either
// task (the wiring marks of ladder, integer and real networks included); only
// the prefixes that stand for no drive memory (circuit numbers, set values
// written into the instruction) are refused.
TEST_F(AllocationTest, EveryAreaOfTheCodeTableIsAddressed) {
  kdtq::IniFile ccode(IniDir() + "CCODE.INI");
  std::set<std::string> refused;
  int tried = 0;
  for (const char* section : {"RlyNAMTBL", "RegNAMTBL"}) {
    for (const auto& [prefix, value] : ccode.ReadSectionValues(section)) {
      const int kind = std::atoi(value.c_str());
      for (const char* program : {"HIGH", "LOW"}) {
        for (const char* number : {"0000", "0276"}) {
          // The second number is tried only for the temporary kinds 92 to 94, whose operands are
          // renamed to slots. Other kinds need the number itself in the tables.
          if (std::string(number) == "0276" && kind != 92 && kind != 93 && kind != 94) continue;
          ++tried;
          // A set, so a prefix refused for both programs counts once.
          if (Alloc(prefix + number, kind, 0, nullptr, program) != 0) refused.insert(prefix);
        }
      }
    }
  }
  // Without this count, an empty or unreadable code table would skip the loops and show up only as
  // missing refusals.
  EXPECT_GT(tried, 200);
  EXPECT_EQ((std::set<std::string>{"JP", "sb", "sn", "st", "su"}), refused);
}

// Without open tables the allocation writes its assignment to the file itself.
TEST_F(AutoAddressTest, AllocationOutsideAPassReachesTheFile) {
  sink.parent = [](const std::string&) { return 0; };
  std::string name = "g00021";
  uint8_t out[10];
  ASSERT_EQ(0, AllocateOperandAddress(*st, name, out, 27, 0, nullptr, "HIGH"));
  // Opened after the allocation, so it reads what reached the disk. No Flush was needed.
  kdtq::IniFile reg(Address("RegAdd.INI"));
  EXPECT_EQ(reg.ReadString("Address", "0", "x"), reg.ReadString("AutoReg", "g00021", ""));
  EXPECT_EQ("0", reg.ReadString("UsedAdd", "used", ""));
}

// Two instances of one data home, each with its own work folder and model:
// what one compiles into its tables changes neither the other's nor the
// installed ones, and the instance's monitor reads the address its compile gave.
TEST_F(AutoAddressTest, InstancesKeepTheirOwnTablesAndMonitorWhatTheyCompiled) {
  const std::string installedReg = ReadFile(Editor("RegAdd.INI")), installedRly = ReadFile(Editor("RlyAdd.INI"));
  const std::string otherWork = home.Dir() + "Temp2/";
  ASSERT_TRUE(kdtq::path::MakeDirs(otherWork));
  // The second state has its own work folder, and the checks below expect RegAdd.INI there
  // although this test copies nothing into it.
  CompileState other(&sink, CompileFolders::Of(home.Dir(), IniDir(), otherWork));
  // This instance's model is KdTqG; the other keeps the installed tables.
  ASSERT_TRUE(kdtq::path::CopyFile(IniDir() + "RegAdd_KdTqG.ini", Address("RegAdd.INI"), true));
  ASSERT_TRUE(kdtq::path::CopyFile(IniDir() + "RlyAdd_KdTqG.ini", Address("RlyAdd.INI"), true));
  EXPECT_EQ(home.WorkDir() + "RegAdd.INI", Address("RegAdd.INI"));
  EXPECT_EQ(otherWork, other.folders.AddressFolder());
  EXPECT_TRUE(kdtq::path::FileExists(otherWork + "RegAdd.INI"));

  sink.parent = [](const std::string&) { return 0; };
  ASSERT_TRUE(UpdateAutoAddressTables(st->folders.AddressFolder(), 0));
  ASSERT_TRUE(UpdateAutoAddressTables(other.folders.AddressFolder(), 0));
  uint8_t out[10];
  std::string mine = "g00021", theirs = "g00022";
  ASSERT_EQ(0, AllocateOperandAddress(*st, mine, out, 27, 0, nullptr, "HIGH"));
  // Joins the two address bytes high byte first, so 0x60, 0x06 would give 0x6006, the form in
  // which the monitor returns an address.
  const int compiled = out[1] << 8 | out[2];
  ASSERT_EQ(0, AllocateOperandAddress(other, theirs, out, 27, 0, nullptr, "HIGH"));
  // A reset in the other instance leaves this one's assignment.
  ASSERT_TRUE(UpdateAutoAddressTables(other.folders.AddressFolder(), 0));

  kdtq::IniFile own(Address("RegAdd.INI")), others(other.folders.AddressFolder() + kRegAddFile);
  EXPECT_NE("", own.ReadString("AutoReg", "g00021", ""));
  EXPECT_EQ("", own.ReadString("AutoReg", "g00022", ""));
  EXPECT_EQ("", others.ReadString("AutoReg", "g00021", ""));
  // The default "x" shows that the key is still there with its value emptied. The checks above
  // read with "" because there the key may be missing altogether.
  EXPECT_EQ("", others.ReadString("AutoReg", "g00022", "x"));  // reset
  // Each instance must keep the fixed registers of its own model, so the two sections are compared
  // with different source tables.
  EXPECT_EQ(kdtq::IniFile(IniDir() + "RegAdd_KdTqG.ini").ReadSectionValues("register"),
            own.ReadSectionValues("register"));
  EXPECT_EQ(kdtq::IniFile(Editor("RegAdd.INI")).ReadSectionValues("register"), others.ReadSectionValues("register"));
  EXPECT_EQ(installedReg, ReadFile(Editor("RegAdd.INI")));
  EXPECT_EQ(installedRly, ReadFile(Editor("RlyAdd.INI")));

  // The monitor of this instance (the work folder of the process) finds the
  // compiled address; a register the compile never gave one has none.
  EXPECT_EQ(home.WorkDir() + "RegAdd.INI", AddressFilePath("RegAdd.INI"));
  // The monitor call gets no compile state, only the register name, so it has to find the table
  // through the work folder.
  EXPECT_EQ(compiled, TrendRegAddressSet("g00021"));
  recorder.Clear();
  EXPECT_EQ(-1, TrendRegAddressSet("g00022"));
}
