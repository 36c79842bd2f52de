#include <cstring>
#include <string>
#include <vector>

#include "common/addresstables.h"
#include "ctrllink/monitorread.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/serialport.h"
#include "tests/ctrllink/fixture.h"
#include "tests/support/simdrive.h"

namespace kdtq::test {
namespace {

using ctrllink::ReadMonitorFrame;
using Fault = SimDrive::Fault;

class MonitorReadTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    ASSERT_TRUE(drive.ok());
    reg::WriteString(reg::kProgramKey, "COM", drive.SlavePath());
    reg::WriteInt(reg::kProgramKey, "TimeOut", 100);
  }
  void TearDown() override {
    COMMUNICATION(0);
    LinkTest::TearDown();
  }
  // Reads count 2 at 0x1234 on a freshly opened port.
  int ReadOnce(uint32_t* v) {
    drive.ClearRequests();
    return ReadMonitorFrame(0x1234, 2, v);
  }
  MonitorItemRecord items[kMonitorItemCount] = {};
  SimDrive drive;
};

TEST(MonitorFrame, RequestBytesAreExact) {
  uint8_t req[17];
  ctrllink::BuildReadRequest(0x1234, 2, req);
  const uint8_t expected[17] = {0x05, 0x20, 0x72, 0x46, 0x46, 0x46, 0x46, 0x31, 0x32,
                                0x33, 0x34, 0x30, 0x32, 0x42, 0x36, 0x0D, 0x0A};
  EXPECT_EQ(0, std::memcmp(req, expected, 17));
  // Only the low 16 bits of an address are sent.
  ctrllink::BuildReadRequest(0xABCD1234, 2, req);
  EXPECT_EQ(0, std::memcmp(req, expected, 17));
}

TEST_F(MonitorReadTest, GoodReplyOnTheWireGivesTheValue) {
  drive.SetWord(0xFFFF1234, 0x00FF);
  ASSERT_EQ(COMMUNICATION(1), 0);
  items[5].read = 1;
  items[5].driveAddress = 0x1234;
  items[9].read = 0;  // not marked: untouched
  SetMonitorItemValue(items[9], 77);
  items[9].valid = 1;
  const intptr_t key = 0x7001;
  EXPECT_EQ(r_data_get(key, items), 0);  // first call only registers
  EXPECT_EQ(drive.RequestCount(), 0);
  EXPECT_EQ(r_data_get(key, items), 1);
  EXPECT_EQ(static_cast<uint16_t>(MonitorItemValue(items[5])), 0x00FF);
  EXPECT_EQ(items[5].valid, 1);
  EXPECT_EQ(MonitorItemValue(items[9]), 77);
  ASSERT_EQ(drive.RequestCount(), 1);
  EXPECT_EQ(drive.Requests()[0], std::string("\x05 rFFFF123402B6\r\n"));

  // A new engine forgets every registered caller.
  SwitchOfPLCIFProcess();
  EXPECT_EQ(r_data_get(key, items), 0);
  EXPECT_EQ(drive.RequestCount(), 1);
}

