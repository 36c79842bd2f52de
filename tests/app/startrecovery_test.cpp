// What the start does after a run that did not end normally: the changes the
// work folder holds are offered back, and a set cut short that cannot be
// finished is put back to the old one and named.
#include <QApplication>
#include <signal.h>

#include <filesystem>
#include <fstream>
#include <map>

#include "app/compiler/compileoutputs.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/workrecovery.h"
#include "app/shared/projectstate.h"
#include "common/messages.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"
#include "tests/support/crashsafety.h"

using kdtq::test::FilesBelow;
using kdtq::test::LoseData;
using kdtq::test::MakeProject;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

std::string Msg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

// The scratch folder a set left in the folder on disk (empty: none).
std::filesystem::path ScratchIn(const std::string& diskFolder) {
  for (const auto& e : std::filesystem::directory_iterator(diskFolder))
    if (kdtq::IsScratchFolderName(e.path().filename().string())) return e.path();
  return {};
}

// A file of the set still waiting there for its rename (its name a number).
std::filesystem::path WaitingIn(const std::filesystem::path& scratch) {
  for (const auto& e : std::filesystem::directory_iterator(scratch)) {
    const std::string name = e.path().filename().string();
    if (e.is_regular_file() && name.find_first_not_of("0123456789") == std::string::npos && e.file_size() > 1)
      return e.path();
  }
  return {};
}

// What a disk that lost data leaves of a set killed between its renames.
struct Damage {
  const char* what;
  void (*damage)(const std::filesystem::path& scratch);
};
const Damage kDamages[] = {
    {"a waiting file changed by a byte", [](const std::filesystem::path& s) { LoseData(WaitingIn(s), 1, 1, '#'); }},
    {"a waiting file half zeroed",
     [](const std::filesystem::path& s) {
       const std::filesystem::path w = WaitingIn(s);
       const size_t n = std::filesystem::file_size(w);
       LoseData(w, n / 2, n - n / 2, '\0');
     }},
    {"the list of renames half zeroed",
     [](const std::filesystem::path& s) { LoseData(s / "setlist", 0, std::filesystem::file_size(s / "setlist") / 2, '\0'); }},
};

}  // namespace

class StartRecovery : public ProjectCycle {
 protected:
  // The next start as the program makes it: the clean-up of what killed
  // writers left (the files of sets put back noted for the window), the
  // window, its start completed; the boxes answered as given.
  std::unique_ptr<TMainForm> NextStart(std::initializer_list<int> answers = {}) {
    std::vector<kdtq::disk::Path> restored;
    kdtq::RemoveLeftoversAtStart(nullptr, &restored);
    NoteRestoredFiles(restored);
    boxes.Clear();
    for (int a : answers) boxes.Answer(a);
    auto f = Start();
    f->CompleteStart();
    QApplication::processEvents();
    return f;
  }
  // The boxes shown whose text holds the message of key.
  int BoxesWith(const char* key) const {
    int n = 0;
    for (const auto& b : boxes.boxes()) n += b.text.find(Msg(key)) != std::string::npos;
    return n;
  }
};

