#include "archive/unpack.h"

#include <cstdio>
#include <memory>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/zipformat.h"
#include "common/filematch.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

using namespace kdtq::zip;

namespace {


// Parameter block of explode and its callbacks.
struct ExplodeBlock {
  int crcOfInput = 0;  // 0: the CRC follows the expanded output
  std::string_view input;
  size_t readPos = 0;
  kdtq::AtomicFileWriter* output = nullptr;
  uint32_t crc = 0;
  uint64_t expected = 0;  // uncompressed size from the header
  uint64_t written = 0;
  bool tooLong = false;
  bool writeFailed = false;
};

unsigned int ReadZipStreamBlock(char* buffer, unsigned int* size, void* param) {
  auto* b = static_cast<ExplodeBlock*>(param);
  size_t n = std::min<size_t>(*size, b->input.size() - b->readPos);
  std::memcpy(buffer, b->input.data() + b->readPos, n);
  if (b->crcOfInput) b->crc = Crc32(b->crc, buffer, n);
  b->readPos += n;
  return static_cast<unsigned int>(n);
}

void WriteZipStreamBlock(char* buffer, unsigned int* size, void* param) {
  auto* b = static_cast<ExplodeBlock*>(param);
  uint64_t n = *size;
  if (b->written + n > b->expected) {
    b->tooLong = true;  // never more than the header promised reaches the disk
    n = b->expected - b->written;
  }
  if (n == 0) return;
  if (!b->writeFailed && !b->output->Write(buffer, static_cast<size_t>(n))) b->writeFailed = true;
  if (!b->crcOfInput) b->crc = Crc32(b->crc, buffer, static_cast<size_t>(n));
  b->written += n;
}

void SetFileTime(const std::string& path, const LocalHeader& h) {
  std::time_t t;
  if (TimeOfDos(h.time, h.date, &t)) kdtq::path::SetModifiedTime(path, t);
}

// Expands one member into dest; true when it took dest's place whole.
bool ExpandMember(const Member& m, const std::string& dest, char* work) {
  kdtq::AtomicFileWriter out(dest);
  if (!out.ok()) return false;
  ExplodeBlock b;
  b.input = m.data;
  b.output = &out;
  b.expected = m.header.uncompressedSize;
  if (m.header.uncompressedSize > 0) {
    if (explode(ReadZipStreamBlock, WriteZipStreamBlock, work, &b) != 0) return false;
  }
  if (b.tooLong || b.writeFailed || b.written != b.expected || b.crc != m.header.crc) return false;
  return out.Commit();
}

}  // namespace

int ExtractMembers(std::string_view image, const std::string& wanted, const std::string& folder, bool overwrite,
                   const ExtractRules& rules) {
  uint16_t headerCount = image.size() >= 14 ? ReadLe16(image, image.size() - 14) : 0;
  uint16_t otherCount = image.size() >= 15 ? ReadLe16(image, image.size() - 15) : 0;
  std::unique_ptr<char[]> work(new char[kExplodeWorkSize]);
  std::string dir = kdtq::path::WithTrailingSep(folder);
  const std::string folderName = kdtq::path::FileNameOf(std::string_view(dir).substr(0, dir.empty() ? 0 : dir.size() - 1));
  int unpacked = 0;
  int walked = WalkMembers(image, [&](const Member& m) {
    std::string name(m.name);
    if (MemberNameDiffers(wanted, name)) return true;
    if (!IsPlainFileName(name)) {
      ArchiveErrorBox(kCaptionUnpack, "[" + name + "] explode error !");
      return true;
    }
    std::string dest = dir + name;
    if (rules.messageTakesFolderName && !folderName.empty() && kdtq::path::LowerExtOf(name) == ".msg")
      dest = dir + folderName + ".msg";
    if (!overwrite && kdtq::path::Exists(dest)) {
      if (rules.tellKept) ArchivePlainBox(kdtq::Utf8ToCp932("強制上書きでなくすでに存在"));
      return true;
    }
    ArchiveLogLine("%s", name.c_str());
    if (!ExpandMember(m, dest, work.get())) {
      ArchiveErrorBox(kCaptionUnpack, "[" + dest + "] explode error !");
      return true;
    }
    SetFileTime(dest, m.header);
    ++unpacked;
    return true;
  });
  if (walked != headerCount && walked != otherCount) {
    char text[120];
    kdtq::FormatBounded(text, sizeof text, "explode file count error ! header=%d/%d explode=%d", headerCount,
                        otherCount, walked);
    ArchiveErrorBox(kCaptionUnpack, text);
  }
  return unpacked;
}
