// The monitor's exchanges against the simulated drive: the bytes on the wire,
// what a read stores, and the results with the number of requests each takes.
#include "app/monitor/monitorlink.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "tests/support/simdrive.h"
#include "tests/support/testenv.h"

namespace {

using kdtq::test::SimDrive;
using Fault = SimDrive::Fault;
using namespace driveframe;
using namespace kdmon;

class MonitorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.ok());
    home.WriteStandardRegistry(true);
    drive.RegisterAsPort();
    ASSERT_EQ(OpenDriveLink(), 0);
  }
  void TearDown() override { CloseDriveLink(); }
  std::vector<std::string> TakeRequests() {
    std::vector<std::string> r = drive.Requests();
    drive.ClearRequests();
    return r;
  }

  kdtq::test::TestHome home;
  SimDrive drive;
};

TEST_F(MonitorLinkTest, FramesOnTheWireAndWhatAReadStores) {
  // The ROM name: 12 characters at 0x8024, byte for byte.
  drive.SetRomName("KdTqB01-A1");
  char name[kRomNameBufferSize];
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(ReadRomName(name), 0);
  EXPECT_STREQ(name, "KdTqB01-A1");
  const std::string rom = "\x05\x20\x72\x30\x30\x30\x30\x38\x30\x32\x34\x30\x43\x37\x33\x0D\x0A";
  EXPECT_EQ(TakeRequests(), std::vector<std::string>{rom});
  // A 12-character name fills the buffer and is still terminated.
  drive.SetRomName("KdPlx001-001");
  std::memset(name, '#', sizeof name);
  EXPECT_EQ(ReadRomName(name), 0);
  EXPECT_EQ(std::string(name, sizeof name), std::string("KdPlx001-001\0", 13));
  TakeRequests();

  // Reads: the address as given, the count, the sum.
  drive.SetText(0x520, "\x12\x34\x56\x78\x9A\xBC");
  int32_t value = -1;
  EXPECT_EQ(MonitorReadDrive(0x520, 2, &value), 0);
  EXPECT_EQ(value, 4660);
  EXPECT_EQ(TakeRequests(), std::vector<std::string>{"\x05 r00000520025B\r\n"});
  uint8_t bytes[8];
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(MonitorReadDrive(0x520, -2, bytes), 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 3), (std::vector<uint8_t>{0x12, 0x34, 0xEE}));
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(MonitorReadDrive(0x520, 5, bytes), 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 6), (std::vector<uint8_t>{0x12, 0x34, 0x56, 0x78, 0x9A, 0xEE}));
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(MonitorReadDrive(0x520, -5, bytes), 0);
  EXPECT_EQ(bytes[4], 0x9A);
  EXPECT_EQ(bytes[5], 0xEE);
  value = -1;
  EXPECT_EQ(MonitorReadDrive(0x520, 4, &value), 0);
  EXPECT_EQ(static_cast<uint32_t>(value), 0x12345678u);
  // Count 0: a 17-byte reply, 0 stored.
  value = -1;
  EXPECT_EQ(MonitorReadDrive(0x520, 0, &value), 0);
  EXPECT_EQ(value, 0);
  TakeRequests();
  // The largest count the field carries reaches the line; a larger one does not.
  std::vector<uint8_t> big(300, 0);
  EXPECT_EQ(MonitorReadDrive(0x1000, 255, big.data()), 0);
  EXPECT_EQ(MonitorReadDrive(0x1000, -256, big.data()), kFrameWriteFailed);
  EXPECT_EQ(MonitorReadDrive(0x1000, 2, nullptr), kFrameWriteFailed);
  std::vector<std::string> req = TakeRequests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].substr(2, 11), "r00001000FF");

  // An address with 4 as the digit of bits 16-19 goes out as it is.
  EXPECT_EQ(MonitorReadDrive(0x00048000, 2, &value), 0);
  EXPECT_EQ(TakeRequests()[0].substr(2, 11), "r0004800002");

  // A write: the address as given, the word, the sum; the ACK's echo and sum.
  EXPECT_EQ(MonitorWriteDrive(0x520, 0), 0);
  EXPECT_EQ(TakeRequests(), std::vector<std::string>{"\x05 w000005200000BE\r\n"});
  EXPECT_EQ(drive.Word(0x520), 0);
  EXPECT_EQ(SimDrive::Hex(SimDrive::Checksum("\x06 w00000520", 2, 10), 2), "FE");  // the ACK taken

  // Lower-case data digits (and a lower-case sum) are taken as their bytes.
  drive.SetHandler('r', [](SimDrive&, const SimDrive::Request& q) -> std::optional<SimDrive::Reply> {
    return SimDrive::Reply{0x02, "r" + q.fields + std::string(q.fields.substr(8, 2) == "02" ? "ffff" : "")};
  });
  value = 0;
  EXPECT_EQ(MonitorReadDrive(0x520, 2, &value), 0);
  EXPECT_EQ(value, 65535);

  // The codec's digit writer and reader under their names.
  char digits[9] = {};
  FormatHexDigits(-2, digits, 4);
  EXPECT_STREQ(digits, "FFFE");
  EXPECT_EQ(ParseHexByte("a5"), 0xA5);
  EXPECT_EQ(ParseHexByte("5B"), 0x5B);
}

