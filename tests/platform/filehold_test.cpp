// A file held by one program at a time: its lock file beside it, who holds
// it, a lock a crashed program left, a folder where no lock file can be made.
#include <gtest/gtest.h>
#include <signal.h>

#include <cerrno>
#include <string>

#include "platform/filehold.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/support/crashsafety.h"
#include "tests/support/testenv.h"

using kdtq::FileHold;
using kdtq::FileHolder;

namespace {

int NoLockFileCanBeMade(kdtq::io::Step step, const char*) { return step == kdtq::io::Step::Create ? EROFS : 0; }

}  // namespace

// One holder at a time, in this program or another; the second is told who
// holds the file; a file let go of (or held by a program that crashed) is
// taken by the next; a folder where no lock file can be made says why.
TEST(FileHold, OneProgramAtATimeAndTheOthersAreToldWho) {
  kdtq::test::TestHome home(false);
  const std::string file = home.Path("site/") + kdtq::test::Sjis("試験.kdpn");
  kdtq::test::WriteFile(file, "tree");
  const FileHolder me = kdtq::ThisProgram(2);
  EXPECT_TRUE(me.Known());
  {
    FileHold first, second;
    ASSERT_EQ(FileHold::Result::kHeld, first.Take(file, me));
    EXPECT_EQ(FileHold::Result::kHeld, first.Take(file, me));  // held already
    EXPECT_TRUE(kdtq::path::FileExists(FileHold::LockFileOf(file)));
    ASSERT_EQ(FileHold::Result::kHeldElsewhere, second.Take(file, kdtq::ThisProgram(3)));
    EXPECT_EQ(2, second.Holder().instance);
    EXPECT_EQ(me.pid, second.Holder().pid);
    EXPECT_EQ(me.who, second.Holder().who);
    EXPECT_FALSE(second.Holds());
    // Another program is told the same.
    int told = 0;
    EXPECT_FALSE(kdtq::test::KilledInChild(
        [&] {
          FileHold other;
          return other.Take(file, kdtq::ThisProgram(1)) == FileHold::Result::kHeldElsewhere ? other.Holder().instance
                                                                                              : 99;
        },
        &told));
    EXPECT_EQ(2, told);
    first.Release();
    EXPECT_FALSE(kdtq::path::Exists(FileHold::LockFileOf(file)));
    EXPECT_EQ(FileHold::Result::kHeld, second.Take(file, kdtq::ThisProgram(3)));
  }
  EXPECT_FALSE(kdtq::path::Exists(FileHold::LockFileOf(file)));

  // A program that crashed while holding it: its lock file stays, its lock goes.
  EXPECT_TRUE(kdtq::test::KilledInChild([&] {
    FileHold crashed;
    if (crashed.Take(file, kdtq::ThisProgram(4)) == FileHold::Result::kHeld) ::raise(SIGKILL);
    return 1;
  }));
  EXPECT_TRUE(kdtq::path::FileExists(FileHold::LockFileOf(file)));
  FileHold next;
  EXPECT_EQ(FileHold::Result::kHeld, next.Take(file, me));
  next.Release();

  // No lock file can be made (a read-only folder).
  kdtq::io::SetFaultHook(NoLockFileCanBeMade);
  FileHold readOnly;
  EXPECT_EQ(FileHold::Result::kUnavailable, readOnly.Take(file, me));
  kdtq::io::SetFaultHook(nullptr);
  EXPECT_EQ(EROFS, readOnly.Error());
  EXPECT_FALSE(readOnly.Holds());
}

// A lock file's text is outside input: only "<instance> <pid> <user@host>" on
// a first line of limited length names a holder.
TEST(FileHold, ALockFilesTextNamesAHolderOnlyWhenWellFormed) {
  struct Case {
    std::string text;
    int instance;
    long pid;
    const char* who;
  } cases[] = {
      {"2 4711 kim@bench\n", 2, 4711, "kim@bench"},
      {"2 4711 \n", 2, 4711, ""},
      {"2 4711 kim@bench\nmore lines\n", 2, 4711, "kim@bench"},
      {"2 4711 kim@bench", 0, 0, ""},  // no end of line
      {"0 4711 kim@bench\n", 0, 0, ""},
      {"-2 4711 kim@bench\n", 0, 0, ""},
      {"2 0 kim@bench\n", 0, 0, ""},
      {"100000 4711 kim@bench\n", 0, 0, ""},
      {"2 99999999999 kim@bench\n", 0, 0, ""},
      {"2x 4711 kim@bench\n", 0, 0, ""},
      {"02 4711 kim@bench\n", 0, 0, ""},
      {"2 4711 kim bench\n", 0, 0, ""},
      {"2 4711 kim\x1b[2J\n", 0, 0, ""},
      {"2 4711 " + std::string(129, 'k') + "\n", 0, 0, ""},
      {"2 4711 " + std::string(300, 'k') + "\n", 0, 0, ""},
      {std::string("2 4711 k\0m\n", 11), 0, 0, ""},
      {"", 0, 0, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.substr(0, 40));
    const FileHolder h = kdtq::ParseHolder(c.text);
    EXPECT_EQ(c.instance, h.instance);
    EXPECT_EQ(c.pid, h.pid);
    EXPECT_EQ(c.who, h.who);
    if (h.Known()) EXPECT_EQ(c.text.substr(0, c.text.find('\n') + 1), kdtq::HolderText(h));
  }
}
