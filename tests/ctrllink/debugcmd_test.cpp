/*
 * Exercises the debugger's point commands against the simulated controller of the fixture. Points
 * are planted in the simulator and read back as text, typed names and values are turned into item
 * records, and selected records are sent out as write lists. The simulator's transcript then shows
 * which commands went out, in what order and whether a session was open. Injected errors show that
 * a failed read or write is reported through the return value, without a message box.
 */
#include <cstring>

#include "common/lebytes.h"
#include "ctrllink/loader.h"
#include "tests/ctrllink/enginefixture.h"

namespace kdtq::test {
namespace {

using DebugTest = EngineTest;

// Copies the bytes, since reading a float through an integer pointer would break the aliasing
// rules.
uint32_t FloatBits(float f) {
  uint32_t b;
  std::memcpy(&b, &f, 4);
  return b;
}

// Contact states and value texts of single points.
TEST_F(DebugTest, MonitorReadFormatsThePointByItsArea) {
  MakeProgram("MAIN", 1);
  // Register addresses are hexadecimal and bit areas pack 16 points to a word, so 0x13 is word 1,
  // bit 3.
  eng.SetPoint(Bin(0x80, 4, 1, 1, 3), 1);                    // MR0013 on
  eng.SetPoint(Bin(0x80 | 1, 0, 0x10, 1, 0), 0);             // g00010 -> row 27
  // The 16-bit pattern 0xFFF6 reads as 65526 - 65536 = -10 in decimal format and as FFF6H in
  // format 16.
  eng.SetPoint(Bin(0x80, 0, 0x10, 1, 0), 0xFFF6);            // g00010: -10
  eng.SetPoint(Bin(0x81, 10, 2, 1, 0), FloatBits(12.5f));    // gr0002
  // Too large for 16 bits, so a read that dropped the upper half would show here.
  eng.SetPoint(Bin(0x84, 9, 1, 1, 0), static_cast<uint32_t>(-70000));  // xd0001
  eng.SetPoint(Bin(0x85, 9, 1, 1, 0), 0x1234ABCD);            // xl0001
  eng.SetPoint(Bin(0x83, 0, 1, 1, 0), 0x00AB);                // xu0001
  struct Case {
    const char* name;
    int format;
    const char* text;
  };
  const Case cases[] = {
      {"MR0013", 10, "ON"},
      {"MR0012", 10, "OFF"},
      {"g00010", 10, "-10"},
      {"g00010", 16, "FFF6H"},
      {"gr0002", 10, "12.500"},
      {"xd0001", 10, "-70000"},
      {"xl0001", 10, "1234ABCDH"},
      {"xu0001", 10, "00ABH"},
      {"zz0001", 10, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.format));
    EXPECT_STREQ(MonitorRead(c.name, c.format, "MAIN", nullptr), c.text);
  }
  for (const SimCommand& c : eng.transcript) {
    EXPECT_FALSE(c.hadToken) << "point reads run outside a session";
  }
  EXPECT_EQ(setten_condition("MRX013", "MAIN", nullptr), -1) << "index-qualified";
  EXPECT_EQ(setten_condition("MR0013", "MAIN", nullptr), 1);

