#pragma once
// The steps by which a file is changed on disk: write, rename, cut, sync, remove.
// Every writer that replaces or patches a user's file goes through these, so a
// test can stop the process before any one step (a kill-point test) or make a
// step fail as a full disk or a read-only folder would. Paths here are names as
// they are spelt on disk (disk::Name of the system's path); the calls that act
// on an open file take its disk name only to tell the fault hook which it is.
#include <sys/stat.h>
#include <sys/types.h>

#include <cstdint>
#include <string>

#include "platform/diskname.h"

namespace kdtq::io {

enum class Step { Create, Write, Rename, Truncate, Sync, Remove };

// Called before each step with the file it acts on. Returns 0 to let the step
// run, or an errno value (ENOSPC, EACCES, EIO, ...) the step then fails with. A
// kill-point test ends the process from it.
using FaultHook = int (*)(Step step, const char* path);
void SetFaultHook(FaultHook hook);  // null: no hook
bool FaultHookSet();

// Whether data is forced to the disk before a file takes its place (off with
// KDTQ_NO_FSYNC=1, for tests that write thousands of scratch files).
bool SyncEnabled();

// Each returns false with errno set on failure, and notes the file and errno
// as the thread's last write failure (writefailure.h).
int CreateNew(const disk::Path& path, int flags, mode_t mode);  // open(O_CREAT ...); -1 on failure
bool WriteAll(int fd, const void* data, size_t size, const char* path);
bool WriteAllAt(int fd, int64_t offset, const void* data, size_t size, const char* path);
bool Truncate(int fd, int64_t length, const char* path);
bool SyncData(int fd, const char* path);  // fdatasync unless syncing is off
bool SyncDir(const disk::Path& dir);     // makes a rename or a new name in dir lasting
bool SyncDirOpen(int fd, const char* dir);  // the same for a folder opened as fd
bool Rename(const disk::Path& from, const disk::Path& to);
bool Remove(const disk::Path& path);

// Reads a whole file; false (errno set) when it cannot be read or is a folder.
bool ReadWhole(const disk::Path& path, std::string& out);

// Reads size bytes at offset, all or nothing (EINTR retried).
bool ReadAllAt(int fd, int64_t offset, void* data, size_t size);

// What identifies one version of a file: a replaced or rewritten file gives a
// different stamp. valid is false when the file does not exist.
struct FileStamp {
  bool valid = false;
  uint64_t dev = 0, ino = 0;
  int64_t size = 0;
  int64_t mtimeNs = 0, ctimeNs = 0;
  bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(const disk::Path& path);
FileStamp StampOfStat(const struct stat& st);

// Notes that this process changed something on the disk (a file made,
// written, renamed, removed, its times or mode set, a folder made or
// removed). Every step that changes the disk says so, on any thread.
void NoteDiskChange();
// The result of such a step, noted as a change.
template <typename T>
T Changed(T result) {
  NoteDiskChange();
  return result;
}

// stat(2) of a disk name for a reader that checks a cache or looks whether a
// file is there. While a run of lookups (IniFileRun) lasts on the calling
// thread, a name is asked of the disk once: later asks get that answer (errno
// too) until this process changes the disk; a change by another program is
// seen by the next run. Outside a run it asks the disk each time. A writer
// that must not miss another program's change uses StampOf.
bool StatInRun(const disk::Path& path, struct stat& st);
FileStamp StampInRun(const disk::Path& path);

// Which run of lookups a thread's memo of disk answers was filled in, and how
// many disk changes this process had made then.
struct RunMemoStamp {
  uint64_t run = 0;  // the run's first number; 0: none yet
  uint64_t changes = 0;
};
// Whether the calling thread is in a run of lookups. If it is, `memo` is
// brought up to it, and `stale` tells whether the answers kept under it were
// given in another run or before this process last changed the disk: the
// caller drops them then.
bool InLookupRun(RunMemoStamp& memo, bool& stale);

// Whether errno describes a condition that may pass by itself (a file held by
// another program for a moment), so the step is worth trying again.
bool TransientError(int err);

}  // namespace kdtq::io
