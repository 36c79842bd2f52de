#pragma once
// A file the user opens to change (a project) is held by one program at a
// time: an exclusive lock on a lock file beside it (".<name>.lock"), which
// names the program that holds it. The lock goes with the process however it
// ends, so a lock file a crashed program left is simply taken over; a program
// that lets go of the file removes its lock file. A program that cannot make
// the lock file (a read-only folder, no permission) learns why.
#include <string>
#include <string_view>

#include "platform/diskname.h"

namespace kdtq {

// Who holds a file, as its lock file says.
struct FileHolder {
  int instance = 0;  // the program's instance number; 0: not known
  long pid = 0;      // its process
  std::string who;   // "user@host", printable; may be empty
  bool Known() const { return instance > 0 && pid > 0; }
};

// The text of a lock file for a holder, and the holder a lock file's text
// names. The text is outside input: only its first kMaxHolderText bytes are
// read, and anything but "<instance> <pid> <user@host>" on the first line
// gives a holder that is not known.
inline constexpr size_t kMaxHolderText = 256;
std::string HolderText(const FileHolder& holder);
FileHolder ParseHolder(std::string_view text);

// This process as a holder (the given instance number, its user and host).
FileHolder ThisProgram(int instance);

class FileHold {
 public:
  enum class Result {
    kHeld,           // this hold has the file now (or had it already)
    kHeldElsewhere,  // another program, or another hold of this one, has it: Holder() says who
    kUnavailable,    // the lock file could not be made or locked: Error() says why
  };
  FileHold() = default;
  ~FileHold();
  FileHold(const FileHold&) = delete;
  FileHold& operator=(const FileHold&) = delete;

  // Takes path (as the system holds it) for holder; a file held before by this
  // hold is let go of first.
  Result Take(const std::string& path, const FileHolder& holder);
  // Lets go of the file (its lock file goes).
  void Release();
  bool Holds() const { return fd_ >= 0; }
  // The file held, or last asked for.
  const std::string& Path() const { return path_; }
  // After kHeldElsewhere: the holder its lock file names.
  const FileHolder& Holder() const { return holder_; }
  // After kUnavailable: the errno value of the step that failed.
  int Error() const { return error_; }

  // The lock file of a file (as the system holds both).
  static std::string LockFileOf(const std::string& path);

 private:
  int fd_ = -1;
  disk::Path lock_;
  std::string path_;
  FileHolder holder_;
  int error_ = 0;
};

}  // namespace kdtq
