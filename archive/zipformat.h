#pragma once
// The project archive layout: a zip archive whose members are all DCL-imploded
// (method 10, version 20), without extra fields, member comments or data
// descriptors, ending with a 24-byte end record whose 2-byte comment holds the
// program version. Readers walk the local headers of an archive held in memory.
#include <bit>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <functional>
#include <string>
#include <string_view>

#include "platform/export.h"

namespace kdtq::zip {

static_assert(std::endian::native == std::endian::little, "archive records are stored little-endian");

inline constexpr uint32_t kLocalSignature = 0x04034B50;
inline constexpr uint32_t kCentralSignature = 0x02014B50;
inline constexpr uint32_t kEndSignature = 0x06054B50;
inline constexpr uint16_t kVersionNeeded = 20;
inline constexpr uint16_t kVersionMadeBy = 10;
inline constexpr uint16_t kMethodImplode = 10;
inline constexpr uint32_t kAttrArchive = 0x20;
inline constexpr uint32_t kAttrReadOnly = 0x01;
// Readers stop at a member whose name is longer; the writer never stores one.
inline constexpr size_t kMaxMemberName = 100;
// The end record counts members in 16 bits.
inline constexpr int kMaxMembers = 0xFFFF;

struct KDTQ_PACKED LocalHeader {
  uint32_t signature;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint16_t time;
  uint16_t date;
  uint32_t crc;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
};
static_assert(sizeof(LocalHeader) == 30);
inline constexpr size_t kLocalCrcOffset = 14;

struct KDTQ_PACKED CentralEntry {
  uint32_t signature;
  uint16_t versionMadeBy;
  uint16_t versionNeeded;
  uint16_t flags;
  uint16_t method;
  uint16_t time;
  uint16_t date;
  uint32_t crc;
  uint32_t compressedSize;
  uint32_t uncompressedSize;
  uint16_t nameLength;
  uint16_t extraLength;
  uint16_t commentLength;
  uint16_t diskStart;
  uint16_t internalAttributes;
  uint32_t externalAttributes;
  uint32_t localHeaderOffset;
};
static_assert(sizeof(CentralEntry) == 46);

struct KDTQ_PACKED EndRecord {
  uint32_t signature;
  uint16_t diskNumber;
  uint16_t centralDisk;
  uint16_t entriesHere;
  uint16_t entriesTotal;
  uint32_t centralSize;
  uint32_t centralOffset;
  uint16_t commentLength;
  uint16_t comment;  // the program version
};
static_assert(sizeof(EndRecord) == 24);

// A local header of a member named name (sizes and CRC 0), dated by mtime.
LocalHeader NewLocalHeader(size_t nameLength, std::time_t mtime);
// The central entry that repeats a local header.
CentralEntry CentralEntryFor(const LocalHeader& h, uint32_t externalAttributes, uint32_t localOffset);

// Copies a record out of an image; false when it does not fit from pos.
template <class T>
bool ReadRecord(std::string_view image, size_t pos, T* out) {
  if (pos > image.size() || image.size() - pos < sizeof(T)) return false;
  std::memcpy(out, image.data() + pos, sizeof(T));
  return true;
}
template <class T>
void AppendRecord(std::string& out, const T& rec) {
  out.append(reinterpret_cast<const char*>(&rec), sizeof(T));
}
uint16_t ReadLe16(std::string_view image, size_t pos);
uint32_t ReadLe32(std::string_view image, size_t pos);

// The end record at the image's end (or one byte before it, after a stray
// trailing byte) whose central directory ends where it begins. size gets the
// image size without that byte. False when there is none: not an archive.
bool FindEndRecord(std::string_view image, EndRecord* end, size_t* size);
// True when the image ends in an end record: the system's (with its 2-byte
// comment, perhaps followed by a stray byte) or another tool's 22-byte one.
bool HasEndRecord(std::string_view image);

// True for the local headers the system writes: signature, version 20, flags 0,
// method 10, no extra field and a name of at most 100 bytes.
bool CheckZipLocalHeader(const LocalHeader& h);

struct Member {
  size_t offset;  // of the local header
  LocalHeader header;
  std::string_view name;
  std::string_view data;  // compressed bytes
};
// Walks the local headers from offset 0 and calls visit for each member (visit
// returns false to stop). The walk ends before the central directory, at a
// header that fails CheckZipLocalHeader, or at a member that runs past the end.
// Result: the number of members walked.
int WalkMembers(std::string_view image, const std::function<bool(const Member&)>& visit);

// False when the wanted name matches the member name exactly or after ASCII
// upper-casing; an empty wanted name matches every member.
bool MemberNameDiffers(std::string_view wanted, std::string_view name);

// DOS time and date (local time) of t; both 0 when t lies outside 1980-2107.
void DosTimeOf(std::time_t t, uint16_t* time, uint16_t* date);
// Back to a time; false when the fields are no valid date.
bool TimeOfDos(uint16_t time, uint16_t date, std::time_t* out);

// Standard zip CRC-32, running form: start with 0, feed blocks in order.
uint32_t Crc32(uint32_t crc, const void* data, size_t size);

}  // namespace kdtq::zip
