// The read-back sequence on the simulated drive: header words, areas, the
// files it writes, and where it ends.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/compiler/autoaddress.h"
#include "app/compiler/readbackrestore.h"
#include "app/readback/unloadform.h"
#include "app/drivelink/bootdownload.h"
#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/srecordimage.h"
#include "app/shared/projectmodel.h"
#include "app/main/projecttree.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "tests/compiler/readbackfixture.h"
#include "common/storefile.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/simdrive.h"
#include "tests/support/srecords.h"

namespace readbacktest {
namespace {

using compiletest::kFast;
using compiletest::kSlow;

class ReverseLoad : public ReadBackTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(drive.ok());
    drive.RegisterAsPort();
  }
  void TearDown() override { CloseDriveLink(); }
  // Compiles the golden project (or its low-speed program alone) and puts its
  // image into the drive's memory.
  void CompileToDrive(bool fast = true) {
    // The project's tree and task lists, as the work folder holds them.
    kdtq::test::WriteFile(Work() + "newproject.txt", tree.TreeText());
    kdtq::test::WriteFile(Work() + "Tk1List.txt", std::string(kFast) + "\r\n");
    kdtq::test::WriteFile(Work() + "Tk2List.txt", std::string(kSlow) + "\r\n");
    if (fast) Program(kFast, compiletest::GoldenFastCircuits());
    Program(kSlow, compiletest::GoldenSlowCircuits());
    if (!fast) OnlyLowSpeed();
    ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
    BootImage image;
    ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", image));
    for (uint32_t a = 0x4000; a < 0x8000; ++a) drive.SetByte(a, image.bytes[a]);
  }
  // The sequence as the read command runs it.
  bool Load() {
    UpdateAutoAddressTables(st->folders.AddressFolder(), 0);
    OpenTables();
    drive.ClearRequests();
    // As the read command: the link the sequence opened is closed after it.
    ReverseLoadLink link = ReverseLoadLink::Program();
    const bool done = ReverseLoadFromDrive(run, link, IniDir() + "newproject.txt", 0x3C930000);
    link.close();
    return done;
  }
  std::vector<std::string> FolderFiles() const {
    std::vector<std::string> names;
    for (const auto& e : std::filesystem::directory_iterator(Folder())) names.push_back(e.path().filename().string());
    return names;
  }
  // The addresses of the drive's read requests, in order.
  std::vector<uint32_t> ReadAddresses() const {
    std::vector<uint32_t> out;
    for (const std::string& r : drive.Requests())
      if (r.size() > 12 && r[2] == 'r') out.push_back(std::stoul(r.substr(3, 8), nullptr, 16) & 0xFFFF);
    return out;
  }
  std::string K(const char* key) const { return LookupMsgText(key); }
  void TemplateTree(bool english);

  kdtq::test::SimDrive drive;
};

TEST_F(ReverseLoad, RebuildsTheProjectFilesFromTheDrive) {
  CompileToDrive();
  drive.SetWord(kOnTimerAddress, 1500);
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(view.MemoHas(K("UnLoadComment23"))) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(view.boxes.empty()) << view.boxes[0];
  EXPECT_TRUE(run.project.fastCodePresent && run.project.slowCodePresent);
  // The drive's stamp is the one the monitor compares with.
  EXPECT_EQ(static_cast<int>(drive.Word(kBuildStampAddress) << 16 | drive.Word(kBuildStampAddress + 2)),
            ReadRegInt("MotVer", 0));
  EXPECT_EQ("00004000", view.info[1]);
  // Parameter files: the high-speed head alone, the low-speed one with timers.
  const std::string fastPar = FileOf("Pump_H.par"), slowPar = FileOf("Pump_L.par");
  EXPECT_EQ(98u, fastPar.size());
  ASSERT_EQ(226u, slowPar.size());
  EXPECT_EQ("00007041", imagetest::Hex(slowPar.substr(98, 4)));
  EXPECT_EQ(std::string(32, '\0'), FileOf("Pump_H.cmt"));
  // Both parameter files open in the editor's reader.
  {
    PrmProc fast("Pump_H");
    fast.ReadFile((Folder() + "Pump_H.par").c_str());
    PrmProc slow("Pump_L");
    slow.ReadFile((Folder() + "Pump_L.par").c_str());
    ASSERT_GE(slow.ts.size(), 1u);
    EXPECT_FLOAT_EQ(15.0f, slow.ts[0]);
  }
  // Tree, task lists and project file.
  EXPECT_EQ("Pump_H\r\n", FileOf("Tk1List.txt"));
  EXPECT_EQ("Pump_L\r\n", FileOf("Tk2List.txt"));
  EXPECT_EQ(FileOf("newproject.txt"), kdtq::test::ReadFile(run.project.filePath));
  ProjectModel tree2;
  ASSERT_TRUE(LoadTreeFile(tree2, Folder() + "newproject.txt"));
  EXPECT_EQ("Pump", tree2.RootName());
  EXPECT_EQ("Pump_H", tree2.top[0]->Child(2)->Child(1)->text);
  EXPECT_EQ("Pump_L", tree2.top[0]->Child(3)->Child(1)->text);
  // Symbol stores of both programs.
  EXPECT_FALSE(Entries("Pump_H.smb").empty());
  EXPECT_FALSE(Entries("Pump_L.smb").empty());
  EXPECT_EQ(std::vector<std::string>{}, view.boxes);
}