TEST_F(MonitorReadTest, EachFaultGivesItsCodeWithTheRightNumberOfAttempts) {
  drive.SetWord(0xFFFF1234, 0x0102);
  ASSERT_EQ(COMMUNICATION(1), 0);
  struct Case {
    Fault fault;
    int times;
    char code;
    int expected;
    int requests;
  };
  const Case cases[] = {
      {Fault::kNakBadForm, 1, 'v', ctrllink::kFrameNakBadForm, 1},
      {Fault::kNak, 1, 'v', ctrllink::kFrameNak, 1},
      {Fault::kNak, 1, 'e', ctrllink::kFrameNak, 1},
      {Fault::kBadStart, 1, 0, ctrllink::kFrameBadStart, 1},
      {Fault::kBadSecond, 1, 0, ctrllink::kFrameBadSecond, 1},
      {Fault::kNoLf, 1, 0, ctrllink::kFrameNoLf, 1},
      {Fault::kNoCr, 1, 0, ctrllink::kFrameNoCr, 1},
      {Fault::kBadEcho, 1, 0, ctrllink::kFrameBadEcho, 1},
      {Fault::kBadSum, 1, 0, ctrllink::kFrameBadSum, 1},
      // Missing or broken replies are tried again, ten attempts in all.
      {Fault::kSilence, 10, 0, ctrllink::kFrameNoReply, 10},
      {Fault::kShort, 10, 0, ctrllink::kFrameNoReply, 10},
      {Fault::kDrop, 10, 0, ctrllink::kFrameNoReply, 10},
      {Fault::kSilence, 9, 0, ctrllink::kFrameOk, 10},
      {Fault::kDrop, 1, 0, ctrllink::kFrameOk, 2},
      // Stray bytes after a reply never reach the next exchange.
      {Fault::kExtra, 1, 0, ctrllink::kFrameOk, 1},
      {Fault::kShort, 1, 0, ctrllink::kFrameOk, 2},
  };
  for (const Case& c : cases) {
    drive.InjectFault(c.fault, c.times, c.code);
    uint32_t v = 0;
    EXPECT_EQ(ReadOnce(&v), c.expected) << static_cast<int>(c.fault) << " x" << c.times;
    EXPECT_EQ(drive.RequestCount(), c.requests) << static_cast<int>(c.fault) << " x" << c.times;
    if (c.expected == 0) {
      EXPECT_EQ(v, 0x0102u);
    }
  }
  // After every fault the line still answers correctly.
  uint32_t v = 0;
  EXPECT_EQ(ReadOnce(&v), 0);
  EXPECT_EQ(v, 0x0102u);
}

TEST_F(MonitorReadTest, SlowLineWithinTheTimeOutsStillReads) {
  drive.SetWord(0xFFFF1234, 0xBEEF);
  drive.SetByteGapMs(5);
  ASSERT_EQ(COMMUNICATION(1), 0);
  uint32_t v = 0;
  EXPECT_EQ(ReadOnce(&v), 0);
  EXPECT_EQ(v, 0xBEEFu);
  EXPECT_EQ(drive.RequestCount(), 1);
}

TEST_F(MonitorReadTest, AFailedItemStopsThePassAndLeavesLaterItems) {
  drive.SetWord(0xFFFF0010, 0x1111);
  drive.SetWord(0xFFFF0020, 0x2222);
  ASSERT_EQ(COMMUNICATION(1), 0);
  for (int i : {0, 1, 2}) {
    items[i].read = 1;
    items[i].driveAddress = 0x10 * static_cast<uint32_t>(i + 1);
    SetMonitorItemValue(items[i], -1);
    items[i].valid = 1;
  }
  ASSERT_EQ(r_data_get(1, items), 0);
  drive.InjectFault(Fault::kBadSum, 1);
  drive.InjectFault(Fault::kNone, 1);
  drive.InjectFault(Fault::kNak, 1);  // second item of the next pass refused
  // The first read fails with a bad checksum: the pass ends at item 0.
  EXPECT_EQ(r_data_get(1, items), 0);
  EXPECT_EQ(items[0].valid, 0);
  EXPECT_EQ(items[1].valid, 1);
  EXPECT_EQ(MonitorItemValue(items[1]), -1);
  // Next pass: item 0 reads, item 1 is refused, item 2 keeps its old value.
  EXPECT_EQ(r_data_get(1, items), 0);
  EXPECT_EQ(items[0].valid, 1);
  EXPECT_EQ(MonitorItemValue(items[0]), 0x1111);
  EXPECT_EQ(items[1].valid, 0);
  EXPECT_EQ(MonitorItemValue(items[2]), -1);
  EXPECT_EQ(r_data_get(1, items), 1);
  EXPECT_EQ(MonitorItemValue(items[2]), 0);
}

