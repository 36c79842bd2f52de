// Putting many files into a folder at once: the files' bytes, names and
// permissions, and what a failed step or a kill leaves.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/folderbatch.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/syncqueue.h"
#include "platform/text.h"
#include "tests/support/crashsafety.h"
#include "tests/support/testenv.h"

using kdtq::test::FilesIn;
using kdtq::test::LoseData;
using kdtq::test::ReadFile;
using kdtq::test::SyncOn;
using kdtq::test::WriteFile;

namespace {
mode_t ModeOf(const std::string& path) {
  struct stat st;
  return ::stat(path.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A set of three files (A.smb and B.par replaced, C.cmt made) killed part way
// and left for the next clean-up, in a test home's folder with syncing on.
class LeftSet {
 public:
  explicit LeftSet(std::string newA) : newA_(std::move(newA)) {}

  const std::string& Dir() const { return dir_; }
  int Run() const {
    kdtq::FolderBatch batch(dir_);
    batch.Add("A.smb", newA_);
    batch.Add("B.par", "new B");
    batch.Add("C.cmt", "new C");
    return batch.CommitSet([](const std::string&) {});
  }
  // What the three files hold ("-": none; A's new bytes read "new A").
  std::string Contents() const {
    std::string now;
    for (const char* name : {"A.smb", "B.par", "C.cmt"}) {
      const std::string bytes = kdtq::path::Exists(dir_ + name) ? ReadFile(dir_ + name) : "-";
      now += (bytes == newA_ ? "new A" : bytes) + ";";
    }
    return now;
  }
  // The scratch folder left (empty: none).
  std::string Scratch() const {
    for (const auto& e : std::filesystem::directory_iterator(dir_))
      if (kdtq::IsScratchFolderName(e.path().filename().string())) return e.path().string();
    return std::string();
  }
  // The file waiting in the scratch folder with those bytes (empty: none).
  std::string Waiting(const std::string& bytes) const {
    for (const auto& e : std::filesystem::directory_iterator(Scratch()))
      if (e.is_regular_file() && ReadFile(e.path().string()) == bytes) return e.path().string();
    return std::string();
  }

  struct Case {
    const char* what;
    std::function<void()> meanwhile;  // what happens before the clean-up
    kdtq::LeftoverSet settled;
    std::string after;  // Contents() then
    std::vector<std::string> restored = {};  // the files put back to their old ones
  };
  // For each case: the old files in place, the set killed before step k and
  // found as left, the case's change, then the clean-up.
  void Settle(int k, const std::string& left, const std::vector<Case>& cases) const {
    for (const Case& c : cases) {
      SCOPED_TRACE(c.what);
      std::filesystem::remove_all(dir_);
      kdtq::path::MakeDirs(dir_);
      WriteFile(dir_ + "A.smb", "old A");
      WriteFile(dir_ + "B.par", "old B");
      ASSERT_TRUE(kdtq::test::KilledBeforeStep(k, [&] { return Run(); }));
      ASSERT_EQ(left, Contents());
      c.meanwhile();
      const std::string scratch = Scratch();
      ASSERT_FALSE(scratch.empty());
      std::vector<kdtq::disk::Path> restored;
      EXPECT_EQ(c.settled, kdtq::SettleBatchLeftover(kdtq::disk::Name(scratch), &restored));
      EXPECT_EQ(c.after, Contents());
      std::vector<std::string> names;
      for (const kdtq::disk::Path& p : restored) names.push_back(kdtq::path::FileNameOf(p.str()));
      std::sort(names.begin(), names.end());
      EXPECT_EQ(c.restored, names);
      EXPECT_TRUE(Scratch().empty());
      EXPECT_EQ(kdtq::LeftoverSet::kGone, kdtq::SettleBatchLeftover(kdtq::disk::Name(scratch)));
    }
  }

 private:
  kdtq::test::TestHome home_{false};
  SyncOn sync_;
  const std::string dir_ = home_.Path("target/");
  const std::string newA_;
};
}  // namespace

// Files replaced and made: the latest bytes of each name, the permissions of
// the file replaced, nothing for a source that cannot be read, nothing left
// in the folder but the files.
TEST(FolderBatch, PutsTheLatestBytesOfEachNameInPlace) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/"), src = home.Path("src/");
  kdtq::path::MakeDirs(dir);
  kdtq::path::MakeDirs(src);
  WriteFile(dir + "Old.par", "old");
  ::chmod((dir + "Old.par").c_str(), 0640);
  const std::string big(200000, 'b');
  WriteFile(src + "Big.smb", big);
  {
    kdtq::FolderBatch batch(dir);
    EXPECT_TRUE(batch.Add("Old.par", "new"));
    EXPECT_TRUE(batch.Copy(src + "Big.smb", "Big.smb"));
    EXPECT_TRUE(batch.Add("Twice.msg", "first"));
    EXPECT_TRUE(batch.Add("Twice.msg", "second"));
    EXPECT_FALSE(batch.Copy(src + "Missing.cmt", "Missing.cmt"));
    EXPECT_EQ("old", ReadFile(dir + "Old.par"));  // nothing takes its place before the commit
    EXPECT_EQ(0, batch.Commit());
    for (const char* name : {"Old.par", "Big.smb", "Twice.msg"}) EXPECT_TRUE(batch.Placed(name)) << name;
    EXPECT_FALSE(batch.Placed("Missing.cmt"));
    // The batch goes on after a commit.
    EXPECT_TRUE(batch.Add("Later.cmt", "later"));
    EXPECT_EQ(0, batch.Commit());
  }
  EXPECT_EQ("new", ReadFile(dir + "Old.par"));
  EXPECT_EQ(0640u, ModeOf(dir + "Old.par"));
  EXPECT_EQ(big, ReadFile(dir + "Big.smb"));
  EXPECT_EQ("second", ReadFile(dir + "Twice.msg"));
  EXPECT_EQ("later", ReadFile(dir + "Later.cmt"));
  EXPECT_FALSE(kdtq::path::Exists(dir + "Missing.cmt"));
  EXPECT_EQ(4, FilesIn(dir));
  // A batch never committed leaves the folder as it was.
  {
    kdtq::FolderBatch batch(dir);
    EXPECT_TRUE(batch.Add("Old.par", "dropped"));
  }
  EXPECT_EQ("new", ReadFile(dir + "Old.par"));
  EXPECT_EQ(4, FilesIn(dir));
}

// A step that fails (full disk) or a kill before any step leaves each file of
// the folder its old bytes or its new ones, and no scratch folder once the
// start-up clean-up ran; a failed file is counted and keeps its old bytes.
TEST(FolderBatch, AFailedStepOrAKillLeavesEachFileOldOrNew) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"A.smb", "new A " + std::string(30000, 'a')}, {"B.par", "new B"}, {"C.cmt", "new C"}};
  auto reset = [&] {
    std::filesystem::remove_all(dir);
    kdtq::path::MakeDirs(dir);
    WriteFile(dir + "A.smb", "old A");
    WriteFile(dir + "B.par", "old B");
  };
  // Every file is old or new (C.cmt had none); returns how many are new.
  auto check = [&](const std::string& when) {
    int fresh = 0;
    for (const auto& [name, data] : files) {
      const std::string now = kdtq::path::Exists(dir + name) ? ReadFile(dir + name) : "(none)";
      const bool isNew = now == data;
      EXPECT_TRUE(isNew || now == "old" + data.substr(3, 2) || (name == "C.cmt" && now == "(none)"))
          << when << ": " << name << " holds " << now.substr(0, 20);
      fresh += isNew;
    }
    return fresh;
  };
  // Adds every file and commits; the number of files that could not be placed.
  auto run = [&] {
    kdtq::FolderBatch batch(dir);
    int failed = 0;
    for (const auto& [name, data] : files) failed += batch.Add(name, data) ? 0 : 1;
    return failed + batch.Commit();
  };

  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int, int failed, bool finished) {
    EXPECT_EQ(3 - failed, check("after a failure"));
    EXPECT_EQ(kdtq::path::Exists(dir + "C.cmt") ? 3 : 2, FilesIn(dir));
    if (finished) {
      EXPECT_EQ(0, failed);
    }
  });
  // Create, write and sync of each file, three renames, one folder sync.
  EXPECT_EQ(3 * 3 + 3 + 1, steps);

  kdtq::test::EveryKillPoint({reset, [&] { return run() == 0 ? 0 : 3; }}, steps, [&](int k, bool killed, int) {
    EXPECT_TRUE(killed || k == steps + 1);
    const int fresh = check("after a kill");
    if (!killed) {
      EXPECT_EQ(3, fresh);
    }
    kdtq::RemoveLeftovers({dir}, INT64_MAX);
    FilesIn(dir);
  });
}

