// What a failed write tells its caller: the file the caller wrote (never the
// temporary or scratch file below it) and the errno the system gave, from
// whichever step failed, for a replaced file, a patched file and a set of files.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/folderbatch.h"
#include "platform/writefailure.h"
#include "tests/support/testenv.h"

using namespace kdtq;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// The step that fails, the errno it fails with, and the file: one whose name
// (as on disk) contains `within`, or ends with it after a '/'.
struct Fault {
  io::Step step;
  int error;
  std::string within;
};
Fault g_fault;
int Refuse(io::Step step, const char* path) {
  const std::string p = path, w = g_fault.within;
  const bool match = w[0] == '/' ? p.size() >= w.size() && p.compare(p.size() - w.size(), w.size(), w) == 0
                                 : p.find(w) != std::string::npos;
  return step == g_fault.step && match ? g_fault.error : 0;
}

class WriteFailures : public ::testing::Test {
 protected:
  // Syncs run, so that a failed sync is seen.
  void SetUp() override {
    ::unsetenv("KDTQ_NO_FSYNC");
    ClearWriteFailure();
  }
  void TearDown() override {
    io::SetFaultHook(nullptr);
    ::setenv("KDTQ_NO_FSYNC", "1", 1);
  }
  void Inject(io::Step step, int error, const std::string& within) {
    g_fault = {step, error, within};
    io::SetFaultHook(Refuse);
  }
  std::string P(const std::string& n) { return home.Dir() + n; }
  test::TestHome home{false};
};

// Each step of a replace that can fail names the file replaced, never its
// temporary file; the old content stays.
TEST_F(WriteFailures, AReplacedFileNamesItselfWhicheverStepFailed) {
  const struct {
    io::Step step;
    int error;
  } cases[] = {
      {io::Step::Create, EROFS}, {io::Step::Write, ENOSPC}, {io::Step::Sync, EIO}, {io::Step::Rename, EACCES},
  };
  const std::string path = P("log.tre");
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.step));
    WriteFile(path, "old");
    ClearWriteFailure();
    Inject(c.step, c.error, "log.tre");
    AtomicFileWriter w(path);
    const bool written = w.Write(std::string(100, 'x')) && w.Commit();
    io::SetFaultHook(nullptr);
    EXPECT_FALSE(written);
    EXPECT_EQ("old", ReadFile(path));
    EXPECT_EQ(c.error, w.Failure().error);
    EXPECT_EQ(disk::Name(path), w.Failure().file);
    const WriteFailure last = LastWriteFailure();
    EXPECT_EQ(c.error, last.error);
    EXPECT_EQ(path, last.FileName());
  }
  // A write that went through leaves nothing noted.
  ClearWriteFailure();
  EXPECT_TRUE(AtomicWriteFile(path, "new"));
  EXPECT_FALSE(LastWriteFailure());
}

TEST_F(WriteFailures, APatchedFileNamesItselfForAJournalAndARewrite) {
  const std::string path = P("store.smb");
  for (int share : {1000, 0}) {  // every update through a journal, then every one rewritten
    SCOPED_TRACE(share);
    WriteFile(path, std::string(4096, 'a'));
    SetJournalShareForTest(share);
    ClearWriteFailure();
    Inject(io::Step::Write, ENOSPC, "store.smb");
    FileUpdate u(path);
    u.Put("bbbb");
    u.KeepRest(4);
    EXPECT_FALSE(u.Commit());
    io::SetFaultHook(nullptr);
    EXPECT_EQ(std::string(4096, 'a'), ReadFile(path));
    EXPECT_EQ(ENOSPC, LastWriteFailure().error);
    EXPECT_EQ(path, LastWriteFailure().FileName());
  }
  SetJournalShareForTest(-1);
}

// A set names the first of its files that failed, as the target holds it,
// whether its scratch file could not be written or synced or its rename failed.
TEST_F(WriteFailures, ASetNamesTheFirstFileThatFailedAndKeepsTheOldSet) {
  const struct {
    io::Step step;
    int error;
    std::string within;  // the scratch file "1" is b.txt's; a rename names its target
  } cases[] = {
      {io::Step::Write, ENOSPC, "/1"},
      {io::Step::Sync, EIO, "/1"},
      {io::Step::Rename, EACCES, "b.txt"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.within + " " + std::to_string(c.error));
    WriteFile(P("a.txt"), "old a");
    WriteFile(P("b.txt"), "old b");
    ClearWriteFailure();
    Inject(c.step, c.error, c.within);
    FolderBatch batch(home.Dir());
    batch.Add("a.txt", "new a");
    batch.Add("b.txt", "new b");
    std::string told;
    EXPECT_NE(0, batch.CommitSet([&](const std::string& name) { told += name + ";"; }));
    io::SetFaultHook(nullptr);
    EXPECT_EQ("old a", ReadFile(P("a.txt")));
    EXPECT_EQ("old b", ReadFile(P("b.txt")));
    EXPECT_EQ(c.error, batch.Failure().error);
    EXPECT_EQ(P("b.txt"), batch.Failure().FileName());
    EXPECT_EQ(P("b.txt"), LastWriteFailure().FileName());
    EXPECT_EQ(c.error, LastWriteFailure().error);
  }
}

TEST_F(WriteFailures, ASetCopyNamesTheFileItCouldNotRead) {
  FolderBatch batch(home.Dir());
  EXPECT_FALSE(batch.Copy(P("missing.cmt"), "x.cmt"));
  EXPECT_NE(0, batch.CommitSet([](const std::string&) {}));
  EXPECT_EQ(ENOENT, LastWriteFailure().error);
  EXPECT_EQ(P("missing.cmt"), LastWriteFailure().FileName());
}

TEST_F(WriteFailures, AJapaneseNameComesBackAsTheSystemHoldsIt) {
  const std::string path = P(test::Sjis("試験ログ.tre"));
  Inject(io::Step::Write, ENOSPC, ".tmp");
  EXPECT_FALSE(AtomicWriteFile(path, std::string(10, 'x')));
  io::SetFaultHook(nullptr);
  EXPECT_EQ(path, LastWriteFailure().FileName());
}

}  // namespace
