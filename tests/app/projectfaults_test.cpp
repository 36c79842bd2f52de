// Project open, save and tree operations on bad input and on the paths where a
// project could be lost or overwritten.
#include <QTreeWidget>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <set>
#include <string_view>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "archive/qvdcl.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/leftovers.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/app/projectfixture.h"
#include "tests/support/crashsafety.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

using kdtq::test::MakeProject;

TEST_F(ProjectCycle, OpenRefusesBadFilesBeforeTouchingTheWorkFolder) {
  auto f = Start();
  const std::string project = MakeProject(Dir());
  ASSERT_TRUE(OpenProject(f.get(), project));
  const std::string before = ReadFile(Work(f.get()) + "newproject.txt");
  const std::string shape = TreeShape(f.get());
  // Unknown extension, missing file, an archive without the required members
  // (and no last project to fall back to but the one already open).
  WriteFile(Dir() + "notes.txt", "x");
  WriteFile(Dir() + "broken.zip", "PK not an archive");
  struct Case {
    std::string path;
    const char* why;
  } cases[] = {{Dir() + "notes.txt", "It is not a project file"},
               {Dir() + "missing.kdpn", "The file does not exist."},
               {Dir() + "broken.zip", "The archive does not hold every file a project needs."}};
  for (const Case& c : cases) {
    boxes.Clear();
    UserIniWriteString("ProjectFile", "");
    EXPECT_FALSE(OpenProject(f.get(), c.path)) << c.path;
    EXPECT_EQ(before, ReadFile(Work(f.get()) + "newproject.txt")) << c.path;
    EXPECT_TRUE(kdtq::path::FileExists(Work(f.get()) + "A1.smb")) << c.path;
    EXPECT_EQ(shape, TreeShape(f.get())) << c.path;
    ASSERT_EQ(1u, boxes.boxes().size()) << c.path;
    EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(c.why)) << c.path;
  }
  // With an existing last project the broken archive falls back to it.
  UserIniWriteString("ProjectFile", project.c_str());
  EXPECT_TRUE(OpenProject(f.get(), Dir() + "broken.zip"));
  EXPECT_EQ(project, UserIni("ProjectFile"));
  // Capital extensions are projects too.
  WriteFile(Dir() + "PUMP2.KDPN", ReadFile(project));
  kdtq::path::MakeDirs(Dir() + "PUMP2");
  EXPECT_TRUE(OpenProject(f.get(), Dir() + "PUMP2.KDPN"));
}

namespace {
// The disk refuses to give one work file its name, as a full disk would.
int FailRenameToA1(kdtq::io::Step step, const char* path) {
  return step == kdtq::io::Step::Rename && std::string_view(path).ends_with("/A1.smb") ? ENOSPC : 0;
}

// Every regular file of a folder with its bytes.
std::map<std::string, std::string> FolderBytes(const std::string& dir) {
  std::map<std::string, std::string> files;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) files[e.path().filename().string()] = ReadFile(e.path().string());
  return files;
}

// A full disk while the files are copied into the work folder.
int FullDiskInScratch(kdtq::io::Step step, const char* path) {
  return step == kdtq::io::Step::Write && std::string_view(path).find("/.unpack-") != std::string_view::npos ? ENOSPC
                                                                                                            : 0;
}
}  // namespace