// The same files put in place as one set: a failed step leaves every file as
// it was, a kill leaves the old set or (once the start-up clean-up finished
// the renames begun) the new set, never a mix.
TEST(FolderBatch, ASetIsPlacedWholeOrNotAtAll) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/");
  const std::vector<std::pair<std::string, std::string>> files = {
      {"A.smb", "new A " + std::string(30000, 'a')}, {"B.par", "new B"}, {"C.cmt", "new C"}};
  auto reset = [&] {
    std::filesystem::remove_all(dir);
    kdtq::path::MakeDirs(dir);
    WriteFile(dir + "A.smb", "old A");
    WriteFile(dir + "B.par", "old B");
  };
  // 0: the old set, 3: the new set; anything else is a mix.
  auto state = [&] {
    int fresh = 0, old = 0;
    for (const auto& [name, data] : files) {
      const std::string now = kdtq::path::Exists(dir + name) ? ReadFile(dir + name) : "(none)";
      fresh += now == data;
      old += now == "old" + data.substr(3, 2) || (name == "C.cmt" && now == "(none)");
    }
    return fresh == 3 ? 3 : old == 3 ? 0 : -1;
  };
  std::vector<std::string> told;
  auto run = [&] {
    kdtq::FolderBatch batch(dir);
    for (const auto& [name, data] : files) batch.Add(name, data);
    return batch.CommitSet([&](const std::string& name) { told.push_back(name); });
  };

  const kdtq::test::StepRun op{[&] { reset(), told.clear(); }, run};
  const int steps = kdtq::test::EveryFailingStep(op, [&](int k, int failed, bool finished) {
    if (finished) {
      EXPECT_EQ(0, failed);
      EXPECT_EQ(3, state());
      return;
    }
    // Up to the last rename a failure leaves the old set; the folder's sync
    // after them comes too late to undo anything.
    const bool beforeRenames = k <= 3 * 2 + 2 + 5 + 3;
    EXPECT_EQ(beforeRenames ? 0 : 3, state());
    EXPECT_EQ(beforeRenames ? 3 : 0, failed);
    EXPECT_EQ(beforeRenames, !told.empty());
    EXPECT_EQ(beforeRenames ? 2 : 3, FilesIn(dir));
  });
  // Create and write of each file; the list of renames made and written; the
  // data of the files and the list and the names of their folder synced
  // together; three renames, one folder sync.
  EXPECT_EQ(3 * 2 + 2 + 5 + 3 + 1, steps);

  kdtq::test::EveryKillPoint({reset, [&] { return run() == 0 ? 0 : 3; }}, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    kdtq::RemoveLeftovers({dir}, INT64_MAX);
    // Killed once the list of renames was written whole: the files' bytes are
    // as it describes them, and the next start finishes the set.
    const bool listed = k > 3 * 2 + 2;
    EXPECT_EQ(listed ? 3 : 0, state());
    EXPECT_EQ(listed ? 3 : 2, FilesIn(dir));
  });
}

