/*
 * Checks the text frames exchanged with a drive: hex digits first, then the bytes of built
 * requests, then the judging of replies. A frame is a lead byte, a blank, a command letter with
 * ASCII hex digits, a two-digit checksum and CR LF. In the reply tests a request is built, Reply
 * makes an answer with a right checksum, and CheckRead or CheckWrite compares the two and gives a
 * result code. The request has to be built first, because the address in the reply is compared
 * with it.
 */
#include "common/driveframe.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

using namespace driveframe;

std::string Text(const uint8_t* p, size_t n) { return std::string(reinterpret_cast<const char*>(p), n); }

// A reply as the drive sends it: lead, blank, body, checksum, CR LF.
std::string Reply(char lead, const std::string& body) {
  std::string r = std::string(1, lead) + " " + body;
  char sum[2];
  // The sum runs over the characters from index 2 to the last one inclusive, so the lead and the
  // blank stay out. It must be taken before the sum's own digits are appended.
  ToHexDigits(Checksum(reinterpret_cast<const uint8_t*>(r.data()), 2, r.size() - 1), sum, 2);
  return r + std::string(sum, 2) + "\r\n";
}

// Leaves the count limits at their defaults, so a count outside 1 to 191 is refused here whatever
// the reply holds.
int CheckRead(const uint8_t* request, const std::string& reply, int count) {
  return CheckReadReply(request, reinterpret_cast<const uint8_t*>(reply.data()), reply.size(), count);
}
int CheckWrite(const uint8_t* request, const std::string& reply) {
  return CheckWriteReply(request, reinterpret_cast<const uint8_t*>(reply.data()), reply.size());
}

TEST(DriveFrame, HexDigitsBothWays) {
  char d[8];
  std::memset(d, '*', sizeof d);
  ToHexDigits(10, d, 2);
  // The third character is still the filler: two digits are written and no terminator after them.
  EXPECT_EQ(std::string(d, 3), "0A*");
  ToHexDigits(-1, d, 8);
  EXPECT_EQ(std::string(d, 8), "FFFFFFFF");
  ToHexDigits(0x12345, d, 4);  // the low 4n bits only
  EXPECT_EQ(std::string(d, 4), "2345");
  std::memset(d, '*', sizeof d);
  // A digit count of zero or less must leave the buffer untouched.
  ToHexDigits(5, d, 0);
  ToHexDigits(5, d, -3);
  EXPECT_EQ(d[0], '*');

  EXPECT_EQ(HexPairToByte("7f"), 127);
  EXPECT_EQ(HexPairToByte("7F"), 127);
  EXPECT_EQ(HexPairToByte("00"), 0);
  EXPECT_EQ(HexPairToByte("fF"), 255);
  // No validity check: other characters give digits outside 0 to 15, modulo 256.
  EXPECT_EQ(HexPairToByte("G0"), static_cast<uint8_t>(('G' - 'a' + 10) * 16));
  // "G0" converts to 0: 71 - 97 + 10 is -16, times 16 is -256, which is 0 in a byte. The value
  // alone can't tell it from "00", so digits have to be checked with IsHexPair.
  EXPECT_FALSE(IsHexPair(reinterpret_cast<const uint8_t*>("G0")));
  EXPECT_TRUE(IsHexPair(reinterpret_cast<const uint8_t*>("a9")));
}