// The project's files come into the work folder as one set: when one cannot
// take its name, none does, the project open before stays open as it was, one
// box names the file, and nothing of the copy is left.
TEST_F(ProjectCycle, AnOpenThatCannotPlaceAFileLeavesTheOpenProjectAsItWas) {
  auto f = Start();
  const std::string first = MakeProject(Dir(), "Fan");
  ASSERT_TRUE(OpenProject(f.get(), first));
  const auto work = FolderBytes(Work(f.get()));
  const std::string shape = TreeShape(f.get());
  const std::string project = MakeProject(Dir());
  ::unsetenv("KDTQ_NO_FSYNC");
  kdtq::io::SetFaultHook(FailRenameToA1);
  const bool opened = OpenProject(f.get(), project);
  kdtq::io::SetFaultHook(nullptr);
  ::setenv("KDTQ_NO_FSYNC", "1", 1);
  EXPECT_FALSE(opened);
  EXPECT_EQ(work, FolderBytes(Work(f.get())));
  EXPECT_EQ(shape, TreeShape(f.get()));
  EXPECT_EQ(first, UserIni("ProjectFile"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("A1.smb"));
  EXPECT_EQ(0, kdtq::RemoveLeftovers({Work(f.get())}, INT64_MAX));
}

// An open that fails (a project file of random bytes, one without its folder,
// a full disk while its files are copied, an archive whose unpack fails) says
// so once and returns failure; the project open before, its work folder and
// the title stay, and a save afterwards writes that project, never a
// template over the file that failed.
TEST_F(ProjectCycle, AFailedOpenLeavesThePreviousProjectAndSaveKeepsEveryProject) {
  auto f = Start();
  const std::string first = MakeProject(Dir(), "Fan");
  ASSERT_TRUE(OpenProject(f.get(), first));
  // The archive of a project, for the unpack that fails.
  const std::string zip = Dir() + "Packed.zip";
  ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "ProjectFileList", nullptr));
  ASSERT_TRUE(OpenProject(f.get(), first));
  boxes.Clear();
  std::string noise(47, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 151 + 7) % 256);
  WriteFile(Dir() + "Noise.kdpn", noise);
  kdtq::path::MakeDirs(Dir() + "Noise/");
  WriteFile(Dir() + "Lone.kdpn", ReadFile(first));  // no folder beside it
  const std::string full = MakeProject(Dir(), "Full");
  struct Case {
    const char* what;
    std::string path;
    kdtq::io::FaultHook hook;
  } cases[] = {{"random bytes", Dir() + "Noise.kdpn", nullptr},
               {"no folder", Dir() + "Lone.kdpn", nullptr},
               {"full disk while copying", full, FullDiskInScratch},
               {"archive unpack fails", zip, FullDiskInScratch}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto work = FolderBytes(Work(f.get()));
    const std::string shape = TreeShape(f.get());
    const QString title = f->windowTitle();
    const std::string target = ReadFile(c.path);
    boxes.Clear();
    kdtq::io::SetFaultHook(c.hook);
    EXPECT_FALSE(OpenProject(f.get(), c.path));
    kdtq::io::SetFaultHook(nullptr);
    EXPECT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(work, FolderBytes(Work(f.get())));
    EXPECT_EQ(shape, TreeShape(f.get()));
    EXPECT_EQ(title, f->windowTitle());
    EXPECT_EQ(first, UserIni("ProjectFile"));
    EXPECT_TRUE(IsProjectOpen(f.get()));
    boxes.Clear();
    SaveProject(f.get(), nullptr);
    EXPECT_EQ(target, ReadFile(c.path));
    EXPECT_EQ(0, ReadFile(first).rfind("Fan\r\n", 0));
    EXPECT_EQ(0, kdtq::RemoveLeftovers({Work(f.get())}, INT64_MAX));
  }
}

namespace {
// A project as a read-back makes it: its programs named after the project as
// the user typed it, the lists spelling them `listed`, the files `onDisk`.
std::string MakeReadBackProject(const std::string& dir, const std::string& listed, const std::string& onDisk) {
  const std::string folder = dir + "Pump/";
  kdtq::path::MakeDirs(folder);
  for (const char* t : {"_H", "_L"})
    for (const char* e : {".par", ".smb", ".msg", ".cmt"})
      WriteFile(folder + onDisk + t + e, std::string("Pump") + t + e);
  WriteFile(folder + "Tk1List.txt", listed + "_H\r\n");
  WriteFile(folder + "Tk2List.txt", listed + "_L\r\n");
  WriteFile(folder + "SubList.txt", "");
  WriteFile(dir + "Pump.kdpn", "Pump\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  return dir + "Pump.kdpn";
}
}  // namespace

// A program's name keeps the spelling of its files: a project whose programs
// are not named in upper case (as a read-back names them after the project)
// keeps every file through an open of a program (which rebuilds the program
// lists), a save and a reopen; lists spelled otherwise than the files (as an
// earlier save could leave them) find their files; and a save that cannot
// copy a program's file saves nothing and names it.
TEST_F(ProjectCycle, ProgramNamesKeepTheSpellingOfTheirFilesThroughSaveAndReopen) {
  auto f = Start();
  const std::string project = MakeReadBackProject(Dir(), "Pump", "Pump");
  ASSERT_TRUE(OpenProject(f.get(), project));
  RefreshProjectTree(f.get(), false, true);
  EXPECT_EQ("Pump_H\r\n", ReadFile(Work(f.get()) + "Tk1List.txt"));
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  ProjectCloseClick(f.get());
  ASSERT_TRUE(OpenProject(f.get(), project));
  for (const char* t : {"_H", "_L"})
    for (const char* e : {".par", ".smb", ".msg", ".cmt"}) {
      const std::string name = std::string("Pump") + t + e;
      EXPECT_EQ(name, ReadFile(Dir() + "Pump/" + name)) << name;
      EXPECT_EQ(name, ReadFile(Work(f.get()) + name)) << name;
    }
  EXPECT_NE(std::string::npos, TreeShape(f.get()).find(":Pump_H\n")) << TreeShape(f.get());

  // The lists spell the programs in upper case, the files do not.
  ProjectCloseClick(f.get());
  std::filesystem::remove_all(Dir() + "Pump");
  const std::string upper = MakeReadBackProject(Dir(), "PUMP", "Pump");
  ASSERT_TRUE(OpenProject(f.get(), upper));
  EXPECT_EQ("Pump_H.smb", ReadFile(Work(f.get()) + "PUMP_H.smb"));
  EXPECT_EQ("Pump_L.cmt", ReadFile(Work(f.get()) + "PUMP_L.cmt"));

  // A program file missing in the work folder: nothing is saved.
  ASSERT_TRUE(kdtq::path::RemoveFile(Work(f.get()) + "PUMP_H.cmt"));
  const auto saved = FolderBytes(Dir() + "Pump");
  const std::string tree = ReadFile(upper);
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("\nPUMP_H.cmt")) << boxes.boxes()[0].text;
  EXPECT_EQ(saved, FolderBytes(Dir() + "Pump"));
  EXPECT_EQ(tree, ReadFile(upper));
}