// A high-speed program whose circuit 2 holds a real load, a fixed block and a
// real store, whose operands the drive's code does not carry, between
// circuits of a contact and a coil, and a low-speed program of contacts and
// coils: every circuit of both comes back, the three elements in their cells
// with their operands blank, and listed. An opcode the tables do not hold in
// the high-speed code ends that program only; the project is then not taken
// for the drive's program.
TEST_F(ReverseLoad, BothProgramsComeBackWhateverTheHighSpeedProgramHolds) {
  kdtq::test::WriteFile(Work() + "newproject.txt", tree.TreeText());
  kdtq::test::WriteFile(Work() + "Tk1List.txt", std::string(kFast) + "\r\n");
  kdtq::test::WriteFile(Work() + "Tk2List.txt", std::string(kSlow) + "\r\n");
  using compiletest::ElementRecord;
  const std::vector<std::string> fast = {ElementRecord().Line(1, 1, 1).Bytes(),
                                         ElementRecord()
                                             .Reg(1, 2, 51, compiletest::kAreaMI, 1)
                                             .Raw(1, 10, 113, {0, 0, 0, 0, 0, 0, 0})
                                             .Reg(1, 18, 56, compiletest::kAreaMI, 2)
                                             .Bytes(),
                                         ElementRecord().Line(1, 2, 2).Bytes()};
  const std::vector<std::string> slow = {ElementRecord().Line(1, 3, 3).Bytes(), ElementRecord().Line(1, 4, 4).Bytes()};
  Program(kFast, fast);
  Program(kSlow, slow);
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  // With KDTQ_GOLDEN_OUT set the image is also copied there (for a simulated
  // drive to serve: bench/compiler/readback_gaps_screenshot.sh).
  if (const char* out = std::getenv("KDTQ_GOLDEN_OUT"))
    kdtq::path::CopyFile(Work() + tree.RootName() + ".mot", std::string(out) + "/ReadBackGaps.mot", true);
  BootImage image;
  ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", image));
  for (uint32_t a = 0x4000; a < 0x8000; ++a) drive.SetByte(a, image.bytes[a]);
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(view.MemoHas(K("UnLoadComment23"))) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(view.boxes.empty());
  std::vector<std::string> expected = fast;
  expected[1] = imagetest::Bytes("4C010233FF000000" "4C010A7100000000000000" "4C011238FF000000");
  EXPECT_EQ(expected, kdtq::test::StoredCircuits(Folder() + "Pump_H.smb"));
  EXPECT_EQ(slow, kdtq::test::StoredCircuits(Folder() + "Pump_L.smb"));
  const std::string text = ReadBackEndText(run);
  const std::vector<std::string> lines = ReadBackGapLines(run);
  ASSERT_EQ(3u, lines.size());
  EXPECT_EQ("Pump_H  Page:2 [1][1] RLDR: " + K("UnLoadGapOperand"), lines[0]);
  EXPECT_EQ("Pump_H  Page:2 [1][2] DIF: " + K("UnLoadGapBlock"), lines[1]);
  EXPECT_EQ("Pump_H  Page:2 [1][3] RSTR: " + K("UnLoadGapOperand"), lines[2]);
  // The operand comments, which the drive's code does not carry, are named once, last.
  EXPECT_TRUE(run.commentsNotCarried);
  EXPECT_EQ(K("UnLoadGapHead") + "\n\n" + lines[0] + "\n" + lines[1] + "\n" + lines[2] + "\n\n" +
                K("UnLoadNoComments"),
            text);
  EXPECT_EQ(static_cast<int>(drive.Word(kBuildStampAddress) << 16 | drive.Word(kBuildStampAddress + 2)),
            ReadRegInt("MotVer", 0));

  // The real load's opcode made one no table holds.
  const uint32_t a = drive.Word(kCodeStartAddress) << 16 | drive.Word(kCodeStartAddress + 2);
  uint32_t at = a;
  while (at < a + 64 && !(drive.Byte(at) == 0x39 && drive.Byte(at + 2) == 0x40)) at += 2;
  ASSERT_LT(at, a + 64);
  drive.SetByte(at, 0x62);
  view = {};
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_FALSE(view.MemoHas(K("UnLoadComment23")));
  EXPECT_TRUE(view.MemoHas(K("UnLoadComment25")));
  EXPECT_EQ(K("UnLoadIncomplete"), view.label6);
  EXPECT_EQ(std::vector<std::string>{fast[0]}, kdtq::test::StoredCircuits(Folder() + "Pump_H.smb"));
  EXPECT_EQ(slow, kdtq::test::StoredCircuits(Folder() + "Pump_L.smb"));
  EXPECT_FALSE(run.Complete());
  char ends[300];
  std::snprintf(ends, sizeof ends, K("UnLoadGapEnds").c_str(), "Pump_H", 2);
  EXPECT_EQ(K("UnLoadIncompleteHead") + "\n\n" + ends + "\n\n" + K("UnLoadNoComments"), ReadBackEndText(run));
  EXPECT_EQ(0, ReadRegInt("MotVer", 0));
}

