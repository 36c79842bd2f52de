// The engineer's project cycle through the main window: new project from the
// template, programs added, save, close, reopen, archive, archive reopened, and
// a second instance with its own work folder.
// The engine before Qt: its argument table has a member named "slots".
#include "circuitfile/circuitengine.h"

#include <QApplication>
#include <QTreeWidget>

#include <cstring>
#include <iterator>
#include <map>

#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "archive/qvdcl.h"
#include "common/addresstables.h"
#include "common/commentfile.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/app/projectfixture.h"
#include "tests/support/filesnapshot.h"

using kdtq::test::ReadFile;

namespace {
const char* const kExts[] = {".par", ".smb", ".msg", ".cmt"};

const char* kNewTree =
    "0:Fan\n"
    "1:Communication\n"
    "2:COM1\n"
    "1:Model\n"
    "2:KdTqG\n"
    "1:Task1(PLCH)\n"
    "2:Scan Time\n"
    "2:FAN_H\n"
    "3:Circuit\n"
    "3:Parameter\n"
    "1:Task2(PLCL)\n"
    "2:Scan Time\n"
    "2:FAN_L\n"
    "3:Circuit\n"
    "3:Parameter\n"
    "1:Subroutine\n";
}  // namespace

TEST_F(ProjectCycle, NewSaveCloseReopenArchiveAndSecondInstance) {
  auto f = Start(1);
  Services().showModelSelect = [](TMainForm* form) { ShowModelKindInProjectTree(form, "KdTqG"); };
  const std::string project = Dir() + "Fan.kdpn";
  const std::string folder = Dir() + "Fan/";

  // New project from the template, saved at once under its name.
  AnswerDialog(project);
  NewProjectClick(f.get());
  EXPECT_EQ(1, dialogCount);
  EXPECT_EQ("NewProject.kdpn", dialogTitles[0]);
  EXPECT_TRUE(f->ProjectTree->isEnabled());
  EXPECT_EQ(kNewTree, TreeShape(f.get()));
  EXPECT_EQ(project, UserIni("ProjectFile"));
  for (const char* e : kExts) {
    EXPECT_TRUE(kdtq::path::FileExists(Work(f.get()) + "FAN_H" + e)) << e;
    EXPECT_FALSE(kdtq::path::FileExists(Work(f.get()) + "NEWPROJECT_H" + e)) << e;
    EXPECT_TRUE(kdtq::path::FileExists(folder + "FAN_L" + e)) << e;
  }

  // Programs in both tasks and a subroutine, then a save.
  for (const char* p : {"PUMP1", "SLOW1", "SUB1"}) WriteProgramFiles(f.get(), p);
  AddProgramToTree(f.get(), 2, "PUMP1", true);
  AddProgramToTree(f.get(), 3, "SLOW1", true);
  AddProgramToTree(f.get(), 4, "SUB1", true);
  AddProgramToTree(f.get(), 2, "pump1", true);  // already a program: nothing added
  EXPECT_EQ(2, ProgramGroupOf(f.get(), "Pump1", 0));
  EXPECT_EQ(4, ProgramGroupOf(f.get(), "SUB1", 0));
  EXPECT_EQ(0, ProgramGroupOf(f.get(), "SUB1", 4));
  SaveProject(f.get(), nullptr);

  const std::string tree =
      "Fan\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqG\r\n"
      "\tTask1(PLCH)\r\n\t\tScan Time\r\n\t\tFAN_H\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n"
      "\t\tPUMP1\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n"
      "\tTask2(PLCL)\r\n\t\tScan Time\r\n\t\tFAN_L\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n"
      "\t\tSLOW1\r\n\t\t\tCircuit\r\n\t\t\tParameter\r\n"
      "\tSubroutine\r\n\t\tSUB1\r\n\t\t\tCircuit\r\n";
  EXPECT_EQ(tree, ReadFile(project));
  EXPECT_EQ(tree, ReadFile(folder + "newproject.txt"));
  EXPECT_EQ("FAN_H\r\nPUMP1\r\n", ReadFile(folder + "Tk1List.txt"));
  EXPECT_EQ("FAN_L\r\nSLOW1\r\n", ReadFile(folder + "Tk2List.txt"));
  EXPECT_EQ("SUB1\r\n", ReadFile(folder + "SubList.txt"));
  for (const char* p : {"PUMP1", "SLOW1", "SUB1"})
    for (const char* e : kExts) EXPECT_EQ(ReadFile(Work(f.get()) + p + e), ReadFile(folder + p + e)) << p << e;
  EXPECT_TRUE(kdtq::path::FileExists(folder + "RegAdd.INI"));
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;

  // Close: nothing changed, no question; a changed program file, the question.
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  EXPECT_EQ(0, f->ProjectTree->topLevelItemCount());
  EXPECT_FALSE(f->ProjectTree->isEnabled());
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_EQ(tree, ReadFile(Work(f.get()) + "newproject.txt"));
  const std::string shape = TreeShape(f.get());
  kdtq::test::WriteFile(Work(f.get()) + "PUMP1.smb", "changed");
  boxes.Answer(kdtq::kIdNo);
  ProjectCloseClick(f.get());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Save the changes to the project?", boxes.boxes()[0].text);
  boxes.Clear();

  // Reopen: the same tree; the changed file was not saved.
  ASSERT_TRUE(OpenProject(f.get(), project));
  EXPECT_EQ(shape, TreeShape(f.get()));
  EXPECT_EQ(ReadFile(folder + "PUMP1.smb"), ReadFile(Work(f.get()) + "PUMP1.smb"));
  EXPECT_EQ("Fan.kdpn", f->windowTitle().section("[", 2, 2).section("]", 0, 0).toStdString());

  // Archive: readable by the archive library, and it opens as the same project.
  const std::string zip = Dir() + "FanPack.zip";
  AnswerDialog(zip);
  ZipProject(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ(1, CompressionExistCheck(zip.c_str(), "ZipFile", 4));
  const std::string unpacked = Dir() + "unpacked/";
  kdtq::path::MakeDirs(unpacked);
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), unpacked.c_str(), 1));
  EXPECT_EQ(ReadFile(Work(f.get()) + "newproject.txt"), ReadFile(unpacked + "newproject.txt"));
  EXPECT_EQ(ReadFile(folder + "SUB1.cmt"), ReadFile(unpacked + "SUB1.cmt"));
  EXPECT_EQ(project, UserIni("ProjectFile"));  // the archive is no current project

  ProjectCloseClick(f.get());
  ASSERT_TRUE(OpenProject(f.get(), zip));
  EXPECT_EQ(zip, UserIni("ProjectFile"));
  EXPECT_EQ(shape.substr(shape.find("1:Task1")), TreeShape(f.get()).substr(TreeShape(f.get()).find("1:Task1")));
  for (const char* p : {"FAN_H", "PUMP1", "SLOW1", "SUB1"})
    for (const char* e : kExts) EXPECT_EQ(ReadFile(folder + p + e), ReadFile(Work(f.get()) + p + e)) << p << e;
  EXPECT_NE(std::string::npos, f->windowTitle().toStdString().find("Archive [" + zip + "]"));
  // Unchanged archive project: closing asks nothing.
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());
  const std::string firstWork = Work(f.get());
  const std::string firstTree = ReadFile(firstWork + "newproject.txt");
  f.reset();

  // A second instance opens the project into its own work folder.
  auto g = Start(2);
  EXPECT_EQ(home.Dir() + "Temp2/", Work(g.get()));
  kdtq::test::WriteFile(firstWork + "marker.txt", "first");
  ASSERT_TRUE(OpenProject(g.get(), project));
  EXPECT_EQ(tree, ReadFile(Work(g.get()) + "newproject.txt"));
  EXPECT_TRUE(kdtq::path::FileExists(Work(g.get()) + "PUMP1.smb"));
  EXPECT_EQ("first", ReadFile(firstWork + "marker.txt"));
  EXPECT_EQ(firstTree, ReadFile(firstWork + "newproject.txt"));
}

