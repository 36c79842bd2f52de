#include "platform/filehold.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <climits>

#include "platform/fileio.h"
#include "platform/paths.h"

namespace kdtq {

namespace {

// A number of the text, all digits and no leading zero, from 1 to max.
bool ReadNumber(std::string_view field, long max, long& out) {
  if (field.empty() || field.size() > 10 || field[0] == '0') return false;
  long v = 0;
  const auto [end, ec] = std::from_chars(field.data(), field.data() + field.size(), v);
  if (ec != std::errc() || end != field.data() + field.size() || v < 1 || v > max) return false;
  out = v;
  return true;
}

// Printable text without blanks: no control byte, no space, no DEL.
bool Printable(std::string_view s) {
  for (unsigned char c : s)
    if (c <= 0x20 || c == 0x7F) return false;
  return true;
}

}  // namespace

std::string HolderText(const FileHolder& holder) {
  return std::to_string(holder.instance) + " " + std::to_string(holder.pid) + " " + holder.who + "\n";
}

FileHolder ParseHolder(std::string_view text) {
  text = text.substr(0, kMaxHolderText);
  const size_t end = text.find('\n');
  if (end == std::string_view::npos) return {};
  const std::string_view line = text.substr(0, end);
  const size_t a = line.find(' ');
  const size_t b = a == std::string_view::npos ? a : line.find(' ', a + 1);
  if (b == std::string_view::npos) return {};
  FileHolder h;
  long instance = 0;
  const std::string_view who = line.substr(b + 1);
  if (!ReadNumber(line.substr(0, a), 99999, instance) || !ReadNumber(line.substr(a + 1, b - a - 1), LONG_MAX, h.pid) ||
      who.size() > 128 || !Printable(who))
    return {};
  h.instance = static_cast<int>(instance);
  h.who = std::string(who);
  return h;
}

FileHolder ThisProgram(int instance) {
  FileHolder h;
  h.instance = instance;
  h.pid = static_cast<long>(::getpid());
  std::string user;
  if (const passwd* pw = ::getpwuid(::geteuid())) user = pw->pw_name ? pw->pw_name : "";
  char host[256] = {};
  if (::gethostname(host, sizeof host - 1) != 0) host[0] = '\0';
  const std::string who = user + "@" + host;
  h.who = Printable(who) && who.size() <= 128 ? who : std::string();
  return h;
}

std::string FileHold::LockFileOf(const std::string& path) {
  return path::DirOf(path) + "." + path::FileNameOf(path) + ".lock";
}

FileHold::~FileHold() { Release(); }

void FileHold::Release() {
  if (fd_ < 0) return;
  // The name goes while the lock is held: whoever opens it from now on makes a new one.
  io::Changed(::unlink(lock_.c_str()));
  ::close(fd_);
  fd_ = -1;
}

FileHold::Result FileHold::Take(const std::string& path, const FileHolder& holder) {
  if (fd_ >= 0 && path == path_) return Result::kHeld;
  Release();
  path_ = path;
  holder_ = FileHolder();
  error_ = 0;
  lock_ = disk::Name(LockFileOf(path));
  // A lock file let go of (and removed) between its opening and its locking is
  // not the one there now: once more.
  for (int attempt = 0; attempt < 8; ++attempt) {
    const int fd = io::CreateNew(lock_, O_RDWR | O_NOFOLLOW, 0644);
    if (fd < 0) {
      error_ = errno;
      return Result::kUnavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int err = errno;
      if (err == EWOULDBLOCK) {
        char text[kMaxHolderText];
        const ssize_t n = ::pread(fd, text, sizeof text, 0);
        holder_ = n > 0 ? ParseHolder(std::string_view(text, static_cast<size_t>(n))) : FileHolder();
      }
      ::close(fd);
      if (err == EWOULDBLOCK) return Result::kHeldElsewhere;
      error_ = err;
      return Result::kUnavailable;
    }
    struct stat mine, named;
    if (::fstat(fd, &mine) != 0 || mine.st_nlink == 0 || ::lstat(lock_.c_str(), &named) != 0 ||
        mine.st_dev != named.st_dev || mine.st_ino != named.st_ino || !S_ISREG(named.st_mode)) {
      ::close(fd);
      continue;
    }
    // Who holds it, for others to tell; the lock holds the file even when
    // this cannot be written.
    const std::string text = HolderText(holder);
    if (io::Changed(::ftruncate(fd, 0)) == 0 && io::Changed(::pwrite(fd, text.data(), text.size(), 0)) < 0) error_ = errno;
    fd_ = fd;
    return Result::kHeld;
  }
  error_ = EAGAIN;
  return Result::kUnavailable;
}

}  // namespace kdtq