TEST_F(ReverseLoad, OnlyLowSpeedCode) {
  CompileToDrive(false);
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_FALSE(run.project.fastCodePresent);
  EXPECT_TRUE(run.project.slowCodePresent);
  EXPECT_EQ("", FileOf("Tk1List.txt"));
  EXPECT_EQ("Pump_L\r\n", FileOf("Tk2List.txt"));
  for (const char* ext : {".par", ".cmt", ".smb", ".msg"})
    EXPECT_FALSE(kdtq::path::FileExists(Folder() + "Pump_H" + ext)) << ext;
  ProjectModel tree2;
  ASSERT_TRUE(LoadTreeFile(tree2, Folder() + "newproject.txt"));
  EXPECT_EQ(1, tree2.top[0]->Child(2)->ChildCount());
  EXPECT_EQ("Pump_L", tree2.top[0]->Child(3)->Child(1)->text);
}

TEST_F(ReverseLoad, HeaderWordsDecideBeforeAnythingIsWritten) {
  struct Case {
    uint32_t a, b, c;
    const char* key;
  } cases[] = {
      {0x4000, 0x4004, 0x4008, "UnLoadComment4"},  // no program
      {0x3000, 0x4004, 0x4008, "UnLoadComment4"},
      {0x5000, 0x4800, 0x5008, "UnLoadBadHeader"},  // out of order
      {0x5000, 0x5004, 0x5000, "UnLoadBadHeader"},
      {0x5000, 0x5004, 0x7F40, "UnLoadBadHeader"},  // past the area
      {0x5001, 0x5005, 0x5009, "UnLoadBadHeader"},  // odd
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.key + std::to_string(c.a));
    view = {};
    drive.SetLong(kCodeStartAddress, c.a);
    drive.SetLong(kLowSpeedStartAddress, c.b);
    drive.SetLong(kSpbTableStartAddress, c.c);
    EXPECT_FALSE(Load());
    EXPECT_EQ(K(c.key), view.label6);
    EXPECT_TRUE(FolderFiles().empty()) << ::testing::PrintToString(FolderFiles());
  }
}

TEST_F(ReverseLoad, NoDrive) {
  kdtq::reg::WriteString(kdtq::reg::kProgramKey, "COM", "/dev/kdtq-no-such-port");
  EXPECT_FALSE(Load());
  EXPECT_EQ(std::vector<std::string>{K("UnLoadComment1")}, view.boxes);
  EXPECT_EQ(K("UnLoadComment3"), view.label6);
  EXPECT_TRUE(FolderFiles().empty());
}

// Another tool (here the drive monitor) holds the link: the read-back is
// refused with that tool's name, reads nothing and leaves its link open and
// working.
TEST_F(ReverseLoad, ALinkAnotherToolHoldsIsNeitherUsedNorClosed) {
  CompileToDrive();
  DriveLinkPort& port = DriveLinkPort::Instance();
  DriveLinkToken other = 0;
  ASSERT_EQ(kLinkOpened, port.Open(&other, "Kd Monitor"));
  char busy[300];
  std::snprintf(busy, sizeof busy, K("UnLoadLinkBusy").c_str(), "Kd Monitor");

  // The sequence, should it find the link taken after all.
  EXPECT_FALSE(Load());
  EXPECT_EQ(std::vector<std::string>{busy}, view.boxes);
  EXPECT_TRUE(drive.Requests().empty());
  EXPECT_EQ(other, port.Owner());

  // The window refuses before it asks for the new project's name.
  kdtq::test::MessageBoxRecorder boxes;
  bool asked = false;
  Services().fileDialog = [&](const FileDialogRequest&, std::string&) {
    asked = true;
    return false;
  };
  TUnLoadForm form(nullptr, nullptr);
  form.Button1Click();
  EXPECT_FALSE(asked);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(busy, boxes.boxes()[0].text);
  EXPECT_EQ(busy, form.Label6->text().toStdString());
  EXPECT_TRUE(form.Button1->isEnabled());
  EXPECT_TRUE(drive.Requests().empty());

  // The other tool's next exchange goes through on its own link.
  EXPECT_EQ(other, port.Owner());
  int32_t stamp = 0;
  EXPECT_EQ(0, ReadDriveValueOn(other, kBuildStampAddress, 4, &stamp));
  EXPECT_TRUE(port.Close(other));
  // Without a name the holder is "another function".
  ASSERT_EQ(kLinkOpened, port.Open(&other));
  EXPECT_NE(std::string::npos, DriveLinkBusyText().find(K("UnLoadLinkOther")));
  port.Close(other);
  ResetProjectServices();
}