// A set that removes a file of its target (another spelling of one it
// writes) removes it with its renames: a failed step leaves the old set, the
// removed file back, and a kill leaves the old set or, once the next start
// finished it, the new one; a name not there is passed over, and a file of
// the batch is no name to remove.
TEST(FolderBatch, AFileTheSetRemovesGoesWithItOrStays) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/");
  auto reset = [&] {
    std::filesystem::remove_all(dir);
    kdtq::path::MakeDirs(dir);
    WriteFile(dir + "Pump_H.smb", "old");
    WriteFile(dir + "B.par", "old B");
  };
  // 0: the old set, 1: the new set, -1: a mix.
  auto state = [&] {
    const std::set<std::string> names = kdtq::test::DiskNamesIn(dir);
    const bool oldSet = names == std::set<std::string>{"Pump_H.smb", "B.par"} && ReadFile(dir + "B.par") == "old B";
    const bool newSet = names == std::set<std::string>{"PUMP_H.smb", "B.par"} && ReadFile(dir + "B.par") == "new B" &&
                        ReadFile(dir + "PUMP_H.smb") == "new";
    return oldSet ? 0 : newSet ? 1 : -1;
  };
  auto run = [&] {
    kdtq::FolderBatch batch(dir);
    batch.Add("PUMP_H.smb", "new");
    batch.Add("B.par", "new B");
    if (batch.Remove("B.par") || !batch.Remove("Pump_H.smb") || !batch.Remove("gone.smb")) return 9;
    return batch.CommitSet([](const std::string&) {});
  };
  reset();
  ASSERT_EQ(0, run());
  ASSERT_EQ(1, state());
  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int, int failed, bool) {
    kdtq::RemoveLeftovers({dir}, INT64_MAX);
    EXPECT_EQ(failed == 0 ? 1 : 0, state()) << "failed " << failed;
  });
  kdtq::test::EveryKillPoint({reset, [&] { return run() == 0 ? 0 : 3; }}, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    kdtq::RemoveLeftovers({dir}, INT64_MAX);
    EXPECT_NE(-1, state()) << "killed before step " << k;
  });
}

