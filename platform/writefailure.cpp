/*
 * Holds the last write failure of each thread and keeps errno unchanged while one is noted.
 * Readers and writers here reach the record through the shared process hub rather than through a
 * variable of their own.
 */
#include "platform/writefailure.h"

#include <cerrno>

#include "platform/processhub.h"
#include "platform/text.h"

namespace kdtq {

WriteFailure& detail::ThreadWriteFailureHere() {
  thread_local WriteFailure last;
  return last;
}

namespace {
WriteFailure& Last() { return SharedProcessHub().threadWriteFailure(); }
}  // namespace

std::string WriteFailure::FileName() const {
  std::string name;
  if (disk::SystemName(file.str(), name)) return name;
  // Without a system name, the printable form is converted, with '?' for characters CP932 lacks.
  return Utf8ToCp932(disk::Printable(file.str()));
}

WriteFailure LastWriteFailure() { return Last(); }

void ClearWriteFailure() { Last() = WriteFailure{}; }

void NoteWriteFailure(const disk::Path& file, int error) {
  const KeepErrno keep;  // the caller goes on with the step's errno
  WriteFailure& last = Last();
  last.file = file;
  last.error = error != 0 ? error : EIO;
}

void NoteWriteFailure(const WriteFailure& failure) { NoteWriteFailure(failure.file, failure.error); }

KeepErrno::KeepErrno() : saved_(errno) {}
KeepErrno::~KeepErrno() { errno = saved_; }

}  // namespace kdtq