TEST_F(ReverseLoad, OddArchiveAndConversionAreaWithoutEnd) {
  // Label-comment layout (stamp above the version) with W = 0x4007: an
  // archive of 7 bytes is 4 word reads of which 6 bytes are kept.
  drive.SetLong(kCodeStartAddress, 0x400C);
  drive.SetLong(kLowSpeedStartAddress, 0x4010);
  drive.SetLong(kSpbTableStartAddress, 0x7F20);
  drive.SetLong(kBuildStampAddress, 0x50000000);
  drive.SetWord(0x400A, 0x4007);
  for (uint32_t a = 0x4000; a < 0x4007; ++a) drive.SetByte(a, static_cast<uint8_t>(0x50 + a - 0x4000));
  EXPECT_FALSE(Load());
  EXPECT_TRUE(view.MemoHas(K("UnLoadComment34")));
  EXPECT_EQ(0x50000000, ReadRegInt("MotVer", 0));
  EXPECT_EQ(imagetest::Bytes("50 51 52 53 54 55"), FileOf("Pump.zip"));
  const std::vector<uint32_t> reads = ReadAddresses();
  int archiveReads = 0;
  for (uint32_t a : reads) archiveReads += a >= 0x4000 && a < 0x4008;
  EXPECT_EQ(4, archiveReads);
  // No word 0xFFFF from 0x7F20: 0x7F2B - 0x7F20 = 11 words scanned, E = 0x7F36.
  std::vector<uint32_t> scan;
  for (uint32_t a : reads)
    if (a >= 0x7F20 && a < 0x7FEC) scan.push_back(a);
  ASSERT_EQ(11u, scan.size());
  EXPECT_EQ(0x7F34u, scan.back());
  EXPECT_EQ(K("UnLoadComment13"), view.label6);
}

// The archive carries only the comment text: the installed template of the
// language gives the tree, with the same depths and the programs renamed.
void ReverseLoad::TemplateTree(bool english) {
  UseLanguage(english);
  // The main INI of the language's registry (the archive library reads that one).
  mainIni = std::make_unique<kdtq::IniFile>(
      kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, ""))));
  for (const std::string& key : mainIni->ReadSection("MsgCmtZipFile"))
    if (key != "FileName") mainIni->DeleteKey("MsgCmtZipFile", key);
  OpenTables();
  CompileToDrive();
  const std::string templ = kdtq::test::ReadFile(IniDir() + "newproject.txt");
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_EQ(std::vector<std::string>{Text("UnLoadTreeDefault")}, view.boxes);
  EXPECT_EQ(templ, kdtq::test::ReadFile(IniDir() + "newproject.txt"));
  ProjectModel before, after;
  ASSERT_TRUE(before.ParseTreeText(templ));
  ASSERT_TRUE(LoadTreeFile(after, Folder() + "newproject.txt"));
  const std::vector<ProjectNode*> a = before.AllNodes(), b = after.AllNodes();
  ASSERT_EQ(a.size(), b.size());
  for (size_t k = 0; k < a.size(); ++k) EXPECT_EQ(a[k]->Level(), b[k]->Level()) << k;
  EXPECT_EQ("Pump", after.RootName());
  EXPECT_EQ("Pump_H", after.top[0]->Child(2)->Child(1)->text);
  EXPECT_EQ("Pump_L", after.top[0]->Child(3)->Child(1)->text);
}

TEST_F(ReverseLoad, ArchiveWithoutTreeTakesTheEnglishTemplate) { TemplateTree(true); }
TEST_F(ReverseLoad, ArchiveWithoutTreeTakesTheJapaneseTemplate) { TemplateTree(false); }

