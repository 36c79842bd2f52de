#pragma once
// The drive's ASCII request and reply frames on its serial line.
//
//   read request   ENQ ' ' 'r' <8 hex address> <2 hex count> <2 hex sum> CR LF   (17 bytes)
//   read reply     STX ' ' 'r' <address> <count> <2 hex per byte> <sum> CR LF    (2n + 17)
//   write request  ENQ ' ' 'w' <8 hex address> <4 hex word> <sum> CR LF          (19 bytes)
//   write reply    ACK ' ' 'w' <address> <sum> CR LF                              (15 bytes)
//   refusal        NAK ' ' <code character>
//
// The sum is the low byte of the sum of the bytes from the command letter up to
// the last one before the sum. Word access (a 16-bit word at the address) puts
// '4' in place of the address digit of bits 16-19. Requests are built in the
// caller's fixed buffers; replies are judged from the bytes received in this
// attempt only.
#include <cstddef>
#include <cstdint>

// Writes the n low hex digits of value (its low 4n bits), most significant
// first, upper case, without terminator; n <= 0 writes nothing.
void ToHexDigits(int value, char* dest, int n);
// The byte written by the two characters p[0] p[1]: each counts as c - '0' up to
// '9', c - 'A' + 10 up to 'F', else c - 'a' + 10; the result is taken modulo 256.
// No validity check (callers that must check use IsHexPair).
uint8_t HexPairToByte(const char* p);

namespace driveframe {

inline constexpr uint8_t kEnq = 0x05, kStx = 0x02, kAck = 0x06, kNak = 0x15, kBlank = 0x20, kCr = 0x0D,
                         kLf = 0x0A;

// Results of one exchange.
enum FrameResult : int {
  kFrameOk = 0,
  kFrameNoReply = 1,      // no reply of the expected length in all attempts
  kFrameWriteFailed = 2,  // the request could not be written (port closed, bad request)
  kFrameNakBadForm = 3,   // a refusal whose second byte is not a blank (or without its code)
  kFrameNak = 4,          // a refusal of a read
  kFrameBadStart = 5,     // first byte not STX (read) / ACK (write)
  kFrameBadSecond = 6,    // second byte not a blank
  kFrameNoLf = 7,         // last byte not LF
  kFrameNoCr = 8,         // byte before the last not CR
  kFrameBadEcho = 9,      // the reply does not repeat the request
  kFrameBadSum = 10,      // checksum wrong (or a field that is no hex number)
};
// Not a result: this attempt brought no complete reply and no refusal.
inline constexpr int kFrameTryAgain = -1;
// A refusal of a write with this code is tried again.
inline constexpr int kRetryCode = 'v';

inline constexpr size_t kReadRequestSize = 17;
inline constexpr size_t kWriteRequestSize = 19;
inline constexpr size_t kWriteReplySize = 15;
// The largest count of one read: its reply fits a 400-byte receive buffer.
inline constexpr int kMaxReadCount = 191;
inline constexpr size_t kMaxReplySize = 2 * kMaxReadCount + 17;
// The largest count the two-digit count field can carry (the drive monitor's
// reads go up to it; their reply buffer holds kMaxFrameReplySize bytes).
inline constexpr int kMaxFrameCount = 255;
inline constexpr size_t kMaxFrameReplySize = 2 * kMaxFrameCount + 17;
constexpr size_t ReadReplySize(int count) { return 2 * static_cast<size_t>(count) + 17; }

// How a request writes its address.
enum class AddressForm {
  kPlain,       // the 8 hex digits of the address
  kWordAccess,  // the 8 digits with '4' as the digit of bits 16-19
  kMonitor,     // "FFFF" and the 4 digits of the low 16 bits (the controller link's monitor read)
};

// Low byte of the sum of frame[from..to].
uint8_t Checksum(const uint8_t* frame, size_t from, size_t to);
// True when both characters are hex digits (either case).
bool IsHexPair(const uint8_t* p);

// count: 0..kMaxFrameCount (only its low 8 bits are sent).
void BuildReadRequest(uint32_t address, int count, AddressForm form, uint8_t out[kReadRequestSize]);
// Word access unless another form is asked for (kMonitor is not a write form
// and counts as kPlain).
void BuildWriteRequest(uint32_t address, uint16_t word, uint8_t out[kWriteRequestSize],
                       AddressForm form = AddressForm::kWordAccess);

// Judges got bytes received for a read of count (minCount..maxCount, at most
// kMaxFrameCount) bytes: kFrameOk, a result 3 to 10, or kFrameTryAgain; a count
// outside the limits gives kFrameWriteFailed. Checks in this order: length,
// first byte, second byte, LF, CR, echo of command/address/count, checksum, data
// digits.
int CheckReadReply(const uint8_t request[kReadRequestSize], const uint8_t* reply, size_t got, int count,
                   int minCount = 1, int maxCount = kMaxReadCount);
// Judges got bytes received for a write: kFrameOk, a result 3 or 5 to 10,
// kFrameTryAgain, or the value of a refusal's code character (kRetryCode
// included; the caller tries that one again). A code that is no printable
// character would read as a result of its own and is taken as a refusal out of
// form (3).
int CheckWriteReply(const uint8_t request[kWriteRequestSize], const uint8_t* reply, size_t got);

// Data byte i of a read reply that CheckReadReply accepted.
inline uint8_t ReplyByte(const uint8_t* reply, int i) {
  return HexPairToByte(reinterpret_cast<const char*>(reply) + 13 + 2 * i);
}

}  // namespace driveframe
