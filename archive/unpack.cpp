#include "archive/unpack.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/zipformat.h"
#include "common/filematch.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/syncqueue.h"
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

// The finished members of one unpack, waiting in a private scratch folder
// inside the target ("<target>/.unpack-XXXXXX/", made at the first member).
// Each is written there and handed to a sync queue at once, so that the disk
// takes the data of all of them together while the next members are expanded;
// when every one is synced, each takes its name in the target by one rename,
// and the target folder is synced once. A member that fails, a full disk or a
// kill at any moment leaves the target's previous files whole (a kill leaves
// the scratch folder, which the next start clears away).
class ScratchFolder {
 public:
  explicit ScratchFolder(std::string targetOnDisk) : target_(std::move(targetOnDisk)) {}
  ~ScratchFolder() {
    syncs_.Finish();
    if (!folder_.empty()) {
      std::error_code ec;
      std::filesystem::remove_all(folder_, ec);
    }
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  // Writes one finished member that is to become dest (the system's path; a
  // later member for the same dest replaces the earlier one). false when it
  // could not be written.
  bool Add(const std::string& dest, const std::string& data, const LocalHeader& h) {
    if (folder_.empty() && !Make()) return false;
    File f;
    f.dest = dest;
    f.scratch = folder_ + std::to_string(files_.size());
    const int fd = kdtq::io::CreateNew(f.scratch, O_WRONLY | O_EXCL, 0600);
    if (fd < 0) return false;
    if (!kdtq::io::WriteAll(fd, data.data(), data.size(), f.scratch.c_str())) {
      ::close(fd);
      ::unlink(f.scratch.c_str());
      return false;
    }
    // The data starts for the disk now; the queue waits for it.
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
    KeepModeAndTime(fd, kdtq::disk::Name(dest), h);
    f.sync = syncs_.Add(fd, f.scratch);
    auto [latest, isNew] = latest_.try_emplace(dest, files_.size());
    if (!isNew) {
      files_[latest->second].replaced = true;
      latest->second = files_.size();
    }
    files_.push_back(std::move(f));
    return true;
  }

  bool Has(const std::string& dest) const { return latest_.count(dest) != 0; }

  // Puts every finished member in place; reports each that could not be, and
  // returns the number put in place.
  int Finish(const std::function<void(const std::string& dest)>& failed) {
    syncs_.Finish();
    int placed = 0;
    for (File& f : files_) {
      const bool synced = syncs_.Synced(f.sync);
      if (f.replaced) {
        placed += synced ? 1 : 0;  // unpacked, then overwritten by the later member
        continue;
      }
      if (!synced) {
        failed(f.dest);
        continue;
      }
      // The file this one replaces is held open over the rename, so that the
      // rename itself stays quick: freeing it (its blocks, and on some disks a
      // wait for them to be trimmed) happens when the queue's threads close
      // it, for many files at a time.
      const std::string destOnDisk = kdtq::disk::Name(f.dest);
      const int old = ::open(destOnDisk.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      if (kdtq::io::Rename(f.scratch, destOnDisk))
        ++placed;
      else
        failed(f.dest);
      if (old >= 0) syncs_.Release(old);
    }
    if (!files_.empty()) kdtq::io::SyncDir(target_);
    syncs_.Finish();
    return placed;
  }

 private:
  struct File {
    std::string dest;     // the system's path in the target
    std::string scratch;  // on disk, in the scratch folder
    size_t sync = 0;      // its number in the sync queue
    bool replaced = false;  // a later member of the same name took its place
  };

  bool Make() {
    std::string tmpl = target_ + kdtq::kScratchFolderPrefix + "XXXXXX";
    if (!::mkdtemp(tmpl.data())) return false;
    folder_ = tmpl + "/";
    return true;
  }

  // The member's time from its header; the permissions of the file it replaces
  // (a new file gets the usual ones).
  static void KeepModeAndTime(int fd, const std::string& destOnDisk, const LocalHeader& h) {
    struct stat st;
    if (::stat(destOnDisk.c_str(), &st) == 0) {
      ::fchmod(fd, st.st_mode & 07777);
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd, 0666 & ~mask);
    }
    std::time_t t;
    if (TimeOfDos(h.time, h.date, &t)) {
      struct timespec ts[2];
      ts[0].tv_sec = t;
      ts[0].tv_nsec = 0;
      ts[1] = ts[0];
      ::futimens(fd, ts);
    }
  }

  std::string target_;
  std::string folder_;  // on disk, ends with '/'
  std::vector<File> files_;
  std::unordered_map<std::string, size_t> latest_;  // dest -> its latest file
  kdtq::io::SyncQueue syncs_;
};

}  // namespace

int ExtractMembers(std::string_view image, const std::string& wanted, const std::string& folder, bool overwrite,
                   const ExtractRules& rules) {
  uint16_t headerCount = image.size() >= 14 ? ReadLe16(image, image.size() - 14) : 0;
  uint16_t otherCount = image.size() >= 15 ? ReadLe16(image, image.size() - 15) : 0;
  std::unique_ptr<char[]> work(new char[kExplodeWorkSize]);
  std::string dir = kdtq::path::WithTrailingSep(folder);
  const std::string folderName = kdtq::path::FileNameOf(std::string_view(dir).substr(0, dir.empty() ? 0 : dir.size() - 1));
  ScratchFolder scratch(kdtq::path::WithTrailingSep(kdtq::disk::Name(dir)));
  std::string data;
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
    if (!overwrite && (kdtq::path::Exists(dest) || scratch.Has(dest))) {
      if (rules.tellKept) ArchivePlainBox(kdtq::Utf8ToCp932("強制上書きでなくすでに存在"));
      return true;
    }
    ArchiveLogLine("%s", name.c_str());
    if (!ExpandMember(m, &data, work.get()) || !scratch.Add(dest, data, m.header))
      ArchiveErrorBox(kCaptionUnpack, "[" + dest + "] explode error !");
    return true;
  });
  const int unpacked =
      scratch.Finish([](const std::string& dest) { ArchiveErrorBox(kCaptionUnpack, "[" + dest + "] explode error !"); });
  if (walked != headerCount && walked != otherCount) {
    char text[120];
    kdtq::FormatBounded(text, sizeof text, "explode file count error ! header=%d/%d explode=%d", headerCount,
                        otherCount, walked);
    ArchiveErrorBox(kCaptionUnpack, text);
  }
  return unpacked;
}