// The window: both buttons enabled again whatever ended the read command.
TEST_F(ReverseLoad, ButtonsComeBackOnEveryPath) {
  std::vector<std::string> asked;
  std::string answer;
  bool confirm = false;
  Services().fileDialog = [&](const FileDialogRequest& r, std::string& chosen) {
    asked.push_back(r.title);
    chosen = answer;
    return confirm;
  };
  TUnLoadForm form(nullptr, nullptr);
  form.Button1Click();  // cancelled
  EXPECT_EQ(1u, asked.size());
  EXPECT_EQ(K("MainFileNew"), asked[0]);
  EXPECT_TRUE(form.Button1->isEnabled() && form.Button4->isEnabled());
  confirm = true;
  answer = home.Dir() + "no/such/folder/Pump.kdpn";  // the folder cannot be made
  form.Button1Click();
  EXPECT_TRUE(form.Button1->isEnabled() && form.Button4->isEnabled());
  EXPECT_FALSE(kdtq::path::DirExists(home.Dir() + "no/such/folder/Pump"));
  // A drive without a program: the run ends, the buttons come back.
  drive.SetLong(kCodeStartAddress, 0x4000);
  answer = home.Dir() + "rb2/Pump.kdpn";
  kdtq::path::MakeDirs(home.Dir() + "rb2");
  form.Button1Click();
  EXPECT_TRUE(form.Button1->isEnabled() && form.Button4->isEnabled());
  EXPECT_EQ(K("UnLoadComment4"), form.Label6->text().toStdString());
  EXPECT_EQ("Pump", form.Project().name);
  // Ctrl + left click on the bar reveals the information page.
  EXPECT_FALSE(form.PageControl1->isTabVisible(0));
  form.ProgressBar1MouseDown(Qt::LeftButton, Qt::NoModifier);
  EXPECT_FALSE(form.PageControl1->isTabVisible(0));
  form.ProgressBar1MouseDown(Qt::LeftButton, Qt::ControlModifier);
  EXPECT_TRUE(form.PageControl1->isTabVisible(0));
  EXPECT_EQ("00004000", form.Edit1->text().toStdString());
  form.Button2Click();
  EXPECT_EQ("", form.Edit1->text().toStdString());
  ResetProjectServices();
}

}  // namespace
}  // namespace readbacktest

namespace readbacktest {
namespace {

// The whole way: the golden project compiled, its image downloaded by the
// firmware writer into the simulated drive, read back and compared.
class RoundTrip : public ReverseLoad {
 protected:
  // Source programs with comments on some circuits.
  void WriteSources() {
    kdtq::test::WriteFile(Work() + "newproject.txt", tree.TreeText());
    kdtq::test::WriteFile(Work() + "Tk1List.txt", std::string(kFast) + "\r\n");
    kdtq::test::WriteFile(Work() + "Tk2List.txt", std::string(kSlow) + "\r\n");
    const std::vector<std::string> fast = compiletest::GoldenFastCircuits(), slow = compiletest::GoldenSlowCircuits();
    std::vector<std::pair<std::string, std::string>> f, s;
    for (size_t k = 0; k < fast.size(); ++k)
      f.emplace_back(fast[k], k % 2 ? kdtq::test::TextRecord().Add(1, 2, "PUMP " + std::to_string(k)).Bytes()
                                    : std::string());
    for (size_t k = 0; k < slow.size(); ++k)
      s.emplace_back(slow[k], kdtq::test::TextRecord().Add(2, 10, J("タイマー") + std::to_string(k)).Bytes());
    for (const auto& [name, circuits] : {std::pair{kFast, &f}, std::pair{kSlow, &s}}) {
      kdtq::test::WriteRoomyParFile(Work() + name + ".par");
      kdtq::test::WriteProgram(Work(), name, *circuits);
    }
  }
  void Download() {
    boot::SetWaitScaleForTest(0);
    kdtq::test::WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, 256));
    const std::string mot = Work() + tree.RootName() + ".mot";
    WriteRegString("MOTpath", mot.c_str());
    BootWriteJob job;
    job.drive = boot::ReadWriterDriveSettings();
    job.options.firmwareName = tree.RootName() + ".mot";
    job.options.baud = 19200;
    BootWriterView writer;
    ASSERT_TRUE(PrepareBootModeWrite(job, writer));
    EXPECT_EQ(BootWriteOutcome::kWritten, RunBootModeWrite(job, writer));
    boot::BootLink(job.token).Close();
    boot::SetWaitScaleForTest(100);
  }
  static std::vector<std::string> Circuits(const std::string& store) { return kdtq::test::StoredCircuits(store); }
};

// What the drive's code cannot carry back, per program and circuit: the
// source record's bytes (hex) that come back as other bytes. Program names
// come back as the project's ("_H", "_L"); automatic breaks leave no element;
// parameter values other than the timer presets stay in the PC; instructions
// the reader cannot size (see the README) end the read-back of their program.
struct Loss {
  const char* program;
  int circuit;
  const char* what;
  const char* source;
  const char* back;
};
const Loss kLosses[] = {
    {kFast, 4, "connector marks: the opcode gives the kind's mark, as the editor draws it", "5C00FFFF", "5C007602"},
    {kFast, 5, "a pooled operand (temporary relay TM0005) comes back as its pool slot", "5C000500", "5C000010"},
};

