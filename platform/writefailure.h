#pragma once
// Why a write failed, as the system said it: the file it was for and the
// errno value the system gave (no space, no permission, a read-only disk).
//
// Every step of the file layer (kdtq::io) that fails notes its file and its
// errno for the thread it ran on. The writers above it note the file the user
// knows over it: a replaced file (AtomicFileWriter), a patched file
// (FileUpdate) and a set of files (FolderBatch) name their target, never the
// temporary or scratch file that failed underneath. So a caller whose write
// returned false reads LastWriteFailure() right away and can tell the user
// which file and why, however deep below it the write failed.
#include <string>

#include "platform/diskname.h"

namespace kdtq {

struct WriteFailure {
  disk::Path file;  // the file as it is spelt on disk; empty when not known
  int error = 0;    // the errno value; 0: nothing failed
  explicit operator bool() const { return error != 0; }
  // The file as the system holds it (code page 932), for a message.
  std::string FileName() const;
};

// The last failure noted on this thread since ClearWriteFailure, by the program
// or any of its libraries.
WriteFailure LastWriteFailure();
void ClearWriteFailure();
// Notes a failure of the write of file (error 0 is taken as EIO: a write
// that failed without a reason still failed); errno is left as it is.
void NoteWriteFailure(const disk::Path& file, int error);
void NoteWriteFailure(const WriteFailure& failure);

// Keeps errno across clean-up steps after a failure: the value of the step
// that failed reaches the caller.
class KeepErrno {
 public:
  KeepErrno();
  ~KeepErrno();
  KeepErrno(const KeepErrno&) = delete;
  KeepErrno& operator=(const KeepErrno&) = delete;

 private:
  int saved_;
};

}  // namespace kdtq
