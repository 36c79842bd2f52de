#include "platform/fileupdate.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <cerrno>
#include <ctime>
#include <cstring>
#include <map>
#include <utility>

#include "platform/atomicfile.h"
#include "platform/datahome.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace kdtq {
namespace {

// Every path here is a name on disk (the public calls that take a path as the
// system holds it convert it first).
//
// Journal layout (little-endian as the machine writes it; a journal never
// leaves the machine):
//   "KDTQJNL1", u64 dev, u64 ino, i64 oldLength, i64 newLength,
//   u32 path length, path, u32 patch count,
//   per patch: i64 offset, u64 length, u64 old length (the part inside the old
//   file), new bytes, old bytes;
//   u32 CRC-32 of everything before it.
constexpr char kMagic[8] = {'K', 'D', 'T', 'Q', 'J', 'N', 'L', '1'};
constexpr const char* kJournalExt = ".jnl";
int g_sharePerMille = -1;  // test override of the choice below

// A journal costs three syncs of few bytes, a rewrite one sync of the whole
// file: the journal pays once a rewrite would copy some megabytes that do not
// change, and the change is a small part of the file.
bool UseJournal(int64_t changed, int64_t newLength) {
  if (g_sharePerMille >= 0) return changed * 1000 <= static_cast<int64_t>(g_sharePerMille) * newLength;
  constexpr int64_t kCopyWorthAJournal = 4 << 20;
  return changed * 4 <= newLength && newLength - changed >= kCopyWorthAJournal;
}

struct Patch {
  int64_t offset = 0;
  std::string bytes;     // new content at offset
  std::string oldBytes;  // what stood there before (the part inside the old file)
};

struct Journal {
  uint64_t dev = 0, ino = 0;
  int64_t oldLength = 0, newLength = 0;
  std::string target;
  std::vector<Patch> patches;
};

template <typename T>
void Append(std::string& out, T v) {
  out.append(reinterpret_cast<const char*>(&v), sizeof v);
}

std::string Serialize(const Journal& j) {
  std::string out(kMagic, sizeof kMagic);
  Append(out, j.dev);
  Append(out, j.ino);
  Append(out, j.oldLength);
  Append(out, j.newLength);
  Append(out, static_cast<uint32_t>(j.target.size()));
  out += j.target;
  Append(out, static_cast<uint32_t>(j.patches.size()));
  for (const Patch& p : j.patches) {
    Append(out, p.offset);
    Append(out, static_cast<uint64_t>(p.bytes.size()));
    Append(out, static_cast<uint64_t>(p.oldBytes.size()));
    out += p.bytes;
    out += p.oldBytes;
  }
  uint32_t crc = static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(out.data()), static_cast<uInt>(out.size())));
  Append(out, crc);
  return out;
}

class Reader {
 public:
  explicit Reader(std::string_view s) : s_(s) {}
  template <typename T>
  bool Get(T* v) {
    if (s_.size() - pos_ < sizeof(T)) return false;
    std::memcpy(v, s_.data() + pos_, sizeof(T));
    pos_ += sizeof(T);
    return true;
  }
  bool Bytes(uint64_t n, std::string* out) {
    if (s_.size() - pos_ < n) return false;
    out->assign(s_.data() + pos_, static_cast<size_t>(n));
    pos_ += static_cast<size_t>(n);
    return true;
  }
  size_t Pos() const { return pos_; }

 private:
  std::string_view s_;
  size_t pos_ = 0;
};

// false for anything that is not a whole journal.
bool Parse(std::string_view data, Journal* j) {
  if (data.size() < sizeof kMagic + 4 || std::memcmp(data.data(), kMagic, sizeof kMagic) != 0) return false;
  uint32_t stored;
  std::memcpy(&stored, data.data() + data.size() - 4, 4);
  uint32_t crc = static_cast<uint32_t>(::crc32(0, reinterpret_cast<const Bytef*>(data.data()), static_cast<uInt>(data.size() - 4)));
  if (crc != stored) return false;
  Reader r(data.substr(0, data.size() - 4));
  char magic[8];
  uint32_t pathLen = 0, count = 0;
  if (!r.Get(&magic) || !r.Get(&j->dev) || !r.Get(&j->ino) || !r.Get(&j->oldLength) || !r.Get(&j->newLength) ||
      !r.Get(&pathLen) || !r.Bytes(pathLen, &j->target) || !r.Get(&count))
    return false;
  if (j->oldLength < 0 || j->newLength < 0) return false;
  for (uint32_t i = 0; i < count; ++i) {
    Patch p;
    uint64_t len = 0, oldLen = 0;
    if (!r.Get(&p.offset) || !r.Get(&len) || !r.Get(&oldLen) || !r.Bytes(len, &p.bytes) || !r.Bytes(oldLen, &p.oldBytes))
      return false;
    if (p.offset < 0 || oldLen > len) return false;
    j->patches.push_back(std::move(p));
  }
  return r.Pos() == data.size() - 4;
}

