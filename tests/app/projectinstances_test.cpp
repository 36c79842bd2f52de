// A project between instances of the program: a save cut short while another
// instance runs, a save that another program has not ended, a project another
// instance holds, and a project in a folder that cannot be written.
#include <QApplication>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/startmenu.h"
#include "app/main/unsavedchanges.h"
#include "common/messages.h"
#include "common/writefailuretext.h"
#include "platform/diskname.h"
#include "platform/filehold.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"
#include "tests/support/crashsafety.h"

using kdtq::test::FilesBelow;
using kdtq::test::MakeProject;
using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Another instance of the program that has opened a project (fn opens it)
// and keeps it open until it is killed.
class InstanceWithProject {
 public:
  explicit InstanceWithProject(const std::function<bool()>& open) {
    int ready[2];
    if (::pipe(ready) != 0) return;
    ::fflush(nullptr);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::prctl(PR_SET_PDEATHSIG, SIGKILL);
      const char opened = open() ? 1 : 0;
      if (::write(ready[1], &opened, 1) != 1) ::_exit(1);
      for (;;) ::pause();
    }
    ::close(ready[1]);
    char opened = 0;
    opened_ = pid_ > 0 && ::read(ready[0], &opened, 1) == 1 && opened == 1;
    ::close(ready[0]);
  }
  ~InstanceWithProject() { Crash(); }
  bool Opened() const { return opened_; }
  pid_t Pid() const { return pid_; }
  void Crash() {
    if (pid_ <= 0) return;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  bool opened_ = false;
};

// Every file step in the folder fails as on a read-only disk.
std::string g_readOnlyFolder;
int ReadOnlyFolder(kdtq::io::Step, const char* path) {
  return std::string_view(path).starts_with(g_readOnlyFolder) ? EROFS : 0;
}

}  // namespace

class ProjectInstances : public ProjectCycle {
 protected:
  void SetUp() override {
    ProjectCycle::SetUp();
    f = Start();
    project = MakeProject(Site());
    ASSERT_TRUE(OpenProject(f.get(), project));
    before = FilesBelow(Site());
  }
  void TearDown() override {
    f.reset();
    ProjectCycle::TearDown();
  }
  // A user's folder the start-up clean-up does not look into.
  std::string Site() const { return home.Path("user/site/"); }
  // The project on disk as it was made, and the work folder changed as given.
  void Reset(const std::string& a1) {
    std::filesystem::remove_all(Site());
    for (const auto& [file, data] : before) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::ofstream(file, std::ios::binary) << data;
    }
    WriteFile(Work(f.get()) + "A1.smb", a1);
    WriteFile(Work(f.get()) + "PUMP_L.smb", "PUMP_L of " + a1);
    boxes.Clear();
  }
  // The project on disk after a save of the work folder changed as given.
  std::map<std::string, std::string> SavedAs(const std::string& a1) {
    Reset(a1);
    EXPECT_TRUE(WriteProject(f.get(), project));
    return FilesBelow(Site());
  }

  kdtq::test::SyncOn sync;
  std::unique_ptr<TMainForm> f;
  std::string project;
  std::map<std::string, std::string> before;
};

// A save cut short between its renames while an older instance runs, then the
// project saved again before anything settled the cut set: when the older
// instance has ended, the next start drops the cut set instead of putting its
// files over the newer save.
TEST_F(ProjectInstances, ASaveCutShortIsNeverFinishedOverANewerSave) {
  const auto newer = SavedAs("A1 newer");
  const auto cut = SavedAs("A1 cut short");
  auto run = [&] { return WriteProject(f.get(), project) ? 0 : 3; };
  const int steps = static_cast<int>(kdtq::test::StepsOf(run).size());
  int cutBetweenRenames = 0;
  kdtq::test::EveryKillPointBesideAnInstance({[&] { Reset("A1 cut short"); }, run}, steps, [&](int, bool killed, int) {
    const auto now = FilesBelow(Site());
    if (!killed || now == before || now == cut) return (void)kdtq::RemoveLeftoversAtStart();
    ++cutBetweenRenames;
    WriteFile(Work(f.get()) + "A1.smb", "A1 newer");
    WriteFile(Work(f.get()) + "PUMP_L.smb", "PUMP_L of A1 newer");
    ASSERT_TRUE(WriteProject(f.get(), project));
    ASSERT_EQ(newer, FilesBelow(Site()));
    // The start after the older instance ended: nothing else runs any more.
    kdtq::RemoveLeftovers({home.Dir()}, INT64_MAX);
    EXPECT_EQ(newer, FilesBelow(Site()));
  });
  EXPECT_GT(cutBetweenRenames, 0);
}

