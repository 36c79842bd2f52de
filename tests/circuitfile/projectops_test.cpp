// Operations on the project's files in the work folder.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>
#include <map>
#include <vector>

#include "archive/qvdcl.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/projectops.h"
#include "common/operandlistmerge.h"
#include "common/storefile.h"
#include "platform/paths.h"
#include "tests/support/testenv.h"

using kdtq::test::ReadFile;

namespace {
// Global because the callback below is a plain function without user data. It outlives a test, so
// SetUp clears it.
std::vector<std::pair<std::string, int>> g_progress;
void Progress(const char* text, int code) { g_progress.emplace_back(text, code); }
}  // namespace

// Each test gets its own home and work folder, and every message box is recorded for later checks.
// SetUp does not call Init, so that a test can also look at the calls made before initialisation;
// other tests must call Init first, or the operations do nothing and give 0.
class ProjectFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteStandardRegistry(true);
    g_progress.clear();
  }
  // Runs for a test that never called Init as well, so shutting down must be possible without a
  // start.
  void TearDown() override { NOLTHFILEShut(); }
  // The argument count alone decides whether "/D" is seen: 2 passes it on, 1 hides it behind the
  // program name. CompareFiles is the test that asks for it, since it checks the progress texts.
  void Init(bool debug = false) {
    const char* args[] = {"KdTqWorkdesk", "/D"};
    SetProgramArgsForTest(debug ? 2 : 1, args);
    NOLTHFILEInit(Progress);
  }
  // WorkDir ends with a separator, so the name can be appended directly.
  std::string W(const std::string& name) const { return home.WorkDir() + name; }
  void Put(const std::string& path, const std::string& data) { kdtq::test::WriteFile(path, data); }
  // A program's four files with contents derived from tag.
  void Program(const std::string& dir, const std::string& name, const std::string& tag) {
    // The content names both tag and extension, for example "main.smb", so a later read shows
    // which program and which of its files a copy came from.
    for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) Put(dir + name + ext, tag + ext);
  }
  // Box texts in the order shown, for comparing a whole sequence at once; a box too many fails as
  // well as a missing one.
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& b : boxes.boxes()) t.push_back(b.text);
    return t;
  }
  kdtq::test::TestHome home;
  kdtq::test::MessageBoxRecorder boxes;
};

// A refused name gives 0 and exactly one box, an accepted name gives 1 and none. The double-byte
// case needs a check that walks characters: its second byte equals a backslash, so a check byte by
// byte would take the name for a path.
TEST_F(ProjectFiles, ProgramNames) {
  Init();
  struct Case {
    const char* name;
    int ok;
  } cases[] = {{"Main", 1},     {"Main_H2", 1},  {"\x95\x5C", 1},  // a double-byte name with a 0x5C trail byte
               {"Main.smb", 0}, {"A\\Main", 0},  {"A/Main", 0},  {"Main 2", 0}, {"A,B", 0},
               {"", 0},         {"a:b", 0},      {"a*", 0},      {"a?b", 0},    {"a\"b", 0},
               {"..", 0},       {"x\tY", 0},     {"Main.", 0}};
  for (const Case& c : cases) {
    // Without this the count of one box below would include the boxes of earlier names.
    boxes.Clear();
    EXPECT_EQ(c.ok, ProgNamePossible(c.name)) << c.name;
    if (c.ok) {
      EXPECT_TRUE(boxes.boxes().empty()) << c.name;
    } else {
      ASSERT_EQ(1u, boxes.boxes().size()) << c.name;
      EXPECT_NE(std::string::npos, boxes.boxes()[0].text.find("cannot be used")) << c.name;
    }
  }
  // Null is refused too; only the result is checked here, not whether a box appears.
  EXPECT_EQ(0, ProgNamePossible(nullptr));
}