// The address tables (what a compile hands out, what the monitor reads) are
// the instance's and the project's: a model choice puts its model's in the
// work folder, a save takes them into the project, another project starts from
// its own model's, the reopened project brings its own back, and a second
// instance never changes the first one's. The installed tables stay as they are.
TEST_F(ProjectCycle, AddressTablesBelongToTheInstanceAndGoWithTheProject) {
  const std::string installed = ReadFile(home.Dir() + "cbEditor/RegAdd.INI") + ReadFile(home.Dir() + "cbEditor/RlyAdd.INI");
  auto useModels = [] {
    Services().modelNames = [] { return std::vector<std::string>{"Standard", "Chopper", "KdTqG", "KdTqR"}; };
  };
  auto chooseModel = [](const char* name, int variant) {
    Services().showModelSelect = [name, variant](TMainForm* form) {
      ShowModelKindInProjectTree(form, name);
      CopyVariantAddFiles(variant);
    };
  };
  auto f = Start(1);
  useModels();
  const std::string ini = f->Config().IniDir;
  const std::string table = Work(f.get()) + "RegAdd.INI";
  chooseModel("KdTqG", 2);
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  EXPECT_EQ(table, AddressFilePath("RegAdd.INI"));
  EXPECT_EQ(ReadFile(ini + "RegAdd_KdTqG.ini"), ReadFile(table));
  EXPECT_EQ(ReadFile(ini + "RlyAdd_KdTqG.ini"), ReadFile(Work(f.get()) + "RlyAdd.INI"));
  ASSERT_TRUE(kdtq::IniFile(table).WriteString("AutoReg", "g00007", "0x00,0x61,0x0E"));  // a compile's assignment
  SaveProject(f.get(), nullptr);
  const std::string fanTable = ReadFile(table);
  EXPECT_EQ(fanTable, ReadFile(Dir() + "Fan/RegAdd.INI"));
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty());

  // Another project of another model starts from that model's tables.
  chooseModel("Standard", 0);
  AnswerDialog(Dir() + "Pump.kdpn");
  NewProjectClick(f.get());
  EXPECT_EQ(ReadFile(ini + "RegAdd_original.ini"), ReadFile(table));
  ProjectCloseClick(f.get());

  // Reopened, Fan monitors and compiles with its own tables again; unchanged,
  // its close asks nothing.
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Fan.kdpn"));
  EXPECT_EQ(fanTable, ReadFile(AddressFilePath("RegAdd.INI")));
  EXPECT_EQ("0x00,0x61,0x0E", kdtq::IniFile(AddressFilePath("RegAdd.INI")).ReadString("AutoReg", "g00007", ""));
  // Its archive carries them too, even when the work folder had lost them.
  kdtq::path::RemoveFile(Work(f.get()) + "RlyAdd.INI");
  const std::string zip = Dir() + "FanPack.zip", unpacked = Dir() + "unpacked/";
  AnswerDialog(zip);
  ZipProject(f.get());
  ASSERT_TRUE(kdtq::path::MakeDirs(unpacked));
  ASSERT_EQ(0, NoltUnZip(nullptr, zip.c_str(), unpacked.c_str(), 1));
  EXPECT_EQ(fanTable, ReadFile(unpacked + "RegAdd.INI"));
  EXPECT_EQ(ReadFile(home.Dir() + "cbEditor/RlyAdd.INI"), ReadFile(unpacked + "RlyAdd.INI"));
  kdtq::path::CopyFile(Dir() + "Fan/RlyAdd.INI", Work(f.get()) + "RlyAdd.INI", true);
  ProjectCloseClick(f.get());
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes()[0].text;
  f.reset();

  // A second instance, its start and its project, leave the first's tables.
  auto g = Start(2);
  useModels();
  EXPECT_EQ(Work(g.get()) + "RegAdd.INI", AddressFilePath("RegAdd.INI"));
  ASSERT_TRUE(OpenProject(g.get(), Dir() + "Pump.kdpn"));
  EXPECT_EQ(ReadFile(Dir() + "Pump/RegAdd.INI"), ReadFile(Work(g.get()) + "RegAdd.INI"));
  EXPECT_EQ(fanTable, ReadFile(table));
  EXPECT_EQ(installed, ReadFile(home.Dir() + "cbEditor/RegAdd.INI") + ReadFile(home.Dir() + "cbEditor/RlyAdd.INI"));
  for (const char* plain : {"RegAdd.ini", "RlyAdd.ini"})
    EXPECT_FALSE(kdtq::path::Exists(kdtq::path::FindCaseInsensitive(ini + plain))) << plain;
}