// 32-bit and real operands carry a byte count of 4: one read of four bytes,
// stored as one 32-bit value (first byte most significant, as the drive holds
// it); a count of 0 or one the frame cannot carry reads one word as before.
TEST_F(MonitorReadTest, ByteCountChoosesTheReadLength) {
  drive.SetLong(0xFFFF0100, 0x00012345);
  drive.SetLong(0xFFFF0200, 0xFFFF8000);
  drive.SetWord(0xFFFF0300, 0x8001);
  drive.SetWord(0xFFFF0400, 0x1234);
  ASSERT_EQ(COMMUNICATION(1), 0);
  const struct {
    uint32_t address;
    int32_t byteCount;
    const char* field;  // the request's address and count
    int32_t value;      // MonitorItemLong for 4 bytes, else MonitorItemValue
  } cases[] = {
      {0x0100, 4, "FFFF010004", 0x00012345},
      {0x0200, 4, "FFFF020004", static_cast<int32_t>(0xFFFF8000u)},
      {0x0300, 0, "FFFF030002", -32767},
      {0x0400, 32, "FFFF040002", 0x1234},
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    items[i].read = 1;
    items[i].driveAddress = cases[i].address;
    items[i].byteCount = cases[i].byteCount;
  }
  ASSERT_EQ(r_data_get(2, items), 0);
  drive.ClearRequests();
  ASSERT_EQ(r_data_get(2, items), 1);
  const std::vector<std::string> requests = drive.Requests();
  ASSERT_EQ(requests.size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].field);
    EXPECT_NE(requests[i].find(cases[i].field), std::string::npos);
    EXPECT_EQ(items[i].valid, 1);
    EXPECT_EQ(cases[i].byteCount == 4 ? MonitorItemLong(items[i]) : MonitorItemValue(items[i]), cases[i].value);
  }
}

TEST_F(MonitorReadTest, CallerKeys) {
  ASSERT_EQ(COMMUNICATION(1), 0);
  items[0].read = 1;
  // A key of 0 never reads.
  EXPECT_EQ(r_data_get(0, items), 0);
  EXPECT_EQ(r_data_get(0, items), 0);
  EXPECT_EQ(drive.RequestCount(), 0);
  // Twenty keys fit; a twenty-first clears the table and everyone registers again.
  for (intptr_t k = 1; k <= 20; ++k) EXPECT_EQ(r_data_get(k, items), 0);
  EXPECT_EQ(r_data_get(20, items), 1);
  EXPECT_EQ(r_data_get(21, items), 0);
  EXPECT_EQ(r_data_get(20, items), 0);
  EXPECT_EQ(r_data_get(20, items), 1);
}

TEST_F(MonitorReadTest, PortSettingsFromTheRegistry) {
  // TimeOut below the minimum is raised and written back; Band gets its default.
  reg::WriteInt(reg::kProgramKey, "TimeOut", 50);
  reg::DeleteValue(reg::kProgramKey, "Band");
  EXPECT_EQ(COMMUNICATION(1), 0);
  int32_t v = 0;
  EXPECT_TRUE(reg::ReadInt(reg::kProgramKey, "TimeOut", v));
  EXPECT_EQ(v, 100);
  EXPECT_TRUE(reg::ReadInt(reg::kProgramKey, "Band", v));
  EXPECT_EQ(v, 19200);
  // Opening again while open closes first; closing makes reads fail without a write.
  EXPECT_EQ(COMMUNICATION(1), 0);
  EXPECT_EQ(COMMUNICATION(0), 0);
  uint32_t out = 0;
  EXPECT_EQ(ReadMonitorFrame(0x1234, 2, &out), ctrllink::kFrameWriteFailed);
  EXPECT_EQ(drive.RequestCount(), 0);

  reg::WriteString(reg::kProgramKey, "COM", "");
  EXPECT_EQ(COMMUNICATION(1), -1);
  reg::WriteString(reg::kProgramKey, "COM", home.Path("not-a-port"));
  WriteFile(home.Path("not-a-port"), "x");
  EXPECT_EQ(COMMUNICATION(1), -1);  // a plain file is not a port
  reg::WriteString(reg::kProgramKey, "COM", drive.SlavePath());
  reg::WriteInt(reg::kProgramKey, "Band", 0);  // no rate at all
  EXPECT_EQ(COMMUNICATION(1), -3);
}