// A set killed between its renames is finished by the next clean-up only
// while every file of it is still the one it expected; a file written since
// (a newer save, a change by hand) makes the set dropped, and the files stay
// as the later writer left them.
TEST(FolderBatch, ALeftSetIsFinishedOnlyOverTheFilesItExpected) {
  const LeftSet set("new A");
  const std::string& dir = set.Dir();
  // Create and write of each file, the list made and written, the files, the
  // list and its folder synced: the first rename is step 14, the second 15.
  constexpr int kSecondRename = 3 * 2 + 2 + 5 + 2;
  set.Settle(kSecondRename, "new A;old B;-;",
             {
                 {"nothing changed", [] {}, kdtq::LeftoverSet::kFinished, "new A;new B;new C;"},
                 {"the file renamed already replaced", [&] { kdtq::AtomicWriteFile(dir + "A.smb", "newer A"); },
                  kdtq::LeftoverSet::kDropped, "newer A;old B;-;"},
                 {"a file not renamed yet replaced", [&] { kdtq::AtomicWriteFile(dir + "B.par", "newer B"); },
                  kdtq::LeftoverSet::kDropped, "new A;newer B;-;"},
                 {"a file not renamed yet rewritten in place",
                  [&] { std::ofstream(dir + "B.par", std::ios::binary | std::ios::app) << " and more"; },
                  kdtq::LeftoverSet::kDropped, "new A;old B and more;-;"},
                 {"a file the set makes made meanwhile", [&] { WriteFile(dir + "C.cmt", "other C"); },
                  kdtq::LeftoverSet::kDropped, "new A;old B;other C;"},
                 {"the file renamed already removed", [&] { kdtq::path::RemoveFile(dir + "A.smb"); },
                  kdtq::LeftoverSet::kDropped, "-;old B;-;"},
             });
}

