/*
 * Interrupts file operations at a chosen step and lets a test examine what is left. A hook called
 * at file steps counts them and makes one fail, kills the process or stops it. Failures run in the
 * test's own process, while kills and stops run in a forked child, whose counter and hook are
 * separate from the parent's. A usual order is to learn the number of steps from EveryFailingStep
 * and pass it to the kill loops.
 */
#include "tests/support/crashsafety.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <mutex>

#include "platform/fileio.h"
#include "platform/instancelock.h"
#include "platform/leftovers.h"
#include "platform/syncqueue.h"

namespace kdtq::test {

int FilesIn(const std::string& dir) {
  int n = 0;
  for (const auto& e : std::filesystem::directory_iterator(dir)) {
    // Counts the folder's own regular files without descending; a leftover scratch folder fails
    // the test but the count goes on.
    n += e.is_regular_file() ? 1 : 0;
    EXPECT_FALSE(kdtq::IsScratchFolderName(e.path().filename().string())) << "left in " << dir;
  }
  return n;
}

void LoseData(const std::string& file, size_t at, size_t count, char with) {
  // Taken before the write, so that the access and modification times can be put back and the
  // damage does not show in them.
  struct stat before;
  ASSERT_EQ(0, ::stat(file.c_str(), &before)) << file;
  const int fd = ::open(file.c_str(), O_WRONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0) << file;
  // Overwrites in place; the file keeps its size as long as at + count does not pass its end.
  const std::string bytes(count, with);
  EXPECT_EQ(static_cast<ssize_t>(count), ::pwrite(fd, bytes.data(), count, static_cast<off_t>(at)));
  ::close(fd);
  const struct timespec times[2] = {before.st_atim, before.st_mtim};
  ASSERT_EQ(0, ::utimensat(AT_FDCWD, file.c_str(), times, 0));
}

SyncOn::SyncOn() { ::unsetenv("KDTQ_NO_FSYNC"); }

// Sets the variable to 1 whatever it was before, and removes any hook the test left installed.
SyncOn::~SyncOn() {
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
  kdtq::io::SetFaultHook(nullptr);
}

namespace {
// The k-th file step of the process (counting from 1) fails as a full disk
// would, or the process ends before it.
std::atomic<int> g_steps{0};
// Steps count from 1, so -1 matches none and switches that point off.
int g_failAt = -1, g_killAt = -1, g_stopAt = -1;
int FailOrKillAtStep(kdtq::io::Step, const char*) {
  // The atomic increment gives steps on different threads different numbers.
  const int step = ++g_steps;
  if (step == g_killAt) ::raise(SIGKILL);
  // After SIGCONT the step goes on from here and normally succeeds.
  if (step == g_stopAt) ::raise(SIGSTOP);
  return step == g_failAt ? ENOSPC : 0;
}

// In a child process: counts its file steps from 0 with the given kill or stop point.
void CountStepsFromHere(int killAt, int stopAt) {
  g_steps = 0;
  g_failAt = -1;
  g_killAt = killAt;
  g_stopAt = stopAt;
  // Installed last, so no step is counted against the old points.
  kdtq::io::SetFaultHook(FailOrKillAtStep);
}
}  // namespace

namespace {
// The work this process handed to its own threads is done before a fork: a
// thread caught inside the allocator at the fork leaves its lock held in the
// child, whose own threads then wait on it for ever.
void QuietBeforeFork() {
  // The flush that follows keeps the child from inheriting buffered output that it could write a
  // second time.
  kdtq::io::SyncQueue::WaitLater();
  ::fflush(nullptr);
}
}  // namespace

bool KilledInChild(const std::function<int()>& body, int* result) {
  QuietBeforeFork();
  const pid_t pid = ::fork();
  // _exit keeps the child from returning into the test runner or running the parent's exit
  // handlers. The status holds 8 bits: a body returning 256 reads as 0, and -1 as 255.
  if (pid == 0) ::_exit(body());
  int status = 0;
  ::waitpid(pid, &status, 0);
  // On a kill, result is left as it was, so callers set it beforehand. Death by another signal
  // gives false and -1.
  if (WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) return true;
  if (result) *result = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return false;
}

namespace {
std::vector<kdtq::io::Step>* g_kinds = nullptr;
int RecordStep(kdtq::io::Step step, const char*) {
  // Steps may arrive from several threads, and push_back needs them one at a time.
  static std::mutex m;
  std::lock_guard<std::mutex> hold(m);
  g_kinds->push_back(step);
  return 0;
}
}  // namespace

std::vector<kdtq::io::Step> StepsOf(const std::function<int()>& run) {
  std::vector<kdtq::io::Step> kinds;
  g_kinds = &kinds;
  kdtq::io::SetFaultHook(RecordStep);
  run();
  // The hook goes before the pointer is cleared, since RecordStep uses the pointer unchecked.
  kdtq::io::SetFaultHook(nullptr);
  g_kinds = nullptr;
  return kinds;
}

int EveryFailingStep(const StepRun& op, const std::function<void(int step, int result, bool finished)>& check) {
  // Ends at the first run that never reaches step k. With three steps, k = 1..3 each fail one; at
  // k = 4 the count stays at 3, check gets finished = true and the result is 3.
  for (int k = 1;; ++k) {
    SCOPED_TRACE("failing step " + std::to_string(k));
    op.reset();
    g_steps = 0;
    g_failAt = k;
    g_killAt = -1;
    kdtq::io::SetFaultHook(FailOrKillAtStep);
    const int result = op.run();
    // Removed before check, so that its own file work is neither counted nor made to fail.
    kdtq::io::SetFaultHook(nullptr);
    g_failAt = -1;
    const bool finished = g_steps < k;
    check(k, result, finished);
    if (finished) return k - 1;
  }
}

bool KilledBeforeStep(int step, const std::function<int()>& body, int* result) {
  return KilledInChild(
      [&] {
        CountStepsFromHere(step, -1);
        return body();
      },
      result);
}

void EveryKillPoint(const StepRun& op, int steps, const std::function<void(int step, bool killed, int result)>& check) {
  // The extra round lies past the last step: with steps = 3, k = 4 should run to the end, so check
  // also sees the undisturbed result.
  for (int k = 1; k <= steps + 1; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k));
    op.reset();
    int result = -1;
    const bool killed = KilledBeforeStep(k, op.run, &result);
    check(k, killed, result);
  }
}

