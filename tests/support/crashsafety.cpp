#include "tests/support/crashsafety.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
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

namespace {
// The k-th file step of the process (counting from 1) fails as a full disk
// would, or the process ends before it.
std::atomic<int> g_steps{0};
int g_failAt = -1, g_killAt = -1;
int FailOrKillAtStep(kdtq::io::Step, const char*) {
  const int step = ++g_steps;
  if (step == g_killAt) ::raise(SIGKILL);
  return step == g_failAt ? ENOSPC : 0;
}
}  // namespace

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

int EveryFailingStep(const StepRun& op, const std::function<void(int step, int result, bool finished)>& check) {
  for (int k = 1;; ++k) {
    SCOPED_TRACE("failing step " + std::to_string(k));
    op.reset();
    g_steps = 0;
    g_failAt = k;
    g_killAt = -1;
    kdtq::io::SetFaultHook(FailOrKillAtStep);
    const int result = op.run();
    kdtq::io::SetFaultHook(nullptr);
    g_failAt = -1;
    const bool finished = g_steps < k;
    check(k, result, finished);
    if (finished) return k - 1;
  }
}

void EveryKillPoint(const StepRun& op, int steps, const std::function<void(int step, bool killed, int result)>& check) {
  for (int k = 1; k <= steps + 1; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k));
    op.reset();
    int result = -1;
    const bool killed = KilledInChild(
        [&] {
          g_steps = 0;
          g_failAt = -1;
          g_killAt = k;
          kdtq::io::SetFaultHook(FailOrKillAtStep);
          return op.run();
        },
        &result);
    check(k, killed, result);
  }
}

}  // namespace kdtq::test
