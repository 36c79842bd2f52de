/*
 * Carries requests and replies between the program and the drive over one shared serial port. Open
 * hands out a token, and the port calls that move data, change the rate or close the link refuse
 * any other. ReadExchange and WriteExchange build a frame, pass it through Transfer, check the
 * reply and repeat when asked to try again. The simpler read and write functions borrow the
 * current owner's token. The mutex covers one port call at a time; between calls, the token is
 * what keeps others off the link.
 */
#include "app/drivelink/drivelink.h"

#include <algorithm>
#include <cstring>
#include <cstdlib>

#include "common/linksettings.h"

using namespace driveframe;

namespace {

// Counts the first try too, so a request is sent at most ten times.
constexpr int kAttempts = 10;
constexpr int kMaxTextCount = 15;

// A read on the link of whoever opened it; decode gets the checked reply.
template <typename Decode>
int ReadOnLink(DriveLinkToken token, int address, int count, AddressForm form, Decode decode) {
  uint8_t reply[kMaxReplySize];
  ExchangeRules rules;
  rules.readAddress = form;
  const int r = ReadExchange(rules, token, static_cast<uint32_t>(address), count, reply);
  // decode runs only on a checked reply, so a failed read leaves the caller's output untouched.
  if (r == kFrameOk) decode(reply);
  return r;
}

template <typename Decode>
int ReadOnOwnersLink(int address, int count, AddressForm form, Decode decode) {
  return ReadOnLink(DriveLinkPort::Instance().Owner(), address, count, form, decode);
}

}  // namespace

int ReadExchange(const ExchangeRules& rules, DriveLinkToken token, uint32_t address, int count, uint8_t* reply) {
  // The count must satisfy both the caller's rules and the frame limit; a bad one is reported like
  // a failed write, with nothing sent.
  if (!reply || count < std::max(rules.minCount, 0) || count > std::min(rules.maxCount, kMaxFrameCount))
    return kFrameWriteFailed;
  uint8_t request[kReadRequestSize];
  BuildReadRequest(address, count, rules.readAddress, request);
  // reply must have room for this many bytes, because Transfer clears them all before reading.
  const size_t expect = ReadReplySize(count);
  DriveLinkPort& port = DriveLinkPort::Instance();
  bool lastWithoutStx = false;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    size_t got = 0;
    // A failed transfer ends the exchange at once; only the outcome of a reply check leads to
    // another attempt.
    if (port.Transfer(token, request, sizeof request, reply, expect, &got) != kFrameOk) return kFrameWriteFailed;
    int r = CheckReadReply(request, reply, got, count, rules.minCount, rules.maxCount);
    // Describes the latest attempt only. If the tenth reply has a bad start the result is
    // kFrameBadStart; if just earlier ones had, it is kFrameNoReply.
    lastWithoutStx = r == kFrameBadStart && rules.retryBadStart;
    if (lastWithoutStx) r = kFrameTryAgain;
    if (r != kFrameTryAgain) return r;
  }
  return lastWithoutStx ? kFrameBadStart : kFrameNoReply;
}

int WriteExchange(const ExchangeRules& rules, DriveLinkToken token, uint32_t address, uint16_t word) {
  DriveLinkPort& port = DriveLinkPort::Instance();
  uint8_t request[kWriteRequestSize];
  BuildWriteRequest(address, word, request, rules.writeAddress);
  uint8_t reply[kWriteReplySize];
  bool refusedForNow = false;  // the last attempt was refused with 'v'
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    size_t got = 0;
    if (port.Transfer(token, request, sizeof request, reply, sizeof reply, &got) != kFrameOk) return kFrameWriteFailed;
    const int r = CheckWriteReply(request, reply, got);
    // Both cases send the same request again, but the flag remembers which came last, and that
    // decides the result when the attempts run out.
    if (r == kFrameTryAgain || r == kRetryCode) {
      refusedForNow = r == kRetryCode;
      continue;
    }
    // A refusal's code character (anything above the results 0..10).
    if (rules.refusedWriteIsFour && r > kFrameBadSum) return kFrameNak;
    return r;
  }
  // After ten attempts, a last refusal with 'v' is reported as a refusal, since the drive did
  // answer; anything else counts as no reply.
  if (!refusedForNow) return kFrameNoReply;
  return rules.refusedWriteIsFour ? kFrameNak : kRetryCode;
}