// A project whose lists spell its programs otherwise than its files (made
// elsewhere): the save leaves one spelling of each program file in the
// project folder, the lists', the other one removed with the set; later saves
// and a reopen find that one. A full disk at any step leaves the folder as it
// was, a kill as it was or (once the next start finished the set) as saved.
TEST_F(ProjectCycle, ASaveLeavesOneSpellingOfEachProgramFileTheListsOne) {
  kdtq::test::SyncOn sync;
  auto f = Start();
  const std::string project = MakeReadBackProject(Dir(), "PUMP", "Pump");
  ASSERT_TRUE(OpenProject(f.get(), project));
  const std::string folder = Dir() + "Pump/";
  const auto before = FolderBytes(folder);
  ASSERT_EQ(1u, before.count("Pump_H.smb"));
  auto reset = [&] {
    std::filesystem::remove_all(folder);
    kdtq::path::MakeDirs(folder);
    for (const auto& [file, data] : before) WriteFile(folder + file, data);
    boxes.Clear();
  };
  auto run = [&] { return WriteProject(f.get(), project) ? 0 : 3; };
  ASSERT_EQ(0, run());
  const auto after = FolderBytes(folder);
  for (const char* t : {"_H", "_L"})
    for (const char* e : {".par", ".smb", ".msg", ".cmt"}) {
      EXPECT_EQ(0u, after.count(std::string("Pump") + t + e)) << t << e;
      EXPECT_EQ(std::string("Pump") + t + e, after.at(std::string("PUMP") + t + e)) << t << e;
    }
  // No file of the folder is there in two spellings.
  std::set<std::string> spellings;
  for (const auto& [file, data] : after) spellings.insert(kdtq::UpperAscii(file));
  EXPECT_EQ(after.size(), spellings.size());
  // 0: the folder as it was, 1: as saved, -1: a mix.
  auto state = [&] {
    const auto now = FolderBytes(folder);
    return now == before ? 0 : now == after ? 1 : -1;
  };
  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int, int result, bool) {
    kdtq::RemoveLeftoversAtStart();
    EXPECT_EQ(result == 0 ? 1 : 0, state());
  });
  kdtq::test::EveryKillPoint({reset, run}, steps, [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    kdtq::RemoveLeftoversAtStart();
    EXPECT_NE(-1, state()) << "killed before step " << k;
  });

  // Saved once more and opened again: the one spelling holds the changes.
  reset();
  ASSERT_EQ(0, run());
  WriteFile(Work(f.get()) + "PUMP_H.smb", "changed");
  SaveProject(f.get(), nullptr);
  EXPECT_EQ(after.size(), FolderBytes(folder).size());
  EXPECT_EQ("changed", ReadFile(folder + "PUMP_H.smb"));
  ProjectCloseClick(f.get());
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_EQ("changed", ReadFile(Work(f.get()) + "PUMP_H.smb"));
}

TEST_F(ProjectCycle, SavingOlderOrArchivedProjectsNeverLooksSuccessfulWhenNothingWasWritten) {
  auto f = Start();
  const std::string project = MakeProject(Dir());
  ASSERT_TRUE(OpenProject(f.get(), project));
  // An older project file: the save asks for a current project file name.
  UserIniWriteString("ProjectFile", (Dir() + "Pump.kdp").c_str());
  AnswerDialog(Dir() + "Pump3.kdpn");
  SaveProject(f.get(), nullptr);
  EXPECT_EQ(1, dialogCount);
  EXPECT_TRUE(kdtq::path::FileExists(Dir() + "Pump3.kdpn"));
  EXPECT_TRUE(kdtq::path::FileExists(Dir() + "Pump3/A1.smb"));
  // An archive that cannot be written reports the save error.
  WriteFile(Dir() + "afile", "x");
  UserIniWriteString("ProjectFile", (Dir() + "afile/Pump.zip").c_str());
  boxes.Clear();
  SaveProject(f.get(), nullptr);
  EXPECT_TRUE(BoxShown(LookupMsgText("MainErr20")));
  // Empty project setting: save asks for the name.
  UserIniWriteString("ProjectFile", "");
  SaveProject(f.get(), nullptr);
  EXPECT_EQ(2, dialogCount);
}