TEST_F(ProjectCycle, ProjectOfHundredProgramsRoundTrips) {
  auto f = Start(1);
  const std::string folder = Dir() + "Big/";
  kdtq::path::MakeDirs(folder);
  std::string list1, list2;
  for (int i = 0; i < 100; ++i) {
    std::string name = "P" + std::to_string(i);
    (i % 2 ? list2 : list1) += name + "\r\n";
    for (const char* e : kExts) kdtq::test::WriteFile(folder + name + e, name + e);
  }
  kdtq::test::WriteFile(folder + "Tk1List.txt", list1);
  kdtq::test::WriteFile(folder + "Tk2List.txt", list2);
  kdtq::test::WriteFile(folder + "SubList.txt", "");
  kdtq::test::WriteFile(Dir() + "Big.kdpn", "Big\r\n\tCommunication\r\n\t\tCOM1\r\n\tModel\r\n\t\tKdTqR\r\n");
  ASSERT_TRUE(OpenProject(f.get(), Dir() + "Big.kdpn"));
  EXPECT_EQ(50u, Model(f.get()).Task1Programs.size());
  EXPECT_EQ(50u, Model(f.get()).Task2Programs.size());
  EXPECT_EQ(1 + 1 + 1 + 1 + 1 + 2 + 50 * 3 + 2 + 50 * 3 + 1, NodeCount(Model(f.get())));
  AnswerDialog(Dir() + "Big2.kdpn");
  SaveProjectAs(f.get(), nullptr);
  EXPECT_EQ(list1, ReadFile(Dir() + "Big2/Tk1List.txt"));
  EXPECT_EQ(ReadFile(folder + "P99.cmt"), ReadFile(Dir() + "Big2/P99.cmt"));
}