void EveryKillPointBesideAnInstance(const StepRun& op, int steps,
                                    const std::function<void(int step, bool killed, int result)>& check) {
  // Lives through the whole loop, so its number stays taken during every kill and restart.
  OtherInstance other;
  ASSERT_GT(other.Number(), 0);
  for (int k = 1; k <= steps + 1; ++k) {
    SCOPED_TRACE("beside instance " + std::to_string(other.Number()) + ", killed before step " + std::to_string(k));
    op.reset();
    int result = -1;
    const bool killed = KilledInChild(
        [&] {
          // The number is taken as the program takes it, before the steps counted.
          kdtq::InstanceLock mine;
          // 125 reports that no number could be had; op.run should not return it itself.
          if (mine.Acquire() == 0) return 125;
          CountStepsFromHere(k, -1);
          return op.run();
        },
        &result);
    // Takes a number as a restarted program would, before check looks at the files.
    kdtq::InstanceLock restarted;
    ASSERT_GT(restarted.Acquire(), 0);
    check(k, killed, result);
  }
}

StoppedInChild::StoppedInChild(int step, const std::function<int()>& body) {
  QuietBeforeFork();
  pid_ = ::fork();
  if (pid_ == 0) {
    CountStepsFromHere(-1, step);
    ::_exit(body());
  }
  // WUNTRACED makes the wait return when the child stops as well as when it ends; without it a
  // stopped child would block the test.
  int status = 0;
  ::waitpid(pid_, &status, WUNTRACED);
  stopped_ = WIFSTOPPED(status);
  if (!stopped_) {
    result_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // The child ended before the step and has been reaped; -1 tells Finish there is nothing to
    // continue.
    pid_ = -1;
  }
}

StoppedInChild::~StoppedInChild() { Finish(); }

// Can be called again: later calls, the destructor's included, return the stored result without
// touching a process.
int StoppedInChild::Finish() {
  if (pid_ < 0) return result_;
  ::kill(pid_, SIGCONT);
  int status = 0;
  ::waitpid(pid_, &status, 0);
  pid_ = -1;
  result_ = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return result_;
}

OtherInstance::OtherInstance() {
  int ready[2];
  if (::pipe(ready) != 0) return;
  QuietBeforeFork();
  pid_ = ::fork();
  if (pid_ == 0) {
    ::prctl(PR_SET_PDEATHSIG, SIGKILL);  // never outlives the test
    ::close(ready[0]);
    // Stays in scope during the endless pause, so the number is held until the child is killed.
    kdtq::InstanceLock lock;
    const unsigned char n = static_cast<unsigned char>(lock.Acquire());
    if (::write(ready[1], &n, 1) != 1) ::_exit(1);
    for (;;) ::pause();
  }
  ::close(ready[1]);
  // With the parent's write end closed, a child that dies before writing ends the read with 0
  // bytes instead of blocking it. A successful read means the number is already taken.
  unsigned char n = 0;
  if (pid_ > 0 && ::read(ready[0], &n, 1) == 1) number_ = n;
  ::close(ready[0]);
}

OtherInstance::~OtherInstance() {
  // Covers a failed pipe or fork; kill with pid 0 or -1 would signal a whole group of processes.
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  ::waitpid(pid_, nullptr, 0);
}

}  // namespace kdtq::test