TEST_F(MonitorLinkTest, ResultsAndRequestCountsFromTheTranscript) {
  drive.SetWord(0x0520, 0x0102);
  enum Op { kRead, kWrite };
  struct Step {
    Fault fault;
    int times;
    char code;
  };
  struct Case {
    const char* what;
    Op op;
    std::vector<Step> faults;
    char refuse;  // every write refused with this code ('\0': none)
    int expected;
    int requests;
  };
  const Case cases[] = {
      {"full-length replies without STX", kRead, {{Fault::kBadStart, 10, 0}}, 0, kFrameBadStart, 10},
      {"nine without STX, then a reply", kRead, {{Fault::kBadStart, 9, 0}}, 0, kFrameOk, 10},
      {"without STX, then silence", kRead, {{Fault::kBadStart, 5, 0}, {Fault::kSilence, 5, 0}}, 0, kFrameNoReply, 10},
      {"read refused", kRead, {{Fault::kNak, 1, 'e'}}, 0, kFrameNak, 1},
      {"read refused with v", kRead, {{Fault::kNak, 1, 'v'}}, 0, kFrameNak, 1},
      {"refusal out of form", kRead, {{Fault::kNakBadForm, 1, 'e'}}, 0, kFrameNakBadForm, 1},
      {"write refused with v every time", kWrite, {}, 'v', kFrameNak, 10},
      {"write refused with W", kWrite, {}, 'W', kFrameNak, 1},
      {"write refused with C", kWrite, {}, 'C', kFrameNak, 1},
      {"write refused with v nine times", kWrite, {{Fault::kNak, 9, 'v'}}, 0, kFrameOk, 10},
      {"write refusal out of form", kWrite, {{Fault::kNakBadForm, 1, 'W'}}, 0, kFrameNakBadForm, 1},
      {"15-byte write reply without ACK", kWrite, {{Fault::kBadStart, 1, 0}}, 0, kFrameBadStart, 1},
      {"second byte (read)", kRead, {{Fault::kBadSecond, 1, 0}}, 0, kFrameBadSecond, 1},
      {"no LF", kRead, {{Fault::kNoLf, 1, 0}}, 0, kFrameNoLf, 1},
      {"no CR", kWrite, {{Fault::kNoCr, 1, 0}}, 0, kFrameNoCr, 1},
      {"another address, right sum (read)", kRead, {{Fault::kBadEcho, 1, 0}}, 0, kFrameBadEcho, 1},
      {"another address, right sum (write)", kWrite, {{Fault::kBadEcho, 1, 0}}, 0, kFrameBadEcho, 1},
      {"bad sum (read)", kRead, {{Fault::kBadSum, 1, 0}}, 0, kFrameBadSum, 1},
      {"bad sum (write)", kWrite, {{Fault::kBadSum, 1, 0}}, 0, kFrameBadSum, 1},
      {"silence", kRead, {{Fault::kSilence, 10, 0}}, 0, kFrameNoReply, 10},
      {"short replies (write)", kWrite, {{Fault::kShort, 10, 0}}, 0, kFrameNoReply, 10},
      {"stray bytes after a reply ...", kRead, {{Fault::kExtra, 1, 0}}, 0, kFrameOk, 1},
      {"... are purged before the next read", kRead, {}, 0, kFrameOk, 1},
  };
  for (const Case& c : cases) {
    drive.ClearRequests();
    drive.RefuseWrites(0x0520, c.refuse ? c.refuse : 'v', c.refuse ? -1 : 0);
    for (const Step& s : c.faults) drive.InjectFault(s.fault, s.times, s.code);
    int32_t v = -1;
    const int r = c.op == kRead ? MonitorReadDrive(0x0520, 2, &v) : MonitorWriteDrive(0x0520, 0x0102);
    EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_EQ(drive.RequestCount(), c.requests) << c.what;
    if (c.op == kRead) {
      EXPECT_EQ(v, c.expected == 0 ? 0x0102 : -1) << c.what;
    }
  }
  // The word refused by the drive was never changed.
  drive.RefuseWrites(0x0520, 'W', -1);
  EXPECT_EQ(MonitorWriteDrive(0x0520, 0x7777), kFrameNak);
  EXPECT_EQ(drive.Word(0x0520), 0x0102);

  // A closed link: 2 at once, nothing on the line.
  CloseDriveLink();
  drive.ClearRequests();
  int32_t v = 0;
  EXPECT_EQ(MonitorReadDrive(0x0520, 2, &v), kFrameWriteFailed);
  EXPECT_EQ(MonitorWriteDrive(0x0520, 1), kFrameWriteFailed);
  char name[kRomNameBufferSize];
  EXPECT_EQ(ReadRomName(name), kFrameWriteFailed);
  EXPECT_EQ(name[0], 0);
  EXPECT_EQ(drive.RequestCount(), 0);
}

}  // namespace