TEST_F(ProjectCycle, NewProjectNoToOverwriteCancelsAndLaterSaveAsksForName) {
  auto f = Start();
  const std::string project = MakeProject(Dir());
  ASSERT_TRUE(OpenProject(f.get(), project));
  const std::string saved = ReadFile(project);
  // The chosen name exists; No keeps it.
  AnswerDialog(project);
  boxes.Answer(kdtq::kIdNo);
  NewProjectClick(f.get());
  EXPECT_TRUE(Project(f.get()).SaveAsCancelled);
  EXPECT_EQ(0, f->ProjectTree->topLevelItemCount());
  EXPECT_FALSE(f->ProjectTree->isEnabled());
  EXPECT_EQ("", UserIni("ProjectFile"));
  EXPECT_EQ(saved, ReadFile(project));
  EXPECT_TRUE(kdtq::path::FileExists(Dir() + "Pump/A1.smb"));
  // No project is open now: save, save as, archive and close neither ask nor write.
  EXPECT_FALSE(IsProjectOpen(f.get()));
  boxes.Clear();
  AnswerDialog(Dir() + "Other.kdpn");
  SaveProject(f.get(), nullptr);
  SaveProjectAs(f.get(), nullptr);
  ZipProject(f.get());
  EXPECT_EQ(1, dialogCount);
  EXPECT_EQ(saved, ReadFile(project));
  EXPECT_FALSE(kdtq::path::Exists(Dir() + "Other.kdpn"));
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ("1", UserIni("NormalEnd"));
}

