// Projects made elsewhere (another installation, by hand, an older version):
// what the open makes of them and what a save keeps.
#include <QTreeWidget>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <map>

#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/main/projecttree.h"
#include "common/messages.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

// Every file of a folder (not its sub-folders) with its bytes.
std::map<std::string, std::string> ElsewhereFolderBytes(const std::string& dir) {
  std::map<std::string, std::string> out;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    if (e.is_regular_file()) out[e.path().filename().string()] = ReadFile(e.path().string());
  return out;
}

std::string ElsewhereMsg(const char* key) {
  std::string text;
  GetMsgText(text, key);
  return text;
}

}  // namespace

// A program that lacks one of its files (a project made without comments)
// opens with the files named once, and the project saves, under its own name
// and under another one, keeping every file it has and claiming no loss.
TEST_F(ProjectCycle, AProgramLackingAFileOpensWithItNamedAndSaves) {
  struct Case {
    std::vector<std::string> lacking;
  } cases[] = {{{"A1.cmt"}}, {{"PUMP_H.cmt"}}, {{"A1.msg", "PUMP_L.par"}}};
  auto f = Start();
  int round = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lacking.front());
    std::filesystem::remove_all(Dir());
    kdtq::path::MakeDirs(Dir());
    const std::string project = kdtq::test::MakeProject(Dir());
    for (const std::string& file : c.lacking) ASSERT_TRUE(kdtq::path::RemoveFile(Dir() + "Pump/" + file));
    boxes.Clear();
    ASSERT_TRUE(OpenProject(f.get(), project));
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string said = boxes.boxes()[0].text;
    EXPECT_EQ(0u, said.find(ElsewhereMsg("ProgramFilesLacking"))) << said;
    for (const std::string& file : c.lacking) EXPECT_NE(std::string::npos, said.find("\n" + file)) << said;
    EXPECT_EQ(std::string::npos, said.find("A1.smb")) << said;

    // The save writes the project and says nothing; a file the program lacked
    // is still lacking, no other one is.
    ASSERT_TRUE(kdtq::path::CopyFile(Dir() + "Pump/A1.smb", Work(f.get()) + "A1.smb", true));
    WriteFile(Work(f.get()) + "A1.smb", "changed " + std::to_string(round));
    boxes.Clear();
    SaveProject(f.get(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    EXPECT_EQ("changed " + std::to_string(round), ReadFile(Dir() + "Pump/A1.smb"));
    for (const std::string& file : c.lacking) EXPECT_FALSE(kdtq::path::Exists(Dir() + "Pump/" + file)) << file;
    EXPECT_FALSE(IsProjectModified(f.get()));

    // Under another name the main programs take the new name with the files they have.
    AnswerDialog(Dir() + "Fan.kdpn");
    boxes.Clear();
    SaveProjectAs(f.get(), nullptr);
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    const auto saved = ElsewhereFolderBytes(Dir() + "Fan");
    const std::pair<const char*, const char*> renamed[] = {{"PUMP_H", "FAN_H"}, {"PUMP_L", "FAN_L"}, {"A1", "A1"}};
    for (const auto& [was, now] : renamed)
      for (const char* e : {".smb", ".cmt", ".par", ".msg"}) {
        const bool lacked = std::count(c.lacking.begin(), c.lacking.end(), was + std::string(e)) != 0;
        EXPECT_EQ(!lacked, saved.count(now + std::string(e)) == 1) << now << e;
      }
    ProjectCloseClick(f.get());
    ++round;
  }
}

namespace {

kdtq::io::Step g_failingStep = kdtq::io::Step::Create;
int g_failingError = 0;

// The step of the kind chosen fails, with the error chosen, for every file of
// the work folder (a full or read-only disk under it).
int FailInWorkFolder(kdtq::io::Step step, const char* path) {
  return step == g_failingStep && std::string(path).find("/Temp/") != std::string::npos ? g_failingError : 0;
}

}  // namespace

// An archive opened onto a full or read-only disk: one box names the file that
// could not be written and the system's reason (never the archive as
// damaged), and the project open before stays.
TEST_F(ProjectCycle, AnArchiveUnpackedOnAFullOrReadOnlyDiskNamesTheFileAndTheReason) {
  auto f = Start();
  ASSERT_TRUE(OpenProject(f.get(), kdtq::test::MakeProject(Dir(), "Fan")));
  const std::string zip = Dir() + "Fan.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  ASSERT_TRUE(kdtq::path::FileExists(zip));
  struct Case {
    kdtq::io::Step step;
    int error;
    const char* reason;
  } const cases[] = {{kdtq::io::Step::Create, ENOSPC, "WriteReasonNoSpace"},
                     {kdtq::io::Step::Write, ENOSPC, "WriteReasonNoSpace"},
                     {kdtq::io::Step::Create, EROFS, "WriteReasonReadOnly"},
                     {kdtq::io::Step::Rename, EROFS, "WriteReasonReadOnly"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason + std::to_string(static_cast<int>(c.step)));
    const auto work = ElsewhereFolderBytes(Work(f.get()));
    g_failingStep = c.step;
    g_failingError = c.error;
    boxes.Clear();
    kdtq::io::SetFaultHook(FailInWorkFolder);
    const bool opened = OpenProject(f.get(), zip);
    kdtq::io::SetFaultHook(nullptr);
    EXPECT_FALSE(opened);
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string said = boxes.boxes()[0].text;
    EXPECT_EQ(std::string::npos, said.find("explode")) << said;
    // "<work folder><member> could not be written: <reason>."
    EXPECT_EQ(0u, said.find(Work(f.get()))) << said;
    const std::string member = said.substr(Work(f.get()).size(), said.find(' ') - Work(f.get()).size());
    EXPECT_EQ(1u, work.count(member)) << said;
    EXPECT_NE(std::string::npos, said.find(ElsewhereMsg(c.reason))) << said;
    EXPECT_EQ(work, ElsewhereFolderBytes(Work(f.get())));
    EXPECT_TRUE(IsProjectOpen(f.get()));
  }
}