// A new project's programs come from the installed template: each opens as a
// valid empty program (a circuit store with its index and no circuit, a
// parameter file of the counts a new program takes, an empty comment file),
// and opening it in the circuit engine needs no repair of any file.
TEST_F(ProjectCycle, ANewProjectsProgramsAreValidEmptyPrograms) {
  auto f = Start(1);
  AnswerDialog(Dir() + "Fan.kdpn");
  NewProjectClick(f.get());
  for (const char* program : {"FAN_H", "FAN_L"}) {
    const std::string w = Work(f.get()) + program;
    const std::map<std::string, std::string> before = kdtq::test::ReadFiles(Work(f.get()), {
        std::string(program) + ".smb", std::string(program) + ".msg", std::string(program) + ".par",
        std::string(program) + ".cmt"});
    ASSERT_EQ(4u, before.size()) << program;
    for (const char* e : {".smb", ".msg"}) {
      EXPECT_EQ(std::string(sizeof(SfileIndex), '\0'), ReadFile(w + e)) << program << e;
      EXPECT_EQ(-1, crctmax((w + e).c_str())) << program << e;
      char buf[8192];
      EXPECT_EQ(-1, sfileread((w + e).c_str(), 1, buf)) << program << e;
    }
    const std::string par = ReadFile(w + ".par");
    ASSERT_GE(par.size(), sizeof(PrmHead)) << program;
    PrmHead head;
    std::memcpy(&head, par.data(), sizeof head);
    EXPECT_EQ(kPrmFormat, head.format) << program;
    PrmProc defaults(program);  // its default head: the main INI's counts for a new program
    const PrmHead& d = defaults.DefaultHead();
    const uint16_t file[] = {head.b0, head.ls, head.us, head.ds, head.mi, head.mr, head.ts,
                             head.tr, head.np, head.ki, head.kr, head.pi, head.pr};
    const uint16_t want[] = {d.b0, d.ls, d.us, d.ds, d.mi, d.mr, d.ts, d.tr, d.np, d.ki, d.kr, d.pi, d.pr};
    for (size_t i = 0; i < std::size(file); ++i) EXPECT_EQ(want[i], file[i]) << program << " count " << i;
    EXPECT_EQ(16, head.ts) << program;  // the installed defaults give the program its timers
    EXPECT_EQ(sizeof(PrmHead) + 2u * head.ki + 4u * head.kr + 4u * head.ts + 4u * head.tr + 2u * head.np, par.size());
    const std::string cmt = ReadFile(w + ".cmt");
    ASSERT_GE(cmt.size(), sizeof(CmtHead)) << program;
    CmtHead ch;
    std::memcpy(&ch, cmt.data(), sizeof ch);
    EXPECT_EQ(2, ch.format);
    EXPECT_EQ(1, ch.areaFlag);
    EXPECT_EQ(26, ch.areaCount);
    EXPECT_EQ(0, ch.entries);
    EXPECT_EQ(sizeof(CmtHead) + 2u * 26, cmt.size());

    int count = 0;
    S_ANALYS* engine = CircuitProcessingNew(program, &count, 0);
    ASSERT_NE(nullptr, engine) << program;
    EXPECT_EQ(-1, count) << program;
    EXPECT_EQ(16, engine->params->Head().ts) << program;
    CircuitProcessingDelete(&engine);
    EXPECT_EQ(before, kdtq::test::ReadFiles(Work(f.get()), {std::string(program) + ".smb",
                                                          std::string(program) + ".msg",
                                                          std::string(program) + ".par",
                                                          std::string(program) + ".cmt"}))
        << program;
  }
}
