#include "platform/atomicfile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "platform/diskname.h"

namespace kdtq {
namespace {
bool g_failNextWrite = false;
}

bool ReadWholeFile(const std::string& path, std::string& out) {
  out.clear();
  int fd = path.empty() ? -1 : ::open(disk::Name(path).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    return false;
  }
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    out.append(buf, n);
  }
  ::close(fd);
  return true;
}

AtomicFileWriter::AtomicFileWriter(std::string path) : path_(disk::Name(path)) {
  std::vector<char> tmpl(path_.begin(), path_.end());
  const char suffix[] = ".tmpXXXXXX";
  tmpl.insert(tmpl.end(), suffix, suffix + sizeof suffix);
  fd_ = ::mkostemp(tmpl.data(), O_CLOEXEC);
  if (fd_ >= 0) {
    temp_ = tmpl.data();
    // Keep the permissions of the file being replaced (a new file gets the usual ones).
    struct stat st;
    if (::stat(path_.c_str(), &st) == 0) {
      ::fchmod(fd_, st.st_mode & 07777);
    } else {
      mode_t mask = ::umask(0);
      ::umask(mask);
      ::fchmod(fd_, 0666 & ~mask);
    }
  }
}

AtomicFileWriter::~AtomicFileWriter() {
  if (fd_ >= 0) {
    ::close(fd_);
    ::unlink(temp_.c_str());
  }
}

void AtomicFileWriter::FailNextWriteForTest() { g_failNextWrite = true; }

bool AtomicFileWriter::Write(const void* data, size_t size) {
  if (!ok()) return false;
  if (g_failNextWrite) {
    g_failNextWrite = false;
    failed_ = true;
    return false;
  }
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = ::write(fd_, p, size);
    if (n < 0) {
      if (errno == EINTR) continue;
      failed_ = true;
      return false;
    }
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

int64_t AtomicFileWriter::Tell() const {
  if (!ok()) return -1;
  return static_cast<int64_t>(::lseek(fd_, 0, SEEK_CUR));
}

bool AtomicFileWriter::Seek(int64_t offset) {
  if (!ok() || offset < 0) return false;
  if (::lseek(fd_, static_cast<off_t>(offset), SEEK_SET) != static_cast<off_t>(offset)) {
    failed_ = true;
    return false;
  }
  return true;
}

bool AtomicFileWriter::TruncateHere() {
  int64_t pos = Tell();
  if (pos < 0 || ::ftruncate(fd_, static_cast<off_t>(pos)) != 0) {
    failed_ = true;
    return false;
  }
  return true;
}

bool AtomicFileWriter::Commit() {
  if (!ok()) return false;
  // Data reaches the disk before the rename makes it the file. Tests that write
  // thousands of scratch files may switch this off with KDTQ_NO_FSYNC=1.
  static const bool skipSync = [] {
    const char* e = std::getenv("KDTQ_NO_FSYNC");
    return e && *e == '1';
  }();
  bool good = skipSync || ::fdatasync(fd_) == 0 || errno == EINVAL;
  good = (::close(fd_) == 0) && good;
  fd_ = -1;
  if (good && ::rename(temp_.c_str(), path_.c_str()) == 0) return true;
  ::unlink(temp_.c_str());
  failed_ = true;
  return false;
}

bool AtomicWriteFile(const std::string& path, std::string_view data) {
  AtomicFileWriter w(path);
  return w.Write(data) && w.Commit();
}

}  // namespace kdtq