// The first argument picks a section of file patterns, the second the folder. A null folder means
// the work folder, while an empty string deletes nothing, so a caller that failed to build a path
// does not clear the work folder.
TEST_F(ProjectFiles, DeleteWorkFilesBySection) {
  Init();
  Put(W("qvtemp.zip"), "t");
  Put(W("UserFiles.zip"), "u");
  Put(W("Main.smb"), "keep");
  // Same name as a work file but one folder higher; it has to survive the deletion.
  Put(home.Path("qvtemp.zip"), "outside");
  DeleteWorkFile("", nullptr);
  DeleteWorkFile("WorkFile", "");
  EXPECT_TRUE(kdtq::path::Exists(W("qvtemp.zip")));
  DeleteWorkFile("WorkFile", nullptr);
  EXPECT_FALSE(kdtq::path::Exists(W("qvtemp.zip")));
  EXPECT_FALSE(kdtq::path::Exists(W("UserFiles.zip")));
  EXPECT_TRUE(kdtq::path::Exists(W("Main.smb")));
  EXPECT_TRUE(kdtq::path::Exists(home.Path("qvtemp.zip")));
  // Patterns in a given folder.
  std::string other = home.Path("Other/");
  Put(other + "a.smb", "1");
  Put(other + "B.SMB", "2");
  Put(other + "c.msg", "3");
  // B.SMB goes as well, so patterns match without regard to case. The given folder takes the place
  // of the work folder: Main.smb there matches *.smb and still stays.
  DeleteWorkFile("ProjectFileList", other.c_str());  // holds *.smb
  EXPECT_FALSE(kdtq::path::Exists(other + "a.smb"));
  EXPECT_FALSE(kdtq::path::Exists(other + "B.SMB"));
  EXPECT_FALSE(kdtq::path::Exists(other + "c.msg"));  // *.msg is listed too
  EXPECT_TRUE(kdtq::path::Exists(W("Main.smb")));
}

// 0 means equal contents and 1 means a difference, a missing file or a null path. Equal files,
// also two empty ones, report no progress text.
TEST_F(ProjectFiles, CompareFiles) {
  Init(true);
  Put(W("a.bin"), "ABCD");
  Put(W("b.bin"), "ABCE");
  Put(W("c.bin"), "ABC");
  Put(W("e1"), "");
  Put(W("e2"), "");
  EXPECT_EQ(0, FileCompar(W("a.bin").c_str(), W("a.bin").c_str()));
  EXPECT_EQ(0, FileCompar(W("e1").c_str(), W("e2").c_str()));
  EXPECT_TRUE(g_progress.empty());
  EXPECT_EQ(1, FileCompar(W("a.bin").c_str(), W("b.bin").c_str()));
  ASSERT_EQ(1u, g_progress.size());
  // The position counts from 0, so the last of four bytes is 3. Both values follow in hex and
  // decimal: 'D' is 44h or 68, 'E' is 45h or 69.
  EXPECT_EQ(kdtq::test::Sjis("データ違う ") + W("a.bin") + " 3[44h][68d] " + W("b.bin") + " 3[45h][69d]",
            g_progress[0].first);
  EXPECT_EQ(8, g_progress[0].second);
  g_progress.clear();
  EXPECT_EQ(1, FileCompar(W("a.bin").c_str(), W("c.bin").c_str()));
  // A size difference or a missing file is reported in three calls: the reason first, then the two
  // paths, so entry 2 is the second file.
  ASSERT_EQ(3u, g_progress.size());
  EXPECT_EQ(kdtq::test::Sjis("サイズ違う"), g_progress[0].first);
  g_progress.clear();
  EXPECT_EQ(1, FileCompar(W("a.bin").c_str(), W("none").c_str()));
  ASSERT_EQ(3u, g_progress.size());
  EXPECT_EQ(kdtq::test::Sjis("存在なし"), g_progress[0].first);
  EXPECT_EQ(W("none"), g_progress[2].first);
  EXPECT_EQ(1, FileCompar(nullptr, W("a.bin").c_str()));
}

// Saved folder and work folder start out identical, so the check gives 0 until a test changes
// something. Each test can therefore blame a result of 1 on its own last step.
class ProjectUpdate : public ProjectFiles {
 protected:
  // A saved project P.kdpn with its folder, and the same files in the work folder.
  void SetUp() override {
    ProjectFiles::SetUp();
    folder = home.Path("Saved/P/");
    project = home.Path("Saved/P.kdpn");
    Put(project, "tree");
    for (const std::string& dir : {folder, home.WorkDir()}) {
      // The blank line after the name must not be taken for a program with an empty name.
      Put(dir + "Tk1List.txt", "Main\r\n\r\n");
      Put(dir + "Tk2List.txt", "Low\r\n");
      Put(dir + "newproject.txt", "tree");
      Program(dir, "Main", "main");
      Program(dir, "Low", "low");
    }
    Init();
  }
  std::string folder, project;
};