TEST_F(RoundTrip, CompiledDownloadedAndReadBack) {
  WriteSources();
  SetPreset(kSlow, kPrmKindTS, 10, 1.239f);
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  // With KDTQ_GOLDEN_OUT set the image is also copied there (for a simulated
  // drive to serve by hand: bench/compiler/readback_screenshot.sh).
  if (const char* out = std::getenv("KDTQ_GOLDEN_OUT"))
    kdtq::path::CopyFile(Work() + tree.RootName() + ".mot", std::string(out) + "/ReadBack.mot", true);
  Download();
  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(view.MemoHas(K("UnLoadComment23"))) << ::testing::PrintToString(view.memo);
  EXPECT_EQ(std::vector<std::string>{}, view.boxes);
  for (const auto& [source, back] : {std::pair{std::string(kFast), std::string("Pump_H")},
                                     std::pair{std::string(kSlow), std::string("Pump_L")}}) {
    SCOPED_TRACE(source);
    const std::vector<std::string> a = Circuits(Work() + source + ".smb"), b = Circuits(Folder() + back + ".smb");
    ASSERT_EQ(a.size(), b.size());
    for (size_t k = 0; k < a.size(); ++k) {
      std::string expected = imagetest::Hex(a[k]);
      for (const Loss& l : kLosses)
        if (source == l.program && l.circuit == static_cast<int>(k + 1))
          for (size_t at = expected.find(l.source); at != std::string::npos; at = expected.find(l.source, at + 8))
            if (at % 2 == 0) expected.replace(at, 8, l.back);
      EXPECT_EQ(expected, imagetest::Hex(b[k])) << "circuit " << k + 1;
    }
    // The comments come back byte for byte, circuit by circuit (the restored
    // store also lists the circuits without comment, with size 0).
    const std::string from = Work() + source + ".msg", to = Folder() + back + ".msg";
    ASSERT_EQ(crctmax(from.c_str()), crctmax(to.c_str()));
    for (int c = 1; c <= crctmax(from.c_str()); ++c) {
      std::vector<char> x(8192), y(8192);
      const int nx = mfileread(from.c_str(), c, x.data()), ny = mfileread(to.c_str(), c, y.data());
      EXPECT_EQ(std::max(nx, 0), std::max(ny, 0)) << c;
      EXPECT_EQ(0, std::memcmp(x.data(), y.data(), 8192)) << c;
    }
  }
  // The timer preset of the low-speed program, in hundredths.
  PrmProc slow("Pump_L");
  slow.ReadFile((Folder() + "Pump_L.par").c_str());
  ASSERT_GT(slow.ts.size(), 10u);
  EXPECT_FLOAT_EQ(1.23f, slow.ts[10]);
}

}  // namespace
}  // namespace readbacktest