TEST_F(ProjectCycle, SaveUnderNewNameRenamesMainProgramsAndRefusesToTakeOverAnother) {
  auto f = Start();
  ASSERT_TRUE(OpenProject(f.get(), MakeProject(Dir())));
  // The project's firmware image goes with it.
  WriteFile(Dir() + "Pump/Pump.mot", "S0\r\n");
  WriteRegString("MOTpath", (Dir() + "Pump/Pump.mot").c_str());
  WriteFile(Work(f.get()) + "Pump_H.mcf", "compiled");
  const std::string mainIni = f->Config().MainIni->FileName(), installedMain = ReadFile(mainIni);
  AnswerDialog(Dir() + "Fan.kdpn");
  SaveProjectAs(f.get(), nullptr);
  EXPECT_EQ("FAN_H\r\nA1\r\n", ReadFile(Dir() + "Fan/Tk1List.txt"));
  EXPECT_EQ("FAN_L\r\n", ReadFile(Dir() + "Fan/Tk2List.txt"));
  EXPECT_EQ("PUMP_H.smb", ReadFile(Dir() + "Fan/FAN_H.smb"));
  EXPECT_FALSE(kdtq::path::FileExists(Work(f.get()) + "PUMP_H.smb"));
  EXPECT_EQ("S0\r\n", ReadFile(Dir() + "Fan/Fan.mot"));
  EXPECT_EQ("S0\r\n", ReadFile(Work(f.get()) + "Fan.mot"));
  EXPECT_FALSE(kdtq::path::FileExists(Work(f.get()) + "Pump_H.mcf"));
  EXPECT_EQ("Fan_H.mcf", f->Config().MainIni->ReadString("ProjectFileList", "MCF1File", ""));
  // The new name's entries belong to this instance's project: its work folder
  // and the saved project hold them, the installed main INI is not written, and
  // another instance does not see them until it opens the project.
  EXPECT_EQ(installedMain, ReadFile(mainIni));
  for (const std::string& at : {Work(f.get()), Dir() + "Fan/"}) {
    kdtq::IniFile entries(at + "ProjectEntries.ini");
    EXPECT_EQ("Fan.zip", entries.ReadString("ProjectFileList", "CompileZipFile", "")) << at;
    EXPECT_EQ("Fan.mot", entries.ReadString("ProjectFileList", "MOTFile", "")) << at;
    EXPECT_EQ("Fan_L.mcf", entries.ReadString("ProjectFileList", "MCF2File", "")) << at;
  }
  char buf[500];
  EXPECT_EQ(Dir() + "Fan/Fan.mot", std::string(ReadRegString("MOTpath", buf, "")));

  // Saving as "A1"'s owner name: the work folder holds files of A1_H already.
  for (const char* e : {".par", ".smb", ".msg", ".cmt"}) WriteFile(Work(f.get()) + "GEAR_H" + e, "other");
  boxes.Clear();
  AnswerDialog(Dir() + "Gear.kdpn");
  SaveProjectAs(f.get(), nullptr);
  EXPECT_TRUE(BoxShown(Sj("ファイルをコピーする際にエラーが発生")));
  EXPECT_EQ("other", ReadFile(Work(f.get()) + "GEAR_H.smb"));
  EXPECT_FALSE(kdtq::path::FileExists(Dir() + "Gear.kdpn"));
  EXPECT_EQ("Fan", Model(f.get()).RootName());
  EXPECT_EQ(2, ProgramGroupOf(f.get(), "FAN_H", 0));
  EXPECT_NE(std::string::npos, TreeShape(f.get()).find(":FAN_H\n"));

  // A main program without one of its files: it takes the new name with the
  // files it has, and the project it came from keeps its own.
  kdtq::path::RemoveFile(Work(f.get()) + "FAN_L.cmt");
  boxes.Clear();
  AnswerDialog(Dir() + "Duct.kdpn");
  SaveProjectAs(f.get(), nullptr);
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  EXPECT_TRUE(kdtq::path::FileExists(Dir() + "Duct.kdpn"));
  EXPECT_EQ("PUMP_L.smb", ReadFile(Dir() + "Duct/DUCT_L.smb"));
  EXPECT_FALSE(kdtq::path::Exists(Dir() + "Duct/DUCT_L.cmt"));
  EXPECT_FALSE(kdtq::path::Exists(Work(f.get()) + "FAN_L.smb"));
  EXPECT_EQ("PUMP_L.cmt", ReadFile(Dir() + "Fan/FAN_L.cmt"));
  f.reset();

  // A second instance: no entries of the first one's project until it opens
  // Fan, which brings them.
  auto g = Start(2);
  EXPECT_EQ("", g->Config().MainIni->ReadString("ProjectFileList", "MCF1File", ""));
  ASSERT_TRUE(OpenProject(g.get(), Dir() + "Fan.kdpn"));
  EXPECT_EQ("Fan_H.mcf", g->Config().MainIni->ReadString("ProjectFileList", "MCF1File", ""));
  EXPECT_EQ(installedMain, ReadFile(mainIni));
}

TEST_F(ProjectCycle, TreeFindsTaskOfProgramsAnywhereAndMovesOnlyPrograms) {
  auto f = Start();
  const std::string folder = Dir() + "Deep/";
  kdtq::path::MakeDirs(folder);
  std::string list1;
  for (int i = 0; i < 12; ++i) list1 += "T" + std::to_string(i) + "\r\n";
  WriteFile(folder + "Tk1List.txt", list1);
  WriteFile(folder + "Tk2List.txt", "LAST\r\n");
  WriteFile(Dir() + "Deep.kdpn", "Deep\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Deep.kdpn"));
  boxes.Clear();
  EXPECT_EQ(0, CSParentCheck(f.get(), "T0"));
  EXPECT_EQ(0, CSParentCheck(f.get(), "T11"));  // far below position 10
  EXPECT_EQ(1, CSParentCheck(f.get(), "LAST"));
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(-1, CSParentCheck(f.get(), "NONE"));
  ASSERT_EQ(2u, boxes.boxes().size());
  EXPECT_EQ("File is broken!", boxes.boxes()[0].text);

  // Moves: the first program up and a program onto the scan item do nothing;
  // a move reorders the task list file.
  auto select = [&](const char* name) {
    for (ProjectNode* n : AllNodes(Model(f.get())))
      if (NodeText(n) == name) SelectNode(f.get(), n);
  };
  const std::string tk1 = Work(f.get()) + "Tk1List.txt";
  RefreshProjectTree(f.get(), false, true);
  const std::string original = ReadFile(tk1);
  select("T0");
  MovesUpClick(f.get());
  EXPECT_EQ(original, ReadFile(tk1));
  select("T11");
  MovesDownClick(f.get());
  EXPECT_EQ(original, ReadFile(tk1));
  select("T1");
  MovesUpClick(f.get());
  EXPECT_EQ(0u, ReadFile(tk1).find("T1\r\nT0\r\nT2\r\n"));
  select("Scan Time");
  MovesDownClick(f.get());
  EXPECT_EQ(0u, ReadFile(tk1).find("T1\r\nT0\r\n"));
}