// A project file whose tree heads its tasks plainly ("Task1", "Task2", as a
// tree written by hand or elsewhere) and a folder without task lists: the
// open takes the programs from below those headings, and the save keeps every
// one of them. A tree whose programs are below headings that are no group is
// refused, naming them, and the project open before stays.
TEST_F(ProjectCycle, PlainTaskHeadingsKeepTheirProgramsAndUnknownOnesAreRefused) {
  const std::string programs = "\t\tScan Time\r\n\t\tPUMP_H\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n\t\tA1\r\n";
  const std::string low = "\t\tScan Time\r\n\t\tPUMP_L\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n";
  const std::string head = "Pump\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n";
  struct Case {
    const char* task1;
    const char* task2;
    bool opens;
  } const cases[] = {{"Task1", "Task2", true},
                     {"task1 ", "TASK2", true},
                     {"Task1(PLCH)", "Task2", true},
                     {"Fast", "Task2(PLCL)", false},
                     {"Task1", "Slow", false}};
  auto f = Start();
  const std::string other = kdtq::test::MakeProject(Dir(), "Fan");
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.task1) + "/" + c.task2);
    ASSERT_TRUE(OpenProject(f.get(), other));
    std::filesystem::remove_all(Dir() + "Pump");
    const std::string project = kdtq::test::MakeProject(Dir());
    WriteFile(project, head + "\t" + c.task1 + "\r\n" + programs + "\t" + c.task2 + "\r\n" + low + "\tSubroutine\r\n");
    kdtq::path::RemoveFile(Dir() + "Pump/Tk1List.txt");
    kdtq::path::RemoveFile(Dir() + "Pump/Tk2List.txt");
    const auto work = ElsewhereFolderBytes(Work(f.get()));
    const std::string shape = TreeShape(f.get());
    boxes.Clear();
    EXPECT_EQ(c.opens, OpenProject(f.get(), project));
    ASSERT_EQ(1u, boxes.boxes().size());
    const std::string said = boxes.boxes()[0].text;
    if (!c.opens) {
      EXPECT_NE(std::string::npos, said.find(ElsewhereMsg("OpenErrHeadings"))) << said;
      const std::string lost = std::string(c.task1) == "Fast" ? "\nFast: PUMP_H\nFast: A1" : "\nSlow: PUMP_L";
      EXPECT_NE(std::string::npos, said.find(lost)) << said;
      EXPECT_EQ(work, ElsewhereFolderBytes(Work(f.get())));
      EXPECT_EQ(shape, TreeShape(f.get()));
      EXPECT_FALSE(kdtq::path::Exists(Dir() + "Pump/Tk1List.txt"));
      continue;
    }
    EXPECT_NE(std::string::npos, said.find(ElsewhereMsg("ListRebuilt"))) << said;
    const std::string tree = TreeShape(f.get());
    for (const char* p : {"2:PUMP_H\n", "2:A1\n", "2:PUMP_L\n"}) EXPECT_NE(std::string::npos, tree.find(p)) << tree;
    EXPECT_NE(std::string::npos, tree.find("1:Task1(PLCH)\n2:Scan Time\n2:PUMP_H\n")) << tree;
    SaveProject(f.get(), nullptr);
    EXPECT_EQ("PUMP_H\r\nA1\r\n", ReadFile(Dir() + "Pump/Tk1List.txt"));
    EXPECT_EQ("PUMP_L\r\n", ReadFile(Dir() + "Pump/Tk2List.txt"));
    const std::string saved = ReadFile(project);
    for (const char* p : {"\t\tPUMP_H\r\n", "\t\tA1\r\n", "\t\tPUMP_L\r\n"})
      EXPECT_NE(std::string::npos, saved.find(p)) << saved;
    for (const char* p : {"PUMP_H", "A1", "PUMP_L"})
      for (const char* e : {".smb", ".cmt", ".par", ".msg"})
        EXPECT_EQ(std::string(p) + e, ReadFile(Dir() + "Pump/" + p + e));
    // Opened again, the project is as saved.
    ProjectCloseClick(f.get());
    boxes.Clear();
    ASSERT_TRUE(OpenProject(f.get(), project));
    EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
    EXPECT_EQ(tree, TreeShape(f.get()));
  }
}