TEST_F(ProjectUpdate, FolderProject) {
  EXPECT_EQ(0, ProjectUpdateCheck(project.c_str()));
  // Without a project path there is nothing to compare with, which counts as no change.
  EXPECT_EQ(0, ProjectUpdateCheck(""));
  EXPECT_EQ(0, ProjectUpdateCheck(nullptr));

  // A listed file present only in the work folder is no change ...
  Put(W("SPBList.lst"), "new");
  EXPECT_EQ(0, ProjectUpdateCheck(project.c_str()));
  // ... but one that differs is.
  Put(W("newproject.txt"), "tree2");
  EXPECT_EQ(1, ProjectUpdateCheck(project.c_str()));
  Put(W("newproject.txt"), "tree");

  // A program file present only in the work folder is a change.
  kdtq::path::RemoveFile(folder + "Low.cmt");
  EXPECT_EQ(1, ProjectUpdateCheck(project.c_str()));
  // Now the file is missing on both sides, which makes the program equal again.
  kdtq::path::RemoveFile(W("Low.cmt"));
  EXPECT_EQ(0, ProjectUpdateCheck(project.c_str()));
  Put(W("Main.msg"), "changed");
  EXPECT_EQ(1, ProjectUpdateCheck(project.c_str()));
}

// What differs is named: the first file of the work folder the comparison
// finds changed, or nothing.
TEST_F(ProjectUpdate, TheChangedFileIsNamed) {
  // The cases share one pair of folders, so each undo has to restore the exact old content;
  // otherwise the next case would find the earlier change and name the wrong file.
  struct Case {
    const char* what;
    std::function<void()> change, undo;
    const char* named;
  } cases[] = {
      {"nothing", [] {}, [] {}, ""},
      {"a listed file", [&] { Put(W("newproject.txt"), "tree2"); }, [&] { Put(W("newproject.txt"), "tree"); },
       "newproject.txt"},
      {"a listed file gone from the work folder", [&] { kdtq::path::RemoveFile(W("Tk2List.txt")); },
       [&] { Put(W("Tk2List.txt"), "Low\r\n"); }, "Tk2List.txt"},
      {"a program's file", [&] { Put(W("Low.msg"), "changed"); }, [&] { Put(W("Low.msg"), "low.msg"); }, "Low.msg"},
      {"a program's file only in the saved folder", [&] { kdtq::path::RemoveFile(W("Main.cmt")); },
       [&] { Put(W("Main.cmt"), "main.cmt"); }, "Main.cmt"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.change();
    // The old text shows that the buffer is emptied when nothing has changed, rather than left as
    // it was.
    char name[64] = "left over";
    EXPECT_EQ(c.named[0] ? 1 : 0, ProjectChangedFile(project.c_str(), nullptr, name, sizeof name));
    EXPECT_STREQ(c.named, name);
    EXPECT_EQ(c.named[0] ? 1 : 0, ProjectUpdateCheck(project.c_str()));
    c.undo();
  }
  // A caller that only wants the answer may pass no buffer with a room of 0.
  EXPECT_EQ(0, ProjectChangedFile(project.c_str(), nullptr, nullptr, 0));
  Put(W("Main.smb"), "changed");
  // Five bytes hold four characters and the closing zero, so "Main.smb" comes back as "Main".
  char shortName[5];
  EXPECT_EQ(1, ProjectChangedFile(project.c_str(), nullptr, shortName, sizeof shortName));
  EXPECT_STREQ("Main", shortName);  // cut to the room given
}

// The open merges the installed operand list into the work folder's copy of
// the project's list: a list that differs from the saved one only by that
// merge is no change; an entry changed beyond it is.
TEST_F(ProjectUpdate, AnOperandListThatDiffersOnlyByTheInstalledEntriesIsNoChange) {
  const std::string installed = home.Path("Ini/SPBList.lst");
  Put(installed, "[Register]\r\nSection=In,Out\r\niw0000=Output frequency\r\nt0000=end\r\n"
                 "[Relay]\r\nSection=In\r\nXR0000=Run\r\nLS0000=end\r\n");
  Put(folder + "SPBList.lst", "[Register]\r\nSection=In,Out\r\niw0000=\x8F\x6F\x97\xCD\r\nmw0001=mine\r\n"
                              "[Relay]\r\nSection=In\r\nXR0000=\x89\x5E\x93\x5D\r\n");
  // In the merge the installed text wins for an entry both lists have (iw0000, XR0000), an entry
  // only in the project's list stays (mw0001), and the installed "end" lines are not taken over.
  const std::string merged = MergedOperandList(installed, folder + "SPBList.lst");
  EXPECT_NE(std::string::npos, merged.find("iw0000=Output frequency\r\n")) << merged;
  EXPECT_NE(std::string::npos, merged.find("mw0001=mine\r\n")) << merged;
  EXPECT_NE(std::string::npos, merged.find("XR0000=Run\r\n")) << merged;
  EXPECT_EQ(std::string::npos, merged.find("t0000")) << merged;
  Put(W("SPBList.lst"), merged);
  char name[64];
  // With the installed list given, the saved list is merged in the same way before the comparison
  // and both sides match. With null the plain files are compared and the same content counts as
  // changed.
  EXPECT_EQ(0, ProjectChangedFile(project.c_str(), installed.c_str(), name, sizeof name));
  EXPECT_EQ(1, ProjectChangedFile(project.c_str(), nullptr, name, sizeof name));
  EXPECT_STREQ("SPBList.lst", name);
  // The added line comes from neither list, so the merge cannot account for it.
  Put(W("SPBList.lst"), kdtq::test::ReadFile(W("SPBList.lst")) + "mw0002=added\r\n");
  EXPECT_EQ(1, ProjectChangedFile(project.c_str(), installed.c_str(), name, sizeof name));
  EXPECT_STREQ("SPBList.lst", name);
  // Nothing of the comparison is written.
  EXPECT_NE(merged, kdtq::test::ReadFile(folder + "SPBList.lst"));
}

// Seen from the saved folder, both spellings lead to Saved/Evil.par, which exists. If the names
// were followed, a program file could turn up on the saved side alone and count as a change. Both
// kinds of separator are tried because each can leave the folder.
TEST_F(ProjectUpdate, ListNamesThatLeaveTheFolderAreIgnored) {
  Put(home.Path("Saved/Evil.par"), "outside project");
  Put(W("Tk1List.txt"), "Main\r\n..\\Evil\r\n../Evil\r\n");
  Put(folder + "Tk1List.txt", "Main\r\n..\\Evil\r\n../Evil\r\n");
  EXPECT_EQ(0, ProjectUpdateCheck(project.c_str()));
}

TEST_F(ProjectUpdate, ArchivedProject) {
  std::string zip = home.Path("Saved/P.ZIP");
  // The archive is packed while both folders are still equal, so the first check has to give 0.
  ASSERT_EQ(0, NoltZipArchive(nullptr, zip.c_str(), "ProjectFileList", nullptr));
  Put(W("UserFiles.zip"), "work only");
  EXPECT_EQ(0, ProjectUpdateCheck(zip.c_str()));
  EXPECT_FALSE(kdtq::path::Exists(W("qvtemp.zip")));      // the temporary archive is removed
  EXPECT_FALSE(kdtq::path::Exists(W("UserFiles.zip")));   // and so are the work-only files
  // A listed file the archive never held is no change (as for a project
  // folder); one the archive holds and the work folder changed is.
  Put(W("SPBList.lst"), "made while looking");
  EXPECT_EQ(0, ProjectUpdateCheck(zip.c_str()));
  Put(W("newproject.txt"), "tree2");
  EXPECT_EQ(1, ProjectUpdateCheck(zip.c_str()));
  Put(W("newproject.txt"), "tree");
  EXPECT_EQ(0, ProjectUpdateCheck(zip.c_str()));
  EXPECT_FALSE(kdtq::path::Exists(W("qvcheck.unpacked")));  // nothing of the check is left
  Put(W("Low.par"), "low.pas");                            // same size, one byte differs
  EXPECT_EQ(1, ProjectUpdateCheck(zip.c_str()));
  // A project path that is given but does not exist counts as changed, unlike an empty or null
  // path, and it raises no box.
  EXPECT_EQ(1, ProjectUpdateCheck(home.Path("Saved/none.zip").c_str()));
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(ProjectFiles, RenameProgramFiles) {
  Init();
  Put(W("Only.par"), "p");
  // The result is 0 because the other three files are missing, yet the one that exists has been
  // renamed. A 0 therefore does not mean that nothing moved.
  EXPECT_EQ(0, FileRename_PSMC("Only", "Renamed"));
  EXPECT_EQ("p", ReadFile(W("Renamed.par")));

  Program(home.WorkDir(), "A", "a");
  EXPECT_EQ(1, FileRename_PSMC("A", "B"));
  for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) {
    EXPECT_EQ(std::string("a") + ext, ReadFile(W(std::string("B") + ext)));
    EXPECT_FALSE(kdtq::path::Exists(W(std::string("A") + ext)));
  }
  // An existing program of the new name is never overwritten.
  Program(home.WorkDir(), "C", "c");
  // The refusal comes before any file is touched: both programs keep their own contents.
  EXPECT_EQ(0, FileRename_PSMC("B", "C"));
  EXPECT_EQ("c.smb", ReadFile(W("C.smb")));
  EXPECT_EQ("a.smb", ReadFile(W("B.smb")));
}

TEST_F(ProjectFiles, CopyAndDeleteProgramFiles) {
  Init();
  Program(home.WorkDir(), "Src", "src");
  // Unlike a rename, a copy replaces files the target already has.
  Put(W("Dst.smb"), "old");
  EXPECT_EQ(1, FileCopy_PSMC("Src", "Dst"));
  for (const char* ext : {".par", ".smb", ".msg", ".cmt"})
    EXPECT_EQ(std::string("src") + ext, ReadFile(W(std::string("Dst") + ext)));

  // A failed copy is reported.
  kdtq::path::RemoveFile(W("Src.cmt"));
  // The missing comment file makes the result 0, but the files that could be copied are in place;
  // the caller gets a partial program, not an untouched target.
  EXPECT_EQ(0, FileCopy_PSMC("Src", "Dst2"));
  EXPECT_EQ("src.msg", ReadFile(W("Dst2.msg")));

  EXPECT_EQ(0, FileCopy_PSMC("None", "Dst3"));
  // A missing .smb ends the copy with a box. It is the only box so far, so the missing Src.cmt
  // above was reported through the result alone.
  EXPECT_EQ(std::vector<std::string>{W("None.smb") + " is nothing!"}, Texts());
  EXPECT_FALSE(kdtq::path::Exists(W("Dst3.smb")));

  // A null target turns the copy into a deletion of the source program's four files.
  EXPECT_EQ(1, FileCopy_PSMC("Dst", nullptr));
  for (const char* ext : {".par", ".smb", ".msg", ".cmt"}) EXPECT_FALSE(kdtq::path::Exists(W(std::string("Dst") + ext)));
}

// The last argument chooses the kind of copy: 1 brings a program from the project folder to the
// work folder, 2 takes it back, 3 brings one named file. The project folder may be given with or
// without its final separator.
TEST_F(ProjectFiles, CopyBetweenProjectFolderAndWorkFolder) {
  Init();
  std::string project = home.Path("Saved/Proj");  // given without the final separator
  Program(project + "/", "Main", "main");
  kdtq::path::RemoveFile(project + "/Main.cmt");
  Put(project + "/list.txt", "Main");
  // A name with a wildcard is not expanded. The call copies nothing and still gives 1, so 1 does
  // not prove that a file arrived.
  EXPECT_EQ(1, CopyProjectProgram(project.c_str(), "*.txt", 3));
  EXPECT_FALSE(kdtq::path::Exists(W("list.txt")));
  EXPECT_EQ(1, CopyProjectProgram(project.c_str(), "list.txt", 5));
  EXPECT_FALSE(kdtq::path::Exists(W("list.txt")));

  // The project has no Main.cmt, and that is no failure here, whereas FileCopy_PSMC gives 0 for a
  // missing file.
  EXPECT_EQ(1, CopyProjectProgram(project.c_str(), "Main", 1));
  EXPECT_EQ("main.smb", ReadFile(W("Main.smb")));
  EXPECT_FALSE(kdtq::path::Exists(W("Main.cmt")));
  EXPECT_EQ(1, CopyProjectProgram(project.c_str(), "list.txt", 3));
  EXPECT_EQ("Main", ReadFile(W("list.txt")));

  Put(W("Main.smb"), "edited");
  EXPECT_EQ(1, CopyProjectProgram(project.c_str(), "Main", 2));
  EXPECT_EQ("edited", ReadFile(project + "/Main.smb"));

  // One failed copy among good ones fails the call, whichever copy came last.
  kdtq::path::RemoveFile(project + "/Main.par");
  // A folder of the same name stands where the file should go, so this one copy cannot succeed
  // while the others can.
  kdtq::path::MakeDirs(project + "/Main.par");
  EXPECT_EQ(0, CopyProjectProgram(project.c_str(), "Main", 2));
  EXPECT_EQ("main.msg", ReadFile(project + "/Main.msg"));
  // Names that would leave the folder are refused.
  Put(home.Path("Saved/outside.txt"), "s");
  EXPECT_EQ(0, CopyProjectProgram(project.c_str(), "../outside.txt", 3));
  EXPECT_EQ(0, CopyProjectProgram(project.c_str(), "..\\outside.txt", 3));
  EXPECT_FALSE(kdtq::path::Exists(home.Path("outside.txt")));
}

TEST_F(ProjectFiles, NothingHappensBeforeInitialisation) {
  // The files are really there, so the zeros below come from the missing Init and not from missing
  // sources. For the update check 0 reads as "no change".
  Program(home.WorkDir(), "A", "a");
  EXPECT_EQ(0, FileRename_PSMC("A", "B"));
  EXPECT_EQ(0, FileCopy_PSMC("A", "B"));
  EXPECT_EQ(0, CopyProjectProgram(home.Path("P").c_str(), "A", 2));
  EXPECT_EQ(0, ProjectUpdateCheck("x.kdpn"));
  DeleteWorkFile("ProjectFileList", nullptr);
  EXPECT_TRUE(kdtq::path::Exists(W("A.smb")));
}

// Circuit ranges through a stand-in for the circuit engine.
namespace {
// Maps a model handle to its program path without extension. Resolve adds the extensions and gives
// false for a handle not entered here, null included.
std::map<S_ANALYS*, std::string> g_models;
bool Resolve(S_ANALYS* model, CircuitFiles* out) {
  auto it = g_models.find(model);
  if (it == g_models.end()) return false;
  out->par = it->second + ".par";
  out->smb = it->second + ".smb";
  out->msg = it->second + ".msg";
  return true;
}
}  // namespace

// Runs the range operations on a program "Eng" of four circuits. Circuit n holds "smbn" and
// "msgn", so a test can see where each circuit went and whether elements and texts moved together.
class CircuitRanges : public ProjectFiles {
 protected:
  void SetUp() override {
    ProjectFiles::SetUp();
    Init();
    g_models.clear();
    g_models[model] = W("Eng");
    // The resolver is global and stays set after the test, so TearDown has to take it out again.
    SetCircuitFilesResolver(Resolve);
    Put(W("Eng.par"), "engine parameters");
    for (int n = 1; n <= 4; ++n) {
      std::string s = "smb" + std::to_string(n), m = "msg" + std::to_string(n);
      // Both stores are written with the same function and number their records from 1.
      ASSERT_EQ(0, sfilewrite(W("Eng.smb").c_str(), n, static_cast<int>(s.size()), s.data(), 0));
      ASSERT_EQ(0, sfilewrite(W("Eng.msg").c_str(), n, static_cast<int>(m.size()), m.data(), 0));
    }
  }
  void TearDown() override {
    SetCircuitFilesResolver(nullptr);
    ProjectFiles::TearDown();
  }
  std::string Smb(const std::string& prog, int n) { return Rec(W(prog + ".smb"), n); }
  std::string Msg(const std::string& prog, int n) { return Rec(W(prog + ".msg"), n); }
  static std::string Rec(const std::string& file, int n) {
    std::vector<char> buf(kSfileRecordMax);
    int size = sfileread(file.c_str(), n, buf.data());
    return size < 0 ? "<none>" : std::string(buf.data(), static_cast<size_t>(size));
  }
  int dummy = 0;
  // Only the address is used, as a key into g_models. No S_ANALYS stands behind it, so nothing in
  // these tests may read through the pointer.
  S_ANALYS* model = reinterpret_cast<S_ANALYS*>(&dummy);
};

// The result is the number of circuits left, or 0 for a refused call. An end past the last circuit
// has its own message and gives the unchanged count: 1 to 6 of four circuits deletes nothing and
// gives 4.
TEST_F(CircuitRanges, DeleteRanges) {
  EXPECT_EQ(0, CrctDelete(model, 3, 2));
  EXPECT_EQ(0, CrctDelete(model, 0, 2));  // circuit 0 does not exist
  EXPECT_EQ(4, CrctDelete(model, 1, 6));
  EXPECT_EQ((std::vector<std::string>{"CrctDelete wrong parameter (From To)", "CrctDelete wrong parameter (From To)",
                                      "CrctDelete wrong parameter (To)"}),
            Texts());
  EXPECT_EQ("smb1", Smb("Eng", 1));

  // Deleting one of four leaves three, and the later circuits move down: old 3 becomes 2 in both
  // stores.
  EXPECT_EQ(3, CrctDelete(model, 2, 2));
  EXPECT_EQ("smb3", Smb("Eng", 2));
  EXPECT_EQ("msg3", Msg("Eng", 2));
  // The result is 1 although the store has no record 1 afterwards, so it is not a plain count of
  // records here.
  EXPECT_EQ(1, CrctDelete(model, 1, 3));  // every circuit: at least 1
  EXPECT_EQ("<none>", Smb("Eng", 1));
  EXPECT_EQ(0, CrctDelete(nullptr, 1, 1));
}

// A copy that fails gives 0, so that a caller splitting a program never
// deletes a range it did not copy; the source keeps every circuit.
TEST_F(CircuitRanges, FailedCopyReportsTheFailure) {
  // In the second case the copies go to 1022 + 1 = 1023, then 1024, then 1025. The limit is passed
  // partway, after two numbers that still fit, and the whole call must still give 0.
  struct Case {
    const char* what;
    int from, to, after;
    bool folderInTheWay;
  } cases[] = {
      {"range reversed", 3, 2, 0, false},
      {"numbers past 1024 while copying", 1, 4, 1022, false},
      {"target store cannot be written", 1, 2, 0, true},
  };
  for (const Case& c : cases) {
    // A folder with the store's name keeps the target file from being opened for writing.
    if (c.folderInTheWay) ASSERT_EQ(0, ::mkdir(W("Blocked.smb").c_str(), 0755));
    EXPECT_EQ(0, CrctCopy(model, c.folderInTheWay ? "Blocked" : "Part", 0, c.from, c.to, c.after)) << c.what;
    EXPECT_EQ(4, crctmax(W("Eng.smb").c_str())) << c.what;
    EXPECT_EQ("smb2", Smb("Eng", 2)) << c.what;
  }
}

TEST_F(CircuitRanges, MoveKeepsElementsAndTextsTogether) {
  // Moves circuits 3 to 4 behind circuit 0, that is to the front. The count stays 4 and the order
  // becomes 3, 4, 1, 2.
  EXPECT_EQ(4, CrctMove(model, 0, 3, 4));
  const char* order[] = {"3", "4", "1", "2"};
  for (int n = 1; n <= 4; ++n) {
    EXPECT_EQ(std::string("smb") + order[n - 1], Smb("Eng", n));
    EXPECT_EQ(std::string("msg") + order[n - 1], Msg("Eng", n));
  }
  EXPECT_TRUE(boxes.boxes().empty());
}

TEST_F(CircuitRanges, CopyOutAndInsertFromAnotherProgram) {
  // This is no valid store; the copy has to replace it, so that just the two copied circuits are
  // counted below.
  Put(W("Part.smb"), "stale");
  // The result is the count of the source program, 4, and not the two circuits copied. They are
  // numbered from 1 in the target: old 2 and 3 become 1 and 2.
  EXPECT_EQ(4, CrctCopy(model, "Part", 0, 2, 3, 0));
  EXPECT_EQ("engine parameters", ReadFile(W("Part.par")));
  EXPECT_EQ(2, crctmax(W("Part.smb").c_str()));
  EXPECT_EQ("smb2", Smb("Part", 1));
  EXPECT_EQ("msg3", Msg("Part", 2));

  // Inserts circuits 1 to 2 of "Part" behind circuit 4, giving 4 + 2 = 6. Circuit 4 stays, and the
  // new ones are 5 (from old 2) and 6 (from old 3).
  EXPECT_EQ(6, CrctInsertCopy(model, "Part", 4, 1, 2, 4));
  EXPECT_EQ("smb4", Smb("Eng", 4));
  EXPECT_EQ("smb2", Smb("Eng", 5));
  EXPECT_EQ("msg3", Msg("Eng", 6));
  EXPECT_EQ(0, CrctCopy(nullptr, "Part", 0, 1, 1, 0));
}
