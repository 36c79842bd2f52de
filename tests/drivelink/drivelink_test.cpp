/*
 * Runs the drive link functions against a simulated drive and compares three things: the result
 * code, the bytes stored for the caller and the request frames the drive received. A test opens
 * the link, presets drive memory or injects faults, then reads or writes. The free read and write
 * functions share one process-wide port; each successful opening yields a token, and only that
 * token can close the port, change its rate or transfer raw frames. With the link closed, requests
 * fail without reaching the line. The final test lets three threads use one opening at once.
 */
#include "app/drivelink/drivelink.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <string>
#include <thread>
#include <vector>

#include "platform/registry.h"
#include "tests/drivelink/linkfixture.h"
#include "tests/drivelink/regvalues.h"

namespace kdtq::test {
namespace {

using Fault = SimDrive::Fault;
using namespace driveframe;

TEST_F(DriveLinkTest, FramesOnTheWireAndWhatTheyStore) {
  ASSERT_EQ(OpenDriveLink(), 0);
  drive.SetText(0x8024, "KdTqB01-A1");
  uint8_t bytes[16];
  // The filler shows how far a read stores: a byte past the count must still be 0xEE afterwards.
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(ReadDriveValue(0x8024, 10, bytes), 0);
  // After the 0x05 and a blank come r, 0000, the address 8024 and the count 0A. The characters
  // from r to the count add up to 0x271, and the low byte 71 is the checksum.
  EXPECT_EQ(TakeRequests(), std::vector<std::string>{"\x05 r000080240A71\r\n"});
  EXPECT_EQ(std::string(reinterpret_cast<char*>(bytes), 10), "KdTqB01-A1");
  EXPECT_EQ(bytes[10], 0xEE);

  // A word written with word access reads back at the plain address.
  EXPECT_EQ(WriteDriveWord(0x1234, 0xABCD), 0);
  std::vector<std::string> req = TakeRequests();
  ASSERT_EQ(req.size(), 1u);
  // substr skips the 0x05 and the blank. The 0004 before the address marks word access; the plain
  // read of the same address below sends 0000 there.
  EXPECT_EQ(req[0].substr(2, 13), "w00041234ABCD");
  EXPECT_EQ(drive.Word(0x1234), 0xABCD);
  int32_t value = 0;
  EXPECT_EQ(ReadDriveValue(0x1234, 2, &value), 0);
  EXPECT_EQ(value, 0xABCD);
  EXPECT_EQ(WriteDriveWord(0x1234, 0x12345), 0);  // the low 16 bits
  EXPECT_EQ(drive.Word(0x1234), 0x2345);
  TakeRequests();

  // Word reads: the count goes as given, count / 2 words are stored.
  for (int i = 0; i < 11; ++i) drive.SetWord(0x9000 + 2 * i, static_cast<uint16_t>(0xF000 + i));
  // Two slots more than the 10 words expected from a count of 20. The drive holds an eleventh
  // word, so storing one too many would overwrite the -7 in words[10].
  int32_t words[12];
  std::fill(std::begin(words), std::end(words), -7);
  EXPECT_EQ(ReadDriveWords(0x9000, 20, words), 0);
  req = TakeRequests();
  ASSERT_EQ(req.size(), 1u);
  EXPECT_EQ(req[0].substr(2, 11), "r0004900014");
  // Words with the top bit set must come back as positive numbers: 0xF000 is 61440, not -4096.
  for (int i = 0; i < 10; ++i) EXPECT_EQ(words[i], 0xF000 + i) << i;
  EXPECT_EQ(words[10], -7);

  // Four bytes as one integer, most significant first; -4 as four bytes.
  drive.SetLong(0x8014, 0x00008024);
  value = 0;
  EXPECT_EQ(ReadDriveValue(0x8014, 4, &value), 0);
  EXPECT_EQ(value, 0x8024);
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(ReadDriveValue(0x8014, -4, bytes), 0);
  EXPECT_EQ(std::vector<uint8_t>(bytes, bytes + 5), (std::vector<uint8_t>{0x00, 0x00, 0x80, 0x24, 0xEE}));
  // Index 1 is the second of the two reads since the last TakeRequests(). The minus sign only
  // selects how the bytes are stored; the count goes out as 04.
  EXPECT_EQ(TakeRequests()[1].substr(2, 11), "r0000801404");

  // Bytes: 20 asked for, the first 10 stored.
  for (int i = 0; i < 20; ++i) drive.SetByte(0x7F6C + i, static_cast<uint8_t>(0x10 + i));
  std::memset(bytes, 0xEE, sizeof bytes);
  EXPECT_EQ(ReadDriveBytes(0x7F6C, 20, bytes), 0);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(bytes[i], 0x10 + i) << i;
  EXPECT_EQ(bytes[10], 0xEE);
  EXPECT_EQ(TakeRequests()[0].substr(2, 11), "r00007F6C14");

  // Text: up to the first zero byte, the rest of the count zeroed, nothing beyond.
  drive.SetText(0xA000, std::string("AB\0CDEFGHIJ", 11));
  char text[16];
  std::memset(text, '#', sizeof text);
  EXPECT_EQ(ReadDriveText(0xA000, 10, text), 0);
  // CDEFGHI lies within the ten bytes read but must not show up behind the zero, and the # at
  // index 10 must survive.
  EXPECT_EQ(std::string(text, 11), std::string("AB\0\0\0\0\0\0\0\0#", 11));
}

// The size of a count may be 1 to 191 for ReadDriveValue, with either sign. Text has a tighter
// limit, as 16 is refused here while 10 works elsewhere. The request count of 0 shows that
// refusals happen before anything is sent, and the two calls at the limit show that 191 still
// passes.
TEST_F(DriveLinkTest, CountsOutsideTheLimitsNeverReachTheLine) {
  ASSERT_EQ(OpenDriveLink(), 0);
  uint8_t big[400];
  int32_t words[200];
  char text[32];
  EXPECT_EQ(ReadDriveValue(0, 0, big), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveValue(0, 192, big), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveValue(0, -192, big), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveBytes(0, 0, big), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveWords(0, -20, words), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveText(0, 16, text), kFrameWriteFailed);
  EXPECT_EQ(ReadDriveValue(0, 2, nullptr), kFrameWriteFailed);
  EXPECT_EQ(drive.RequestCount(), 0);
  EXPECT_EQ(ReadDriveValue(0, 191, big), 0);
  EXPECT_EQ(ReadDriveValue(0, -191, big), 0);
  EXPECT_EQ(drive.RequestCount(), 2);
}

TEST_F(DriveLinkTest, ResultsAndAttemptsFromTheTranscript) {
  ASSERT_EQ(OpenDriveLink(), 0);
  drive.SetWord(0x0100, 0x0102);
  enum Op { kRead, kWrite };
  // One fault for a number of requests in a row; code is the character a NAK carries, and 0 where
  // the fault has none.
  struct Step {
    Fault fault;
    int times;
    char code;
  };
  // requests counts every frame sent for one call, repeats included.
  struct Case {
    const char* what;
    Op op;
    std::vector<Step> faults;
    int expected;
    int requests;
  };
  // Silence, a dropped line and NAK v to a write are repeated, up to ten requests in all; the
  // other faults end the call at the first reply. Nine NAK v leave the tenth request to succeed,
  // giving kFrameOk with 10. Three NAK v and seven silences give kFrameNoReply, because the last
  // attempt decides. A refused write returns the NAK character itself, a refused read returns
  // kFrameNak.
  const Case cases[] = {
      {"NAK to a read", kRead, {{Fault::kNak, 1, 'v'}}, kFrameNak, 1},
      {"NAK out of form", kRead, {{Fault::kNakBadForm, 1, 'v'}}, kFrameNakBadForm, 1},
      {"NAK v to every write", kWrite, {{Fault::kNak, 10, 'v'}}, 'v', 10},
      {"NAK v nine times", kWrite, {{Fault::kNak, 9, 'v'}}, kFrameOk, 10},
      {"NAK v, then silence", kWrite, {{Fault::kNak, 3, 'v'}, {Fault::kSilence, 7, 0}}, kFrameNoReply, 10},
      {"NAK W", kWrite, {{Fault::kNak, 1, 'W'}}, 'W', 1},
      {"NAK out of form to a write", kWrite, {{Fault::kNakBadForm, 1, 'W'}}, kFrameNakBadForm, 1},
      {"wrong checksum (read)", kRead, {{Fault::kBadSum, 1, 0}}, kFrameBadSum, 1},
      {"wrong checksum (write)", kWrite, {{Fault::kBadSum, 1, 0}}, kFrameBadSum, 1},
      {"no STX", kRead, {{Fault::kBadStart, 1, 0}}, kFrameBadStart, 1},
      {"no ACK", kWrite, {{Fault::kBadStart, 1, 0}}, kFrameBadStart, 1},
      {"no blank (read)", kRead, {{Fault::kBadSecond, 1, 0}}, kFrameBadSecond, 1},
      {"no blank (write)", kWrite, {{Fault::kBadSecond, 1, 0}}, kFrameBadSecond, 1},
      {"no LF", kRead, {{Fault::kNoLf, 1, 0}}, kFrameNoLf, 1},
      {"no CR", kWrite, {{Fault::kNoCr, 1, 0}}, kFrameNoCr, 1},
      {"another address (read)", kRead, {{Fault::kBadEcho, 1, 0}}, kFrameBadEcho, 1},
      {"another address (write)", kWrite, {{Fault::kBadEcho, 1, 0}}, kFrameBadEcho, 1},
      {"silence (read)", kRead, {{Fault::kSilence, 10, 0}}, kFrameNoReply, 10},
      {"silence (write)", kWrite, {{Fault::kSilence, 10, 0}}, kFrameNoReply, 10},
      {"a line that drops, then a reply", kRead, {{Fault::kDrop, 2, 0}}, kFrameOk, 3},
      {"stray bytes after a reply", kRead, {{Fault::kExtra, 1, 0}}, kFrameOk, 1},
      // The refusal of one exchange is not seen again by the next one.
      {"NAK to a read ...", kRead, {{Fault::kNak, 1, 'e'}}, kFrameNak, 1},
      {"... then nothing at all", kRead, {{Fault::kSilence, 10, 0}}, kFrameNoReply, 10},
      {"NAK W to a write ...", kWrite, {{Fault::kNak, 1, 'W'}}, 'W', 1},
      {"... then nothing at all", kWrite, {{Fault::kSilence, 10, 0}}, kFrameNoReply, 10},
  };
  for (const Case& c : cases) {
    // Keeps the count per case. Each case must also use up its own faults, or the rest would
    // strike the next one.
    drive.ClearRequests();
    for (const Step& s : c.faults) drive.InjectFault(s.fault, s.times, s.code);
    int32_t v = 0;
    // The write stores the value already there, so the later reads can go on expecting 0x0102.
    const int r = c.op == kRead ? ReadDriveValue(0x0100, 2, &v) : WriteDriveWord(0x0100, 0x0102);
    EXPECT_EQ(r, c.expected) << c.what;
    EXPECT_EQ(drive.RequestCount(), c.requests) << c.what;
    if (c.op == kRead && c.expected == 0) {
      EXPECT_EQ(v, 0x0102) << c.what;
    }
  }
  // The line still answers correctly after all of them.
  int32_t v = 0;
  EXPECT_EQ(ReadDriveValue(0x0100, 2, &v), 0);
  EXPECT_EQ(v, 0x0102);
}

TEST_F(DriveLinkTest, OpeningAndClosing) {
  // The port is one object for the whole process, so a link left open by earlier code would show
  // up in the next check.
  DriveLinkPort& port = DriveLinkPort::Instance();
  EXPECT_FALSE(port.IsOpen());
  // Settings: a missing rate is 19200 and is written back; a time-out below
  // 100 is used as 100 and stored.
  reg::DeleteValue(reg::kProgramKey, "Band");
  reg::WriteInt(reg::kProgramKey, "TimeOut", 50);
  DriveLinkToken token = 0;
  ASSERT_EQ(port.Open(&token), 0);
  EXPECT_NE(token, 0u);
  EXPECT_EQ(port.Owner(), token);
  EXPECT_EQ(RegInt("Band"), 19200);
  EXPECT_EQ(port.Baud(), 19200);
  EXPECT_EQ(RegInt("TimeOut"), 100);
  EXPECT_EQ(port.TimeOutMs(), 100);

  // A second opener gets -5 and the open port stays as it is.
  reg::WriteString(reg::kProgramKey, "COM", "");
  // Changed while the link is open: had the refused opening applied these settings, the rate would
  // read 9600 and the exchange below would fail.
  reg::WriteInt(reg::kProgramKey, "Band", 9600);
  EXPECT_EQ(OpenDriveLink(), kLinkAlreadyOpen);
  EXPECT_EQ(port.Owner(), token);
  EXPECT_EQ(port.Baud(), 19200);
  drive.SetWord(0x10, 0x5A5A);
  int32_t v = 0;
  EXPECT_EQ(ReadDriveValue(0x10, 2, &v), 0);
  EXPECT_EQ(v, 0x5A5A);

  // Only the opening's own token closes it; afterwards nothing goes out.
  EXPECT_FALSE(port.Close(token + 1));
  EXPECT_TRUE(port.IsOpen());
  CloseDriveLink();
  EXPECT_FALSE(port.IsOpen());
  EXPECT_FALSE(port.Close(token));
  CloseDriveLink();  // closed: nothing happens
  drive.ClearRequests();
  EXPECT_EQ(ReadDriveValue(0x10, 2, &v), kFrameWriteFailed);
  EXPECT_EQ(WriteDriveWord(0x10, 1), kFrameWriteFailed);
  uint8_t reply[8];
  // Starts away from zero, so the check below proves that a refused Transfer still sets it.
  size_t got = 9;
  EXPECT_EQ(port.Transfer(token, reinterpret_cast<const uint8_t*>("x"), 1, reply, sizeof reply, &got),
            kFrameWriteFailed);
  EXPECT_EQ(got, 0u);
  EXPECT_EQ(drive.RequestCount(), 0);

  // An empty port name, a port that is no terminal, a rate no port takes.
  EXPECT_EQ(OpenDriveLink(), kLinkCannotOpen);
  EXPECT_FALSE(port.IsOpen());
  reg::WriteString(reg::kProgramKey, "COM", "COM");
  EXPECT_EQ(OpenDriveLink(), kLinkCannotOpen);
  WriteFile(home.Path("not-a-port"), "x");
  reg::WriteString(reg::kProgramKey, "COM", home.Path("not-a-port"));
  EXPECT_EQ(OpenDriveLink(), kLinkCannotOpen);
  reg::WriteString(reg::kProgramKey, "COM", drive.SlavePath());
  reg::WriteInt(reg::kProgramKey, "Band", 0);
  // The port itself exists, so this failure has its own code, and the link must not be left half
  // open.
  EXPECT_EQ(OpenDriveLink(), kLinkSettingsRefused);
  EXPECT_FALSE(port.IsOpen());

  // A new opening has a new token: the old one no longer reaches the link.
  reg::WriteInt(reg::kProgramKey, "Band", 19200);
  DriveLinkToken second = 0;
  ASSERT_EQ(port.Open(&second), 0);
  EXPECT_NE(second, token);
  // A holder whose opening has ended can neither change the rate of the new one nor close it.
  EXPECT_FALSE(port.SetBaud(token, 9600));
  EXPECT_FALSE(port.Close(token));
  EXPECT_TRUE(port.IsOpen());
}

TEST_F(DriveLinkTest, RatesOfTheDrivesAndAChangeOfRateOnTheOpenLink) {
  DriveLinkPort& port = DriveLinkPort::Instance();
  drive.SetWord(0x20, 0x1234);
  // POSIX termios defines no speed constants for 7200, 14400 and 28800, so a table of those
  // constants alone would not cover this list.
  for (int baud : {1800, 7200, 14400, 28800, 38400}) {
    reg::WriteInt(reg::kProgramKey, "Band", baud);
    DriveLinkToken token = 0;
    ASSERT_EQ(port.Open(&token), 0) << baud;
    EXPECT_EQ(port.Baud(), baud);
    int32_t v = 0;
    EXPECT_EQ(ReadDriveValue(0x20, 2, &v), 0) << baud;
    EXPECT_EQ(v, 0x1234);
    EXPECT_TRUE(port.SetBaud(token, 9600));
    EXPECT_EQ(port.Baud(), 9600);
    // A refused rate leaves the previous one in force, and the link goes on working at 9600.
    EXPECT_FALSE(port.SetBaud(token, 0));
    EXPECT_EQ(port.Baud(), 9600);
    EXPECT_EQ(ReadDriveValue(0x20, 2, &v), 0) << baud;
    // Needed before the next round, whose Open would otherwise return kLinkAlreadyOpen.
    EXPECT_TRUE(port.Close(token));
  }
}

TEST_F(DriveLinkTest, ThreadsSharingTheOpenLinkNeverMixTheirExchanges) {
  ASSERT_EQ(OpenDriveLink(), 0);
  DriveLinkPort& port = DriveLinkPort::Instance();
  for (int i = 0; i < 10; ++i) drive.SetWord(0x3000 + 2 * i, static_cast<uint16_t>(0x3000 + i));
  drive.SetText(0x8024, "KgTqG01-A1");
  // The threads only count failures here; the verdict is given once, after both have ended.
  std::atomic<int> bad{0};
  // A worker with words, a second with the drive monitor's own frames through
  // the owner token, the GUI thread with text and writes.
  std::thread words([&] {
    for (int n = 0; n < 40; ++n) {
      int32_t w[10] = {};
      if (ReadDriveWords(0x3000, 20, w) != 0) ++bad;
      for (int i = 0; i < 10; ++i)
        if (w[i] != 0x3000 + i) ++bad;
    }
  });
  std::thread own([&] {
    const DriveLinkToken token = port.Owner();
    // Built once and sent 40 times; Transfer does the exchange, so the reply has to be checked by
    // the caller.
    uint8_t request[kReadRequestSize];
    BuildReadRequest(0x8024, 4, AddressForm::kPlain, request);
    for (int n = 0; n < 40; ++n) {
      uint8_t reply[64];
      size_t got = 0;
      // The data starts at offset 13 as hex digits: K, g, T, q are 4B, 67, 54, 71. A reply meant
      // for another thread would fail the check against the request or this comparison.
      if (port.Transfer(token, request, sizeof request, reply, ReadReplySize(4), &got) != 0 ||
          CheckReadReply(request, reply, got, 4) != 0 || std::memcmp(reply + 13, "4B675471", 8) != 0)
        ++bad;
    }
  });
  for (int n = 0; n < 40; ++n) {
    // The ten characters fill the buffer and leave no room for a terminator, hence memcmp with a
    // length.
    char text[10];
    if (ReadDriveText(0x8024, 10, text) != 0 || std::memcmp(text, "KgTqG01-A1", 10) != 0) ++bad;
    if (WriteDriveWord(0x4000, n) != 0) ++bad;
  }
  // Both lambdas capture locals by reference, so they must end before bad is read and the test
  // returns.
  words.join();
  own.join();
  EXPECT_EQ(bad.load(), 0);
  // The writes run from 0 to 39 in order on one thread, so the last one must stand.
  EXPECT_EQ(drive.Word(0x4000), 39);
}

}  // namespace
}  // namespace kdtq::test
