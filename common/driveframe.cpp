/*
 * Builds read and write requests as hex text in the caller's buffers and judges received bytes
 * against the request they answer. The builders write the checksum last because it covers the
 * fields before it. The checkers settle the length first, which makes the fixed offsets used
 * afterwards valid. No state is kept between calls, so the caller must keep the request until its
 * reply is judged.
 */
#include "common/driveframe.h"

#include <algorithm>
#include <cstring>

void ToHexDigits(int value, char* dest, int n) {
  static const char kDigits[] = "0123456789ABCDEF";
  if (!dest) return;
  // Unsigned, so the shifts bring in zeros for a negative value too: -1 with n = 8 gives FFFFFFFF.
  auto v = static_cast<uint32_t>(value);
  for (int i = n - 1; i >= 0; --i) {
    dest[i] = kDigits[v & 15];
    v >>= 4;
  }
}

uint8_t HexPairToByte(const char* p) {
  auto digit = [](unsigned char c) -> int {
    if (c <= '9') return c - '0';
    if (c <= 'F') return c - 'A' + 10;
    return c - 'a' + 10;
  };
  return static_cast<uint8_t>(digit(static_cast<unsigned char>(p[0])) * 16 + digit(static_cast<unsigned char>(p[1])));
}

namespace driveframe {
namespace {

bool IsHex(uint8_t c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

void PutSum(uint8_t* frame, size_t sumAt) {
  // The sum stops just before its own place: in a read request sumAt is 13, so bytes 2 to 12 are
  // summed, the digits go to 13 and 14, and CR LF to 15 and 16.
  ToHexDigits(Checksum(frame, 2, sumAt - 1), reinterpret_cast<char*>(frame + sumAt), 2);
  frame[sumAt + 2] = kCr;
  frame[sumAt + 3] = kLf;
}

void PutAddress(uint32_t address, AddressForm form, uint8_t* at) {
  char* p = reinterpret_cast<char*>(at);
  if (form == AddressForm::kMonitor) {
    std::memcpy(p, "FFFF", 4);
    ToHexDigits(static_cast<int>(address & 0xFFFF), p + 4, 4);
    return;
  }
  ToHexDigits(static_cast<int>(address), p, 8);
  // The digits run from bits 28-31 down, so p[3] holds bits 16-19: 0x00012345 is sent as 00042345.
  if (form == AddressForm::kWordAccess) p[3] = '4';
}

// The checks both replies share once the length is right: first byte, second
// byte, LF, CR, echo of the request's bytes 2..echoEnd, checksum.
int CheckComplete(const uint8_t* request, const uint8_t* reply, size_t size, uint8_t lead, size_t echoEnd) {
  if (reply[0] != lead) return kFrameBadStart;
  if (reply[1] != kBlank) return kFrameBadSecond;
  if (reply[size - 1] != kLf) return kFrameNoLf;
  if (reply[size - 2] != kCr) return kFrameNoCr;
  // echoEnd is the last echoed index, so the length is echoEnd - 1: 12 for a read compares 11
  // bytes, the letter, 8 address and 2 count digits.
  if (std::memcmp(reply + 2, request + 2, echoEnd - 1) != 0) return kFrameBadEcho;
  if (!IsHexPair(reply + size - 4) ||
      HexPairToByte(reinterpret_cast<const char*>(reply + size - 4)) != Checksum(reply, 2, size - 5))
    return kFrameBadSum;
  return kFrameOk;
}

}  // namespace

uint8_t Checksum(const uint8_t* frame, size_t from, size_t to) {
  unsigned sum = 0;
  for (size_t i = from; i <= to; ++i) sum += frame[i];
  return static_cast<uint8_t>(sum);
}

bool IsHexPair(const uint8_t* p) { return IsHex(p[0]) && IsHex(p[1]); }

void BuildReadRequest(uint32_t address, int count, AddressForm form, uint8_t out[kReadRequestSize]) {
  out[0] = kEnq;
  out[1] = kBlank;
  out[2] = 'r';
  PutAddress(address, form, out + 3);
  ToHexDigits(count & 0xFF, reinterpret_cast<char*>(out + 11), 2);
  PutSum(out, 13);
}

void BuildWriteRequest(uint32_t address, uint16_t word, uint8_t out[kWriteRequestSize], AddressForm form) {
  out[0] = kEnq;
  out[1] = kBlank;
  out[2] = 'w';
  PutAddress(address, form == AddressForm::kMonitor ? AddressForm::kPlain : form, out + 3);
  ToHexDigits(word, reinterpret_cast<char*>(out + 11), 4);
  PutSum(out, 15);
}

int CheckReadReply(const uint8_t request[kReadRequestSize], const uint8_t* reply, size_t got, int count,
                   int minCount, int maxCount) {
  // Must come before ReadReplySize, where a negative count would turn into a huge size.
  if (count < std::max(minCount, 0) || count > std::min(maxCount, kMaxFrameCount)) return kFrameWriteFailed;
  const size_t expect = ReadReplySize(count);
  if (got != expect) {
    // A refusal is looked for only when the length is wrong; anything else of a wrong length
    // counts as an incomplete reply.
    if (got > 0 && reply[0] == kNak) return got > 1 && reply[1] == kBlank ? kFrameNak : kFrameNakBadForm;
    return kFrameTryAgain;
  }
  int r = CheckComplete(request, reply, expect, kStx, 12);
  if (r != kFrameOk) return r;
  // The sum covers the data, but a digit that is no hex digit is no data either.
  for (int i = 0; i < count; ++i)
    if (!IsHexPair(reply + 13 + 2 * i)) return kFrameBadSum;
  return kFrameOk;
}

int CheckWriteReply(const uint8_t request[kWriteRequestSize], const uint8_t* reply, size_t got) {
  if (got != kWriteReplySize) {
    if (got == 0 || reply[0] != kNak) return kFrameTryAgain;
    // The code is the third byte, so a shorter refusal has none to return.
    if (got < 3 || reply[1] != kBlank) return kFrameNakBadForm;
    const uint8_t code = reply[2];
    return code > 0x20 && code < 0x7F ? static_cast<int>(code) : static_cast<int>(kFrameNakBadForm);
  }
  return CheckComplete(request, reply, kWriteReplySize, kAck, 10);
}

}  // namespace driveframe
