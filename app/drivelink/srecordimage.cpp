/*
 * Parses S-record text line by line into a fixed-size memory image and stops at the first line it
 * refuses. LoadSRecordFile reads the file and passes its text to LoadSRecordImage, which clears
 * the image and gives each non-blank line to LoadRecord. The image's lowest and highest offsets
 * widen with the data records and tell at the end whether there was any data. Failures travel back
 * as negative codes, which SRecordProblemText turns into a message.
 */
#include "app/drivelink/srecordimage.h"

#include <sys/stat.h>

#include <algorithm>
#include <cstring>

#include "common/intformat.h"
#include "common/messages.h"
#include "platform/diskname.h"
#include "platform/fileio.h"

namespace {

// The longest text an image file needs: every byte of the image in a record of
// its own is about 14 characters; anything larger is no image of ours.
constexpr size_t kMaxFileBytes = 16u << 20;
// A count byte covers at most 255 bytes: a record line is at most this long.
constexpr size_t kMaxRecordChars = 4 + 2 * 255;

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

bool Blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v'; }

std::string_view Trimmed(std::string_view s) {
  while (!s.empty() && Blank(s.front())) s.remove_prefix(1);
  while (!s.empty() && Blank(s.back())) s.remove_suffix(1);
  return s;
}

// Address bytes of a record type; 0 for a type that is no record we take.
int AddressBytes(char type) {
  switch (type) {
    case '0': case '1': case '9': return 2;
    case '2': case '8': return 3;
    case '3': case '7': return 4;
    default: return 0;
  }
}

// One record line (trimmed, not empty) into the image: a result above.
int LoadRecord(std::string_view line, uint32_t base, BootImage& image) {
  if (line.size() < 4 || line[0] != 'S') return kSRecordBadType;
  const char type = line[1];
  const int addressBytes = AddressBytes(type);
  if (addressBytes == 0) return kSRecordBadType;
  // At most 514 characters pass, which leaves 512 digits after the type, or 256 bytes: exactly
  // what the buffer below holds.
  if (line.size() > kMaxRecordChars) return kSRecordBadLength;
  // The record's bytes from the count on.
  uint8_t bytes[256];
  const std::string_view hex = line.substr(2);
  // In a line with an odd number of digits a stray character is named first; the length is blamed
  // only when the characters are digits throughout.
  if (hex.size() % 2 != 0) {
    for (char c : hex)
      if (HexDigit(c) < 0) return kSRecordBadHex;
    return kSRecordBadLength;
  }
  const size_t n = hex.size() / 2;
  for (size_t i = 0; i < n; ++i) {
    const int hi = HexDigit(hex[2 * i]), lo = HexDigit(hex[2 * i + 1]);
    if (hi < 0 || lo < 0) return kSRecordBadHex;
    bytes[i] = static_cast<uint8_t>(hi << 4 | lo);
  }
  const int count = bytes[0];
  if (count < addressBytes + 1) return kSRecordShortCount;
  if (static_cast<size_t>(count) + 1 != n) return kSRecordBadLength;
  unsigned sum = 0;
  // The sum leaves out the last byte. For S104000041BA it is 04+00+00+41 = 45 hex, whose
  // complement BA matches the checksum.
  for (size_t i = 0; i + 1 < n; ++i) sum += bytes[i];
  if (static_cast<uint8_t>(~sum) != bytes[n - 1]) return kSRecordBadChecksum;
  if (type == '0' || type >= '7') return kSRecordOk;  // header and end records carry no data

  uint32_t address = 0;
  for (int i = 0; i < addressBytes; ++i) address = address << 8 | bytes[1 + i];
  // An address below the base wraps to a huge offset, so the range test catches it too: base 1000
  // hex and address 0FFF give FFFFFFFF.
  const uint32_t offset = address - base;
  const uint32_t dataCount = static_cast<uint32_t>(count - addressBytes - 1);
  if (dataCount == 0) return kSRecordOk;
  // The second test subtracts instead of adding, so it cannot overflow; at offset 524280 a record
  // may hold at most 8 data bytes.
  if (offset >= kBootImageSize || dataCount > kBootImageSize - offset) return kSRecordOutside;
  // Records may come in any order and may overlap; the later one overwrites the earlier.
  std::memcpy(image.bytes.data() + offset, bytes + 1 + addressBytes, dataCount);
  if (image.lowest == kNoOffset || offset < image.lowest) image.lowest = offset;
  image.highest = std::max(image.highest, offset + dataCount - 1);
  return kSRecordOk;
}

}  // namespace

void BootImage::Clear() {
  std::fill(bytes.begin(), bytes.end(), 0xFF);
  lowest = kNoOffset;
  highest = 0;
}

int LoadSRecordImage(uint32_t base, std::string_view text, BootImage& image, SRecordProblem* problem) {
  image.Clear();
  SRecordProblem local;
  SRecordProblem& p = problem ? *problem : local;
  p = SRecordProblem{};
  int lineNumber = 0;
  while (!text.empty()) {
    const size_t end = text.find('\n');
    const std::string_view raw = text.substr(0, end);
    // The last line may lack its newline: find then gives npos and the rest of the text is taken
    // whole.
    text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
    ++lineNumber;
    const std::string_view line = Trimmed(raw);
    if (line.empty()) continue;
    const int r = LoadRecord(line, base, image);
    if (r != kSRecordOk) {
      p = {r, lineNumber};
      return r;
    }
  }
  if (!image.HasData()) {
    p = {kSRecordNoData, 0};
    return kSRecordNoData;
  }
  return kSRecordOk;
}

int LoadSRecordFile(uint32_t base, const std::string& path, BootImage& image, SRecordProblem* problem) {
  const kdtq::disk::Path disk = kdtq::disk::Name(path);
  struct stat st {};
  std::string text;
  if (::stat(disk.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || static_cast<uint64_t>(st.st_size) > kMaxFileBytes ||
      !kdtq::io::ReadWhole(disk, text) || text.size() > kMaxFileBytes) {
    image.Clear();
    if (problem) *problem = {kSRecordUnreadable, 0};
    return kSRecordUnreadable;
  }
  return LoadSRecordImage(base, text, image, problem);
}

std::string SRecordProblemText(const std::string& file, const SRecordProblem& problem) {
  // Codes -1 to -8 have a message, so -2 looks up "SHWriteImageErr2"; zero or a code below -8
  // gives an empty text.
  if (problem.result >= 0 || problem.result < kSRecordUnreadable) return {};
  const std::string key = "SHWriteImageErr" + std::to_string(-problem.result);
  return FormatTextArgs(LookupMsgText(key.c_str()),
                        {TextArg::Text(file.c_str()), TextArg::Number(problem.line)});
}
