// Instance numbers per data home, the start-up clean-up of what killed writers
// left, and the registry read once per process.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "platform/atomicfile.h"
#include "platform/datahome.h"
#include "platform/fileupdate.h"
#include "platform/instancelock.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Runs fn in a child process; returns its exit code.
template <typename Fn>
int InChild(Fn fn) {
  ::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(fn());
  int status = 0;
  ::waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

int64_t NowNs() {
  return std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::system_clock::now().time_since_epoch())
      .count();
}

void SetMtime(const std::string& p, int64_t ns) {
  struct timespec ts[2];
  ts[0].tv_sec = ns / 1000000000;
  ts[0].tv_nsec = ns % 1000000000;
  ts[1] = ts[0];
  ::utimensat(AT_FDCWD, p.c_str(), ts, AT_SYMLINK_NOFOLLOW);
}

}  // namespace

TEST(InstanceLocks, OneDataHomeGivesDifferentNumbersWhateverTheRuntimeFolder) {
  test::TestHome home(false);
  InstanceLock mine;
  ::setenv("XDG_RUNTIME_DIR", (home.Dir() + "runA").c_str(), 1);
  ASSERT_EQ(1, mine.Acquire("T"));
  EXPECT_EQ(home.Dir() + ".instances/", InstanceLock::LockDir());
  // Another program with the same data home but its own runtime folder.
  const std::string runB = home.Dir() + "runB";
  path::MakeDirs(runB);
  EXPECT_EQ(2, InChild([&] {
              ::setenv("XDG_RUNTIME_DIR", runB.c_str(), 1);
              InstanceLock other;
              return other.Acquire("T");
            }));
  // With a data home of its own it is number 1 there.
  const std::string otherHome = home.Dir() + "other/";
  EXPECT_EQ(1, InChild([&] {
              ::setenv("KDTQ_HOME", otherHome.c_str(), 1);
              ResetDataHomeForTest();
              InstanceLock other;
              return other.Acquire("T");
            }));
  struct stat st;
  ASSERT_EQ(0, ::lstat(InstanceLock::LockDir().c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  // The oldest running instance started before now and after the test began.
  EXPECT_LE(InstanceLock::OldestRunningStart(), NowNs());
  ::unsetenv("XDG_RUNTIME_DIR");
}

// A number taken again holds its new holder's line alone, whatever the last
// holder left there (a longer line, a line of a process long gone).
TEST(InstanceLocks, ANumberTakenAgainHoldsItsNewHoldersLineAlone) {
  test::TestHome home(false);
  const int64_t before = NowNs();
  for (const std::string left : {std::string("4194303 1000000000000000000\nand more the last holder left\n"),
                                 std::string("7 1\n"), std::string()}) {
    SCOPED_TRACE(left);
    path::MakeDirs(InstanceLock::LockDir());
    WriteFile(InstanceLock::LockDir() + "T-1.lock", left);
    InstanceLock mine;
    ASSERT_EQ(1, mine.Acquire("T"));
    const std::string line = ReadFile(InstanceLock::LockDir() + "T-1.lock");
    long pid = 0;
    long long start = 0;
    char end = 0;
    ASSERT_EQ(3, std::sscanf(line.c_str(), "%ld %lld%c", &pid, &start, &end)) << line;
    EXPECT_EQ(::getpid(), pid);
    EXPECT_EQ('\n', end);
    EXPECT_EQ(line.find('\n') + 1, line.size()) << line;
    EXPECT_GE(start, before);
    // This running program is the oldest that holds a number.
    EXPECT_EQ(start, InstanceLock::OldestRunningStart());
  }
}

TEST(InstanceLocks, ALockFolderThatIsNotPrivateIsMadeSoOrRefused) {
  test::TestHome home(false);
  const std::string dir = home.Dir() + ".instances";
  // Open to others but ours: made private.
  ASSERT_EQ(0, ::mkdir(dir.c_str(), 0777));
  ::chmod(dir.c_str(), 0777);
  InstanceLock a;
  EXPECT_EQ(1, a.Acquire("T"));
  struct stat st;
  ASSERT_EQ(0, ::lstat(dir.c_str(), &st));
  EXPECT_EQ(0700u, st.st_mode & 0777);
  a.Release();
  // A link put in its place (to a folder someone else controls) is refused.
  std::filesystem::remove_all(dir);
  path::MakeDirs(home.Dir() + "elsewhere");
  ASSERT_EQ(0, ::symlink((home.Dir() + "elsewhere").c_str(), dir.c_str()));
  InstanceLock b;
  EXPECT_EQ(0, b.Acquire("T"));
  EXPECT_TRUE(b.Refused());
  EXPECT_FALSE(path::Exists(home.Dir() + "elsewhere/T-1.lock"));
  // A folder of another user (only root can make one here).
  if (::geteuid() == 0) {
    ::unlink(dir.c_str());
    ASSERT_EQ(0, ::mkdir(dir.c_str(), 0700));
    ASSERT_EQ(0, ::chown(dir.c_str(), 65534, 65534));
    InstanceLock c;
    EXPECT_EQ(0, c.Acquire("T"));
    EXPECT_TRUE(c.Refused());
  }
}

TEST(Leftovers, WhatKilledWritersLeftGoesWhenOlderThanEveryRunningInstance) {
  test::TestHome home(false);
  const std::string work = home.Dir() + "Temp/";
  InstanceLock running;
  ASSERT_EQ(1, running.Acquire());
  const int64_t start = InstanceLock::OldestRunningStart();
  const int64_t before = start - 60'000'000'000LL;
  // Left by killed writers before this instance started ...
  WriteFile(work + "Prog.smb.tmpAb12Cd", "half");
  WriteFile(home.Dir() + "infomation.ini.tmpZZ9900", "half");
  path::MakeDirs(work + ".unpack-Qw3rTy/");
  WriteFile(work + ".unpack-Qw3rTy/Prog.par", "x");
  // ... and files of a writer at work now, and ordinary files.
  WriteFile(work + "Main.msg.tmpNew123", "being written");
  WriteFile(work + "Prog.smb", "keep");
  WriteFile(work + "notes.tmp1", "keep: not our pattern");
  for (const char* p : {"Temp/Prog.smb.tmpAb12Cd", "infomation.ini.tmpZZ9900", "Temp/.unpack-Qw3rTy"})
    SetMtime(home.Dir() + p, before);
  // An incomplete journal beside a file: dropped, the file untouched.
  WriteFile(work + "Prog.smb.jnl", "KDTQJNL1 torn");
  SetMtime(work + "Prog.smb.jnl", before);

  EXPECT_EQ(4, RemoveLeftoversAtStart());
  EXPECT_FALSE(path::Exists(work + "Prog.smb.tmpAb12Cd"));
  EXPECT_FALSE(path::Exists(home.Dir() + "infomation.ini.tmpZZ9900"));
  EXPECT_FALSE(path::Exists(work + ".unpack-Qw3rTy"));
  EXPECT_FALSE(path::Exists(work + "Prog.smb.jnl"));
  EXPECT_TRUE(path::Exists(work + "Main.msg.tmpNew123"));
  EXPECT_EQ("keep", ReadFile(work + "Prog.smb"));
  EXPECT_TRUE(path::Exists(work + "notes.tmp1"));
}

TEST(RegistryCache, ChangesOfOtherProcessesAreSeenAtTheNextRead) {
  test::TestHome home(false);
  const std::string key = reg::kProgramKey;
  ASSERT_TRUE(reg::WriteInt(key, "Version", 1));
  int32_t v = 0;
  ASSERT_TRUE(reg::ReadInt(key, "Version", v));
  EXPECT_EQ(1, v);
  // Another instance (or another library of this process) writes: its count
  // of changes tells this reader at once.
  EXPECT_EQ(0, InChild([&] { return reg::WriteInt(key, "Version", 2) && reg::WriteString(key, "WorkDir", "/b/") ? 0 : 1; }));
  ASSERT_TRUE(reg::ReadInt(key, "Version", v));
  EXPECT_EQ(2, v);
  std::string s;
  ASSERT_TRUE(reg::ReadString(key, "workdir", s));
  EXPECT_EQ("/b/", s);
  // A write here keeps what the other wrote.
  ASSERT_TRUE(reg::WriteInt(key, "EIGO", 1));
  EXPECT_NE(std::string::npos, ReadFile(reg::ConfigRoot() + "HalvardOstrel/TqSeriesWorkdesk.ini").find("WorkDir=sz:/b/"));
  // An edit by another tool, without the count, is seen at the next read.
  std::string text = ReadFile(reg::ConfigRoot() + "HalvardOstrel/TqSeriesWorkdesk.ini");
  text.replace(text.find("Version=dword:2"), 15, "Version=dword:7");
  WriteFile(reg::ConfigRoot() + "HalvardOstrel/TqSeriesWorkdesk.ini", text);
  ASSERT_TRUE(reg::ReadInt(key, "Version", v));
  EXPECT_EQ(7, v);
}

namespace {

// A new data home takes the installed data and never what a run left in the
// folder it was seeded from (a build tree used as a data home): the work
// folders with their settings and tables, the locks, the journals.
TEST(DataHomeSeed, InstalledDataIsCopiedAndARunsStateIsNot) {
  kdtq::test::TestHome home(false);
  const std::string from = home.Dir() + "installed/", to = home.Dir() + "newhome/";
  for (const char* f : {"infomation.ini", "Ini/NOLTQV.INI", "cbEditor/RegAdd.INI", "Temporary/kept.txt",
                        "Temp/User.ini", "Temp/RegAdd.INI", "Temp2/User.ini", ".instances/lock", ".generation",
                        "Journal/a.jnl", "Ini/Temp/kept.txt"}) {
    ASSERT_TRUE(path::MakeDirs(path::DirOf(from + f)));
    WriteFile(from + f, f);
  }
  ASSERT_TRUE(path::MakeDirs(to + "Ini/"));
  WriteFile(to + "Ini/NOLTQV.INI", "own");  // never overwritten
  EXPECT_EQ(4, SeedMissing(from, to));
  EXPECT_EQ("own", ReadFile(to + "Ini/NOLTQV.INI"));
  for (const char* f : {"infomation.ini", "cbEditor/RegAdd.INI", "Temporary/kept.txt", "Ini/Temp/kept.txt"})
    EXPECT_EQ(f, ReadFile(to + f)) << f;
  for (const char* f : {"Temp", "Temp2", ".instances", ".generation", "Journal"})
    EXPECT_FALSE(path::Exists(to + f)) << f;
  // The next start copies nothing; a file a new installation brings comes over,
  // the user's own files stay as they are.
  EXPECT_EQ(0, SeedMissing(from, to));
  WriteFile(from + "Ini/Added.ini", "new");
  WriteFile(to + "infomation.ini", "changed by the user");
  EXPECT_EQ(1, SeedMissing(from, to));
  EXPECT_EQ("new", ReadFile(to + "Ini/Added.ini"));
  EXPECT_EQ("changed by the user", ReadFile(to + "infomation.ini"));
}

}  // namespace
