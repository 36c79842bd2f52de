/*
 * Reads, builds and checks the fixed-size records of a zip archive, and converts the times and
 * checksums they carry. Writers start from NewLocalHeader, fill in CRC and sizes, and derive the
 * central entry from the result. Readers either locate the end record from the back of the image
 * or walk the local headers from its front; the two ways do not depend on each other. No state is
 * kept between calls.
 */
#include "archive/zipformat.h"

#include <zlib.h>

#include "platform/text.h"

namespace kdtq::zip {

// Gives 0 when the two bytes do not fit in the image, which a caller cannot tell from a stored 0.
uint16_t ReadLe16(std::string_view image, size_t pos) {
  uint16_t v = 0;
  ReadRecord(image, pos, &v);
  return v;
}

uint32_t ReadLe32(std::string_view image, size_t pos) {
  uint32_t v = 0;
  ReadRecord(image, pos, &v);
  return v;
}

LocalHeader NewLocalHeader(size_t nameLength, std::time_t mtime) {
  LocalHeader h{};
  h.signature = kLocalSignature;
  h.versionNeeded = kVersionNeeded;
  h.method = kMethodImplode;
  // Plain variables are passed because a pointer to a field of a packed record may be misaligned.
  uint16_t time, date;
  DosTimeOf(mtime, &time, &date);
  h.time = time;
  h.date = date;
  h.nameLength = static_cast<uint16_t>(nameLength);
  return h;
}

// Copies h as it stands, so CRC and sizes must already be filled in. Fields not set here, such as
// commentLength, stay 0.
CentralEntry CentralEntryFor(const LocalHeader& h, uint32_t externalAttributes, uint32_t localOffset) {
  CentralEntry c{};
  c.signature = kCentralSignature;
  c.versionMadeBy = kVersionMadeBy;
  c.versionNeeded = h.versionNeeded;
  c.flags = h.flags;
  c.method = h.method;
  c.time = h.time;
  c.date = h.date;
  c.crc = h.crc;
  c.compressedSize = h.compressedSize;
  c.uncompressedSize = h.uncompressedSize;
  c.nameLength = h.nameLength;
  c.extraLength = h.extraLength;
  c.externalAttributes = externalAttributes;
  c.localHeaderOffset = localOffset;
  return c;
}

// Flags must be 0 because zip's bit 3 moves the sizes behind the data, and WalkMembers needs
// compressedSize from the header to find the next member.
bool CheckZipLocalHeader(const LocalHeader& h) {
  return h.signature == kLocalSignature && h.versionNeeded == kVersionNeeded && h.flags == 0 &&
         h.method == kMethodImplode && h.extraLength == 0 && h.nameLength <= kMaxMemberName;
}

bool FindEndRecord(std::string_view image, EndRecord* end, size_t* sizeOut) {
  size_t size = image.size();
  if (size < sizeof(EndRecord)) return false;
  ReadRecord(image, size - sizeof(EndRecord), end);
  if (end->signature != kEndSignature) {
    if (size < sizeof(EndRecord) + 1) return false;
    ReadRecord(image, size - sizeof(EndRecord) - 1, end);
    --size;
  }
  // The sum is taken in 64 bits so that large fields cannot wrap into a match. An image of 1000
  // bytes passes with offset 900 and size 76, as 900 + 76 + 24 = 1000; with a stray byte, size was
  // lowered from 1001 first.
  if (end->signature != kEndSignature || uint64_t{end->centralOffset} + end->centralSize + sizeof(EndRecord) != size)
    return false;
  if (sizeOut) *sizeOut = size;
  return true;
}

bool HasEndRecord(std::string_view image) {
  const size_t size = image.size();
  // Signature offset from the end, and the comment length the record then says.
  const struct {
    size_t back;
    uint16_t comment;
  } kPlaces[] = {{22, 0}, {24, 2}, {25, 2}};
  // The comment length lies 20 bytes into the record. The central directory is not checked here,
  // so this test is weaker than FindEndRecord.
  for (const auto& p : kPlaces)
    if (size >= p.back && ReadLe32(image, size - p.back) == kEndSignature &&
        ReadLe16(image, size - p.back + 20) == p.comment)
      return true;
  return false;
}

int WalkMembers(std::string_view image, const std::function<bool(const Member&)>& visit) {
  int walked = 0;
  size_t pos = 0;
  for (;;) {
    Member m;
    if (!ReadRecord(image, pos, &m.header)) break;
    if (m.header.signature == kCentralSignature || !CheckZipLocalHeader(m.header)) break;
    size_t nameAt = pos + sizeof(LocalHeader);
    size_t rest = image.size() - nameAt;
    // Comparing against what is left avoids an overflowing sum: with rest 120 and a name of 20, at
    // most 100 data bytes are accepted.
    if (m.header.nameLength > rest || m.header.compressedSize > rest - m.header.nameLength) break;
    m.offset = pos;
    m.name = image.substr(nameAt, m.header.nameLength);
    m.data = image.substr(nameAt + m.header.nameLength, m.header.compressedSize);
    // Counted before the visit, so a member at which visit stops the walk is included.
    ++walked;
    if (!visit(m)) break;
    pos = nameAt + m.header.nameLength + m.header.compressedSize;
  }
  return walked;
}

bool MemberNameDiffers(std::string_view wanted, std::string_view name) {
  if (wanted.empty()) return false;
  return wanted != name && UpperAscii(wanted) != UpperAscii(name);
}

void DosTimeOf(std::time_t t, uint16_t* time, uint16_t* date) {
  *time = 0;
  *date = 0;
  std::tm tm{};
  if (!localtime_r(&t, &tm)) return;
  int year = tm.tm_year + 1900;
  // The year has 7 bits counted from 1980, hence the end at 2107. Seconds are stored halved:
  // 2024-03-05 14:30:21 gives time 29642 and date 22629, and reads back as 14:30:20.
  if (year < 1980 || year > 2107) return;
  *time = static_cast<uint16_t>((tm.tm_hour << 11) | (tm.tm_min << 5) | (tm.tm_sec / 2));
  *date = static_cast<uint16_t>(((year - 1980) << 9) | ((tm.tm_mon + 1) << 5) | tm.tm_mday);
}

bool TimeOfDos(uint16_t time, uint16_t date, std::time_t* out) {
  std::tm tm{};
  tm.tm_year = ((date >> 9) & 0x7F) + 80;
  tm.tm_mon = ((date >> 5) & 0x0F) - 1;
  tm.tm_mday = date & 0x1F;
  tm.tm_hour = (time >> 11) & 0x1F;
  tm.tm_min = (time >> 5) & 0x3F;
  tm.tm_sec = (time & 0x1F) * 2;
  // A date of 0, which DosTimeOf stores for a time out of range, gives month -1 and is rejected
  // here.
  if (tm.tm_mon < 0 || tm.tm_mon > 11 || tm.tm_mday < 1 || tm.tm_hour > 23 || tm.tm_min > 59 || tm.tm_sec > 59)
    return false;
  // Leaves it to mktime to decide whether daylight saving time applied at that local time.
  tm.tm_isdst = -1;
  std::time_t t = std::mktime(&tm);
  if (t == static_cast<std::time_t>(-1)) return false;
  *out = t;
  return true;
}

uint32_t Crc32(uint32_t crc, const void* data, size_t size) {
  const Bytef* p = static_cast<const Bytef*>(data);
  while (size > 0) {
    // zlib takes the length as uInt, which can be narrower than size_t, so larger data goes in
    // pieces of 1 GiB: 2.5 GiB takes three rounds.
    uInt n = size > 0x40000000u ? 0x40000000u : static_cast<uInt>(size);
    crc = static_cast<uint32_t>(::crc32(crc, p, n));
    p += n;
    size -= n;
  }
  return crc;
}

}  // namespace kdtq::zip