// A project whose save another program is in the middle of (caught between
// its renames) is not opened as if whole: one box says so and the project open
// before (here the same one, as this window had it) stays; once that save
// ends the project opens as saved.
TEST_F(ProjectInstances, AProjectWhoseSaveHasNotEndedIsNotOpened) {
  const auto saved = SavedAs("A1 saved");
  Reset("A1 saved");
  auto run = [&] { return WriteProject(f.get(), project) ? 0 : 3; };
  const auto kinds = kdtq::test::StepsOf(run);
  Reset("A1 saved");
  int secondRename = 0, renames = 0;
  for (size_t i = 0; i < kinds.size() && !secondRename; ++i)
    if (kinds[i] == kdtq::io::Step::Rename && ++renames == 2) secondRename = static_cast<int>(i) + 1;
  ASSERT_GT(secondRename, 0);
  const QString title = f->windowTitle();
  {
    kdtq::test::StoppedInChild saving(secondRename, run);
    ASSERT_TRUE(saving.Stopped());
    boxes.Clear();
    EXPECT_FALSE(OpenProject(f.get(), project));
    ASSERT_EQ(1u, boxes.boxes().size());
    std::string unfinished;
    GetMsgText(unfinished, "OpenErrUnfinished");
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(unfinished)) << boxes.boxes()[0].text;
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(project));
    EXPECT_EQ(title, f->windowTitle());
    EXPECT_EQ(0, saving.Finish());
  }
  EXPECT_EQ(saved, FilesBelow(Site()));
  EXPECT_TRUE(OpenProject(f.get(), project));
  EXPECT_EQ("A1 saved", ReadFile(Work(f.get()) + "A1.smb"));
}

// A project is held by one instance at a time. Another instance that opens it
// is told which instance holds it and opens it read-only when it wants to; it
// never writes the project (Save As writes another one, which it then holds).
// The hold goes with a crash of its holder and with a close.
TEST_F(ProjectInstances, AProjectIsHeldByOneInstanceAndAnotherOpensItReadOnly) {
  const auto saved = FilesBelow(Site());
  ProjectCloseClick(f.get());  // lets go of the project
  // (The other instance is this window's copy in another process: it puts
  // the same project into the same work folder.)
  InstanceWithProject holder([&] { return OpenProject(f.get(), project); });
  ASSERT_TRUE(holder.Opened());
  const std::string held = std::to_string(holder.Pid());
  auto heldBoxNamesIt = [&](const std::string& text) {
    EXPECT_NE(std::string::npos, text.find(project)) << text;
    EXPECT_NE(std::string::npos, text.find("instance 1 ")) << text;
    EXPECT_NE(std::string::npos, text.find("process " + held)) << text;
  };

  // Not wanted read-only: nothing is opened.
  const QString title = f->windowTitle();
  boxes.Clear();
  boxes.Answer(kdtq::kIdNo);
  EXPECT_FALSE(OpenProject(f.get(), project));
  ASSERT_EQ(1u, boxes.boxes().size());
  heldBoxNamesIt(boxes.boxes()[0].text);
  EXPECT_EQ(title, f->windowTitle());
  EXPECT_FALSE(IsProjectOpen(f.get()));

  // Read-only: the title says so, and a save is refused with who holds it.
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_TRUE(f->windowTitle().endsWith("(read-only)")) << f->windowTitle().toStdString();
  WriteFile(Work(f.get()) + "A1.smb", "changed by the second instance");
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  ASSERT_EQ(1u, boxes.boxes().size());
  heldBoxNamesIt(boxes.boxes()[0].text);
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("Save As"));
  EXPECT_EQ(saved, FilesBelow(Site()));
  // Save As onto the held project: refused at once with who holds it, before
  // any question whether to replace it.
  AnswerDialog(project);
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);
  SaveProjectAs(f.get(), nullptr);
  ASSERT_EQ(1u, boxes.boxes().size());
  heldBoxNamesIt(boxes.boxes()[0].text);
  EXPECT_EQ(saved, FilesBelow(Site()));
  // Still refused once its holder is gone: that one may have saved it since.
  holder.Crash();
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  EXPECT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(saved, FilesBelow(Site()));
  // Save As writes a project of its own, held from then on.
  const std::string copy = Site() + "Pump2.kdpn";
  AnswerDialog(copy);
  boxes.Clear();
  SaveProjectAs(f.get(), nullptr);
  EXPECT_EQ("changed by the second instance", ReadFile(Site() + "Pump2/A1.smb"));
  EXPECT_FALSE(f->windowTitle().contains("read-only"));
  kdtq::FileHold probe;
  EXPECT_EQ(kdtq::FileHold::Result::kHeldElsewhere, probe.Take(copy, kdtq::ThisProgram(9)));

  // The crashed holder's hold went with it: the project opens as this one's.
  boxes.Clear();
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(f->windowTitle().contains("read-only"));
  EXPECT_EQ(kdtq::FileHold::Result::kHeld, probe.Take(copy, kdtq::ThisProgram(9)));
  probe.Release();
  // A close lets go of it.
  ProjectCloseClick(f.get());
  EXPECT_EQ(kdtq::FileHold::Result::kHeld, probe.Take(project, kdtq::ThisProgram(9)));
}

