#pragma once
// Replacing a user's file: the new content goes to a temporary file in the same
// folder, which is renamed over the old one only when it is complete and on the
// disk. A crash or a full disk leaves the old file whole. The temporary file is
// "<name>.tmpKdTq0" and a digit, locked while it is written (a random
// "<name>.tmpXXXXXX" when all of those are in use): one a killed writer left
// is removed by the next write of the same file, or at the next start.
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/diskname.h"
#include "platform/writefailure.h"

namespace kdtq {

inline constexpr const char* kOwnTempPrefix = ".tmpKdTq0";

bool ReadWholeFile(const std::string& path, std::string& out);
bool AtomicWriteFile(const std::string& path, std::string_view data);

// Incremental form: write pieces, then Commit(). Without Commit() (or on any
// failed write) the temporary file is removed and the target stays as it was.
// Writes are collected in memory and reach the file in large blocks.
class AtomicFileWriter {
 public:
  // path as the system holds it (its name on disk is worked out here)...
  explicit AtomicFileWriter(std::string path);
  // ... or already as it is spelt on disk.
  explicit AtomicFileWriter(disk::Path diskPath);
  ~AtomicFileWriter();
  AtomicFileWriter(const AtomicFileWriter&) = delete;
  AtomicFileWriter& operator=(const AtomicFileWriter&) = delete;

  bool ok() const { return fd_ >= 0 && !failed_; }
  bool Write(const void* data, size_t size);
  bool Write(std::string_view s) { return Write(s.data(), s.size()); }
  // Writes that go back into what was written (a header filled in later):
  // position of the next write, move it, and cut the file at the current position.
  int64_t Tell() const;
  bool Seek(int64_t offset);
  bool TruncateHere();
  // Data to the disk, then the temporary file takes the target's name. With
  // sync false the data is left to the system (a caller that syncs a whole
  // folder at once afterwards).
  bool Commit(bool sync = true);
  const disk::Path& TempPath() const { return temp_; }
  // Why the writer failed (the target and the first errno), once it has; every
  // failure is noted as the thread's last write failure too.
  WriteFailure Failure() const;

  // Test hook: the next Write fails as a full disk would.
  static void FailNextWriteForTest();

  // The name pattern of the temporary files: true for "<name>.tmpXXXXXX".
  static bool IsTempName(std::string_view fileName);
  // The names tried first ("<name>.tmpKdTq0" and a digit).
  static bool IsOwnTempName(std::string_view fileName);
  // Removes the temporary file at diskPath when no writer holds it (its writer
  // was killed); true when the name is free now.
  static bool RemoveIfAbandoned(const disk::Path& diskPath);

 private:
  bool Flush();
  // Marks the writer failed with errno (the first one is kept); false.
  bool NoteFailure();

  disk::Path path_;  // the target's name on disk
  disk::Path temp_;
  int fd_ = -1;
  bool failed_ = false;
  int error_ = 0;
  int64_t bufStart_ = 0;  // file offset of buf_[0]
  std::string buf_;
};

}  // namespace kdtq