// Writes the new bytes and the new length (redo) or the old bytes and the old
// length (undo), then syncs.
bool Apply(const Journal& j, bool redo) {
  int fd = io::Changed(::open(j.target.c_str(), O_WRONLY | O_CLOEXEC));
  if (fd < 0) return false;
  bool ok = true;
  for (const Patch& p : j.patches) {
    const std::string& b = redo ? p.bytes : p.oldBytes;
    if (!b.empty() && !io::WriteAllAt(fd, p.offset, b.data(), b.size(), j.target.c_str())) {
      ok = false;
      break;
    }
  }
  const int64_t length = redo ? j.newLength : j.oldLength;
  struct stat st;
  if (ok && (::fstat(fd, &st) != 0 || st.st_size != length)) ok = io::Truncate(fd, length, j.target.c_str());
  if (ok) {
    // A modification time of full precision: whoever keeps what it read of the
    // file by its stamp sees the change even within one tick of the clock.
    struct timespec times[2];
    times[0].tv_sec = 0;
    times[0].tv_nsec = UTIME_OMIT;
    ::clock_gettime(CLOCK_REALTIME, &times[1]);
    io::Changed(::futimens(fd, times));
  }
  ok = ok && io::SyncData(fd, j.target.c_str());
  int saved = errno;
  ::close(fd);
  errno = saved;
  return ok;
}

// Redo, else undo; the journal goes once the file is whole again.
bool Settle(const Journal& j, const disk::Path& journalPath) {
  if (Apply(j, true) || Apply(j, false)) {
    io::Remove(journalPath);
    return true;
  }
  return false;
}

disk::Path FallbackJournalPath(uint64_t dev, uint64_t ino) {
  return disk::Name(FallbackJournalDir()).Plus(std::to_string(dev) + "-" + std::to_string(ino) + kJournalExt);
}

// Files checked for a journal in this process, by the version checked: device,
// inode and change time (an update by another process changes one of them).
struct Version {
  uint64_t dev = 0, ino = 0;
  int64_t ctimeNs = 0;
  bool operator==(const Version&) const = default;
};
Version VersionOf(const struct stat& st) {
  return {static_cast<uint64_t>(st.st_dev), static_cast<uint64_t>(st.st_ino),
          static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec};
}
std::map<disk::Path, Version>& Verified() {
  static std::map<disk::Path, Version> v;
  return v;
}
// Notes the version an update of this process left.
void NoteVersion(const disk::Path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) == 0) Verified()[path] = VersionOf(st);
  else Verified().erase(path);
}

// Finishes the journal at jpath when it belongs to the file (dev, ino) at path;
// drops it when it is incomplete or belongs to an earlier file of that name.
bool FinishJournalAt(const disk::Path& jpath, const disk::Path& path, uint64_t dev, uint64_t ino) {
  std::string data;
  if (!io::ReadWhole(jpath, data)) return errno == ENOENT;
  Journal j;
  if (!Parse(data, &j) || j.dev != dev || j.ino != ino || j.target != path.str()) {
    io::Remove(jpath);
    return true;
  }
  return Settle(j, jpath);
}

// 0 nothing pending (or already checked), 1 a journal was settled, -1 failure.
int FinishKnown(const disk::Path& path, const Version& v, bool force) {
  auto it = Verified().find(path);
  if (!force && it != Verified().end() && it->second == v) return 0;
  int result = 0;
  for (const disk::Path& j : {JournalPathOf(path), FallbackJournalPath(v.dev, v.ino)}) {
    struct stat js;
    if (::stat(j.c_str(), &js) != 0) continue;
    if (!FinishJournalAt(j, path, v.dev, v.ino)) return -1;
    result = 1;
  }
  if (result == 0) Verified()[path] = v;
  else NoteVersion(path);
  return result;
}

bool Finish(const disk::Path& path, bool force) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) {
    // No file: a journal beside it has nothing to act on.
    struct stat js;
    if (::lstat(JournalPathOf(path).c_str(), &js) == 0) io::Remove(JournalPathOf(path));
    Verified().erase(path);
    return true;
  }
  return FinishKnown(path, VersionOf(st), force) >= 0;
}

}  // namespace

disk::Path JournalPathOf(const disk::Path& path) { return path.Plus(kJournalExt); }

std::string FallbackJournalDir() { return DataHome() + "Journal/"; }

bool FinishPendingUpdate(const std::string& path) { return Finish(disk::Name(path), false); }
bool FinishPendingUpdateForce(const std::string& path) { return Finish(disk::Name(path), true); }
int FinishPendingUpdate(const std::string& path, uint64_t dev, uint64_t ino, int64_t ctimeNs) {
  return FinishKnown(disk::Name(path), Version{dev, ino, ctimeNs}, false);
}