TEST_F(ProjectCycle, TreeFileReaderKeepsDepthsSaneAndRefusesEmptyFiles) {
  auto f = Start();
  const std::string path = Dir() + "tree.txt";
  // A jump of three levels counts as one; blanks and tabs both indent; blank lines hold no node.
  WriteFile(path, "Root\r\n\t\t\tDeep\r\n  Two\r\n\r\n \tThree\r\nTop");
  ASSERT_TRUE(LoadTreeFile(Model(f.get()), path));
  ShowProjectTree(f.get());
  EXPECT_EQ("0:Root\n1:Deep\n2:Two\n2:Three\n0:Top\n", TreeShape(f.get()));
  EXPECT_EQ("Root\r\n\tDeep\r\n\t\tTwo\r\n\t\tThree\r\nTop\r\n", TreeFileText(Model(f.get())));
  WriteFile(path, "\r\n\r\n");
  EXPECT_FALSE(LoadTreeFile(Model(f.get()), path));
  EXPECT_EQ(5, NodeCount(Model(f.get())));
  WriteFile(path, std::string(kMaxTreeFileBytes + 1, 'x'));
  EXPECT_FALSE(LoadTreeFile(Model(f.get()), path));

  // A work folder without task lists shows its own tree file and says so.
  WriteFile(Work(f.get()) + "newproject.txt", "Solo\r\n\tCommunication\r\n");
  kdtq::path::RemoveFile(Work(f.get()) + "Tk1List.txt");
  boxes.Clear();
  LoadProjectTree(f.get(), nullptr);
  EXPECT_TRUE(BoxShown("Can't fined Tk1List.txt!"));
  EXPECT_EQ("0:Solo\n1:Communication\n", TreeShape(f.get()));
  // A tree file without lines: the template, and the message.
  WriteFile(Work(f.get()) + "newproject.txt", "");
  boxes.Clear();
  LoadProjectTree(f.get(), nullptr);
  EXPECT_TRUE(BoxShown("Bad file newproject.txt!"));
  EXPECT_EQ("NewProject", Model(f.get()).RootName());
}

TEST_F(ProjectCycle, FirmwareVersionAndFlashFolders) {
  const std::string mot = Dir() + "v.mot";
  struct Case {
    std::string tail;
    int result;
    uint32_t version;
  } cases[] = {
      {"0102A0ff" + std::string(20, 'x'), 0, 0x0102A0FFu},
      {"S9030000FC" + std::string(18, '\n'), -2, 0},
      {"0102A0f", -1, 0},
      {"0102A0fG" + std::string(20, ' '), -2, 0},
  };
  for (const Case& c : cases) {
    WriteFile(mot, "S00000" + c.tail);
    if (c.tail.size() < 28) WriteFile(mot, c.tail);
    uint32_t v = 0;
    EXPECT_EQ(c.result, ReadMotVersion(mot, &v)) << c.tail;
    EXPECT_EQ(c.version, v) << c.tail;
  }

  // Flash folders: created below the drive; an empty key touches nothing.
  auto f = Start();
  const std::string drive = Dir() + "drive";
  kdtq::path::MakeDirs(drive);
  WriteFile(drive + "/keep.bin", "keep");
  f->Config().MainIni->WriteString("FlashMemory", "Dir2", "");
  std::vector<char> buf(drive.begin(), drive.end());
  buf.push_back('\0');
  EXPECT_TRUE(PrepareFlashFolders(buf.data(), buf.size(), 0));
  EXPECT_TRUE(kdtq::path::DirExists(drive + "/KdTqFlash/Flash1"));
  EXPECT_TRUE(kdtq::path::DirExists(drive + "/KdTqFlash/Flash3"));
  WriteFile(drive + "/KdTqFlash/Flash1/old.bin", "old");
  EXPECT_TRUE(PrepareFlashFolders(buf.data(), buf.size(), 0));
  EXPECT_FALSE(kdtq::path::FileExists(drive + "/KdTqFlash/Flash1/old.bin"));
  EXPECT_EQ("keep", ReadFile(drive + "/keep.bin"));
  char digit[] = "3:/x";
  EXPECT_FALSE(PrepareFlashFolders(digit, sizeof digit, 1));
  EXPECT_TRUE(BoxShown("The flash memory drive must be a letter A to Z."));

  // The controller link library hands its path over as code page 932 text: a
  // Japanese folder name reaches the folders unchanged, under its UTF-8 name on disk.
  const std::string japanese = Dir() + Sj("書込先");
  kdtq::path::MakeDirs(japanese);
  FlashFolderCallbackProc(japanese.c_str(), 0);
  EXPECT_EQ(1u, kdtq::test::DiskNamesIn(Dir()).count("書込先"));
  EXPECT_TRUE(kdtq::path::DirExists(japanese + "/KdTqFlash/Flash3"));
}

