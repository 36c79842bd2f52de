#pragma once
// Instance numbering: instance n holds an exclusive lock on a lock file of its
// own for as long as the process lives; the lock goes with the process, even
// after a crash. Taking a number is atomic, so two programs started at once
// never get the same one.
//
// The lock files live in a folder of the data home (one set of numbers per data
// home, whatever runtime folder a program sees), made by this user with mode
// 0700; a folder there that is a link, is not this user's or cannot be made
// private is refused. Each lock file holds its instance's process id and start
// time, which tell when the oldest running instance started.
#include <cstdint>
#include <string>

namespace kdtq {

class InstanceLock {
 public:
  InstanceLock() = default;
  ~InstanceLock();
  InstanceLock(const InstanceLock&) = delete;
  InstanceLock& operator=(const InstanceLock&) = delete;

  // Takes the lowest free number from 1 up to maxNumber; 0 when none is free or
  // the lock folder is refused (Refused() tells).
  int Acquire(const std::string& name = "Control Block Editor", int maxNumber = 999);
  void Release();
  int Number() const { return number_; }
  bool Refused() const { return refused_; }

  // Folder of the lock files: <data home>/.instances/
  static std::string LockDir();
  // Start time (ns since the epoch) of the oldest instance still running with
  // this data home; now when none runs.
  static int64_t OldestRunningStart();

 private:
  int fd_ = -1;
  int number_ = 0;
  bool refused_ = false;
};

}  // namespace kdtq
