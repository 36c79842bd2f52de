#include "archive/unpack.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <memory>
#include <optional>
#include <vector>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/zipformat.h"
#include "common/filematch.h"
#include "common/writefailuretext.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"
#include "platform/text.h"

using namespace kdtq::zip;

namespace {


// Parameter block of explode and its callbacks.
struct ExplodeBlock {
  int crcOfInput = 0;  // 0: the CRC follows the expanded output
  std::string_view input;
  size_t readPos = 0;
  std::string* output = nullptr;
  uint32_t crc = 0;
  uint64_t expected = 0;  // uncompressed size from the header
  uint64_t written = 0;
  bool tooLong = false;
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
  b->output->append(buffer, static_cast<size_t>(n));
  if (!b->crcOfInput) b->crc = Crc32(b->crc, buffer, static_cast<size_t>(n));
  b->written += n;
}

// Expands one member into *out; true when its size and CRC-32 hold.
bool ExpandMember(const Member& m, std::string* out, char* work) {
  out->clear();
  out->reserve(static_cast<size_t>(std::min<uint64_t>(m.header.uncompressedSize, 64u << 20)));
  ExplodeBlock b;
  b.input = m.data;
  b.output = out;
  b.expected = m.header.uncompressedSize;
  if (m.header.uncompressedSize > 0) {
    if (explode(ReadZipStreamBlock, WriteZipStreamBlock, work, &b) != 0) return false;
  }
  return !b.tooLong && b.written == b.expected && b.crc == m.header.crc;
}

// The member's time from its header, when it holds one.
std::optional<std::time_t> TimeOfMember(const LocalHeader& h) {
  std::time_t t;
  if (!TimeOfDos(h.time, h.date, &t)) return std::nullopt;
  return t;
}

}  // namespace

int ExtractMembers(std::string_view image, const std::string& wanted, const std::string& folder, bool overwrite,
                   const ExtractRules& rules, int* failedCount) {
  uint16_t headerCount = image.size() >= 14 ? ReadLe16(image, image.size() - 14) : 0;
  uint16_t otherCount = image.size() >= 15 ? ReadLe16(image, image.size() - 15) : 0;
  std::unique_ptr<char[]> work(new char[kExplodeWorkSize]);
  std::string dir = kdtq::path::WithTrailingSep(folder);
  const std::string folderName = kdtq::path::FileNameOf(std::string_view(dir).substr(0, dir.empty() ? 0 : dir.size() - 1));
  // Every finished member waits in the batch; all take their places at the
  // end. As one set, none does when one of them failed, and the members that
  // failed are told in one box.
  kdtq::FolderBatch batch(dir);
  std::string data;
  std::vector<std::string> refused, failed;  // told together in a set's one box
  // A member the archive cannot give is the archive's fault; one the disk
  // does not take is told as every write is: its file and the system's reason.
  auto tell = [&](const std::string& line) {
    if (rules.wholeSet)
      failed.push_back(line);
    else
      ArchiveErrorBox(kCaptionUnpack, line);
  };
  auto fail = [&](const std::string& what) { tell(what + " explode error !"); };
  auto notWritten = [&](const std::string& destName) {
    const int error = batch.Failure().error;
    tell(WriteFailureText(kdtq::WriteFailure{kdtq::disk::Name(dir + destName), error ? error : EIO}));
  };
  int walked = WalkMembers(image, [&](const Member& m) {
    std::string name(m.name);
    if (MemberNameDiffers(wanted, name)) return true;
    if (!IsPlainFileName(name)) {
      // Refused, never written; the other members go on.
      if (rules.wholeSet)
        refused.push_back("[" + name + "]");
      else
        fail("[" + name + "]");
      return true;
    }
    std::string destName = name;
    if (rules.messageTakesFolderName && !folderName.empty() && kdtq::path::LowerExtOf(name) == ".msg")
      destName = folderName + ".msg";
    const std::string dest = dir + destName;
    if (!overwrite && (kdtq::path::Exists(dest) || batch.Has(destName))) {
      if (rules.tellKept) ArchivePlainBox(kdtq::Utf8ToCp932("強制上書きでなくすでに存在"));
      return true;
    }
    ArchiveLogLine("%s", name.c_str());
    // After the first failure of a set the rest is only checked, never written.
    if (!ExpandMember(m, &data, work.get()))
      fail("[" + dest + "]");
    else if ((!rules.wholeSet || failed.empty()) && !batch.Add(destName, data, TimeOfMember(m.header)))
      notWritten(destName);
    return true;
  });
  int unpacked = 0;
  if (!rules.wholeSet) {
    batch.Commit(notWritten);
    unpacked = batch.Written();
  } else if (failed.empty()) {
    batch.CommitSet(notWritten);
    unpacked = failed.empty() ? batch.Written() : 0;
  }
  if (!refused.empty() || !failed.empty()) {
    std::string text;
    for (const std::string& r : refused) text += (text.empty() ? "" : "\n") + r + " explode error !";
    for (const std::string& f : failed) text += (text.empty() ? "" : "\n") + f;
    ArchiveErrorBox(kCaptionUnpack, text);
  }
  if (failedCount) *failedCount = static_cast<int>(failed.size());
  if (walked != headerCount && walked != otherCount) {
    char text[120];
    kdtq::FormatBounded(text, sizeof text, "explode file count error ! header=%d/%d explode=%d", headerCount,
                        otherCount, walked);
    ArchiveErrorBox(kCaptionUnpack, text);
  }
  return unpacked;
}