DriveLinkPort& DriveLinkPort::Instance() {
  static DriveLinkPort port;
  return port;
}

// Close leaves holder_ as it was, so the owner is tested to avoid naming a past holder.
std::string DriveLinkPort::Holder() const {
  std::lock_guard<std::mutex> lock(mu_);
  return owner_.load() != 0 ? holder_ : std::string();
}

int DriveLinkPort::Open(DriveLinkToken* token, const std::string& holder) {
  std::lock_guard<std::mutex> lock(mu_);
  // Tested before the port is touched, so a second opener cannot disturb the link in use.
  if (owner_.load() != 0) return kLinkAlreadyOpen;
  const LinkSettings settings = ReadLinkSettings();
  // The port's own results are those of the link: -1 no port, -2 its settings
  // unreadable, -3 the new settings refused.
  const int r = port_.Open(kdtq::SerialDeviceName(settings.port), settings.baud);
  // owner_ is still 0 here, so a failed open blocks nobody and can be repeated.
  if (r != kdtq::SerialPort::kOpened) return r;
  timeOutMs_ = settings.timeOutMs;
  // Each opening gets a new token, so one kept from an earlier, closed link no longer matches.
  const DriveLinkToken t = ++lastToken_;
  holder_ = holder;
  owner_.store(t);
  if (token) *token = t;
  return kLinkOpened;
}

bool DriveLinkPort::Close(DriveLinkToken token) {
  std::lock_guard<std::mutex> lock(mu_);
  // 0 stands for "no owner" and would equal owner_ on a closed link, so it is refused separately.
  if (token == 0 || owner_.load() != token) return false;
  port_.Close();
  owner_.store(0);
  return true;
}

// Runs one request and its reply under a single lock, so no other call can purge or read in
// between.
int DriveLinkPort::Transfer(DriveLinkToken token, const uint8_t* request, size_t size, uint8_t* reply, size_t expect,
                            size_t* got) {
  *got = 0;
  std::lock_guard<std::mutex> lock(mu_);
  if (token == 0 || owner_.load() != token || !port_.IsOpen()) return kFrameWriteFailed;
  // Whatever a late or broken reply left behind is dropped, so it can never be
  // taken for the answer to this request.
  port_.Purge();
  if (!port_.Write(request, size, 100 * static_cast<int>(size) + 100)) return kFrameWriteFailed;
  // Bytes that never arrive read as zero; got tells how many really came.
  std::memset(reply, 0, expect);
  *got = port_.Read(reply, expect, timeOutMs_, 10 * static_cast<int>(expect) + 100);
  // Means only that the request went out. A short or empty reply also ends here and is judged by
  // the caller from got.
  return kFrameOk;
}

// Unlike Transfer, neither purges old input nor waits for an answer; the caller combines it with
// Purge and Receive.
bool DriveLinkPort::Send(DriveLinkToken token, const uint8_t* bytes, size_t size) {
  std::lock_guard<std::mutex> lock(mu_);
  if (token == 0 || owner_.load() != token || !port_.IsOpen()) return false;
  return port_.Write(bytes, size, 100 * static_cast<int>(size) + 100);
}

// 0 can mean a wrong token or closed port as well as nothing received.
size_t DriveLinkPort::Receive(DriveLinkToken token, uint8_t* out, size_t size, int totalMs) {
  std::lock_guard<std::mutex> lock(mu_);
  if (token == 0 || owner_.load() != token || !port_.IsOpen()) return 0;
  return port_.Read(out, size, timeOutMs_, totalMs);
}

bool DriveLinkPort::Purge(DriveLinkToken token) {
  std::lock_guard<std::mutex> lock(mu_);
  if (token == 0 || owner_.load() != token || !port_.IsOpen()) return false;
  port_.Purge();
  return true;
}

// Changes the rate of the open port only; the next Open goes back to the stored one.
bool DriveLinkPort::SetBaud(DriveLinkToken token, int baud) {
  std::lock_guard<std::mutex> lock(mu_);
  if (token == 0 || owner_.load() != token) return false;
  return port_.SetBaud(baud);
}