// A save puts the project file and the files of its folder in place as one
// set, here under a Japanese name in a user's folder. A full disk at any file
// step leaves the project on disk as it was and says so once; a kill at any
// step leaves it as it was or, once the next start finished the set, as saved.
TEST_F(ProjectCycle, ASaveChangesTheProjectsFilesTogetherOrNotAtAll) {
  kdtq::test::SyncOn sync;
  auto f = Start();
  const std::string dir = home.Path("user/") + Sj("現場") + "/";
  const std::string project = MakeProject(dir, Sj("試験"));
  ASSERT_TRUE(OpenProject(f.get(), project));
  WriteFile(Work(f.get()) + "A1.smb", "A1 changed");
  const std::string diskDir = kdtq::disk::Name(dir).str();
  // The project's files as they are on disk, by their names there; a scratch
  // folder left there fails the test when asked.
  auto files = [&](bool scratchLeft = true) {
    std::map<std::string, std::string> now;
    for (auto it = std::filesystem::recursive_directory_iterator(diskDir); it != decltype(it)(); ++it) {
      const auto& e = *it;
      if (kdtq::IsScratchFolderName(e.path().filename().string())) {
        EXPECT_TRUE(scratchLeft) << e.path();
        it.disable_recursion_pending();
        continue;
      }
      if (e.is_regular_file()) {
        std::ifstream in(e.path(), std::ios::binary);
        now[e.path().string()].assign(std::istreambuf_iterator<char>(in), {});
      }
    }
    return now;
  };
  const auto before = files();
  auto reset = [&] {
    std::filesystem::remove_all(diskDir);
    for (const auto& [file, data] : before) {
      std::filesystem::create_directories(std::filesystem::path(file).parent_path());
      std::ofstream(file, std::ios::binary) << data;
    }
    boxes.Clear();
  };
  auto run = [&] { return WriteProject(f.get(), project) ? 0 : 3; };
  ASSERT_EQ(0, run());
  const auto after = files();
  ASSERT_NE(before, after);
  EXPECT_EQ("A1 changed", ReadFile(dir + Sj("試験") + "/A1.smb"));
  // 0: the project as it was, 1: as saved, -1: a mix.
  auto state = [&](bool scratchLeft = false) {
    const auto now = files(scratchLeft);
    return now == before ? 0 : now == after ? 1 : -1;
  };

  const int steps = kdtq::test::EveryFailingStep({reset, run}, [&](int, int result, bool) {
    kdtq::RemoveLeftoversAtStart();
    if (result == 0) {
      EXPECT_EQ(1, state());
      return;
    }
    EXPECT_EQ(0, state());
    ASSERT_EQ(1u, boxes.boxes().size());
    // The message, then the file and the reason of the step that failed.
    const std::string text = boxes.boxes()[0].text, head = GetMsgPtr("MainErr20");
    EXPECT_EQ(0u, text.find(head)) << text;
    EXPECT_GT(text.size(), head.size() + 1) << "no reason named";
  });
  // Killed alone, and killed while an instance that started before it still
  // runs: the next start settles the set either way.
  int mixedBeforeTheStart = 0;
  auto check = [&](int k, bool killed, int result) {
    EXPECT_TRUE(killed || (k == steps + 1 && result == 0)) << "result " << result;
    mixedBeforeTheStart += state(true) == -1;
    kdtq::RemoveLeftoversAtStart();
    EXPECT_NE(-1, state());
  };
  kdtq::test::EveryKillPoint({reset, run}, steps, check);
  kdtq::test::EveryKillPointBesideAnInstance({reset, run}, steps, check);
  EXPECT_GT(mixedBeforeTheStart, 1);  // killed between the renames, finished at the start
}