// The program killed with a circuit drawn since the last save stored in its
// work folder (a Japanese project): the next start says so, naming the
// project, and offers the changes. No leaves the saved project byte for byte
// (a later open brings the saved files); Yes opens the project with them,
// marked changed, and Save keeps them. A run that ended normally, its changes
// given up, is asked about no more.
TEST_F(StartRecovery, TheNextStartOffersTheChangesAKilledRunLeftInTheWorkFolder) {
  const std::string project = MakeProject(Dir(), Sj("試験"));
  const std::string folder = Dir() + Sj("試験") + "/";
  const auto saved = FilesBelow(kdtq::disk::Name(Dir()).str());
  // A run that opens the project, stores a change and is killed: the files
  // it leaves in the work folder (the user settings among them) stay as it
  // left them, whatever the window of this process does when it goes.
  auto killedWithChanges = [&] {
    auto f = Start();
    const std::string work = kdtq::disk::Name(Work(f.get())).str();
    const bool killed = kdtq::test::KilledInChild([&] {
      if (!OpenProject(f.get(), project)) return 1;
      WriteFile(Work(f.get()) + "A1.smb", "A1 drawn");
      ::raise(SIGKILL);
      return 2;
    });
    const auto left = FilesBelow(work);
    f.reset();
    std::filesystem::remove_all(work);
    for (const auto& [file, data] : left) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::ofstream(file, std::ios::binary) << data;
    }
    return killed;
  };
  auto offered = [&] {
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string& text = boxes.boxes()[0].text;
    EXPECT_NE(std::string::npos, text.find(Msg("WorkChangesLeft"))) << text;
    EXPECT_NE(std::string::npos, text.find(project)) << text;
    EXPECT_EQ(kdtq::kMbYesNo, boxes.boxes()[0].flags & 0x0F);
  };

  ASSERT_TRUE(killedWithChanges());
  {
    auto f = NextStart({kdtq::kIdNo});
    offered();
    EXPECT_FALSE(IsProjectOpen(f.get()));
    EXPECT_EQ(saved, FilesBelow(kdtq::disk::Name(Dir()).str()));
    EXPECT_EQ("A1 drawn", ReadFile(Work(f.get()) + "A1.smb"));
    ASSERT_TRUE(OpenProject(f.get(), project));
    EXPECT_EQ("A1.smb", ReadFile(Work(f.get()) + "A1.smb"));
    WriteFile(Work(f.get()) + "A1.smb", "A1 given up");
  }  // ends normally
  NextStart();
  EXPECT_TRUE(boxes.boxes().empty());

  ASSERT_TRUE(killedWithChanges());
  auto f = NextStart({kdtq::kIdYes});
  offered();
  ASSERT_TRUE(IsProjectOpen(f.get()));
  EXPECT_TRUE(IsProjectModified(f.get()));
  EXPECT_EQ(project, ProjectFileSetting());
  EXPECT_NE(-1, f->windowTitle().indexOf(QString::fromUtf8("試験.kdpn")));
  EXPECT_NE(std::string::npos, TreeShape(f.get()).find(":A1\n"));
  EXPECT_EQ("A1 drawn", ReadFile(Work(f.get()) + "A1.smb"));
  EXPECT_EQ(saved, FilesBelow(kdtq::disk::Name(Dir()).str()));  // opening wrote nothing there
  SaveProject(f.get(), nullptr);
  EXPECT_EQ("A1 drawn", ReadFile(folder + "A1.smb"));
  EXPECT_FALSE(IsProjectModified(f.get()));
}