bool IsJournalName(const std::string& n) { return n.size() > 4 && n.compare(n.size() - 4, 4, kJournalExt) == 0; }

void SettleJournalFile(const disk::Path& jpath) {
  std::string data;
  Journal j;
  if (!io::ReadWhole(jpath, data)) return;
  if (!Parse(data, &j)) {
    io::Remove(jpath);
    return;
  }
  const disk::Path target = disk::Path::Recorded(j.target);
  Finish(target, true);
  // A journal whose file is gone or was replaced belongs to nothing.
  struct stat js;
  if (::lstat(jpath.c_str(), &js) == 0) {
    struct stat st;
    if (::stat(target.c_str(), &st) != 0 || static_cast<uint64_t>(st.st_ino) != j.ino ||
        static_cast<uint64_t>(st.st_dev) != j.dev)
      io::Remove(jpath);
  }
}

void SetJournalShareForTest(int perMille) { g_sharePerMille = perMille; }

FileUpdate::FileUpdate(std::string path) : path_(disk::Name(path)) {}

void FileUpdate::Keep(int64_t offset, int64_t length) {
  if (length <= 0) return;
  // A run that continues the previous one joins it.
  if (!pieces_.empty() && pieces_.back().from >= 0 && pieces_.back().length >= 0 &&
      pieces_.back().from + pieces_.back().length == offset) {
    pieces_.back().length += length;
  } else {
    Piece p;
    p.from = offset;
    p.length = length;
    pieces_.push_back(std::move(p));
  }
}

void FileUpdate::KeepRest(int64_t offset) {
  Piece p;
  p.from = offset;
  p.length = -1;
  pieces_.push_back(std::move(p));
}

void FileUpdate::Put(std::string_view bytes) {
  if (bytes.empty()) return;
  if (!pieces_.empty() && pieces_.back().from < 0) {
    pieces_.back().bytes.append(bytes);
    pieces_.back().length += static_cast<int64_t>(bytes.size());
  } else {
    Piece p;
    p.bytes.assign(bytes);
    p.length = static_cast<int64_t>(bytes.size());
    pieces_.push_back(std::move(p));
  }
}

bool FileUpdate::Rewrite(int oldFd) {
  AtomicFileWriter w(path_);
  if (!w.ok()) return false;
  std::string buf;
  for (const Piece& p : pieces_) {
    if (p.from < 0) {
      if (!w.Write(p.bytes)) return false;
      continue;
    }
    if (p.length <= 0) continue;
    int64_t at = p.from, left = p.length;
    while (left > 0) {
      size_t part = static_cast<size_t>(std::min<int64_t>(left, 1 << 20));
      buf.resize(part);
      if (!io::ReadAllAt(oldFd, at, buf.data(), part) || !w.Write(buf)) return false;
      at += static_cast<int64_t>(part);
      left -= static_cast<int64_t>(part);
    }
  }
  if (!w.Commit()) return false;
  NoteVersion(path_);
  return true;
}

