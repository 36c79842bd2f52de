#include "platform/instancelock.h"

#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>

#include "platform/diskname.h"
#include "platform/datahome.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace kdtq {
namespace {

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

// Makes the lock folder (a name on disk) or checks the one there: a real folder of this user,
// open to no one else. false when it cannot be trusted.
bool PrivateFolder(const disk::Path& dir) {
  std::string d = dir.str();
  if (!d.empty() && d.back() == '/') d.pop_back();
  if (io::Changed(::mkdir(d.c_str(), 0700)) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (::lstat(d.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::geteuid()) return false;
  if ((st.st_mode & 0077) != 0 && io::Changed(::chmod(d.c_str(), 0700)) != 0) return false;
  return true;
}

}  // namespace

std::string InstanceLock::LockDir() { return DataHome() + ".instances/"; }

InstanceLock::~InstanceLock() { Release(); }

void InstanceLock::Release() {
  if (fd_ >= 0) {
    ::flock(fd_, LOCK_UN);
    ::close(fd_);
  }
  fd_ = -1;
  number_ = 0;
}

int InstanceLock::Acquire(const std::string& name, int maxNumber) {
  Release();
  refused_ = false;
  const disk::Path dir = disk::Name(LockDir());
  path::MakeDirs(DataHome());
  if (!PrivateFolder(dir)) {
    refused_ = true;
    return 0;
  }
  for (int n = 1; n <= maxNumber; ++n) {
    const disk::Path file = disk::Name(LockDir() + name + "-" + std::to_string(n) + ".lock");
    int fd = io::Changed(::open(file.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0600));
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      // Who holds the number since when: "pid start-ns". Written over the
      // last holder's line and then cut to its length, so the file keeps its
      // block (emptying it first freed the block and took a new one, each a
      // wait on some disks); a reader meanwhile finds the old line or the new
      // one at its start.
      char text[64];
      int len = std::snprintf(text, sizeof text, "%ld %lld\n", static_cast<long>(::getpid()),
                              static_cast<long long>(NowNs()));
      if (io::WriteAllAt(fd, 0, text, static_cast<size_t>(len), file.c_str())) (void)io::Changed(::ftruncate(fd, len));
      fd_ = fd;
      number_ = n;
      return n;
    }
    ::close(fd);
  }
  return 0;
}

int64_t InstanceLock::OldestRunningStart() {
  int64_t oldest = NowNs();
  const disk::Path dir = disk::Name(LockDir());
  DIR* d = ::opendir(dir.c_str());
  if (!d) return oldest;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name.size() < 6 || name.compare(name.size() - 5, 5, ".lock") != 0) continue;
    std::string data;
    int fd = ::open(dir.Plus(name).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    char buf[64] = {};
    ssize_t n = ::read(fd, buf, sizeof buf - 1);
    ::close(fd);
    long pid = 0;
    long long start = 0;
    if (n <= 0 || std::sscanf(buf, "%ld %lld", &pid, &start) != 2 || pid <= 0) continue;
    // A process of that id still running (or one we may not signal) counts.
    if (::kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM)
      if (start < oldest) oldest = start;
  }
  ::closedir(d);
  return oldest;
}

}  // namespace kdtq