// A save of a project in a user's folder killed between its renames, then
// left as a disk that lost data leaves it: the set cannot be finished, and
// the next start puts the project back as it was before the save and says
// which project it put back.
TEST_F(StartRecovery, ASaveCutShortThatCannotBeFinishedIsPutBackAndNamed) {
  kdtq::test::SyncOn sync;
  const std::string dir = home.Path("user/") + Sj("現場") + "/";
  const std::string project = MakeProject(dir, Sj("試験"));
  const std::string diskDir = kdtq::disk::Name(dir).str();
  const auto before = FilesBelow(diskDir);
  auto f = Start();
  ASSERT_TRUE(OpenProject(f.get(), project));
  for (const std::string& p : {Sj("試験_H"), std::string("A1"), Sj("試験_L")})
    for (const char* e : {".par", ".smb", ".msg", ".cmt"}) WriteFile(Work(f.get()) + p + e, p + e + " changed");
  auto reset = [&] {
    std::filesystem::remove_all(diskDir);
    for (const auto& [file, data] : before) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::ofstream(file, std::ios::binary) << data;
    }
  };
  auto run = [&] { return WriteProject(f.get(), project) ? 0 : 3; };
  // The steps of a save as the runs below make it (the first save of the
  // window writes its settings too).
  ASSERT_EQ(0, run());
  reset();
  const auto kinds = kdtq::test::StepsOf(run);
  reset();
  std::vector<int> renames;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == kdtq::io::Step::Rename) renames.push_back(static_cast<int>(i) + 1);
  ASSERT_GT(renames.size(), 10u);
  // Killed half way through the renames (the project file and the lists,
  // which this save leaves as they were, go first), and before the last two.
  for (const int k : {renames[renames.size() / 2], renames[renames.size() - 2], renames.back()}) {
    for (const Damage& d : kDamages) {
      SCOPED_TRACE(std::string(d.what) + ", killed before step " + std::to_string(k));
      reset();
      ASSERT_TRUE(kdtq::test::KilledBeforeStep(k, run));
      ASSERT_NE(before, FilesBelow(diskDir));  // a mix of old and new files
      const std::filesystem::path scratch = ScratchIn(diskDir);
      ASSERT_FALSE(scratch.empty());
      d.damage(scratch);
      std::vector<kdtq::disk::Path> restored;
      kdtq::RemoveLeftoversAtStart(nullptr, &restored);
      EXPECT_EQ(before, FilesBelow(diskDir));
      EXPECT_TRUE(ScratchIn(diskDir).empty());
      // The window tells which project was put back, once.
      NoteRestoredFiles(restored);
      boxes.Clear();
      OfferStartRecovery(f.get());
      ASSERT_EQ(1, BoxesWith("RestoredSet"));
      EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(project)) << boxes.boxes()[0].text;
      boxes.Clear();
      OfferStartRecovery(f.get());
      EXPECT_TRUE(boxes.boxes().empty());
    }
  }
}

// Leaving write mode stores the circuit, its code and the firmware image as
// one set in the work folder and the editor folder beside it. Killed between
// its renames and damaged so, the next start puts both folders back as they
// were and names them.
TEST_F(StartRecovery, AStoreOfTheEditorsFilesCutShortIsPutBackAndNamed) {
  kdtq::test::SyncOn sync;
  auto f = Start();
  const std::string work = Work(f.get()), editor = home.Dir() + "cbEditor/";
  kdtq::path::MakeDirs(editor);
  const std::map<std::string, std::string> old = {
      {work + "A1.smb", "old circuit"}, {work + "A1.msg", "old texts"}, {editor + "Code.mot", "old image"}};
  auto reset = [&] {
    for (const auto& [file, data] : old) WriteFile(file, data);
  };
  auto now = [&] {
    std::map<std::string, std::string> files;
    for (const auto& [file, data] : old) files[file] = ReadFile(file);
    return files;
  };
  auto run = [&] {
    CompileOutputs outputs;
    for (const auto& [file, data] : old) outputs.Put(file, "new " + data.substr(4) + std::string(40, 'x'));
    return outputs.Commit();
  };
  const auto kinds = kdtq::test::StepsOf(run);
  std::vector<int> renames;
  for (size_t i = 0; i < kinds.size(); ++i)
    if (kinds[i] == kdtq::io::Step::Rename) renames.push_back(static_cast<int>(i) + 1);
  ASSERT_EQ(3u, renames.size());
  for (const Damage& d : kDamages) {
    SCOPED_TRACE(d.what);
    reset();
    ASSERT_TRUE(kdtq::test::KilledBeforeStep(renames[1], run));
    ASSERT_NE(old, now());
    const std::filesystem::path scratch = ScratchIn(kdtq::disk::Name(home.Dir()).str());
    ASSERT_FALSE(scratch.empty());
    d.damage(scratch);
    std::vector<kdtq::disk::Path> restored;
    kdtq::RemoveLeftoversAtStart(nullptr, &restored);
    EXPECT_EQ(old, now());
    NoteRestoredFiles(restored);
    boxes.Clear();
    OfferStartRecovery(f.get());
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(Msg("RestoredSet")));
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(work)) << boxes.boxes()[0].text;
  }
}
