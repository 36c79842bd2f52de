#include <gtest/gtest.h>
#include <fcntl.h>
#include <sched.h>
#include <sys/resource.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "platform/syncqueue.h"
#include "tests/support/testenv.h"

namespace {
std::atomic<int> g_syncs{0};
// Fails the sync of every file whose name ends in 7, as a broken disk would.
int FailNames7(kdtq::io::Step step, const char* path) {
  if (step != kdtq::io::Step::Sync) return 0;
  ++g_syncs;
  return std::string_view(path).ends_with("7") ? EIO : 0;
}
}  // namespace

// A test home with syncing on and every sync of a file ending in 7 failing;
// Open makes file i there and keeps its descriptor for the check that it was
// closed.
class SyncQueue : public ::testing::Test {
 protected:
  void SetUp() override {
    ::unsetenv("KDTQ_NO_FSYNC");
    g_syncs = 0;
    kdtq::io::SetFaultHook(FailNames7);
  }
  void TearDown() override {
    kdtq::io::SetFaultHook(nullptr);
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
    for (int fd : fds) EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "fd " << fd << " left open";
  }
  int Open(size_t i, std::string* path) {
    *path = home.Path("f" + std::to_string(i));
    const int fd = ::open(path->c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
    if (fd >= 0) fds.push_back(fd);
    return fd;
  }

  kdtq::test::TestHome home{false};
  std::vector<int> fds;
};

// More files than may wait at once, on fewer threads: every file is synced once
// and closed, each result is that file's own, and the queue neither loses a
// file nor hangs.
TEST_F(SyncQueue, EachFileIsSyncedClosedAndReportedOnItsOwn) {
  kdtq::io::SyncQueue queue(3, 4);
  for (size_t i = 0; i < 40; ++i) {
    std::string path;
    const int fd = Open(i, &path);
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(kdtq::io::WriteAll(fd, "x", 1, path.c_str()));
    EXPECT_EQ(i, queue.Add(fd, path));
  }
  queue.Finish();
  for (size_t i = 0; i < 40; ++i) EXPECT_EQ(i % 10 != 7, queue.Synced(i)) << i;
  EXPECT_FALSE(queue.Synced(40));
  EXPECT_EQ(40, g_syncs);
}

// Files only let go of, among files to sync, on fewer threads than files: each
// is closed by Finish and none is synced; the numbers and results of the synced
// files stay their own.
TEST_F(SyncQueue, ReleasedFilesAreClosedNotSynced) {
  kdtq::io::SyncQueue queue(3, 4);
  size_t added = 0;
  for (size_t i = 0; i < 40; ++i) {
    std::string path;
    const int fd = Open(i, &path);
    ASSERT_GE(fd, 0);
    if (i % 2 == 0) {
      queue.Release(fd);
    } else {
      EXPECT_EQ(added, queue.Add(fd, path));
      ++added;
    }
  }
  queue.Finish();
  // Added: f1, f3, ..., f39; the syncs of f17 and f37 fail.
  for (size_t k = 0; k < added; ++k) EXPECT_EQ((2 * k + 1) % 10 != 7, queue.Synced(k)) << k;
  EXPECT_FALSE(queue.Synced(added));
  EXPECT_EQ(20, g_syncs);
}

// A queue may go as soon as Finish returns, while the threads that closed its
// files are still at work. One core and one thread per queue make a thread
// hand the next file over often while the last one is being closed: a thread
// that went back to its queue after that (here on freed memory, which the
// sanitizers report, or a queue made in its place) would show.
TEST(SyncQueueEnd, AQueueIsLeftAloneOnceItsFilesAreDone) {
  cpu_set_t all, one;
  ASSERT_EQ(0, ::sched_getaffinity(0, sizeof all, &all));
  CPU_ZERO(&one);
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &all)) {
      CPU_SET(c, &one);
      break;
    }
  ASSERT_EQ(0, ::sched_setaffinity(0, sizeof one, &one));
  for (int round = 0; round < 2000; ++round) {
    auto queue = std::make_unique<kdtq::io::SyncQueue>(1, 64);
    for (int i = 0; i < 3; ++i) {
      const int fd = ::open("/dev/null", O_RDONLY | O_CLOEXEC);
      ASSERT_GE(fd, 0);
      queue->Release(fd);
    }
    queue->Finish();
    queue.reset();
  }
  // The queues' threads started here go back to every core, with this one.
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task"))
    ::sched_setaffinity(static_cast<pid_t>(std::stol(task.path().filename().string())), sizeof all, &all);
}

// Work handed over for later runs on threads that give way to the program's
// own (the lowest priority), one job after another or side by side, every job
// run once before WaitLater returns; the caller keeps its priority.
TEST(SyncQueueLater, JobsRunOnceAtTheLowestPriorityAndAreWaitedFor) {
  const int mine = ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid()));
  std::atomic<int> ran{0}, lowest{0};
  constexpr int kJobs = 20;
  for (int i = 0; i < kJobs; ++i)
    kdtq::io::SyncQueue::Later([&] {
      if (::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())) == 19) ++lowest;
      ::usleep(200);
      ++ran;
    });
  kdtq::io::SyncQueue::WaitLater();
  EXPECT_EQ(kJobs, ran.load());
  EXPECT_EQ(kJobs, lowest.load());
  EXPECT_EQ(mine, ::getpriority(PRIO_PROCESS, static_cast<id_t>(::gettid())));
}
