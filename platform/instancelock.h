#pragma once
// Instance numbering: instance n holds an exclusive lock on a lock file of its
// own in the user's runtime folder for as long as the process lives; the lock
// goes with the process, even after a crash. Taking a number is atomic, so two
// programs started at once never get the same one.
#include <string>

namespace kdtq {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lowest free number from 1 up to maxNumber; 0 when none is free.
  int Acquire(const std::string& name = "Control Block Editor", int maxNumber = 999);
  void Release();
  int Number() const { return number_; }

  // Folder of the lock files (KDTQ_RUNTIME_DIR, $XDG_RUNTIME_DIR or /tmp/kdtq-<uid>).
  static std::string LockDir();

 private:
  int fd_ = -1;
  int number_ = 0;
};

}  // namespace kdtq
