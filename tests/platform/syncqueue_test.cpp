#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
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

// More files than may wait at once, on fewer threads: every file is synced once
// and closed, each result is that file's own, and the queue neither loses a
// file nor hangs.
TEST(SyncQueue, EachFileIsSyncedClosedAndReportedOnItsOwn) {
  kdtq::test::TestHome home(false);
  ::unsetenv("KDTQ_NO_FSYNC");
  g_syncs = 0;
  kdtq::io::SetFaultHook(FailNames7);
  std::vector<int> fds;
  {
    kdtq::io::SyncQueue queue(3, 4);
    for (size_t i = 0; i < 40; ++i) {
      const std::string path = home.Path("f" + std::to_string(i));
      const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
      ASSERT_GE(fd, 0);
      ASSERT_TRUE(kdtq::io::WriteAll(fd, "x", 1, path.c_str()));
      fds.push_back(fd);
      EXPECT_EQ(i, queue.Add(fd, path));
    }
    queue.Finish();
    for (size_t i = 0; i < 40; ++i) EXPECT_EQ(i % 10 != 7, queue.Synced(i)) << i;
    EXPECT_FALSE(queue.Synced(40));
  }
  kdtq::io::SetFaultHook(nullptr);
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
  EXPECT_EQ(40, g_syncs);
  for (int fd : fds) EXPECT_EQ(-1, ::fcntl(fd, F_GETFD)) << "fd " << fd << " left open";
}