// A set killed once its list of renames was written, before the syncs of its
// files' data: the list may reach the disk before a file's bytes do (a crash),
// so the next clean-up finishes the set only when every file waiting holds the
// bytes the list describes, and otherwise drops it, leaving the old files. A
// list of an earlier version (without the checks, written once the data was
// on the disk) is finished as before.
TEST(FolderBatch, ASetLeftBeforeItsSyncsIsFinishedOnlyOverWholeFiles) {
  const std::string bigA = "new A " + std::string(70000, 'a');
  const LeftSet set(bigA);
  // Create and write of each file, the list made and written: the syncs begin
  // at step 9.
  constexpr int kFirstSync = 3 * 2 + 2 + 1;
  // Bytes that did not reach the disk: another byte in place.
  auto lose = [&](const std::string& bytes, size_t at) { LoseData(set.Waiting(bytes), at, 1, '\0'); };
  // The list as an earlier version wrote it: four fields a file, no checks.
  auto earlierList = [&] {
    const std::string list = set.Scratch() + "/setlist";
    const std::string bytes = ReadFile(list);
    std::vector<std::string> fields;
    for (size_t at = 0; at < bytes.size();) {
      const size_t end = bytes.find('\0', at);
      ASSERT_NE(std::string::npos, end);
      fields.push_back(bytes.substr(at, end - at));
      at = end + 1;
    }
    ASSERT_EQ(1 + 3 * 5 + 2, fields.size());
    std::string old;
    for (size_t i = 1; i + 2 < fields.size(); ++i)
      if ((i - 1) % 5 != 4) old += fields[i] + '\0';
    old += fields[fields.size() - 2] + '\0' + fields.back() + '\0';
    WriteFile(list, old);
  };
  set.Settle(kFirstSync, "old A;old B;-;",
             {
                 {"every file whole", [] {}, kdtq::LeftoverSet::kFinished, "new A;new B;new C;"},
                 {"a small file's bytes lost", [&] { lose("new B", 0); }, kdtq::LeftoverSet::kDropped,
                  "old A;old B;-;"},
                 {"the end of a big file's bytes lost", [&] { lose(bigA, bigA.size() - 1); },
                  kdtq::LeftoverSet::kDropped, "old A;old B;-;"},
                 {"a list of an earlier version", [&] { earlierList(); }, kdtq::LeftoverSet::kFinished,
                  "new A;new B;new C;"},
             });
}