TEST(SerialDeviceName, Settings) {
  const std::pair<const char*, const char*> cases[] = {
      {"/dev/ttyUSB0", "/dev/ttyUSB0"}, {"1", "/dev/ttyS0"},         {"12", "/dev/ttyS11"},
      {"COM2", "/dev/ttyS1"},           {"com12", "/dev/ttyS11"},    {" 3 ", "/dev/ttyS2"},
      {"ttyUSB1", "/dev/ttyUSB1"},      {"", ""},                    {"0", ""},
      {"COM257", ""},                   {"../etc/passwd", ""},       {"a/b", ""},
  };
  for (auto& [in, out] : cases) EXPECT_EQ(SerialDeviceName(in), out) << in;
  EXPECT_EQ(SerialDeviceName(std::string(300, 'x')), "");
}

class TrendAddressTest : public LinkTest {
 protected:
  void SetUp() override {
    LinkTest::SetUp();
    path::MakeDirs(home.Path("cbEditor/"));
    WriteFile(home.Path("cbEditor/RegAdd.INI"),
              "[register]\r\ni0001=0,$80,24xx\r\no0001=0,0x12,0x34\r\nt0002=0,100,20\r\ni0003=\r\ni0004=1,2\r\ni0005=0,abc,12\r\n"
              "[AutoReg]\r\ng0001=0,4,01\r\n[Parea]\r\np0001=0,$7,F0\r\n[ri_reg]\r\nr0001=0,9,9\r\n");
    WriteFile(home.Path("cbEditor/RlyAdd.INI"), "[relay]\r\nX0001=5,$81,00\r\nX0002=\r\n");
  }
};

TEST_F(TrendAddressTest, RegisterAndRelayAddresses) {
  // Fixed registers of kinds whose first letter names another section, or none.
  std::string regs = ReadFile(home.Path("cbEditor/RegAdd.INI"));
  regs.insert(regs.find("[register]\r\n") + 12, "gr0001=0,0x01,0x02\r\nrr0001=0,0x03,0x04\r\nxw0001=0,0x05,0x06\r\n");
  WriteFile(home.Path("cbEditor/RegAdd.INI"), regs);
  EXPECT_EQ(TrendRegAddressSet("gr0001"), 0x0102);
  EXPECT_EQ(TrendRegAddressSet("rr0001"), 0x0304);
  EXPECT_EQ(TrendRegAddressSet("xw0001"), 0x0506);
  EXPECT_EQ(TrendRegAddressSet("i0001"), 0x8024);
  EXPECT_EQ(TrendRegAddressSet("t0002"), 10020);
  EXPECT_EQ(TrendRegAddressSet("o0001"), 0x1234);
  EXPECT_EQ(TrendRegAddressSet("g0001"), 401);
  EXPECT_EQ(TrendRegAddressSet("p0001"), 0x7F0);
  EXPECT_EQ(TrendRegAddressSet("r0001"), 99);
  EXPECT_TRUE(boxes.boxes().empty());
  int bit = -1;
  EXPECT_EQ(TrendRlyAddressSet("X0001", &bit), 0x8100);
  EXPECT_EQ(bit, 5);

  // Refused without a message.
  EXPECT_EQ(TrendRegAddressSet(""), -1);
  EXPECT_EQ(TrendRegAddressSet("i000001"), -1);
  EXPECT_EQ(TrendRlyAddressSet("0", &bit), -1);
  EXPECT_EQ(TrendRlyAddressSet(nullptr, &bit), -1);
  EXPECT_TRUE(boxes.boxes().empty());

  // Refused with a message: unknown area, no definition, a malformed definition.
  const std::string notDefined = Sjis("がアドレス定義されていないためモニタできません。");
  EXPECT_EQ(TrendRegAddressSet("x123"), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, Sjis("モニタ機能において定義されていないレジスタを参照"));
  for (const char* name : {"i0003", "i0004", "i0005", "o0009"}) {
    boxes.Clear();
    EXPECT_EQ(TrendRegAddressSet(name), -1) << name;
    ASSERT_EQ(boxes.boxes().size(), 1u) << name;
    EXPECT_EQ(boxes.boxes()[0].text, name + notDefined);
  }
  boxes.Clear();
  bit = 42;
  EXPECT_EQ(TrendRlyAddressSet("X0002", &bit), -1);
  EXPECT_EQ(bit, 42);
  EXPECT_EQ(boxes.boxes().size(), 1u);
}