bool FileUpdate::JournalUpdate(int oldFd, int64_t oldLength, uint64_t dev, uint64_t ino) {
  Journal j;
  j.dev = dev;
  j.ino = ino;
  j.oldLength = oldLength;
  j.newLength = newLength_;
  j.target = path_.str();
  int64_t at = 0;
  std::string current;
  for (const Piece& p : pieces_) {
    const int64_t offset = at;
    at += p.length;
    if (p.from == offset) continue;  // stays where it is
    Patch patch;
    patch.offset = offset;
    if (p.from < 0) {
      patch.bytes = p.bytes;
    } else {
      patch.bytes.resize(static_cast<size_t>(p.length));
      if (!io::ReadAllAt(oldFd, p.from, patch.bytes.data(), patch.bytes.size())) return false;
    }
    const int64_t inside = std::max<int64_t>(0, std::min<int64_t>(p.length, oldLength - offset));
    if (inside > 0) {
      patch.oldBytes.resize(static_cast<size_t>(inside));
      if (!io::ReadAllAt(oldFd, offset, patch.oldBytes.data(), patch.oldBytes.size())) return false;
      // Bytes that are already there need no writing.
      if (inside == p.length && patch.oldBytes == patch.bytes) continue;
    }
    j.patches.push_back(std::move(patch));
  }
  if (j.patches.empty() && oldLength == newLength_) {
    way_ = Way::Unchanged;
    return true;
  }
  // Room for a longer file first, so that applying cannot run out of space
  // half-way (the file's length stays as it is).
  if (newLength_ > oldLength) {
    int wfd = io::Changed(::open(path_.c_str(), O_WRONLY | O_CLOEXEC));
    if (wfd < 0) return false;
    int r = ::fallocate(wfd, FALLOC_FL_KEEP_SIZE, oldLength, newLength_ - oldLength);
    int err = errno;
    ::close(wfd);
    if (r != 0 && err != EOPNOTSUPP && err != ENOSYS && err != EINVAL) {
      errno = err;
      return false;
    }
  }
  const std::string data = Serialize(j);
  disk::Path jpath = JournalPathOf(path_);
  int jfd = io::CreateNew(jpath, O_WRONLY | O_TRUNC, 0600);
  if (jfd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    // The folder takes no new file: the journal goes to the fallback folder.
    path::MakeDirs(FallbackJournalDir());
    io::Changed(::chmod(disk::Name(FallbackJournalDir()).c_str(), 0700));
    jpath = FallbackJournalPath(dev, ino);
    jfd = io::CreateNew(jpath, O_WRONLY | O_TRUNC, 0600);
  }
  if (jfd < 0) return false;
  bool ok = io::WriteAll(jfd, data.data(), data.size(), jpath.c_str()) && io::SyncData(jfd, jpath.c_str());
  int err = errno;
  ::close(jfd);
  ok = ok && io::SyncDir(jpath.Folder());
  if (!ok) {
    err = errno ? errno : err;
    io::Changed(::unlink(jpath.c_str()));  // never applied: the file is untouched
    errno = err;
    return false;
  }
  if (Apply(j, true)) {
    io::Remove(jpath);
    NoteVersion(path_);
    way_ = Way::Journal;
    return true;
  }
  err = errno;
  // Put the old bytes back; should even that fail, the journal stays and the
  // next access of the file settles it.
  if (Apply(j, false)) {
    io::Remove(jpath);
    NoteVersion(path_);
  } else {
    Verified().erase(path_);
  }
  errno = err ? err : EIO;
  return false;
}

bool FileUpdate::Commit() {
  if (CommitSteps()) return true;
  // The file the caller named, whatever step below failed.
  NoteWriteFailure(path_, errno);
  errno = LastWriteFailure().error;
  return false;
}

bool FileUpdate::CommitSteps() {
  way_ = Way::None;
  if (!Finish(path_, false)) return false;  // path_ is on disk already
  int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    if (errno != ENOENT) return false;
    if (expecting_ && expect_.valid) {
      errno = ESTALE;  // removed since it was read
      return false;
    }
    newLength_ = 0;
    for (const Piece& p : pieces_) {
      if (p.from >= 0 && p.length != 0) {
        errno = ENOENT;
        return false;
      }
      if (p.from < 0) newLength_ += p.length;
    }
    bool ok = Rewrite(-1);
    if (ok) way_ = Way::Rewrite;
    return ok;
  }
  struct stat st;
  if (::fstat(fd, &st) != 0) {
    int err = errno;
    ::close(fd);
    errno = err;
    return false;
  }
  if (expecting_) {
    const io::FileStamp now = io::StampOfStat(st);
    if (!expect_.valid || now.dev != expect_.dev || now.ino != expect_.ino || now.size != expect_.size ||
        now.mtimeNs != expect_.mtimeNs) {
      ::close(fd);
      errno = ESTALE;
      return false;
    }
  }
  const int64_t oldLength = st.st_size;
  // Runs to the end of the file take their length now; empty pieces go.
  std::vector<Piece> resolved;
  for (Piece& p : pieces_) {
    if (p.length < 0) p.length = std::max<int64_t>(0, oldLength - p.from);
    if (p.length > 0) resolved.push_back(std::move(p));
  }
  pieces_.swap(resolved);
  newLength_ = 0;
  for (const Piece& p : pieces_) newLength_ += p.length;
  int64_t at = 0, changed = 0;
  bool inRange = true;
  for (const Piece& p : pieces_) {
    if (p.from >= 0 && p.from + p.length > oldLength) inRange = false;
    if (p.from != at) changed += p.length;
    at += p.length;
  }
  bool ok = false;
  int err = EIO;
  if (!inRange) {
    err = EIO;  // a run past the end of the file: the caller's view is out of date
  } else if (changed == 0 && oldLength == newLength_) {
    way_ = Way::Unchanged;
    ok = true;
  } else if (UseJournal(changed, newLength_)) {
    ok = JournalUpdate(fd, oldLength, st.st_dev, st.st_ino);
    err = errno;
  } else {
    ok = Rewrite(fd);
    err = errno;
    if (ok) {
      way_ = Way::Rewrite;
    } else if (err == EACCES || err == EPERM) {
      // The folder takes no temporary file: patch in place through a journal.
      ok = JournalUpdate(fd, oldLength, st.st_dev, st.st_ino);
      err = errno;
    }
  }
  ::close(fd);
  if (!ok) errno = err;
  return ok;
}

}  // namespace kdtq