int DriveLinkPort::Baud() const {
  std::lock_guard<std::mutex> lock(mu_);
  return port_.Baud();
}

// The value taken over at the last successful Open; later changes to the settings do not show here
// until the link is reopened.
int DriveLinkPort::TimeOutMs() const {
  std::lock_guard<std::mutex> lock(mu_);
  return timeOutMs_;
}

// The token is dropped, so a link opened this way is closed through CloseDriveLink, which looks up
// the owner.
int OpenDriveLink() { return DriveLinkPort::Instance().Open(); }

int OpenDriveLinkFor(const std::string& holder) { return DriveLinkPort::Instance().Open(nullptr, holder); }

// Closes the link of whoever holds it now, so it should be called only by code that knows the link
// is its own.
void CloseDriveLink() {
  DriveLinkPort& port = DriveLinkPort::Instance();
  port.Close(port.Owner());
}

int ReadDriveValue(int address, int count, void* out) {
  return ReadDriveValueOn(DriveLinkPort::Instance().Owner(), address, count, out);
}

// The sign of count selects the output form, and its absolute value is the number of bytes read.
int ReadDriveValueOn(DriveLinkToken token, int address, int count, void* out) {
  if (!out) return kFrameWriteFailed;
  const int n = std::abs(count);
  return ReadOnLink(token, address, n, AddressForm::kPlain, [&](const uint8_t* reply) {
    // For 1 to 4 the bytes form one number, high byte first: 0x12 0x34 gives 0x1234. Four bytes
    // are always written to out, and short values are not sign-extended, so 0xFF 0xFE gives 65534.
    if (count >= 1 && count <= 4) {
      uint32_t v = 0;
      for (int i = 0; i < n; ++i) v = v << 8 | ReplyByte(reply, i);
      const auto value = static_cast<int32_t>(v);
      std::memcpy(out, &value, sizeof value);
      return;
    }
    // A negative count, or one above 4, copies the bytes in order: -2 stores two bytes, not a
    // number.
    auto* bytes = static_cast<uint8_t*>(out);
    for (int i = 0; i < n; ++i) bytes[i] = ReplyByte(reply, i);
  });
}

int ReadDriveBytes(int address, int count, uint8_t* out) {
  if (!out) return kFrameWriteFailed;
  const int n = std::abs(count);
  // The first n hex characters of the data: the lower half of the bytes.
  return ReadOnOwnersLink(address, n, AddressForm::kPlain, [&](const uint8_t* reply) {
    // Rounds up for an odd count: 5 characters need 3 bytes.
    for (int i = 0; i < (n + 1) / 2; ++i) out[i] = ReplyByte(reply, i);
  });
}

// count is in bytes, and each pair becomes one value from 0 to 65535, high byte first: 6 bytes
// fill three entries. The last byte of an odd count is dropped.
int ReadDriveWords(int address, int count, int32_t* out) {
  if (!out) return kFrameWriteFailed;
  return ReadOnOwnersLink(address, count, AddressForm::kWordAccess, [&](const uint8_t* reply) {
    for (int i = 0; i < count / 2; ++i) out[i] = ReplyByte(reply, 2 * i) << 8 | ReplyByte(reply, 2 * i + 1);
  });
}

// Adds no terminator: a text that fills all count characters leaves out without a zero, so callers
// need a zeroed buffer with at least one byte more.
int ReadDriveText(int address, int count, char* out) {
  if (!out || count < 1 || count > kMaxTextCount) return kFrameWriteFailed;
  return ReadOnOwnersLink(address, count, AddressForm::kPlain, [&](const uint8_t* reply) {
    int i = 0;
    for (; i < count && ReplyByte(reply, i) != 0; ++i) out[i] = static_cast<char>(ReplyByte(reply, i));
    // Everything after the first zero is cleared, so leftover reply bytes cannot follow the text.
    for (; i < count; ++i) out[i] = 0;
  });
}

// Only the low 16 bits are sent: -1 goes out as 0xFFFF and 0x12345 as 0x2345.
int WriteDriveWord(int address, int value) {
  return WriteExchange(ExchangeRules{}, DriveLinkPort::Instance().Owner(), static_cast<uint32_t>(address),
                       static_cast<uint16_t>(value));
}
