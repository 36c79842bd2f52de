#include "platform/instancelock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/diskname.h"
#include "platform/paths.h"

namespace kdtq {

std::string InstanceLock::LockDir() {
  const char* e = std::getenv("KDTQ_RUNTIME_DIR");
  if (e && *e) return path::WithTrailingSep(disk::FromOutside(e));
  e = std::getenv("XDG_RUNTIME_DIR");
  if (e && *e && path::DirExists(disk::FromOutside(e))) return path::WithTrailingSep(disk::FromOutside(e)) + "kdtq/";
  return "/tmp/kdtq-" + std::to_string(::getuid()) + "/";
}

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
  std::string dir = LockDir();
  path::MakeDirs(dir);
  ::chmod(disk::Name(dir).c_str(), 0700);
  for (int n = 1; n <= maxNumber; ++n) {
    std::string file = dir + name + "-" + std::to_string(n) + ".lock";
    int fd = ::open(disk::Name(file).c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      fd_ = fd;
      number_ = n;
      return n;
    }
    ::close(fd);
  }
  return 0;
}

}  // namespace kdtq