// A project in a folder that cannot be written: the title says read-only from
// the open, a save fails with one box, and quitting after it keeps the program
// running unless the user chooses to lose the changes.
TEST_F(ProjectInstances, AReadOnlyProjectFolderSaysSoAndAFailedSaveKeepsTheProgramOpen) {
  const auto saved = FilesBelow(Site());
  ProjectCloseClick(f.get());
  g_readOnlyFolder = kdtq::disk::Name(Site()).str();
  kdtq::io::SetFaultHook(ReadOnlyFolder);
  boxes.Clear();
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(f->windowTitle().endsWith("(read-only)")) << f->windowTitle().toStdString();
  WriteFile(Work(f.get()) + "A1.smb", "changed");
  SaveProject(f.get(), nullptr);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(LookupMsgText("MainErr20")));
  // It names the reason the system gave, not a guess.
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(WriteFailureReason(EROFS))) << boxes.boxes()[0].text;
  EXPECT_EQ(saved, FilesBelow(Site()));

  // Quit, then save, that fails, and the question whether to quit all the
  // same defaults to No.
  ASSERT_TRUE(ProjectHasUnsavedChanges(f.get()));
  f->show();
  for (int i = 0; i < 100 && !StartMenu; ++i) QApplication::processEvents();  // the start comes to its end
  EditorActive = 1;  // the editor is the active tool
  boxes.Clear();
  boxes.Answer(kdtq::kIdYes);  // quit
  boxes.Answer(kdtq::kIdYes);  // save before quitting
  boxes.Answer(kdtq::kIdOk);   // the save failed
  boxes.Answer(kdtq::kIdNo);   // not quit after all
  f->close();
  QApplication::processEvents();
  ASSERT_EQ(4u, boxes.boxes().size()) << boxes.boxes()[0].text;
  EXPECT_EQ(LookupMsgText("MainMsg2"), boxes.boxes()[0].text);
  EXPECT_EQ(LookupMsgText("MainMsg3"), boxes.boxes()[1].text);
  EXPECT_EQ(LookupMsgText("MainMsg4"), boxes.boxes()[3].text);
  EXPECT_EQ(kdtq::kMbDefButton2, boxes.boxes()[3].flags & kdtq::kMbDefButton2);
  EXPECT_TRUE(f->isVisible());
  EXPECT_TRUE(ProjectHasUnsavedChanges(f.get()));
  // Once the folder can be written again, the save goes through.
  kdtq::io::SetFaultHook(nullptr);
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_FALSE(f->windowTitle().contains("read-only"));
  EXPECT_EQ("changed", ReadFile(Site() + "Pump/A1.smb"));
  EditorActive = 0;
}
