#pragma once
// For tests of what a failed step or a kill leaves in a folder.
#include <functional>
#include <string>

namespace kdtq::test {

// Regular files in dir; a scratch folder left there fails the test.
int FilesIn(const std::string& dir);

// Syncs as the program does (the test home turns them off), for one test; the
// fault hook is cleared at the end.
struct SyncOn {
  SyncOn();
  ~SyncOn();
  SyncOn(const SyncOn&) = delete;
  SyncOn& operator=(const SyncOn&) = delete;
};

// Runs body in a child process (which sets its own kill point first) and
// waits for it; true when the child was killed, false when body returned
// (its result then goes to *result when given).
bool KilledInChild(const std::function<int()>& body, int* result = nullptr);

}  // namespace kdtq::test