// An instance monitors with its own tables (its work folder's, which a
// project or a model choice puts there); without them it starts from a copy of
// the installed ones. The installed tables are never written.
TEST_F(TrendAddressTest, TheInstancesOwnTablesStandOverTheInstalledOnes) {
  const std::string installedReg = ReadFile(home.Path("cbEditor/RegAdd.INI"));
  const std::string installedRly = ReadFile(home.Path("cbEditor/RlyAdd.INI"));
  WriteFile(home.WorkDir() + "regadd.ini", "[register]\r\ni0001=0,0x11,0x22\r\n");
  EXPECT_EQ(AddressFilePath("RegAdd.INI"), home.WorkDir() + "regadd.ini");
  EXPECT_EQ(TrendRegAddressSet("i0001"), 0x1122);
  int bit = -1;
  EXPECT_EQ(TrendRlyAddressSet("X0001", &bit), 0x8100);  // no relay table of its own: the installed one's copy
  EXPECT_EQ(installedRly, ReadFile(home.WorkDir() + "RlyAdd.INI"));
  path::RemoveFile(home.WorkDir() + "regadd.ini");
  EXPECT_EQ(TrendRegAddressSet("i0001"), 0x8024);
  EXPECT_EQ(installedReg, ReadFile(home.WorkDir() + "RegAdd.INI"));
  // Changing the instance's copy changes what it monitors, never the installed table.
  WriteFile(home.WorkDir() + "RegAdd.INI", "[register]\r\ni0001=0,0x33,0x44\r\n");
  EXPECT_EQ(TrendRegAddressSet("i0001"), 0x3344);
  EXPECT_EQ(installedReg, ReadFile(home.Path("cbEditor/RegAdd.INI")));
  EXPECT_EQ(installedRly, ReadFile(home.Path("cbEditor/RlyAdd.INI")));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(LinkTest, InstalledRelayAddresses) {
  int bit = -1;
  EXPECT_EQ(TrendRlyAddressSet("MR0009", &bit), 0x2001);
  EXPECT_EQ(bit, 1);
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

// Every register and relay of the installed address lists, of every drive
// variant, resolves to an address (the lists are read as the program reads them).
TEST_F(LinkTest, EveryInstalledRegisterAndRelayResolves) {
  const std::string ini = std::string(KDTQ_TEST_DATA_DIR) + "Ini/";
  path::MakeDirs(home.Path("cbEditor/"));
  // The register sections: every name of them resolves, whatever its first
  // letter (a fixed register of a kind the letter does not name, such as gr,
  // rr or xw, is found in "register").
  const char* const kRegisterSections[] = {"register", "AutoReg", "Parea", "ri_reg"};
  for (const char* variant : {"_original", "_Chopper", "_KdTqG", "_KdTqR"}) {
    const std::string reg = ini + "RegAdd" + variant + ".ini", rly = ini + "RlyAdd" + variant + ".ini";
    ASSERT_TRUE(path::FileExists(reg)) << reg;
    // The variant's tables become the instance's, as a model choice makes them.
    ASSERT_TRUE(path::CopyFile(reg, AddressFilePath("RegAdd.INI"), true));
    ASSERT_TRUE(path::CopyFile(rly, AddressFilePath("RlyAdd.INI"), true));
    SwitchOfPLCIFProcess();
    IniFile regs(reg), rlys(rly);
    int checked = 0;
    for (const char* section : kRegisterSections)
      for (const std::string& name : regs.ReadSection(section)) {
        EXPECT_LE(name.size(), 6u) << variant << " " << name;
        EXPECT_GE(TrendRegAddressSet(name.c_str()), 0) << variant << " " << name;
        ++checked;
      }
    EXPECT_GT(checked, 3000) << variant;
    checked = 0;
    for (const std::string& name : rlys.ReadSection("relay")) {
      int bit = -1;
      EXPECT_GE(TrendRlyAddressSet(name.c_str(), &bit), 0) << variant << " " << name;
      EXPECT_TRUE(bit >= 0 && bit < 16) << variant << " " << name;
      ++checked;
    }
    EXPECT_GT(checked, 100) << variant;
    EXPECT_TRUE(boxes.boxes().empty()) << variant;
  }
}

}  // namespace
}  // namespace kdtq::test
