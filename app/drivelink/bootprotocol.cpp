/*
 * Builds the binary requests of the boot protocol and carries its bytes over the shared drive
 * link. The request builders fill buffers of the caller and touch no link; BootLink adds the token
 * to each transfer and passes it to the one DriveLinkPort. The writer's settings are read here
 * too, with defaults for missing or malformed values. All pauses go through WaitTicks and share
 * one scale factor.
 */
#include "app/drivelink/bootprotocol.h"

#include <atomic>
#include <chrono>
#include <cstring>
#include <thread>

#include "app/drivelink/srecordimage.h"
#include "common/driveframe.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace boot {
namespace {

constexpr char kSetting[] = "Setting";
// Atomic, since the thread that sets the scale need not be the one that waits.
std::atomic<int> waitPercent{100};

// Writes the highest byte first: 0x00008FFE becomes 00 00 8F FE.
void PutLong(uint8_t* out, uint32_t value) {
  for (int i = 0; i < 4; ++i) out[i] = static_cast<uint8_t>(value >> (24 - 8 * i));
}

// A whole text of exactly digits hex digits, else false.
bool HexValue(const std::string& text, size_t digits, uint32_t& out) {
  // The exact length also bounds the value: eight digits just fill 32 bits. After a false result
  // out may hold a partial value, so callers must not use it.
  if (text.size() != digits) return false;
  out = 0;
  for (char c : text) {
    int v = (c >= '0' && c <= '9') ? c - '0' : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : -1;
    if (v < 0) return false;
    out = out << 4 | static_cast<uint32_t>(v);
  }
  return true;
}

bool FourDigits(const std::string& text) {
  if (text.size() != 4) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

std::string HexText(uint32_t value, int digits) {
  // Zero-filled and one longer than eight digits, so the text is terminated for digits up to 8.
  char buf[9] = {};
  ToHexDigits(static_cast<int>(value), buf, digits);
  return buf;
}

}  // namespace

uint8_t RequestSum(const uint8_t* bytes, size_t size) {
  unsigned sum = 0;
  for (size_t i = 0; i < size; ++i) sum += bytes[i];
  // The negated sum, cut to its low byte. For 50 FF FF FF FF the sum is 0x44C, so the result is
  // B4, and 4C + B4 ends in 00.
  return static_cast<uint8_t>(0u - sum);
}

// The address sits at the same place in both forms. The buffer must hold the larger form even when
// the page turns out blank.
size_t BuildPageRequest(const BootImage& image, uint32_t address, uint8_t out[kPageRequestSize]) {
  const uint8_t* page = image.Page(address);
  bool blank = true;
  for (uint32_t i = 0; i < kBootPageSize && blank; ++i) blank = page[i] == 0xFF;
  PutLong(out + 1, address);
  if (blank) {
    out[0] = kBlankPage;
    out[5] = RequestSum(out, 5);
    return kBlankPageRequestSize;
  }
  out[0] = kPage;
  std::memcpy(out + 5, page, kBootPageSize);
  // Taken last, over the command, the address and the data, since the sum covers all bytes before
  // it.
  out[kPageRequestSize - 1] = RequestSum(out, kPageRequestSize - 1);
  return kPageRequestSize;
}

void BuildEndOfWriteRequest(uint8_t out[kEndRequestSize]) {
  out[0] = kPage;
  // An address of all ones in a page request without data marks the end of writing.
  PutLong(out + 1, 0xFFFFFFFFu);
  out[5] = RequestSum(out, 5);
}

void BuildReadBackRequest(uint32_t address, uint8_t out[kReadBackRequestSize]) {
  out[0] = kReadBack;
  out[1] = 0x09;  // the bytes that follow before the sum
  out[2] = 0x00;
  PutLong(out + 3, address);
  // Reads back one page at a time; with the zero byte and the two 4-byte fields this makes up the
  // nine bytes announced in out[1].
  PutLong(out + 7, kBootPageSize);
  out[11] = RequestSum(out, 11);
}

// Does not check the length; ProgramSize must have returned nonzero first, which proves that
// offsets 8 to 11 lie within the program.
void PutBaudRate(BootImage& program, uint32_t baud) { PutLong(program.bytes.data() + kBaudOffset, baud); }

uint32_t ProgramSize(const BootImage& program) {
  // The highest offset must be at least 11: at 11 the size is 4, just the rate bytes, and at 10
  // the result is 0.
  if (!program.HasData() || program.highest < kBaudOffset + 3) return 0;
  return program.highest + 1 - kProgramStart;
}

std::string WriterSettingsPath() { return kdtq::path::FindCaseInsensitive(kdtq::DataHome() + "ShQ2Usp.ini"); }

// Missing keys are written to the file so that the user finds them there to edit. A malformed
// value stays in the file, and its default is used in memory.
WriterDriveSettings ReadWriterDriveSettings() {
  kdtq::IniFile ini(WriterSettingsPath());
  // Collects the added keys so that the Flush at the end writes them in one go.
  ini.SetAutoFlush(false);
  auto read = [&](const char* key, const std::string& def) {
    if (!ini.ValueExists(kSetting, key)) ini.WriteString(kSetting, key, def);
    return ini.ReadString(kSetting, key, def);
  };
  WriterDriveSettings s;
  uint32_t v = 0;
  s.entry.address = HexValue(read("BootEntryAddress", HexText(kDefaultEntryAddress, 8)), 8, v) ? v : kDefaultEntryAddress;
  s.entry.word = HexValue(read("BootEntryWord", HexText(kDefaultEntryWord, 4)), 4, v) ? static_cast<uint16_t>(v)
                                                                                      : kDefaultEntryWord;
  const std::string s04 = read("S04Value", kDefaultS04Value);
  s.s04Value = FourDigits(s04) ? s04 : kDefaultS04Value;
  ini.Flush();
  return s;
}

void WaitTicks(int ms) {
  // Milliseconds times 1000, times percent over 100: 40 ms at 50 percent gives 20000 microseconds.
  // At zero percent there is no sleep at all.
  const long long us = static_cast<long long>(ms) * 10 * waitPercent.load();
  if (us > 0) std::this_thread::sleep_for(std::chrono::microseconds(us));
}

void SetWaitScaleForTest(int percent) { waitPercent = percent < 0 ? 0 : percent; }

bool BootLink::WriteBootByte(uint8_t byte) { return WriteBootBytes(&byte, 1); }

bool BootLink::WriteBootBytes(const uint8_t* bytes, size_t size) {
  return DriveLinkPort::Instance().Send(token_, bytes, size);
}

int BootLink::ReadBootByte() {
  uint8_t b = 0;
  return ReadBootBytes(&b, 1) == 1 ? b : -1;
}

// The time allowed grows with the size asked for: 110 ms for one byte, 1440 ms for the 134 bytes
// of a read-back reply.
size_t BootLink::ReadBootBytes(uint8_t* out, size_t size) {
  // The link's reading time: 10 ms per expected byte and 100 ms.
  return DriveLinkPort::Instance().Receive(token_, out, size, 10 * static_cast<int>(size) + 100);
}

bool BootLink::SendLoaderEntryRequest(const LoaderEntry& entry) {
  uint8_t request[driveframe::kWriteRequestSize];
  driveframe::BuildWriteRequest(entry.address, entry.word, request);
  bool ok = true;
  for (int i = 0; i < 3; ++i) {
    // The write stands before ok, so all three frames are sent even if an earlier one failed; the
    // result is true when all three succeeded.
    ok = WriteBootBytes(request, sizeof request) && ok;
    WaitTicks(200);
  }
  return ok;
}

bool BootLink::SetBaud(int baud) { return DriveLinkPort::Instance().SetBaud(token_, baud); }

bool BootLink::DiscardInput() {
  // Read away, not flushed: a flush of the line would also drop the frames
  // just written that the drive has not taken yet.
  uint8_t sink[64];
  size_t got = 0;
  // A read that brings nothing within 50 ms means the line is quiet. The limit on the reads keeps
  // a drive that sends without pause from holding up the caller forever.
  for (int i = 0; i < 1000; ++i) {
    got = DriveLinkPort::Instance().Receive(token_, sink, sizeof sink, 50);
    if (got == 0) return true;
  }
  return false;
}

void BootLink::Close() { DriveLinkPort::Instance().Close(token_); }

}  // namespace boot
