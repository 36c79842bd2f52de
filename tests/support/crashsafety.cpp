#include "tests/support/crashsafety.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/fileio.h"
#include "platform/leftovers.h"

namespace kdtq::test {

int FilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    n += e.is_regular_file() ? 1 : 0;
    EXPECT_FALSE(kdtq::IsScratchFolderName(e.path().filename().string())) << "left in " << dir;
  }
  return n;
}

SyncOn::SyncOn() { ::unsetenv("KDTQ_NO_FSYNC"); }

SyncOn::~SyncOn() {
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
  kdtq::io::SetFaultHook(nullptr);
}

bool KilledInChild(const std::function<int()>& body, int* result) {
  ::fflush(nullptr);
  const pid_t pid = ::fork();
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  if (result) *result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

}  // namespace kdtq::test