TEST(DriveFrame, RequestsByteForByte) {
  uint8_t r[kReadRequestSize];
  BuildReadRequest(0x8024, 10, AddressForm::kPlain, r);
  // The sum adds the character codes, not the digit values: 0x72 for r, 0xC0 for 0000, 0xCE for
  // 8024 and 0x71 for 0A make 0x271, and the low byte 71 is sent.
  EXPECT_EQ(Text(r, sizeof r), "\x05 r000080240A71\r\n");
  BuildReadRequest(0x1234, 20, AddressForm::kWordAccess, r);
  // The count goes out in hex, 20 as 14. The word access form puts 0004 in the upper half of the
  // address, and the monitor form below replaces ABCD there with FFFF.
  EXPECT_EQ(Text(r, 13), "\x05 r0004123414");
  BuildReadRequest(0xABCD1234, 2, AddressForm::kMonitor, r);
  EXPECT_EQ(Text(r, sizeof r), "\x05 rFFFF123402B6\r\n");
  uint8_t w[kWriteRequestSize];
  BuildWriteRequest(0x1234, 0xABCD, w);
  const std::string body = "w00041234ABCD";
  char sum[2];
  ToHexDigits(Checksum(w, 2, 14), sum, 2);
  EXPECT_EQ(Text(w, sizeof w), "\x05 " + body + std::string(sum, 2) + "\r\n");
}

TEST(DriveFrame, ReadReplyChecksInTheirOrder) {
  uint8_t req[kReadRequestSize];
  BuildReadRequest(0x8024, 2, AddressForm::kPlain, req);
  const std::string good = Reply('\x02', "r0000802402ABCD");
  ASSERT_EQ(CheckRead(req, good, 2), kFrameOk);
  // Index 1 is the second data byte, the digit pair at characters 15 and 16.
  EXPECT_EQ(ReplyByte(reinterpret_cast<const uint8_t*>(good.data()), 1), 0xCD);

  auto with = [&](size_t at, char c) {
    std::string s = good;
    s[at] = c;
    return s;
  };
  // The 21 characters are lead 0, blank 1, letter 2, address 3 to 10, count 11 and 12, data 13 to
  // 16, sum 17 and 18, CR 19 and LF 20. A changed address or count also upsets the sum, so
  // expecting kFrameBadEcho fixes the echo check before the sum check.
  const size_t n = good.size();
  struct Case {
    std::string reply;
    int expected;
  } cases[] = {
      {with(0, '?'), kFrameBadStart},
      {with(0, '\x15'), kFrameBadStart},  // a refusal of full length is judged as a reply
      {with(1, '#'), kFrameBadSecond},
      {with(n - 1, ' '), kFrameNoLf},
      {with(n - 2, ' '), kFrameNoCr},
      {with(5, '1'), kFrameBadEcho},                 // another address
      {with(12, '4'), kFrameBadEcho},                // another count
      {with(n - 3, good[n - 3] == '0' ? '1' : '0'), kFrameBadSum},
      {with(n - 4, 'g'), kFrameBadSum},              // a sum that is no number
      {Reply('\x02', "r0000802402ABZD"), kFrameBadSum},  // data that is no number, sum right
      // the first failing check decides
      {with(0, '?').replace(1, 1, "#"), kFrameBadStart},
      {"\x15 v", kFrameNak},
      {"\x15v ", kFrameNakBadForm},
      {"\x15", kFrameNakBadForm},
      {"", kFrameTryAgain},
      {good.substr(0, n - 1), kFrameTryAgain},
      {good + "x", kFrameTryAgain},
      {"\x02 r00", kFrameTryAgain},
  };
  for (const Case& c : cases) EXPECT_EQ(CheckRead(req, c.reply, 2), c.expected) << c.reply;
  // The reply is too long for a count of 0, yet the result is not kFrameTryAgain: the count is
  // judged before the length.
  EXPECT_EQ(CheckRead(req, good, 0), kFrameWriteFailed);
  EXPECT_EQ(CheckRead(req, good, kMaxReadCount + 1), kFrameWriteFailed);
}