// A set killed once its renames had begun, left on a disk that lost data it
// had taken (a file still waiting changed by a byte or half zeroed, its size
// and time kept; the list of renames half zeroed or gone): the set cannot be
// finished, and the next clean-up puts the files it had put in place back to
// the old ones from the second names its scratch folder keeps, the file it
// made removed. Killed before its first rename, the old set is simply kept.
TEST(FolderBatch, ASetThatCannotBeFinishedAfterItsRenamesBeganIsPutBack) {
  const LeftSet set("new A");
  // Create and write of each file, the list made and written, the files, the
  // list and its folder synced: the renames are steps 14 to 16, the folder's
  // sync step 17.
  constexpr int kFirstRename = 3 * 2 + 2 + 5 + 1;
  auto list = [&] { return set.Scratch() + "/setlist"; };
  auto size = [](const std::string& file) { return static_cast<size_t>(std::filesystem::file_size(file)); };
  const std::function<void()> listFirstHalfZeroed = [&] { LoseData(list(), 0, size(list()) / 2, '\0'); };
  const std::function<void()> listSecondHalfZeroed = [&] {
    const size_t n = size(list());
    LoseData(list(), n / 2, n - n / 2, '\0');
  };
  const std::function<void()> listGone = [&] { ASSERT_TRUE(std::filesystem::remove(list())); };
  struct Kill {
    int step;
    std::string left;    // the three files when killed
    std::string waiting;  // the bytes of a file still waiting ("": none)
    kdtq::LeftoverSet settled;
    std::vector<std::string> restored;
  };
  const Kill kills[] = {
      {kFirstRename, "old A;old B;-;", "new B", kdtq::LeftoverSet::kDropped, {}},
      {kFirstRename + 1, "new A;old B;-;", "new B", kdtq::LeftoverSet::kRestored, {"A.smb"}},
      {kFirstRename + 2, "new A;new B;-;", "new C", kdtq::LeftoverSet::kRestored, {"A.smb", "B.par"}},
      {kFirstRename + 3, "new A;new B;new C;", "", kdtq::LeftoverSet::kRestored, {"A.smb", "B.par", "C.cmt"}},
  };
  for (const Kill& k : kills) {
    SCOPED_TRACE("killed before step " + std::to_string(k.step));
    // A list that is not whole is no list: nothing tells a set left before
    // its renames from one that never had any.
    const kdtq::LeftoverSet listLost = k.restored.empty() ? kdtq::LeftoverSet::kCleared : k.settled;
    std::vector<LeftSet::Case> cases = {
        {"the list's first half zeroed", listFirstHalfZeroed, listLost, "old A;old B;-;", k.restored},
        {"the list's second half zeroed", listSecondHalfZeroed, listLost, "old A;old B;-;", k.restored},
        {"the list gone", listGone, listLost, "old A;old B;-;", k.restored},
    };
    if (!k.waiting.empty()) {
      const std::string waiting = k.waiting;
      cases.push_back({"a waiting file changed by a byte", [&, waiting] { LoseData(set.Waiting(waiting), 2, 1, 'X'); },
                       k.settled, "old A;old B;-;", k.restored});
      cases.push_back({"a waiting file half zeroed",
                       [&, waiting] { LoseData(set.Waiting(waiting), waiting.size() / 2, waiting.size() - waiting.size() / 2, '\0'); },
                       k.settled, "old A;old B;-;", k.restored});
    }
    set.Settle(k.step, k.left, cases);
  }
}

// A set whose writer is caught between its renames (alive, its locks held)
// is left to it by every clean-up, and its files are named as not whole until
// it ends.
TEST(FolderBatch, ASetBeingPutInPlaceIsLeftToItsWriter) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/");
  kdtq::path::MakeDirs(dir);
  WriteFile(dir + "A.smb", "old A");
  auto names = [&] {
    std::vector<std::string> v;
    for (const kdtq::disk::Path& p : kdtq::UnsettledSetFiles(dir)) v.push_back(kdtq::path::FileNameOf(p.str()));
    std::sort(v.begin(), v.end());
    return v;
  };
  kdtq::test::StoppedInChild writer(2 * 2 + 2 + 4 + 2, [&] {
    kdtq::FolderBatch batch(dir);
    batch.Add("A.smb", "new A");
    batch.Add("B.par", "new B");
    return batch.CommitSet([](const std::string&) {});
  });
  ASSERT_TRUE(writer.Stopped());
  EXPECT_EQ(0, kdtq::RemoveLeftovers({dir}, INT64_MAX));
  EXPECT_EQ(0, kdtq::RemoveSaveLeftovers({dir}));
  EXPECT_EQ((std::vector<std::string>{"A.smb", "B.par"}), names());
  EXPECT_EQ("new A", ReadFile(dir + "A.smb"));
  EXPECT_FALSE(kdtq::path::Exists(dir + "B.par"));
  EXPECT_EQ(0, writer.Finish());
  EXPECT_TRUE(names().empty());
  EXPECT_EQ("new B", ReadFile(dir + "B.par"));
  EXPECT_EQ(2, FilesIn(dir));
}

