/*
 * Wraps the system calls that create, write, sync, rename and remove files, so that failures are
 * noted with path and errno in one way. A changing step first asks the fault hook through Allowed
 * and ends in Failed when it is refused or goes wrong; plain reads do neither. Separately,
 * StatInRun keeps stat answers per thread while a lookup run is open, and NoteDiskChange moves the
 * count that makes them stale.
 */
#include "platform/fileio.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <unordered_map>

#include "platform/processhub.h"
#include "platform/writefailure.h"

namespace kdtq::io {
namespace {

std::atomic<FaultHook> g_hook{nullptr};

// Notes the failed step's file and errno for the thread; false.
bool Failed(const char* path) {
  // The text is already spelt as on disk, so it is recorded without another conversion.
  NoteWriteFailure(disk::Path::Recorded(path ? path : ""), errno);
  return false;
}
bool Failed(const disk::Path& path) {
  NoteWriteFailure(path, errno);
  return false;
}

// false (errno set) when the hook refuses the step.
bool Allowed(Step step, const char* path) {
  // The hook answers with an errno value: 0 lets the step go on, while ENOSPC, for instance, makes
  // it fail as a full disk would, without the system call.
  FaultHook hook = g_hook.load(std::memory_order_acquire);
  if (!hook) return true;
  int err = hook(step, path ? path : "");
  if (err == 0) return true;
  errno = err;
  return false;
}

}  // namespace

void SetFaultHook(FaultHook hook) { g_hook.store(hook, std::memory_order_release); }

bool FaultHookSet() { return g_hook.load(std::memory_order_acquire) != nullptr; }

// Only the first character counts: "1" and "10" turn syncing off, while "0", an empty value or no
// variable leaves it on.
bool SyncEnabled() {
  const char* e = std::getenv("KDTQ_NO_FSYNC");
  return !(e && *e == '1');
}

// O_EXCL is not added here, so a caller that needs a file of its own must pass it; otherwise an
// existing file is opened.
int CreateNew(const disk::Path& path, int flags, mode_t mode) {
  int fd = Allowed(Step::Create, path.c_str()) ? io::Changed(::open(path.c_str(), flags | O_CREAT | O_CLOEXEC, mode)) : -1;
  // A name that is taken is no failure to write: the caller tries another.
  if (fd < 0 && errno != EEXIST) Failed(path);
  return fd;
}

// The hook is asked once for the whole buffer, not for each piece written.
bool WriteAll(int fd, const void* data, size_t size, const char* path) {
  if (!Allowed(Step::Write, path)) return Failed(path);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = io::Changed(::write(fd, p, size));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      // A write of 0 bytes sets no errno, so EIO replaces whatever an earlier call left there.
      if (n == 0) errno = EIO;
      return Failed(path);
    }
    // The system may take only part: of 10000 bytes with 4096 written, the next turn starts at
    // byte 4096 with 5904 left.
    p += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

// Works like WriteAll but at a given offset, leaving the descriptor's own file position where it
// was.
bool WriteAllAt(int fd, int64_t offset, const void* data, size_t size, const char* path) {
  if (!Allowed(Step::Write, path)) return Failed(path);
  const char* p = static_cast<const char*>(data);
  while (size > 0) {
    ssize_t n = io::Changed(::pwrite(fd, p, size, static_cast<off_t>(offset)));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;
      return Failed(path);
    }
    p += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool ReadWhole(const disk::Path& path, std::string& out) {
  out.clear();
  int fd = path.empty() ? -1 : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat st;
  if (::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    ::close(fd);
    // Opening a folder read-only succeeds, so it is turned away here with the errno a read would
    // give.
    errno = EISDIR;
    return false;
  }
  // The size is only a hint for the reservation; the loop reads to the real end, so a file that
  // grows or reports size 0 is still read whole.
  if (st.st_size > 0) out.reserve(static_cast<size_t>(st.st_size));
  char buf[65536];
  for (;;) {
    ssize_t n = ::read(fd, buf, sizeof buf);
    if (n < 0) {
      if (errno == EINTR) continue;
      // Closing may change errno, so the read's error is kept across it.
      int err = errno;
      ::close(fd);
      errno = err;
      return false;
    }
    if (n == 0) break;
    out.append(buf, static_cast<size_t>(n));
  }
  ::close(fd);
  return true;
}

// Succeeds only when all size bytes were read; on failure the start of data may already be
// overwritten.
bool ReadAllAt(int fd, int64_t offset, void* data, size_t size) {
  char* p = static_cast<char*>(data);
  while (size > 0) {
    ssize_t n = ::pread(fd, p, size, static_cast<off_t>(offset));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      if (n == 0) errno = EIO;  // the file ends early
      return false;
    }
    p += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}

bool Truncate(int fd, int64_t length, const char* path) {
  if (!Allowed(Step::Truncate, path) || io::Changed(::ftruncate(fd, static_cast<off_t>(length))) != 0) return Failed(path);
  return true;
}

bool SyncData(int fd, const char* path) {
  if (!SyncEnabled()) return true;
  // EINVAL passes only when it comes from the sync itself; a refusal by the hook fails whatever
  // its errno.
  if (!Allowed(Step::Sync, path)) return Failed(path);
  // Some file systems cannot sync a file (EINVAL); their data is as safe as it gets.
  return ::fdatasync(fd) == 0 || errno == EINVAL || Failed(path);
}

// Syncing a file does not by itself make its name durable; a created or renamed entry needs its
// folder synced too.
bool SyncDir(const disk::Path& dir) {
  if (!SyncEnabled()) return true;
  if (!Allowed(Step::Sync, dir.c_str())) return Failed(dir);
  // An empty path stands for the current folder, which is what Path::Folder gives for a bare name.
  int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return Failed(dir);
  bool ok = ::fsync(fd) == 0 || errno == EINVAL || Failed(dir);
  const int err = errno;
  ::close(fd);
  errno = err;
  return ok;
}

// For a folder the caller already has open; the descriptor stays open and remains the caller's.
bool SyncDirOpen(int fd, const char* dir) {
  if (!SyncEnabled()) return true;
  if (!Allowed(Step::Sync, dir)) return Failed(dir);
  return ::fsync(fd) == 0 || errno == EINVAL || Failed(dir);
}

bool Rename(const disk::Path& from, const disk::Path& to) {
  // A failure is noted under the target name, even when the source is the one missing.
  if (!Allowed(Step::Rename, to.c_str()) || io::Changed(::rename(from.c_str(), to.c_str())) != 0) return Failed(to);
  return true;
}

bool Remove(const disk::Path& path) {
  if (!Allowed(Step::Remove, path.c_str()) || io::Changed(::unlink(path.c_str())) != 0) {
    // A file that is gone already is no failure to note.
    return errno == ENOENT ? false : Failed(path);
  }
  return true;
}

FileStamp StampOf(const disk::Path& path) {
  struct stat st;
  if (::stat(path.c_str(), &st) != 0) return FileStamp{};
  return StampOfStat(st);
}

void NoteDiskChange() {
  const int err = errno;  // the step's errno stays the caller's to read
  // Moving this count makes the answers StatInRun holds, in whichever thread, stale at that
  // thread's next lookup.
  SharedProcessHub().diskChanges.fetch_add(1, std::memory_order_acq_rel);
  errno = err;
}

namespace {
// What the thread's run of lookups was told of each name it asked about.
struct RunStats {
  struct Answer {
    int error = 0;  // 0: found
    struct stat st {};
  };
  // The run and change count the answers belong to; InLookupRun compares and renews it.
  RunMemoStamp stamp;
  std::unordered_map<std::string, Answer> answers;
};
RunStats& ThreadRunStats() {
  thread_local RunStats stats;
  return stats;
}
}  // namespace

bool InLookupRun(RunMemoStamp& memo, bool& stale) {
  const IniRunState& run = SharedProcessHub().threadIniRun();
  if (run.depth == 0) return false;
  const uint64_t changes = SharedProcessHub().diskChanges.load(std::memory_order_acquire);
  // Staleness is told once, because the memo is renewed at once: a memo of run 3, change 10 is
  // stale at change 11 and current on the next call. The caller must therefore drop its answers
  // straight away. Outside a run, neither argument is touched.
  stale = memo.run != run.started || memo.changes != changes;
  memo = RunMemoStamp{run.started, changes};
  return true;
}

bool StatInRun(const disk::Path& path, struct stat& st) {
  RunStats& memo = ThreadRunStats();
  bool stale = false;
  if (!InLookupRun(memo.stamp, stale)) return ::stat(path.c_str(), &st) == 0;
  // The limit of 4096 names bounds the memory of a long run; reaching it merely costs fresh stat
  // calls.
  if (stale || memo.answers.size() >= 4096) memo.answers.clear();
  const std::string key(path.c_str());
  if (const auto it = memo.answers.find(key); it != memo.answers.end()) {
    // Failures are remembered too, so asking repeatedly for a missing file costs one stat, and
    // errno is set again as the real call would.
    if (it->second.error != 0) {
      errno = it->second.error;
      return false;
    }
    st = it->second.st;
    return true;
  }
  RunStats::Answer a;
  // Error 0 means found, so a failed call must never be stored with it.
  if (::stat(path.c_str(), &a.st) != 0) a.error = errno != 0 ? errno : ENOENT;
  memo.answers.emplace(key, a);
  if (a.error != 0) {
    errno = a.error;
    return false;
  }
  st = a.st;
  return true;
}

// Within a run this may repeat an earlier answer, so a change that does not move diskChanges can
// go unseen; StampOf asks the system each time.
FileStamp StampInRun(const disk::Path& path) {
  struct stat st;
  if (!StatInRun(path, st)) return FileStamp{};
  return StampOfStat(st);
}

FileStamp StampOfStat(const struct stat& st) {
  FileStamp s;
  s.valid = true;
  s.dev = st.st_dev;
  s.ino = st.st_ino;
  s.size = st.st_size;
  // Seconds are widened before multiplying, so the product is made in 64 bits: 2 s and 5 ns give
  // 2000000005.
  s.mtimeNs = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
  // The change time also moves when a program rewrites a file and then sets its modification time
  // back.
  s.ctimeNs = static_cast<int64_t>(st.st_ctim.tv_sec) * 1000000000 + st.st_ctim.tv_nsec;
  return s;
}

// Picks the errors that may pass by themselves, such as a busy file or a full descriptor table;
// others, such as ENOENT or ENOSPC, give false.
bool TransientError(int err) {
  switch (err) {
    case EINTR:
    case EAGAIN:
    case EBUSY:
    case ETXTBSY:
    case ENFILE:
    case EMFILE:
      return true;
    default:
      return false;
  }
}

}  // namespace kdtq::io