// A project that cannot be opened is told in one box, in the program's
// language: the file, whether it is damaged, lacks its folder, is missing or
// is no project file, and only when a project is open, that it stays open.
TEST_F(ProjectCycle, AFailedOpenSaysOnceWhichFileAndWhatWasWrong) {
  struct Language {
    int eigo;
    const char* damaged;
    const char* noFolder;
    const char* missing;
    const char* notProject;
    const char* kept;
  } languages[] = {
      {1, "damaged", "project folder is missing", "does not exist", "not a project file", "stays open"},
      {0, "壊れています", "プロジェクトフォルダがありません", "ファイルがありません", "プロジェクトファイル（",
       "そのままです"},
  };
  std::string noise(47, '\0');
  for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<char>((i * 151 + 7) % 256);
  WriteFile(Dir() + "Noise.kdpn", noise);
  kdtq::path::MakeDirs(Dir() + "Noise/");
  const std::string good = MakeProject(Dir(), "Fan");
  WriteFile(Dir() + "Lone.kdpn", ReadFile(good));  // no folder beside it
  WriteFile(Dir() + "notes.txt", "x");
  for (const Language& l : languages) {
    SCOPED_TRACE(l.eigo ? "English" : "Japanese");
    kdtq::test::TestHome::ResetProcessState();
    WriteRegInt("EIGO", l.eigo);
    auto f = Start();
    auto text = [&](const char* utf8) { return l.eigo ? std::string(utf8) : Sj(utf8); };
    struct Case {
      std::string path;
      std::string why;
      std::string detail;
    } cases[] = {{Dir() + "Noise.kdpn", text(l.damaged), ""},
                 {Dir() + "Lone.kdpn", text(l.noFolder), Dir() + "Lone/"},
                 {Dir() + "Gone.kdpn", text(l.missing), ""},
                 {Dir() + "notes.txt", text(l.notProject), ""}};
    for (const bool projectOpen : {false, true}) {
      if (projectOpen) ASSERT_TRUE(OpenProject(f.get(), good));
      for (const Case& c : cases) {
        SCOPED_TRACE(c.path + (projectOpen ? " over an open project" : " with none open"));
        boxes.Clear();
        AnswerDialog(c.path);
        ProjectOpenClick(f.get());
        ASSERT_EQ(1u, boxes.boxes().size());
        const std::string& said = boxes.boxes()[0].text;
        EXPECT_NE(std::string::npos, said.find(c.path));
        EXPECT_NE(std::string::npos, said.find(c.why));
        EXPECT_NE(std::string::npos, said.find(c.detail));
        EXPECT_EQ(projectOpen, said.find(text(l.kept)) != std::string::npos);
        // A damaged file is not told as a missing folder, nor the other way.
        for (const Case& other : cases) {
          if (&other != &c) {
            EXPECT_EQ(std::string::npos, said.find(other.why)) << other.why;
          }
        }
        EXPECT_EQ(projectOpen, IsProjectOpen(f.get()));
      }
    }
  }
}

// A project folder that lacks its task lists opens with the lists made again
// from the project file's tree (said once, as a note): the tree shows each
// node once, a save writes the lists back, and opening and saving again
// leaves the project file as it was.
TEST_F(ProjectCycle, AFolderWithoutItsTaskListsOpensWithListsFromItsTree) {
  auto f = Start();
  const std::string project = MakeProject(Dir());
  ASSERT_TRUE(OpenProject(f.get(), project));
  ASSERT_TRUE(WriteProject(f.get(), project));  // the project file holds the whole tree now
  const std::string saved = ReadFile(project);
  const std::string shape = TreeShape(f.get());
  const std::string tk1 = ReadFile(Dir() + "Pump/Tk1List.txt"), tk2 = ReadFile(Dir() + "Pump/Tk2List.txt");
  ASSERT_EQ("PUMP_H\r\nA1\r\n", tk1);
  struct Case {
    std::vector<const char*> missing;
    std::vector<const char*> said;
  } cases[] = {{{"Tk1List.txt"}, {"Can't fined Tk1List.txt!"}},
               {{"Tk2List.txt"}, {"Can't fine Tk2List.txt!"}},
               {{"Tk1List.txt", "Tk2List.txt"}, {"Can't fined Tk1List.txt!", "Can't fine Tk2List.txt!"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.missing.back());
    for (const char* list : c.missing) kdtq::path::RemoveFile(Dir() + "Pump/" + list);
    for (int round = 0; round < 2; ++round) {
      boxes.Clear();
      ASSERT_TRUE(OpenProject(f.get(), project));
      EXPECT_EQ(shape, TreeShape(f.get()));
      EXPECT_EQ(tk1, ReadFile(Work(f.get()) + "Tk1List.txt"));
      EXPECT_EQ(tk2, ReadFile(Work(f.get()) + "Tk2List.txt"));
      if (round == 0) {
        ASSERT_EQ(1u, boxes.boxes().size());
        for (const char* line : c.said) EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find(line)) << line;
        EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("made again from the project file"));
      } else {
        EXPECT_TRUE(boxes.boxes().empty());
      }
      SaveProject(f.get(), nullptr);
      EXPECT_EQ(saved, ReadFile(project));
      EXPECT_EQ(tk1, ReadFile(Dir() + "Pump/Tk1List.txt"));
      EXPECT_EQ(tk2, ReadFile(Dir() + "Pump/Tk2List.txt"));
      EXPECT_EQ("A1.smb", ReadFile(Dir() + "Pump/A1.smb"));
    }
  }
}
