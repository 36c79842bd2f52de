#pragma once
// Replacing a user's file: the new content goes to a temporary file in the same
// folder, which is renamed over the old one only when it is complete. A crash or
// a full disk leaves the old file whole.
#include <cstdint>
#include <string>
#include <string_view>

namespace kdtq {

bool ReadWholeFile(const std::string& path, std::string& out);
bool AtomicWriteFile(const std::string& path, std::string_view data);

// Incremental form: write pieces, then Commit(). Without Commit() (or on any
// failed write) the temporary file is removed and the target stays as it was.
class AtomicFileWriter {
 public:
  explicit AtomicFileWriter(std::string path);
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
  bool Commit();
  const std::string& TempPath() const { return temp_; }

  // Test hook: the next Write fails as a full disk would.
  static void FailNextWriteForTest();

 private:
  std::string path_;  // the target's name on disk
  std::string temp_;
  int fd_ = -1;
  bool failed_ = false;
};

}  // namespace kdtq