TEST(DriveFrame, WriteReplyAndRefusalCodes) {
  uint8_t req[kWriteRequestSize];
  BuildWriteRequest(0x1234, 0xABCD, req);
  // A write reply echoes the address but not the written value.
  const std::string good = Reply('\x06', "w00041234");
  ASSERT_EQ(good.size(), kWriteReplySize);
  EXPECT_EQ(CheckWrite(req, good), kFrameOk);
  std::string s = good;
  s[0] = '\x02';
  EXPECT_EQ(CheckWrite(req, s), kFrameBadStart);
  s = good;
  s[10] = '5';
  EXPECT_EQ(CheckWrite(req, s), kFrameBadEcho);
  // Refusals give their code character; 'v' is the one to try again.
  EXPECT_EQ(CheckWrite(req, "\x15 W"), 'W');
  EXPECT_EQ(CheckWrite(req, "\x15 v"), kRetryCode);
  EXPECT_EQ(CheckWrite(req, "\x15 e"), 'e');
  // Out of form: no blank, no code, or a code that would read as a result of its own.
  EXPECT_EQ(CheckWrite(req, "\x15W "), kFrameNakBadForm);
  EXPECT_EQ(CheckWrite(req, "\x15 "), kFrameNakBadForm);
  // The explicit length keeps the zero character; without it the string would end at the blank and
  // repeat the case above.
  EXPECT_EQ(CheckWrite(req, std::string("\x15 \0", 3)), kFrameNakBadForm);
  EXPECT_EQ(CheckWrite(req, "\x15 \x05"), kFrameNakBadForm);
  EXPECT_EQ(CheckWrite(req, ""), kFrameTryAgain);
  EXPECT_EQ(CheckWrite(req, "\x06 w0004"), kFrameTryAgain);
}

}  // namespace

namespace {

// Wider limits for readers with a larger reply buffer, and a write that sends
// its address as it is.
TEST(DriveFrame, CountLimitsAndPlainWriteAddress) {
  uint8_t req[kReadRequestSize];
  BuildReadRequest(0x520, 0, AddressForm::kPlain, req);
  const std::string empty = Reply('\x02', "r0000052000");
  ASSERT_EQ(empty.size(), ReadReplySize(0));
  EXPECT_EQ(CheckRead(req, empty, 0), kFrameWriteFailed);  // the link's own limits: 1..191
  EXPECT_EQ(CheckReadReply(req, reinterpret_cast<const uint8_t*>(empty.data()), empty.size(), 0, 0, kMaxFrameCount),
            kFrameOk);
  // 255 is the largest count two hex digits can carry (FF); its data takes 510 characters.
  BuildReadRequest(0x520, 255, AddressForm::kPlain, req);
  const std::string full = Reply('\x02', "r00000520FF" + std::string(510, 'a'));
  ASSERT_EQ(full.size(), kMaxFrameReplySize);
  EXPECT_EQ(CheckReadReply(req, reinterpret_cast<const uint8_t*>(full.data()), full.size(), 255, 0, kMaxFrameCount),
            kFrameOk);
  // Limits passed by the caller can't widen the range past what a frame holds: 256 is refused
  // under a limit of 1000, and -1 below under a lower limit of -5.
  EXPECT_EQ(CheckReadReply(req, reinterpret_cast<const uint8_t*>(full.data()), full.size(), 256, 0, 1000),
            kFrameWriteFailed);
  EXPECT_EQ(CheckReadReply(req, reinterpret_cast<const uint8_t*>(full.data()), full.size(), -1, -5, 10),
            kFrameWriteFailed);

  uint8_t w[kWriteRequestSize];
  BuildWriteRequest(0x00040520, 0, w, AddressForm::kPlain);
  EXPECT_EQ(Text(w, sizeof w).substr(2, 13), "w000405200000");
  BuildWriteRequest(0x520, 0, w, AddressForm::kPlain);
  EXPECT_EQ(Text(w, sizeof w), "\x05 w000005200000BE\r\n");
  // Without an address form the upper half is set to 0004, so 0x520 goes out as 00040520 instead
  // of 00000520.
  BuildWriteRequest(0x520, 0, w);
  EXPECT_EQ(Text(w, sizeof w).substr(2, 9), "w00040520");
}

}  // namespace