// A set that spans a folder and a folder inside it (a project file beside its
// project folder, Japanese names) in a user's folder the start-up clean-up does
// not look into: a failed step leaves the old set, a kill the old set or, once
// the next start settled the note the set left in the data home, the new set.
TEST(FolderBatch, ASetInAUsersFolderIsSettledByTheNextStart) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("user/projects/");
  const std::string name = kdtq::Utf8ToCp932("試験");
  const std::vector<std::pair<std::string, std::string>> files = {
      {name + ".kdpn", "new T"}, {name + "/A.smb", "new A " + std::string(30000, 'a')}, {name + "/C.cmt", "new C"}};
  auto reset = [&] {
    std::filesystem::remove_all(dir);
    WriteFile(dir + name + ".kdpn", "old T");
    WriteFile(dir + name + "/A.smb", "old A");
  };
  // 0: the old set, 3: the new set, -1: a mix.
  auto state = [&] {
    int fresh = 0, old = 0;
    for (const auto& [file, data] : files) {
      const std::string now = kdtq::path::Exists(dir + file) ? ReadFile(dir + file) : "(none)";
      fresh += now == data;
      old += now == "old" + data.substr(3, 2) || (file.back() == 't' && now == "(none)");
    }
    return fresh == 3 ? 3 : old == 3 ? 0 : -1;
  };
  auto notes = [&] {
    int n = 0;
    for (const auto& e : std::filesystem::directory_iterator(home.Dir()))
      n += kdtq::IsPendingSetName(e.path().filename().string());
    return n;
  };
  auto run = [&] {
    kdtq::FolderBatch batch(dir);
    for (const auto& [file, data] : files) batch.Add(file, data);
    return batch.CommitSet([](const std::string&) {}) == 0 ? 0 : 3;
  };
  // The note made and written; create and write of each file; the list of
  // renames made and written; the files, the list and the note synced with
  // their folders (together); three renames; a sync of each of the two
  // folders; the note removed.
  constexpr int kRenamesFrom = 2 + 3 * 2 + 2 + 3 + 4 + 1, kAll = kRenamesFrom + 3 + 2;
  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int k, int result, bool finished) {
    const bool placed = finished || k >= kRenamesFrom + 3;
    EXPECT_EQ(placed ? 0 : 3, result);
    EXPECT_EQ(placed ? 3 : 0, state());
    kdtq::RemoveLeftoversAtStart();
    EXPECT_EQ(0, notes());
    EXPECT_EQ(placed ? 3 : 2, FilesIn(dir) + FilesIn(kdtq::disk::Name(dir + name).str()));
  });
  EXPECT_EQ(kAll, steps);

  // Alone, and with an instance that started before the killed one still
  // running: the next start settles the set either way.
  auto check = [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    kdtq::RemoveLeftoversAtStart();
    // Killed once the list of renames was written whole: the new set.
    const bool listed = k > 2 + 3 * 2 + 2;
    EXPECT_EQ(listed ? 3 : 0, state());
    EXPECT_EQ(0, notes());
    EXPECT_EQ(listed ? 3 : 2, FilesIn(dir) + FilesIn(kdtq::disk::Name(dir + name).str()));
  };
  kdtq::test::EveryKillPoint({reset, run}, steps, check);
  kdtq::test::EveryKillPointBesideAnInstance({reset, run}, steps, check);
}

