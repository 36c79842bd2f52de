// Store-file changes killed at every step: each operation runs in a child
// process that is killed (SIGKILL) before its k-th create, write, rename, cut,
// sync or removal, for k = 1, 2, ... until it runs to its end. After every kill
// the file, as the next access of the program finds it, must be the old file
// or the new one byte for byte, and a start-up clean-up leaves nothing else in
// the folder.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "common/storefile.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

int g_killAt = 0;
int g_steps = 0;
std::string g_refuseDir;  // a folder that takes no new file (read-only)

int KillAtStep(kdtq::io::Step step, const char* path) {
  if (!g_refuseDir.empty() && step == kdtq::io::Step::Create &&
      std::string(path).rfind(g_refuseDir, 0) == 0)
    return EACCES;
  if (++g_steps == g_killAt) ::raise(SIGKILL);
  return 0;
}

// A store of 300 circuits with sizes 40..239 bytes.
std::string Store300(char fill) {
  std::string s(kSfileIndexSize, '\0');
  std::string data;
  for (int n = 1; n <= 300; ++n) {
    int size = 40 + (n * 37) % 200;
    s[32 + 4 * (n - 1)] = static_cast<char>(n & 0xFF);
    s[33 + 4 * (n - 1)] = static_cast<char>(n >> 8);
    s[34 + 4 * (n - 1)] = static_cast<char>(size & 0xFF);
    s[35 + 4 * (n - 1)] = static_cast<char>(size >> 8);
    data += std::string(static_cast<size_t>(size), static_cast<char>(fill + n % 20));
  }
  return s + data;
}

struct Op {
  const char* name;
  std::function<int(const std::string& file, const std::string& other)> run;
};

const std::vector<Op>& Ops() {
  static const std::vector<Op> ops = {
      {"store circuit 3 with a new size",
       [](const std::string& f, const std::string&) { return sfilewrite(f.c_str(), 3, 77, std::string(77, 'n').data(), 0); }},
      {"store circuit 3 with its size",
       [](const std::string& f, const std::string&) {
         return sfilewrite(f.c_str(), 3, 40 + 111 % 200, std::string(40 + 111 % 200, 's').data(), 0);
       }},
      {"store the last circuit with a new size",
       [](const std::string& f, const std::string&) { return sfilewrite(f.c_str(), 300, 9, "last one!", 0); }},
      {"delete circuit 3", [](const std::string& f, const std::string&) { return sfiledel(f.c_str(), 3); }},
      {"delete circuit 299", [](const std::string& f, const std::string&) { return sfiledel(f.c_str(), 299); }},
      {"delete circuits 1 to 150", [](const std::string& f, const std::string&) { return sfiledelrange(f.c_str(), 1, 150); }},
      {"insert after circuit 5", [](const std::string& f, const std::string&) { return sfileins(f.c_str(), 5); }},
      {"move circuits 2 to 3 behind 250",
       [](const std::string& f, const std::string&) { return sfilemove(f.c_str(), 250, 2, 3) > 0 ? 0 : -1; }},
      {"copy circuits 10 to 12 of another program behind 1",
       [](const std::string& f, const std::string& o) {
         return sfilecopy(SfileRecordReader(), f.c_str(), o.c_str(), 1, 10, 12, 300);
       }},
  };
  return ops;
}

class StoreKill : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    dir = home.WorkDir();
    other = home.Dir() + "other.smb";
    WriteFile(other, Store300('a'));
  }
  void TearDown() override {
    kdtq::io::SetFaultHook(nullptr);
    kdtq::SetJournalShareForTest(-1);
    g_refuseDir.clear();
  }

  // Runs op on a fresh copy of the old file; returns the file after it.
  std::string Expected(const Op& op) {
    std::string f = dir + "expected.smb";
    WriteFile(f, old);
    EXPECT_EQ(0, op.run(f, other)) << op.name;
    std::string bytes = ReadFile(f);
    std::filesystem::remove(f);
    return bytes;
  }

  // Kills the op before each step in turn; returns the number of kill points.
  int KillEverywhere(const Op& op, const std::string& expected) {
    int k = 1;
    for (;; ++k) {
      static int serial = 0;
      const std::string f = dir + "prog" + std::to_string(++serial) + ".smb";
      WriteFile(f, old);
      ::fflush(nullptr);
      pid_t pid = ::fork();
      if (pid == 0) {
        g_steps = 0;
        g_killAt = k;
        kdtq::io::SetFaultHook(KillAtStep);
        int r = op.run(f, other);
        ::_exit(r == 0 ? 0 : 3);
      }
      int status = 0;
      ::waitpid(pid, &status, 0);
      // The next access settles what the killed process left.
      SfileIndex idx;
      ReadIndex(f.c_str(), &idx);
      const std::string now = ReadFile(f);
      const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
      if (!killed) {
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << op.name << " ended badly at step " << k;
        EXPECT_EQ(expected, now) << op.name;
      } else {
        EXPECT_TRUE(now == old || now == expected) << op.name << ": killed before step " << k << " leaves "
                                                   << now.size() << " bytes, neither old nor new";
      }
      // What a start-up finds: temporary files of the killed writer go, journals
      // are settled; nothing but the store files stays.
      kdtq::RemoveLeftovers({dir, kdtq::FallbackJournalDir()}, INT64_MAX);
      for (const auto& e : std::filesystem::directory_iterator(dir)) {
        std::string name = e.path().filename().string();
        EXPECT_TRUE(name.size() > 4 && name.compare(name.size() - 4, 4, ".smb") == 0)
            << op.name << ": " << name << " left after step " << k;
      }
      std::filesystem::remove(f);
      if (!killed) break;
    }
    return k;
  }

  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
  std::string dir, other;
  const std::string old = Store300('A');
};

// Parameter: 0 a journal for changes of at most a quarter of the file, else a
// rewrite; 1 every change by rewrite; 2 every change through a journal; 3 a
// journal in a folder that takes no new file (it lies in the fallback folder).
TEST_P(StoreKill, EveryKillLeavesTheOldFileOrTheNewOne) {
  const int mode = GetParam();
  if (mode == 0) kdtq::SetJournalShareForTest(250);
  if (mode == 1) kdtq::SetJournalShareForTest(0);
  if (mode >= 2) kdtq::SetJournalShareForTest(1000);
  for (const Op& op : Ops()) {
    const std::string expected = Expected(op);
    ASSERT_NE(old, expected) << op.name;
    if (mode == 3) g_refuseDir = dir;
    int points = KillEverywhere(op, expected);
    g_refuseDir.clear();
    EXPECT_GE(points, 3) << op.name;
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

INSTANTIATE_TEST_SUITE_P(Ways, StoreKill, ::testing::Values(0, 1, 2, 3));

}  // namespace