  // A dead link: no state and no text, and nothing shown.
  eng.Inject(ctrllink::kCmdReadPoint, 0x31, 10);
  // -1 means the state is unknown, which keeps a dead link apart from a contact that is off.
  EXPECT_EQ(setten_condition("MR0013", "MAIN", nullptr), -1);
  EXPECT_STREQ(MonitorRead("MR0013", 10, "MAIN", nullptr), "");
  EXPECT_STREQ(MonitorRead("g00010", 16, "MAIN", nullptr), "");
  EXPECT_TRUE(boxes.boxes().empty());
}

// Typed register names: normalised, checked against the area, converted.
TEST_F(DebugTest, NameCheckNormalisesAndRefuses) {
  MakeProgram("MAIN", 1);
  struct Case {
    const char* in;
    int result;
    const char* out;
    int row, address;
  };
  const Case cases[] = {
      {"MR1f", 0, "MR001F", 0, 0x1F},
      {"g0a", 0, "g0000A", 27, 0xA},
      {"xx0001", -1, "xx0001", -1, -1},    // no such area
      {"TS0011", -1, "TS0011", -1, -1},    // above the highest address 0x10
      {"sb0000", -1, "sb0000", -1, -1},    // area without addresses
      {"ts0000", -1, "ts0000", -1, -1},    // highest address 0
      {"JP0001", -1, "JP0001", -1, -1},    // circuit numbers are no registers
      {"MR12345", -1, "MR12345", -1, -1},  // five digits
      {"MRzz", -1, "MRzz", -1, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in);
    // The name is rewritten in place and can grow, as "g0a" becomes "g0000A", so the buffer must
    // be larger than the typed text.
    char name[20];
    std::strcpy(name, c.in);
    int row = -1, address = -1;
    MonitorItemRecord item{};
    EXPECT_EQ(name_check(name, &row, &address, &item, "MAIN", nullptr), c.result);
    EXPECT_STREQ(name, c.out);
    if (c.result == 0) {
      EXPECT_EQ(row, c.row);
      EXPECT_EQ(address, c.address);
      IECBinAddress a;
      ASSERT_TRUE(NoltLabToIECBin(c.out, &a, "MAIN", nullptr));
      // The address stored in the item must match the one the normalised name converts to, so both
      // ways of naming a point reach the same register.
      EXPECT_EQ(Bin(ctrllink::ItemAddress(item)), Bin(a));
    }
  }
  char empty[8] = "";
  int row = -1, address = -1;
  MonitorItemRecord item{};
  EXPECT_EQ(name_check(empty, &row, &address, &item, "MAIN", nullptr), 0);
  // An empty name is accepted, but its row is one past the last area, so the row must be checked
  // before it is used as a table index.
  EXPECT_EQ(row, ctrllink::AreaCount());
}

// Typed values by area.
TEST_F(DebugTest, ParseValueByArea) {
  struct Case {
    const char* text;
    int row;
    int result;
    // Differs from row when a set value is typed on a timer or counter style contact: 13 becomes
    // 66, 15 becomes 67 and 18 becomes 68. The value bytes of the item stay 0 in those cases.
    int rowAfter;
    uint32_t type;
    uint32_t value;
  };
  const Case cases[] = {
      {"on", 0, 0, 0, 1, 1},
      {"OFF", 5, 0, 5, 1, 0},
      {"1H30M", 13, 0, 66, 2, 0},     // a set value on a timer contact
      {"2M", 15, 0, 67, 2, 0},
      {"12", 18, 0, 68, 1, 0},
      {"12", 0, -1, 0, 1, 0},         // no set value on other contacts
      {"-5", 27, 0, 27, 1, 0xFFFB},
      {"7FH", 27, 0, 27, 1, 0x7F},
      {"70000", 27, -1, 27, 1, 0},    // does not fit 16 bits
      {"12x", 27, -1, 27, 1, 0},
      {"-70000", 31, 0, 31, 1, static_cast<uint32_t>(-70000)},
      {"1234ABCDH", 32, 0, 32, 1, 0x1234ABCD},
      {"1.5", 28, 0, 28, 2, 0x3FC00000},
      {"1.5.", 28, -1, 28, 2, 0},
      {"2.5", 99, 0, 99, 2, 0x40200000},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " row " + std::to_string(c.row));
    // Zeroed for each case, because the comparison reads four bytes even where the value is 16
    // bits wide: -5 must give 0x0000FFFB.
    MonitorItemRecord item{};
    int row = c.row;
    EXPECT_EQ(ParseValue(c.text, &row, 0, &item), c.result);
    EXPECT_EQ(row, c.rowAfter);
    EXPECT_EQ(item.valueType, c.type);
    // A refused text still has its row and type checked above, but its value bytes are not looked
    // at.
    if (c.result == 0) {
      EXPECT_EQ(GetLe32(item.value), c.value);
    }
  }
  MonitorItemRecord item{};
  int row = 0;
  EXPECT_EQ(ParseValue("", &row, 0, &item), 0);
}

// Selected items go out in lists of at most 49 entries, in one session; a
// failed list is reported to the caller.
TEST_F(DebugTest, WriteMonitorListSplitsAndReportsFailure) {
  std::vector<MonitorItemRecord> items(120);
  int selected = 0;
  for (size_t i = 0; i < items.size(); ++i) {
    IECBinAddress a{0x80, 0, static_cast<uint8_t>(i), 0, 1, 0};
    ctrllink::SetItemAddress(items[i], a);
    PutLe16(items[i].value, static_cast<uint16_t>(1000 + i));
    // Drops each fourth item, 30 of 120, so the 90 left have gaps between them and split into 49 +
    // 41.
    items[i].valid = i % 4 != 3;
    selected += items[i].valid;
  }
  ASSERT_EQ(selected, 90);
  EXPECT_TRUE(WriteMonitorList(items.data(), static_cast<int>(items.size())));
  ASSERT_EQ(eng.writeLists.size(), 2u);
  EXPECT_EQ(eng.writeLists[0].size(), 49u);
  EXPECT_EQ(eng.writeLists[1].size(), 41u);
  // Item 119 is not selected (119 % 4 = 3), so the last entry sent is item 118.
  EXPECT_EQ(eng.writeLists[1].back().second & 0xFFFF, 1000u + 118u);
  EXPECT_EQ(eng.Count(ctrllink::kCmdSessionBegin), 1);
  for (const SimCommand& c : eng.transcript)
    if (c.command == ctrllink::kCmdWriteList) {
      // This is where 49 comes from: 2 + 49 x 10 = 492 bytes fit, while a 50th entry would make
      // 502.
      EXPECT_LE(c.request.size(), 500u);
      // A list is a 2-byte entry count followed by 10 bytes for each entry.
      EXPECT_EQ(c.request.size(), 10u * GetLe16(c.request.data()) + 2u);
    }

  eng.transcript.clear();
  eng.Inject(ctrllink::kCmdWriteList, 0x31);
  EXPECT_FALSE(WriteMonitorList(items.data(), static_cast<int>(items.size())));
  EXPECT_EQ(eng.Count(ctrllink::kCmdWriteList), 1) << "the first failure ends the write";
  // The session has to be closed after a failure as well.
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);
  EXPECT_TRUE(boxes.boxes().empty());
}

}  // namespace
}  // namespace kdtq::test
