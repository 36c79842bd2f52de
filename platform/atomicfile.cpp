#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <vector>

#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/writefailure.h"

namespace kdtq {
namespace {
bool g_failNextWrite = false;
// The collecting buffer: one block, set aside whole at the first write so that
// it never grows by copies, and small enough for the allocator to keep it in
// its heap (a larger one is mapped fresh and given back with every file, so
// a file past the block costs a page fault for each of its pages).
constexpr size_t kBlock = 64 * 1024;
constexpr char kTempSuffix[] = ".tmpXXXXXX";

// ".tmp" and six random letters or digits.
std::string TempSuffix() {
  static const char kChars[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  static thread_local std::mt19937_64 rng(std::random_device{}() ^ (static_cast<uint64_t>(::getpid()) << 32));
  std::string s = ".tmp";
  for (int i = 0; i < 6; ++i) s += kChars[rng() % (sizeof kChars - 1)];
  return s;
}
}  // namespace

bool ReadWholeFile(const std::string& path, std::string& out) {
  if (path.empty()) {
    out.clear();
    return false;
  }
  return io::ReadWhole(disk::Name(path), out);
}

bool AtomicFileWriter::IsTempName(std::string_view name) {
  const size_t n = sizeof kTempSuffix - 1;  // ".tmp" and six characters
  if (name.size() <= n) return false;
  std::string_view tail = name.substr(name.size() - n);
  if (tail.substr(0, 4) != ".tmp") return false;
  for (char c : tail.substr(4))
    if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))) return false;
  return true;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : AtomicFileWriter(disk::Name(path)) {}

namespace {
// The temporary names a writer of a file tries first, in order: known to the
// next writer of the same file, which removes one a killed writer left.
constexpr int kOwnSlots = 8;
disk::Path OwnTempName(const disk::Path& path, int slot) {
  return path.Plus(std::string(kOwnTempPrefix) + char('0' + slot));
}

}  // namespace

bool AtomicFileWriter::RemoveIfAbandoned(const disk::Path& name) {
  const int fd = ::open(name.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  bool freed = false;
  struct stat held, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && ::lstat(name.c_str(), &named) == 0 &&
      S_ISREG(named.st_mode) && held.st_dev == named.st_dev && held.st_ino == named.st_ino)
    freed = io::Remove(name);
  ::close(fd);
  return freed;
}

bool AtomicFileWriter::IsOwnTempName(std::string_view name) {
  const size_t n = std::string_view(kOwnTempPrefix).size() + 1;
  return name.size() > n && name.substr(name.size() - n, n - 1) == kOwnTempPrefix &&
         name.back() >= '0' && name.back() < '0' + kOwnSlots;
}

AtomicFileWriter::AtomicFileWriter(disk::Path diskPath) : path_(std::move(diskPath)) {
  // The names of our own, each held by a lock while it is written: one a
  // killed writer left is taken over.
  for (int slot = 0; slot < kOwnSlots && fd_ < 0; ++slot) {
    const disk::Path name = OwnTempName(path_, slot);
    int fd = io::CreateNew(name, O_RDWR | O_EXCL, 0600);
    if (fd < 0 && errno == EEXIST && RemoveIfAbandoned(name)) fd = io::CreateNew(name, O_RDWR | O_EXCL, 0600);
    if (fd < 0) {
      if (errno != EEXIST) break;
      continue;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      ::close(fd);
      continue;
    }
    fd_ = fd;
    temp_ = name;
  }
  // Then a fresh random name of the same pattern, created exclusively.
  for (int attempt = 0; attempt < 100 && fd_ < 0; ++attempt) {
    const disk::Path name = path_.Plus(TempSuffix());
    fd_ = io::CreateNew(name, O_RDWR | O_EXCL, 0600);
    if (fd_ >= 0) temp_ = name;
    else if (errno != EEXIST) break;
  }
  if (fd_ < 0) {
    NoteFailure();
    return;
  }
  {
    // Keep the permissions of the file being replaced (a new file gets the usual ones).
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
      io::Changed(::fchmod(fd_, st.st_mode & 07777));
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      io::Changed(::fchmod(fd_, 0666 & ~mask));
    }
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    io::Changed(::unlink(temp_.c_str()));
    ::close(fd_);
  }
}

void AtomicFileWriter::FailNextWriteForTest() { g_failNextWrite = true; }

bool AtomicFileWriter::NoteFailure() {
  failed_ = true;
  if (error_ == 0) error_ = errno != 0 ? errno : EIO;
  NoteWriteFailure(path_, error_);
  errno = error_;
  return false;
}

WriteFailure AtomicFileWriter::Failure() const {
  WriteFailure f;
  if (error_ != 0) {
    f.file = path_;
    f.error = error_;
  }
  return f;
}

bool AtomicFileWriter::Flush() {
  if (buf_.empty()) return ok();
  if (!ok()) return false;
  if (!io::WriteAllAt(fd_, bufStart_, buf_.data(), buf_.size(), temp_.c_str())) return NoteFailure();
  bufStart_ += static_cast<int64_t>(buf_.size());
  buf_.clear();
  return true;
}

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (!ok()) return false;
  if (g_failNextWrite) {
    g_failNextWrite = false;
    errno = ENOSPC;
    return NoteFailure();
  }
  if (buf_.size() + size > kBlock && !Flush()) return false;
  if (size >= kBlock) {
    if (!io::WriteAllAt(fd_, bufStart_, data, size, temp_.c_str())) return NoteFailure();
    bufStart_ += static_cast<int64_t>(size);
    return true;
  }
  if (buf_.capacity() < kBlock) buf_.reserve(kBlock);
  buf_.append(static_cast<const char*>(data), size);
  return true;
}

int64_t AtomicFileWriter::Tell() const {
  if (!ok()) return -1;
  return bufStart_ + static_cast<int64_t>(buf_.size());
}

bool AtomicFileWriter::Seek(int64_t offset) {
  if (!ok() || offset < 0) return false;
  if (!Flush()) return false;
  bufStart_ = offset;
  return true;
}

bool AtomicFileWriter::TruncateHere() {
  if (!Flush()) return false;
  if (!io::Truncate(fd_, bufStart_, temp_.c_str())) return NoteFailure();
  return true;
}

bool AtomicFileWriter::Commit(bool sync) {
  // A writer that failed before tells why again: the thread's failure is this file's.
  if (!ok()) return NoteFailure();
  if (!Flush()) return false;
  // Data reaches the disk before the rename makes it the file, and the rename
  // itself is made lasting.
  // The file stays open (its lock held) until it has its name: another
  // writer of the file never takes it for one a killed writer left.
  const bool good = !sync || io::SyncData(fd_, temp_.c_str());
  if (good && io::Rename(temp_, path_)) {
    ::close(fd_);
    fd_ = -1;
    if (sync) io::SyncDir(path_.Folder());
    return true;
  }
  const int err = errno;
  io::Changed(::unlink(temp_.c_str()));
  ::close(fd_);
  fd_ = -1;
  errno = err;
  return NoteFailure();
}

bool AtomicWriteFile(const std::string& path, std::string_view data) {
  AtomicFileWriter w(path);
  return w.Write(data) && w.Commit();
}

}  // namespace kdtq