// The ending of a set (its folders synced, the old files let go of, its
// scratch folder and note removed) asked to run beside its caller: the caller
// reads the new files at once. It is done before the program ends, and a kill before it is
// done leaves the new set, which the next start keeps, and nothing else.
TEST(FolderBatch, ASetsEndingRunsBesideItsCallerAndIsDoneBeforeTheProgramEnds) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  // In a folder of the data home, and in a user's folder (a note in the data home).
  for (const std::string where : {"target/", "user/projects/"}) {
    SCOPED_TRACE(where);
    const std::string dir = home.Path(where);
    auto reset = [&] {
      std::filesystem::remove_all(dir);
      kdtq::path::MakeDirs(dir);
      WriteFile(dir + "A.smb", "old A");
      WriteFile(dir + "B.par", "old B");
    };
    auto run = [&] {
      kdtq::FolderBatch batch(dir);
      batch.Add("A.smb", "new A");
      batch.Add("B.par", "new B");
      batch.Add("C.cmt", "new C");
      return batch.CommitSet([](const std::string&) {}, kdtq::FolderBatch::Ending::kBeside);
    };
    auto contents = [&] {
      std::string now;
      for (const char* name : {"A.smb", "B.par", "C.cmt"})
        now += (kdtq::path::Exists(dir + name) ? ReadFile(dir + name) : "-") + ";";
      return now;
    };
    // Scratch folders in the target and notes in the data home.
    auto left = [&] {
      int n = 0;
      for (const auto& e : std::filesystem::directory_iterator(dir))
        n += kdtq::IsScratchFolderName(e.path().filename().string());
      for (const auto& e : std::filesystem::directory_iterator(home.Dir()))
        n += kdtq::IsPendingSetName(e.path().filename().string());
      return n;
    };

    reset();
    ASSERT_EQ(0, run());
    EXPECT_EQ("new A;new B;new C;", contents());
    kdtq::io::SyncQueue::WaitLater();
    EXPECT_EQ(0, left());
    EXPECT_EQ(3, FilesIn(dir));

    // A program that ends right after the set.
    reset();
    int result = -1;
    EXPECT_FALSE(kdtq::test::KilledInChild(
        [&] {
          if (run() != 0) return 3;
          std::exit(0);
        },
        &result));
    EXPECT_EQ(0, result);
    EXPECT_EQ(0, left());
    EXPECT_EQ("new A;new B;new C;", contents());

    // A program killed right after the set, its ending not waited for.
    for (int i = 0; i < 5; ++i) {
      reset();
      EXPECT_TRUE(kdtq::test::KilledInChild([&] {
        if (run() != 0) return 3;
        ::raise(SIGKILL);
        return 0;
      }));
      kdtq::RemoveLeftoversAtStart();
      EXPECT_EQ(0, left());
      EXPECT_EQ("new A;new B;new C;", contents());
    }
  }
}

// The caller's work given to a commit is done once, while the files' data goes
// to the disk and before any file is in place; a set that fails before its
// data is on the way drops it, and it is not left for the next commit.
TEST(FolderBatch, TheCallersWorkIsDoneWhileTheDataGoesToTheDisk) {
  kdtq::test::TestHome home(false);
  SyncOn sync;
  const std::string dir = home.Path("target/");
  kdtq::path::MakeDirs(dir);
  struct Case {
    const char* what;
    bool set;       // CommitSet, else Commit
    bool addFails;  // one file could not be added
    int runs;       // how often the work is done
    const char* after;
  };
  const Case cases[] = {
      {"files one by one", false, false, 1, "new A;new B;"},
      {"files one by one, one not added", false, true, 1, "new A;new B;"},
      {"one set", true, false, 1, "new A;new B;"},
      {"one set, one file not added", true, true, 0, "old A;old B;"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(dir + "A.smb", "old A");
    WriteFile(dir + "B.par", "old B");
    auto contents = [&] { return ReadFile(dir + "A.smb") + ";" + ReadFile(dir + "B.par") + ";"; };
    int runs = 0;
    std::string seen;
    {
      kdtq::FolderBatch batch(dir);
      batch.Add("A.smb", "new A");
      batch.Add("B.par", "new B");
      if (c.addFails) batch.Copy(home.Path("Missing.cmt"), "C.cmt");
      batch.WhileSyncing([&] {
        ++runs;
        seen = contents();
      });
      if (c.set)
        batch.CommitSet([](const std::string&) {});
      else
        batch.Commit();
      EXPECT_EQ(c.runs, runs);
      if (c.runs > 0) {
        EXPECT_EQ("old A;old B;", seen);
      }
      EXPECT_EQ(c.after, contents());
      // Not kept for the next commit.
      batch.Add("A.smb", "new A");
      batch.Commit();
      EXPECT_EQ(c.runs, runs);
    }
    kdtq::io::SyncQueue::WaitLater();
  }
}
