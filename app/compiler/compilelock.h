#pragma once
// The label comment file of the cbEditor folder is shared by every program
// instance that uses the same data home (the address tables are each
// instance's own). One compile or read-back at a time holds them: a second one is
// refused while the first runs (the lock ends with the process, even after a
// crash).
#include <string>

#include "platform/instancelock.h"

class CompileState;

class CompileLock {
 public:
  // Takes the lock of the folder; false when another run holds it.
  bool Acquire(const std::string& editorFolder);
  void Release() { lock_.Release(); }
  bool Held() const { return lock_.Number() != 0; }

 private:
  kdtq::InstanceLock lock_;
};

// Takes the lock of the run's cbEditor folder: 0, or -12 after the error box
// "CompileLock1".
int LockCompileFolder(CompileState& st, CompileLock& lock);