namespace readbacktest {
namespace {

using kdtq::test::ElementRecord;

// One element kind the editor makes, in a circuit of its own after a
// contact: its code and operand bytes as the editor stores them, and what a
// read-back gives for them: the same bytes (back null), other bytes that
// name the same address (an automatic pool's slot: back "pool"), or that part
// blank because the drive's code does not carry it (listed for the user).
struct Kind {
  const char* what;
  int code;
  const char* drawn;  // operand bytes (hex)
  const char* back;   // null: as drawn; "pool": the pool's name of the address
  bool listed;        // named by the compile and by the read-back
  bool fastOnly;
};

const Kind kKinds[] = {
    {"contact", 0, "00000100", nullptr, false, false},
    {"series contact", 1, "00000200", nullptr, false, false},
    {"parallel contact", 2, "00000300", nullptr, false, false},
    {"closed contact", 3, "00000400", nullptr, false, false},
    {"series closed contact", 4, "00000500", nullptr, false, false},
    {"parallel closed contact", 5, "00000600", nullptr, false, false},
    {"coil", 6, "04000100", nullptr, false, false},
    {"invert", 7, "", nullptr, false, false},
    {"index register X load", 8, "64000000", nullptr, false, false},
    {"index register Y load", 9, "65000000", nullptr, false, false},
    {"index register Z load", 10, "66000000", nullptr, false, false},
    {"index register X store", 11, "64000000", nullptr, false, false},
    {"index register Y store", 12, "65000000", nullptr, false, false},
    {"index register Z store", 13, "66000000", nullptr, false, false},
    {"word load", 14, "1D000100", nullptr, false, false},
    {"unsigned load", 15, "1E000900", nullptr, false, false},
    {"word store", 16, "21000200", nullptr, false, false},
    {"temporary register load", 14, "5D000C00", "pool", false, false},
    {"temporary register store", 16, "5D000D00", "pool", false, false},
    {"temporary relay contact", 0, "5C000E00", "pool", false, false},
    {"unsigned store", 17, "22000300", "FF000000", true, false},
    {"set", 28, "00001000", nullptr, false, false},
    {"reset", 29, "00001100", nullptr, false, false},
    {"rising edge", 30, "00001200", nullptr, false, false},
    {"falling edge", 31, "00001300", nullptr, false, false},
    {"real load of a word", 49, "1D000400", "FF000000", true, false},
    {"real load of a double word", 50, "1F000100", "FF000000", true, false},
    {"real load of a real", 51, "1C000200", "FF000000", true, false},
    {"real load of an unsigned word", 52, "1E000500", "FF000000", true, false},
    {"real load of an unsigned double word", 53, "20000100", "FF000000", true, false},
    {"real store as word", 54, "21000500", "FF000000", true, false},
    {"real store as double word", 55, "23000100", "FF000000", true, false},
    {"real store as real", 56, "1C000300", "FF000000", true, false},
    {"real store as unsigned word", 57, "22000400", "FF000000", true, false},
    {"real store as unsigned double word", 58, "24000100", "FF000000", true, false},
    {"word pattern load", 72, "1D000600", "FF000000", true, false},
    {"word pattern store", 73, "21000600", "FF000000", true, false},
    {"table load", 74, "5F000100", "FF000000", true, false},
    {"table store", 75, "5F000200", "FF000000", true, false},
    {"integer constant", 76, "E8030000", nullptr, false, false},
    {"real constant", 77, "0000C03F", "00000000", true, false},
    {"jump to a numbered circuit", 98, "0300", "FFFF", true, false},
    {"label", 99, "4C3030312020", "202020202020", true, false},
    {"connector end", 104, "5C007602", nullptr, false, false},
    {"integer connector end", 105, "5D007602", nullptr, false, false},
    {"real connector end", 106, "5E007602", nullptr, false, false},
    {"connector start", 107, "5C007602", nullptr, false, false},
    {"integer connector start", 108, "5D007602", nullptr, false, false},
    {"real connector start", 109, "5E007602", nullptr, false, false},
    {"jump to a named circuit", 110, "4C4F4F50", "20202020", true, false},
    {"branch point", 111, "5C000B00", "pool", false, false},
    {"program call", 127, "00535542312020", "00202020202020", true, false},
    {"program call at the line end", 129, "00535542312020", "00202020202020", true, false},
    {"block call at the line end", 130, "00544D52312020", "00202020202020", true, false},
    {"exchange", 135, "21000700", nullptr, false, false},
    {"scan break", 136, "", nullptr, false, true},
};

// The elements of four bytes (code and place only): word and real
// operations, compares, ends, the wire line start.
const int kPlainKinds[] = {18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 32, 33, 34, 35, 36, 37, 38, 39, 40,
                           41, 42, 43, 44, 45, 46, 47, 48, 59, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69,
                           70, 71, 78, 79, 80, 81, 82, 83, 84, 85, 86, 87, 93, 100, 101, 102, 112};

std::vector<uint8_t> OperandBytes(const char* hex) {
  const std::string b = imagetest::Bytes(hex);
  return {b.begin(), b.end()};
}

// A fixed block (its arguments stay in the project) and a general block.
std::string FixedBlock(int code) {
  return ElementRecord().Raw(1, 10, code, {2, 0, 0, 0, 0, 0, 0, 59, 0, 1, 0, 59, 0, 2, 0}).Bytes();
}

class ElementKindsRoundTrip : public ReverseLoad {};

// Every element kind the editor makes stands in a circuit of its own between
// plain circuits, in both programs. The read-back brings every circuit back,
// the operands the drive's code does not carry blank and listed in the order
// the compile named them; and the project read back, compiled as it is, gives
// the drive's code again.
TEST_F(ElementKindsRoundTrip, EveryKindComesBackAndCompilesToTheCodeRead) {
  struct Circuit {
    std::string drawn, back, what;
  };
  std::vector<Circuit> programs[2];
  for (int p = 0; p < 2; ++p) {
    int n = 0;
    auto plain = [&] {
      const std::string line = ElementRecord().Line(1, 0x40 + n, 0x40 + n).Bytes();
      programs[p].push_back({line, line, "plain circuit"});
    };
    auto add = [&](const std::string& what, const std::string& drawn, const std::string& back) {
      ++n;
      plain();
      const std::string contact = ElementRecord().Reg(1, 2, 0, compiletest::kAreaXR, n).Bytes();
      programs[p].push_back({contact + drawn, contact + back, what});
    };
    for (const Kind& k : kKinds) {
      if (k.fastOnly && p == 1) continue;
      const std::string drawn = ElementRecord().Raw(1, 10, k.code, OperandBytes(k.drawn)).Bytes();
      std::string back = drawn;
      if (k.back && std::string(k.back) != "pool")
        back = ElementRecord().Raw(1, 10, k.code, OperandBytes(k.back)).Bytes();
      add(k.what, drawn, back);
    }
    for (int code : kPlainKinds) {
      const std::string drawn = ElementRecord().Plain(1, 10, code).Bytes();
      add("element " + std::to_string(code), drawn, drawn);
    }
    for (int code = 113; code <= 126; ++code)
      add("fixed block " + std::to_string(code), FixedBlock(code),
          ElementRecord().Raw(1, 10, code, {0, 0, 0, 0, 0, 0, 0}).Bytes());
    // Work registers of the high-speed program are automatic ones of its range.
    const std::pair<int, int> work = p == 0 ? std::pair{compiletest::kAreaG0, 0x1001} : std::pair{compiletest::kAreaMI, 1};
    const std::string block =
        compiletest::BlockElement(1, 10, "TMR1", {{compiletest::kAreaP0, 1}, work, {0, 0x20}, {0, 0x21}});
    add("general block", block, block);
    plain();
  }
  std::vector<std::string> circuits[2];
  for (int p = 0; p < 2; ++p)
    for (const Circuit& c : programs[p]) circuits[p].push_back(c.drawn);
  kdtq::test::WriteFile(Work() + "newproject.txt", tree.TreeText());
  kdtq::test::WriteFile(Work() + "Tk1List.txt", std::string(kFast) + "\r\n");
  kdtq::test::WriteFile(Work() + "Tk2List.txt", std::string(kSlow) + "\r\n");
  Program(kFast, circuits[0]);
  Program(kSlow, circuits[1]);
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  // What the compile names: "Page:n [l][s] MNEMONIC" of each element whose
  // operand is not carried, program by program.
  auto named = [](const std::vector<std::string>& lines, const std::string& program, const std::string& end) {
    std::vector<std::string> out;
    for (const std::string& line : lines) {
      const size_t page = line.find("  " + std::string(LookupMsgText("PlacePage")));
      const size_t stop = line.find(end);
      if (line.rfind(program + "  ", 0) == 0 && page != std::string::npos && stop != std::string::npos)
        out.push_back(line.substr(page + 2, stop - page - 2));
    }
    return out;
  };
  const std::string notCarried = LookupMsgText("CompileComment34");
  const std::vector<std::string> compileNamed[2] = {named(sink.memo, kFast, notCarried),
                                                     named(sink.memo, kSlow, notCarried)};
  BootImage first;
  ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", first));
  for (uint32_t a = 0x4000; a < 0x8000; ++a) drive.SetByte(a, first.bytes[a]);

  ASSERT_TRUE(Load()) << ::testing::PrintToString(view.memo);
  EXPECT_TRUE(run.Complete());
  const std::vector<std::string> back[2] = {kdtq::test::StoredCircuits(Folder() + "Pump_H.smb"),
                                            kdtq::test::StoredCircuits(Folder() + "Pump_L.smb")};
  for (int p = 0; p < 2; ++p) {
    ASSERT_EQ(programs[p].size(), back[p].size()) << p;
    int listed = 0;
    for (size_t k = 0; k < back[p].size(); ++k) {
      const Circuit& c = programs[p][k];
      SCOPED_TRACE(c.what + " in circuit " + std::to_string(k + 1) + (p ? " (low speed)" : " (high speed)"));
      std::string expected = imagetest::Hex(c.back), got = imagetest::Hex(back[p][k]);
      for (const Kind& kind : kKinds)
        if (c.what == kind.what && kind.back && std::string(kind.back) == "pool" && got.size() == expected.size())
          expected.replace(expected.size() - 4, 4, got.substr(got.size() - 4));  // the pool's address name
      EXPECT_EQ(expected, got);
    }
    // The read-back's list names the elements the compile named, in order.
    std::vector<std::string> lines;
    for (const std::string& line : ReadBackGapLines(run)) lines.push_back(line);
    const std::vector<std::string> readBackNamed = named(lines, p ? "Pump_L" : "Pump_H", ": ");
    EXPECT_EQ(compileNamed[p], readBackNamed);
    for (const Kind& kind : kKinds)
      if (kind.listed && !(kind.fastOnly && p)) ++listed;
    EXPECT_EQ(static_cast<size_t>(listed + 14), compileNamed[p].size()) << ::testing::PrintToString(compileNamed[p]);
  }

  // The project read back, compiled without an edit, gives the code read.
  Program(kFast, back[0]);
  Program(kSlow, back[1]);
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  BootImage again;
  ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", again));
  auto word32 = [](const BootImage& image, uint32_t a) {
    return static_cast<uint32_t>(image.bytes[a]) << 24 | static_cast<uint32_t>(image.bytes[a + 1]) << 16 |
           static_cast<uint32_t>(image.bytes[a + 2]) << 8 | image.bytes[a + 3];
  };
  const uint32_t from = word32(first, 0x7FEC), to = word32(first, 0x7FF4);
  ASSERT_LT(from, to);
  EXPECT_EQ(from, word32(again, 0x7FEC));
  EXPECT_EQ(word32(first, 0x7FF0), word32(again, 0x7FF0));
  EXPECT_EQ(to, word32(again, 0x7FF4));
  for (uint32_t a = from; a < to; a += 16) {
    const uint32_t end = std::min(a + 16, to);
    EXPECT_EQ(imagetest::Hex(std::string(first.bytes.begin() + a, first.bytes.begin() + end)),
              imagetest::Hex(std::string(again.bytes.begin() + a, again.bytes.begin() + end)))
        << "code at " << std::hex << a;
  }
}

}  // namespace
}  // namespace readbacktest
