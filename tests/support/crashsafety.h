#pragma once
// For tests of what a failed step or a kill leaves in a folder.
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

}  // namespace kdtq::test
