// The compile sequence of a project: the message lines of each way through
// it, and a two-program project compiled to its code files and image.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "app/compiler/addressfiles.h"
#include "app/compiler/codereader.h"
#include "app/compiler/compilesequence.h"
#include "app/compiler/imagefile.h"
#include "app/drivelink/srecordimage.h"
#include "app/shared/motversion.h"
#include "archive/archivestate.h"
#include "archive/qvdcl.h"
#include "common/addresstables.h"
#include "common/paramfile.h"
#include "common/programfileset.h"
#include "common/storefile.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/compiler/compilefixture.h"
#include "tests/support/crashsafety.h"
#include "tests/support/filesnapshot.h"

namespace compiletest {
namespace {

// Ends the process before its k-th file step.
int g_steps = 0;
int g_killAt = 0;
int KillAtStep(kdtq::io::Step, const char*) {
  if (++g_steps == g_killAt) ::raise(SIGKILL);
  return 0;
}

// The image as "address: bytes" lines, one per S-record, with the bytes that
// change from run to run shown as "..": the build stamp and the file times of
// the comment archive's members (zip is the archive file's content).
std::string ImageWithoutStamp(const std::string& mot, const std::string& zip) {
  struct Record {
    unsigned address;
    std::string bytes;
  };
  std::vector<Record> records;
  size_t at = 0;
  while (at < mot.size()) {
    size_t end = mot.find('\n', at);
    if (end == std::string::npos) end = mot.size();
    const std::string line = mot.substr(at, end - at);
    at = end + 1;
    if (line.size() < 12 || line[0] != 'S' || line[1] != '3') continue;
    const unsigned count = std::stoul(line.substr(2, 2), nullptr, 16);
    Record r{static_cast<unsigned>(std::stoul(line.substr(4, 8), nullptr, 16)), {}};
    for (unsigned i = 0; i + 5 < count; ++i)
      r.bytes += static_cast<char>(std::stoul(line.substr(12 + 2 * i, 2), nullptr, 16));
    records.push_back(r);
  }
  // Addresses to hide.
  std::vector<std::pair<unsigned, unsigned>> hidden = {{kStampAddress, 4}};
  unsigned zipStart = 0;
  for (const Record& r : records) {
    const size_t k = r.bytes.find(zip.substr(0, 8));
    if (!zip.empty() && k != std::string::npos) {
      zipStart = r.address + static_cast<unsigned>(k);
      break;
    }
  }
  for (size_t k = zip.find("PK\x03\x04"); k != std::string::npos; k = zip.find("PK\x03\x04", k + 4))
    hidden.emplace_back(zipStart + static_cast<unsigned>(k) + 10, 4);
  for (size_t k = zip.find("PK\x01\x02"); k != std::string::npos; k = zip.find("PK\x01\x02", k + 4))
    hidden.emplace_back(zipStart + static_cast<unsigned>(k) + 12, 4);
  std::string out;
  for (const Record& r : records) {
    char head[16];
    std::snprintf(head, sizeof head, "%08X:", r.address);
    out += head;
    for (size_t i = 0; i < r.bytes.size(); ++i) {
      const unsigned a = r.address + static_cast<unsigned>(i);
      bool hide = false;
      for (const auto& [from, n] : hidden) hide = hide || (a >= from && a < from + n);
      char b[4];
      std::snprintf(b, sizeof b, " %02X", static_cast<unsigned char>(r.bytes[i]));
      out += hide ? std::string(" ..") : std::string(b);
    }
    out += "\n";
  }
  return out;
}

class CompileSequenceTest : public CompileProjectTest {
 protected:
  // With KDTQ_GOLDEN_OUT set, the programs are also copied there (to open
  // them in the program).
  void GoldenProject() {
    Program(kFast, GoldenFastCircuits());
    Program(kSlow, GoldenSlowCircuits());
    SetPreset(kSlow, kPrmKindTS, 10, 1.239f);
    if (const char* out = std::getenv("KDTQ_GOLDEN_OUT"))
      for (const char* program : {kFast, kSlow})
        for (const char* ext : {".smb", ".msg", ".par"})
          kdtq::path::CopyFile(Work() + program + ext, std::string(out) + "/" + program + ext, true);
  }
  // The driver's own lines of the memo, in order.
  std::vector<std::string> OwnLines() const {
    std::vector<std::string> keys = {"", Root()};
    for (int k = 19; k <= 32; ++k) keys.push_back(K(("CompileComment" + std::to_string(k)).c_str()));
    keys.push_back(Root() + K("CompileComment19"));
    keys.push_back(K("CompileLabelKept"));
    std::vector<std::string> out;
    for (const std::string& line : sink.memo)
      for (const std::string& k : keys)
        if (line == k) {
          out.push_back(line);
          break;
        }
    return out;
  }
  std::string Root() const { return tree.RootName() + ".kdpn "; }
  // In Lines: the line of a run that failed after its label comment file was
  // made, which keeps the file as it was.
  static constexpr int kLabelKept = -31;
  std::vector<std::string> Lines(const std::vector<int>& keys) const {
    std::vector<std::string> out;
    for (int k : keys) {
      if (k == 0) out.push_back("");
      else if (k == 1) out.push_back(Root());
      else if (k == 2) out.push_back(Root() + K("CompileComment19"));
      else if (k == kLabelKept) out.push_back(K("CompileLabelKept"));
      else out.push_back(K(("CompileComment" + std::to_string(k)).c_str()));
    }
    return out;
  }
  // The committed file; with KDTQ_GOLDEN_OUT set, the actual text is also
  // written there under the same name (to review and commit a changed output).
  static std::string Golden(const std::string& name, const std::string& actual) {
    if (const char* out = std::getenv("KDTQ_GOLDEN_OUT")) kdtq::test::WriteFile(std::string(out) + "/" + name, actual);
    const std::string path = std::string(KDTQ_SOURCE_DIR) + "tests/compiler/golden/" + name;
    return kdtq::path::FileExists(path) ? kdtq::test::ReadFile(path) : std::string("<missing>");
  }
};

TEST_F(CompileSequenceTest, TwoProgramsCompileToTheGoldenFiles) {
  GoldenProject();
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  EXPECT_EQ(Lines({0, 1, 27, 2, 28, 29, 30, 32, 31, 20, 21, 25}), OwnLines());
  EXPECT_TRUE(sink.boxes.empty()) << sink.boxes[0];
  // The code files as the image build leaves them (rewritten in the drive's
  // word layout, one word per line).
  EXPECT_EQ(Golden("NEWPROJECT_H.mcf", Mcf(kFast)), Mcf(kFast));
  EXPECT_EQ(Golden("NEWPROJECT_L.mcf", Mcf(kSlow)), Mcf(kSlow));
  const std::string mot = ImageWithoutStamp(kdtq::test::ReadFile(Work() + tree.RootName() + ".mot"),
                                            kdtq::test::ReadFile(Work() + tree.RootName() + ".zip"));
  EXPECT_EQ(Golden("NewProject.mot.txt", mot), mot);
  // The high-speed program's one user break makes two slices.
  EXPECT_EQ("2", sink.EditText(2));
  EXPECT_EQ("5ms", sink.EditText(4));
  // The timer preset in hundredths.
  EXPECT_EQ("123", SharedAddressFile(st->folders.AddressFolder(), kRlyAddFile)->ReadString("TS_Buf", "10", ""));
}

// A run makes the instance's address tables from the installed ones when they
// are missing at its start, as the first run did: after either or both were
// removed the next run compiles to the same tables and code files.
TEST_F(CompileSequenceTest, AddressTablesRemovedBetweenRunsAreMadeAgainByTheNextRun) {
  GoldenProject();
  ASSERT_EQ(0, Run());
  const std::string reg = Address(kRegAddFile), rly = Address(kRlyAddFile);
  const std::vector<std::string> outputs = {reg, rly, Work() + kFast + ".mcf", Work() + kSlow + ".mcf"};
  std::vector<std::string> first;
  for (const std::string& path : outputs) first.push_back(kdtq::test::ReadFile(path));
  const std::vector<std::vector<std::string>> removals = {{reg}, {rly}, {reg, rly}};
  for (const auto& removed : removals) {
    SCOPED_TRACE(::testing::PrintToString(removed));
    for (const std::string& path : removed) ASSERT_EQ(0, std::remove(path.c_str()));
    sink.memo.clear();
    ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo);
    for (size_t i = 0; i < outputs.size(); ++i) EXPECT_EQ(first[i], kdtq::test::ReadFile(outputs[i])) << outputs[i];
  }
}

// A compile whose outputs hold the bytes they had leaves those files as they
// are (the image, which carries the time of the run, is written each time; the
// comment text keeps its time, and so its archive its bytes); a file changed
// on disk since, or whose new bytes differ, is written.
TEST_F(CompileSequenceTest, OutputsThatHoldTheirBytesAlreadyAreLeftAsTheyAre) {
  GoldenProject();
  ASSERT_EQ(0, Run());
  const std::string rly = kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + kRlyAddFile);
  const std::string fastCode = Work() + kFast + ".mcf";
  struct Output {
    std::string path;
    bool eachRun;  // written by every run
  };
  const std::vector<Output> outputs = {
      {fastCode, false},
      {Work() + kSlow + ".mcf", false},
      {kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + kRegAddFile), false},
      {rly, false},
      {st->folders.editorFolder + "LabelComment.lct", false},
      {Work() + tree.RootName() + ".mot", true},
      {Work() + tree.RootName() + ".msg", false},
      {Work() + tree.RootName() + ".zip", false},
  };
  auto inode = [](const std::string& path) {
    struct stat st {};
    return ::stat(kdtq::disk::Name(path).c_str(), &st) == 0 ? st.st_ino : ino_t{0};
  };
  std::map<std::string, std::pair<ino_t, std::string>> first;
  for (const Output& o : outputs) first[o.path] = {inode(o.path), kdtq::test::ReadFile(o.path)};
  // A code file spoilt on disk since.
  kdtq::test::WriteFile(fastCode, "spoilt");
  const ino_t spoilt = inode(fastCode);
  ASSERT_EQ(0, Run());
  for (const Output& o : outputs) {
    SCOPED_TRACE(o.path);
    if (o.path == fastCode) {
      EXPECT_NE(spoilt, inode(o.path));
    } else {
      EXPECT_EQ(!o.eachRun, first[o.path].first == inode(o.path));
    }
    if (!o.eachRun) EXPECT_EQ(first[o.path].second, kdtq::test::ReadFile(o.path));
  }
  // The comment text spoilt on disk: written again, its archive packed from it.
  const std::string text = Work() + tree.RootName() + ".msg";
  kdtq::test::WriteFile(text, "spoilt");
  const ino_t spoiltText = inode(text);
  ASSERT_EQ(0, Run());
  EXPECT_NE(spoiltText, inode(text));
  EXPECT_EQ(first[text].second, kdtq::test::ReadFile(text));
  // A new timer preset: the relay table takes it.
  SetPreset(kSlow, kPrmKindTS, 10, 2.5f);
  ASSERT_EQ(0, Run());
  EXPECT_NE(first[rly].first, inode(rly));
  EXPECT_EQ("250", SharedAddressFile(st->folders.AddressFolder(), kRlyAddFile)->ReadString("TS_Buf", "10", ""));
  EXPECT_EQ("250", kdtq::IniFile(rly).ReadString("TS_Buf", "10", ""));
}

// A project of a Japanese name (a trail byte 0x5C): its comment text, archive
// and image are made under that name, the disk spelling UTF-8, and the
// archive's member is the text.
TEST_F(CompileSequenceTest, AJapaneseProjectGetsItsCommentArchiveUnderItsName) {
  const std::string name = kdtq::Utf8ToCp932("試験ソ");
  std::string text = kdtq::test::ReadFile(IniDir() + "newproject.txt");
  ASSERT_NE(std::string::npos, text.find("\r\n"));
  ASSERT_TRUE(tree.ParseTreeText(name + text.substr(text.find("\r\n"))));
  tree.Task1Programs = {kFast};
  tree.Task2Programs = {kSlow};
  tree.JoinTaskPrograms();
  ASSERT_EQ(name, tree.RootName());
  GoldenProject();
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.boxes);
  const std::set<std::string> names = kdtq::test::DiskNamesIn(Work());
  for (const char* ext : {".msg", ".zip", ".mot"})
    EXPECT_EQ(1u, names.count("試験ソ" + std::string(ext))) << ext;
  const std::string zip = kdtq::test::ReadFile(Work() + name + ".zip");
  EXPECT_NE(std::string::npos, zip.find(name + ".msg"));
  const std::string back = Work() + "back/";
  kdtq::path::MakeDirs(back);
  ASSERT_LE(1, NoltUnZip2(nullptr, (Work() + name + ".zip").c_str(), back.c_str(), 1));
  EXPECT_EQ(kdtq::test::ReadFile(Work() + name + ".msg"), kdtq::test::ReadFile(back + name + ".msg"));
}

TEST_F(CompileSequenceTest, OnlyALowSpeedProgram) {
  Program(kSlow, GoldenSlowCircuits());
  OnlyLowSpeed();
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo);
  EXPECT_EQ(Lines({0, 1, 27, 2, 28, 29, 32, 31, 20, 21, 25}), OwnLines());
  EXPECT_FALSE(Mcf(kSlow).empty());
  EXPECT_TRUE(Mcf(kFast).empty());
  EXPECT_EQ(std::string::npos, Mcf(kSlow).find("41,EE,"));
}

// Each general block with work memory takes the next 4 bytes below the last:
// 8A84, 8A80, 8A7C. The third address is an address, not a constant group,
// and the image is built.
TEST_F(CompileSequenceTest, ThreeBlocksWithWorkMemoryMakeAnImage) {
  std::string circuit = ElementRecord().Reg(1, 2, 0, kAreaXR, 0x11).Bytes();
  for (int k = 0; k < 3; ++k)
    circuit += BlockElement(1 + 3 * k, 10, "TMR1",
                            {{kAreaP0, 1 + k}, {kAreaMI, 1 + k}, {kAreaMR, 0x20 + 2 * k}, {kAreaMR, 0x21 + 2 * k}});
  Program(kSlow, {circuit});
  OnlyLowSpeed();
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  EXPECT_TRUE(sink.boxes.empty()) << sink.boxes[0];
  EXPECT_TRUE(kdtq::path::FileExists(Work() + tree.RootName() + ".mot"));
  // The converted code: words only (no operand group line), the three work
  // addresses among them.
  std::string code;
  for (const std::string& w : McfLines(kSlow)) {
    if (w != "42,00,00,00,") EXPECT_EQ(6u, w.size()) << w;
    code += w;
  }
  for (const char* work : {"8A,84,", "8A,80,", "8A,7C,"}) EXPECT_NE(std::string::npos, code.find(work)) << work;
}

// Each PLCBRK of the user ends a slice: three in a program that would fit one
// slice make four, and the image tells the drive four; a fifth slice is
// refused.
TEST_F(CompileSequenceTest, UserBreaksSetTheSliceCountTheDriveIsTold) {
  ElementRecord e;
  for (int k = 0; k < 3; ++k) e.Reg(1 + 3 * k, 2, 0, kAreaMR, k + 1).Plain(1 + 3 * k, 86, 136);
  Program(kFast, {e.Bytes()});
  Program(kSlow, GoldenSlowCircuits());
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  EXPECT_EQ("4", sink.EditText(2));
  EXPECT_EQ(1, MemoCount("PLCBRK: scan divisions set 4, breaks in the program 3"));
  EXPECT_EQ(std::string::npos, Mcf(kFast).find("41,EE,"));
  // ScanSetting at 0x7FF8: 0, slices, 0, the low-speed period.
  const std::string mot = kdtq::test::ReadFile(Work() + tree.RootName() + ".mot");
  EXPECT_NE(std::string::npos, mot.find("S30900007FF80004000")) << mot;

  ElementRecord five;
  for (int k = 0; k < 4; ++k) five.Reg(1 + 3 * k, 2, 0, kAreaMR, k + 1).Plain(1 + 3 * k, 86, 136);
  Program(kFast, {five.Bytes()});
  sink.memo.clear();
  sink.boxes.clear();
  EXPECT_EQ(kCompileFailed, Run());
  EXPECT_EQ("5", sink.EditText(2));
  EXPECT_EQ(std::vector<std::string>{"key:CompileError1"}, sink.boxes);
}

TEST_F(CompileSequenceTest, EachFailureStopsTheRunAtItsOwnStep) {
  // High-speed pass one fails (an operand of an area the code table does not
  // name): the low-speed pass one still reports.
  Program(kFast, {ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Reg(1, 10, 16, 200, 3).Bytes()});
  Program(kSlow, {ElementRecord().Reg(1, 2, 14, kAreaXW, 1).Reg(1, 10, 16, 200, 4).Bytes()});
  EXPECT_EQ(kCompileFailed, Run());
  EXPECT_EQ(Lines({0, 1, 27, 2, kLabelKept, 26}), OwnLines());
  EXPECT_EQ(1, MemoCount("NEWPROJECT_H  "));
  EXPECT_EQ(1, MemoCount("NEWPROJECT_L  "));

  // High-speed pass two fails (its code file cannot be written): no
  // low-speed pass two.
  GoldenProject();
  ASSERT_TRUE(kdtq::path::MakeDirs(Work() + "NEWPROJECT_H.mcf"));
  sink.memo.clear();
  sink.boxes.clear();
  EXPECT_EQ(kCompileFailed, Run());
  EXPECT_EQ(Lines({0, 1, 27, 2, 28, 29, 30, kLabelKept, 26}), OwnLines());
  EXPECT_EQ(std::vector<std::string>(
                {"MCF File not found.\r\n" + Work() + "NEWPROJECT_H.mcf could not be written: a folder has that name."}),
            sink.boxes);
  EXPECT_TRUE(Mcf(kSlow).empty());

  // The store found the only circuit empty: nothing is compiled.
  sink.memo.clear();
  EXPECT_EQ(kCompileStoreEmpty, Run(-6));
  EXPECT_EQ(Lines({0, 1, 27, 26}), sink.memo);

  // Without the address tables (the instance's and the installed one it is
  // made from) nothing at all.
  std::remove(Editor("RegAdd.INI").c_str());
  std::remove(AddressFilePath("RegAdd.INI").c_str());
  sink.memo.clear();
  EXPECT_EQ(kCompileFailed, Run());
  EXPECT_EQ(Lines({26}), sink.memo);
}

// The window is handed the run's lines before each box (with every line made
// until then; a task group the tree does not give is told in one), while the
// run's files go to the disk, and at the end, not at every pass, question and
// the division; in the end it holds the run's lines in order, each once.
TEST_F(CompileSequenceTest, TheWindowGetsTheLinesOnceOrBeforeEachBox) {
  ElementRecord five;
  for (int k = 0; k < 4; ++k) five.Reg(1 + 3 * k, 2, 0, kAreaMR, k + 1).Plain(1 + 3 * k, 86, 136);
  struct Case {
    const char* name;
    std::function<void()> setUp;
    CompileRunResult code;
    // one per box and per task group asked with its message, one while the
    // files go to the disk, one at the end
    int reports;
    int parentChecks;  // task groups asked with their message
    std::vector<std::string> afterLastBox;  // the lines the list gets after the last box
    // At each report, whether the fast program's code file is there ("+") or
    // not yet ("-"); not looked at when empty.
    std::string codeFileAtReports;
  };
  const auto parent = sink.parent;
  const std::string fastCode = Work() + "NEWPROJECT_H.mcf";
  const std::vector<Case> cases = {
      {"two programs compile",
       [&] {
         GoldenProject();
         std::remove(fastCode.c_str());
       },
       kCompileDone, 2, 0, {}, "-+"},
      {"five slices are refused at the division", [&] { Program(kFast, {five.Bytes()}); }, kCompileFailed, 2, 0, Lines({kLabelKept, 26}),
       ""},
      // Refused before its files are written: no report while they go.
      {"a code file that cannot be written",
       [&] {
         GoldenProject();
         std::remove(fastCode.c_str());
         ASSERT_TRUE(kdtq::path::MakeDirs(fastCode));
       },
       kCompileFailed, 2, 0, {}, "--"},
      // Its question reports first; the run's boxes say it each time the program is met.
      {"a program the tree places in no task",
       [&] {
         GoldenProject();
         std::remove(fastCode.c_str());
         sink.parent = [parent](const std::string& p) { return p == kSlow ? -1 : parent(p); };
       },
       kCompileDone, 7, 1, {}, ""},
  };
  std::string codeFileAtReports;
  sink.onReport = [&] { codeFileAtReports += kdtq::path::FileExists(fastCode) ? '+' : '-'; };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.setUp();
    sink.memo.clear();
    sink.places.clear();
    sink.boxes.clear();
    sink.linesAtBox.clear();
    sink.reports = 0;
    sink.parentChecks = 0;
    codeFileAtReports.clear();
    EXPECT_EQ(c.code, Run()) << ::testing::PrintToString(sink.boxes);
    EXPECT_EQ(c.reports, sink.reports);
    if (!c.codeFileAtReports.empty()) {
      EXPECT_EQ(c.codeFileAtReports, codeFileAtReports);
    }
    EXPECT_EQ(c.parentChecks, sink.parentChecks);
    EXPECT_EQ(Memo(), sink.memo);
    ASSERT_EQ(sink.boxes.size(), sink.linesAtBox.size());
    if (!sink.boxes.empty() && !c.afterLastBox.empty())
      EXPECT_EQ(c.afterLastBox, std::vector<std::string>(sink.memo.begin() + static_cast<long>(sink.linesAtBox.back()),
                                                         sink.memo.end()));
  }
  sink.onReport = nullptr;
}

// A result box shows its figure once the run has it: a run that ends with the
// figures the boxes show already changes no box on its way (no interim "1ms"
// in the slice box while the run asks each program's task group).
TEST_F(CompileSequenceTest, AResultBoxChangesOnlyWhenItsFigureDoes) {
  GoldenProject();
  ASSERT_EQ(0, Run());
  const std::map<int, std::string> shown = sink.edits;
  ASSERT_FALSE(shown.empty());
  sink.boxChanges = 0;
  ASSERT_EQ(0, Run());
  EXPECT_EQ(shown, sink.edits);
  EXPECT_EQ(0, sink.boxChanges);
}

// Elements whose operand the drive's code does not carry compile to their
// opcode and place: the memo names each one with its program, circuit and
// cell, the compile still finishes, and the image holds as many (the count
// the firmware writer's question gives).
TEST_F(CompileSequenceTest, ElementsWhoseOperandIsNotCarriedAreNamedAndTheImageCountsThem) {
  // The golden project's elements all carry their operands.
  GoldenProject();
  ASSERT_EQ(0, Run());
  EXPECT_EQ(0, MemoCount(kdtq::Cp932ToUtf8(K("CompileComment34"))));
  BootImage image;
  ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", image));
  ReadBackTables tables;
  ASSERT_TRUE(tables.OpenCodeTables(st->folders.editorFolder, st->folders.iniDir));
  EXPECT_EQ(0, UncarriedElementsOfImage(tables, image.bytes.data(), image.bytes.size()));
  std::vector<std::string> slow = GoldenSlowCircuits();
  // A real load, a fixed block and a real store; a contact and a jump.
  slow.push_back(ElementRecord()
                     .Reg(1, 2, 51, kAreaMI, 1)
                     .Raw(1, 10, 113, {0, 0, 0, 0, 0, 0, 0})
                     .Reg(1, 18, 56, kAreaMI, 2)
                     .Bytes());
  slow.push_back(ElementRecord().Reg(1, 2, 0, kAreaXR, 0x13).Raw(1, 86, 98, {2, 0}).Bytes());
  Program(kSlow, slow);
  sink.memo.clear();
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo) << ::testing::PrintToString(sink.boxes);
  EXPECT_EQ(K("CompileComment25"), sink.memo.back());
  const std::string text = K("CompileComment34");
  std::vector<std::string> named;
  for (const std::string& line : sink.memo)
    if (line.find(text) != std::string::npos) named.push_back(line);
  EXPECT_EQ((std::vector<std::string>{"NEWPROJECT_L  Page:4 [1][1] RLDR" + text, "NEWPROJECT_L  Page:4 [1][2] DIF" + text,
                                      "NEWPROJECT_L  Page:4 [1][3] RSTR" + text,
                                      "NEWPROJECT_L  Page:5 [1][11] JMP" + text}),
            named);
  ASSERT_EQ(0, LoadSRecordFile(0, Work() + tree.RootName() + ".mot", image));
  EXPECT_EQ(4, UncarriedElementsOfImage(tables, image.bytes.data(), image.bytes.size()));
}

// A compile refused after a good one writes nothing: the code files, the
// image, the comment archive, the label comment file and the address tables
// stay, byte for byte, those of the good compile, which describe one
// another; the tables the monitors read hold nothing of the refused run.
TEST_F(CompileSequenceTest, ARefusedCompileLeavesEveryOutputAsItWas) {
  GoldenProject();
  ASSERT_EQ(0, Run());
  const int stamp = ReadRegInt("MotVer", 0);
  uint32_t written = 0;  // the setting names the version of the image the set put in place
  ASSERT_EQ(0, ReadMotVersion(Work() + tree.RootName() + ".mot", &written));
  EXPECT_EQ(static_cast<int>(written), stamp);
  // The low-speed program now holds an element whose mnemonic has no [code]
  // entry, and its timer another preset.
  std::vector<std::string> slow = GoldenSlowCircuits();
  slow.push_back(ElementRecord().Reg(1, 2, 0, kAreaXR, 0x13).Raw(1, 10, 113, {0, 0, 0, 0, 0, 0, 0}).Bytes());
  Program(kSlow, slow);
  SetPreset(kSlow, kPrmKindTS, 10, 2.5f);
  kdtq::IniFile(Editor("opcode.INI")).DeleteKey("code", "DIF");
  const std::vector<std::string> roots = {Work(), st->folders.editorFolder, st->folders.AddressFolder()};
  const kdtq::test::TreeState before = kdtq::test::SnapshotTree(roots);
  sink.memo.clear();
  EXPECT_EQ(kCompileFailed, Run());
  EXPECT_EQ(K("CompileComment26"), sink.memo.back());
  EXPECT_EQ(std::vector<std::string>{}, kdtq::test::ChangedPaths(before, kdtq::test::SnapshotTree(roots)));
  EXPECT_EQ(stamp, ReadRegInt("MotVer", 0));
  const std::string folder = st->folders.AddressFolder();
  EXPECT_EQ("123", SharedAddressFile(folder, kRlyAddFile)->ReadString("TS_Buf", "10", ""));
  EXPECT_NE("0", SharedAddressFile(folder, kRegAddFile)->ReadString("MemoryAddress", "Count", ""));
}

namespace {
std::string g_refusing;  // the folder (on disk) the system refuses writes in
int RefuseInFolder(kdtq::io::Step step, const char* path) {
  return step != kdtq::io::Step::Sync && std::strncmp(path, g_refusing.c_str(), g_refusing.size()) == 0 ? EROFS : 0;
}
}  // namespace

// A work folder the system refuses to write in, and a disk without room for the
// comment archive: the run names the file and the system's reason (in its box,
// and in the message list before "Compile failed."), and writes nothing.
TEST_F(CompileSequenceTest, AWriteTheSystemRefusesIsNamedWithItsReason) {
  GoldenProject();
  g_refusing = kdtq::disk::Name(Work()).str();
  // The instance's address tables cannot be made in the work folder.
  std::remove(Address(kRegAddFile).c_str());
  std::remove(Address(kRlyAddFile).c_str());
  kdtq::io::SetFaultHook(RefuseInFolder);
  EXPECT_EQ(kCompileFailed, Run());
  kdtq::io::SetFaultHook(nullptr);
  EXPECT_EQ(std::vector<std::string>({Work() + kRlyAddFile + " could not be written: the disk is read-only.",
                                      K("CompileComment26")}),
            sink.memo);

  // The tables are there; the work folder's own P-register list cannot be made.
  ASSERT_TRUE(kdtq::path::FileExists(Address(kRegAddFile)));
  sink.memo.clear();
  sink.boxes.clear();
  kdtq::io::SetFaultHook(RefuseInFolder);
  EXPECT_EQ(kCompileFailed, Run());
  kdtq::io::SetFaultHook(nullptr);
  const std::string list = Work() + "P_registerList.csv";
  // Each program's pass says so, its line followed by the reason.
  const std::string copied = K("CompileComment11");
  const auto at = std::find(sink.memo.begin(), sink.memo.end(), copied);
  ASSERT_NE(sink.memo.end(), at);
  ASSERT_NE(sink.memo.end(), at + 1);
  EXPECT_EQ(list + " could not be written: the disk is read-only.", *(at + 1));
  EXPECT_EQ(std::count(sink.memo.begin(), sink.memo.end(), copied),
            std::count(sink.memo.begin(), sink.memo.end(), *(at + 1)));

  // Everything the run reads is there; its outputs cannot be put into the folder.
  ASSERT_TRUE(kdtq::path::CopyFile(kdtq::path::FindCaseInsensitive(IniDir() + "P_registerList.csv"), list, false));
  sink.memo.clear();
  sink.boxes.clear();
  kdtq::io::SetFaultHook(RefuseInFolder);
  EXPECT_EQ(kCompileFailed, Run());
  kdtq::io::SetFaultHook(nullptr);
  ASSERT_GE(sink.memo.size(), 2u);
  EXPECT_EQ(K("CompileComment26"), sink.memo.back());
  const std::string why = sink.memo[sink.memo.size() - 2];
  EXPECT_EQ(0u, why.find(Work())) << why;
  EXPECT_NE(std::string::npos, why.find(" could not be written: the disk is read-only.")) << why;
  // The label comment file, said to be written, was kept as it was.
  ASSERT_GE(sink.memo.size(), 3u);
  EXPECT_EQ(K("CompileLabelKept"), sink.memo[sink.memo.size() - 3]);
  EXPECT_EQ(std::vector<std::string>({"MCF File not found.\r\n" + why}), sink.boxes);
  EXPECT_TRUE(Mcf(kFast).empty());
  EXPECT_TRUE(Mcf(kSlow).empty());

  // The disk the comment archive goes to is full.
  SetFreeSpaceQueryForTest([](const std::string&) -> int64_t { return 0; });
  sink.memo.clear();
  sink.boxes.clear();
  recorder.Clear();
  EXPECT_EQ(kCompileFailed, Run());
  SetFreeSpaceQueryForTest(nullptr);
  EXPECT_EQ(K("CompileComment26"), sink.memo.back());
  ASSERT_EQ(1u, recorder.boxes().size());
  const std::string& box = recorder.boxes()[0].text;
  EXPECT_EQ(0u, box.find("Compressed file size over!\r\n" + Work())) << box;
  EXPECT_NE(std::string::npos, box.find(".zip could not be written: no space is left on the disk.")) << box;
}

TEST_F(CompileSequenceTest, MissingTimeTablesForTheImageStillSucceed) {
  GoldenProject();
  // A block entry without a time: the time tables do not load without a fault.
  kdtq::IniFile(Editor("opcode.INI")).WriteString("SPBcode", "ZZZ9", "19,0,0,0,0,1,0,x");
  ASSERT_EQ(0, Run()) << ::testing::PrintToString(sink.memo);
  EXPECT_EQ(Lines({0, 1, 27, 2, 28, 29, 30, 32, 31, 20, 21, 22, 25}), OwnLines());
  EXPECT_FALSE(kdtq::path::FileExists(Work() + tree.RootName() + ".mot"));
}

TEST_F(CompileSequenceTest, JapaneseLines) {
  UseLanguage(false);
  GoldenProject();
  ASSERT_EQ(0, Run());
  EXPECT_EQ(Lines({0, 1, 27, 2, 28, 29, 30, 32, 31, 20, 21, 25}), OwnLines());
  EXPECT_EQ(kdtq::Utf8ToCp932("コンパイルが終了しました。"), sink.memo.back());
}

}  // namespace
}  // namespace compiletest

namespace compiletest {
namespace {

// The bytes of each file of a run's set (a missing one as "<none>"), the
// image and the archive without what tells one run from another: the image's
// build stamp and the archive members' times.
std::vector<std::string> SetBytes(const std::vector<std::string>& set, const std::string& mot, const std::string& zip) {
  auto masked = [](std::string zipBytes) {
    for (const char* head : {"PK\x03\x04", "PK\x01\x02"})
      for (size_t k = zipBytes.find(head); k != std::string::npos; k = zipBytes.find(head, k + 4))
        zipBytes.replace(k + (head[3] == '\x04' ? 10 : 12), 4, "....");
    return zipBytes;
  };
  std::vector<std::string> bytes;
  const std::string zipNow = kdtq::path::FileExists(zip) ? kdtq::test::ReadFile(zip) : "";
  for (const std::string& f : set) {
    std::string b = kdtq::path::FileExists(f) ? kdtq::test::ReadFile(f) : "<none>";
    if (f == mot) b = ImageWithoutStamp(b, zipNow);
    if (f == zip) b = masked(b);
    bytes.push_back(b);
  }
  return bytes;
}

// The files of a set as they are now (a missing one as "<none>") and their
// folders (those given first), to put back before each run.
struct KeptSet {
  explicit KeptSet(const std::vector<std::string>& set, std::vector<std::string> first = {})
      : files(set), folders(std::move(first)) {
    for (const std::string& f : files) {
      bytes.push_back(kdtq::path::FileExists(f) ? kdtq::test::ReadFile(f) : "<none>");
      if (std::find(folders.begin(), folders.end(), kdtq::path::DirOf(f)) == folders.end())
        folders.push_back(kdtq::path::DirOf(f));
    }
  }
  void Restore() const {
    for (size_t i = 0; i < files.size(); ++i) kdtq::test::WriteFile(files[i], bytes[i]);
    for (const std::string& f : folders) kdtq::RemoveLeftovers({f}, INT64_MAX);
  }
  std::vector<std::string> files, folders, bytes;
};

// Runs run in a child killed before its k-th file step, for k = 1, 2, ...
// until a run ends by itself, each time after restore; once the next start
// cleared what it left in folders, every file of set must be old or fresh.
// Counts the kills that left the old set, the new set, or both mixed.
struct KillPoints {
  int steps = 0, oldSets = 0, newSets = 0, mixed = 0;
};
KillPoints KillBeforeEveryStep(const std::vector<std::string>& set, const std::vector<std::string>& folders,
                               const std::vector<std::string>& old, const std::vector<std::string>& fresh,
                               const std::function<void()>& restore, const std::function<int()>& run,
                               const std::function<std::vector<std::string>()>& snapshot) {
  KillPoints points;
  for (int k = 1; k < 5000; ++k) {
    SCOPED_TRACE("killed before step " + std::to_string(k));
    restore();
    ::fflush(nullptr);
    const pid_t pid = ::fork();
    if (pid == 0) {
      g_steps = 0;
      g_killAt = k;
      kdtq::io::SetFaultHook(KillAtStep);
      ::_exit(run());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    const bool killed = WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    // The next start settles what the run left in its folders.
    for (const std::string& f : folders) kdtq::RemoveLeftovers({f}, INT64_MAX);
    const std::vector<std::string> now = snapshot();
    int olds = 0, news = 0;
    for (size_t i = 0; i < set.size(); ++i) {
      EXPECT_TRUE(now[i] == old[i] || now[i] == fresh[i]) << set[i] << " is neither old nor new";
      olds += now[i] == old[i] ? 1 : 0;
      news += now[i] == fresh[i] ? 1 : 0;
    }
    if (!killed) {
      EXPECT_EQ(static_cast<int>(set.size()), news);
      points.steps = k - 1;
      break;
    }
    if (olds == static_cast<int>(set.size()))
      ++points.oldSets;
    else if (news == static_cast<int>(set.size()))
      ++points.newSets;
    else
      ++points.mixed;
  }
  return points;
}

// A compile killed at any file step leaves, once the next start has cleared
// what it left, the outputs of the last run or those of the new one, all of
// them: the code files, the address tables, the comment text and archive and
// the image of the work folder, and the label comment file of the editor
// folder. A kill before the run's end never leaves a new code file beside old
// tables (or the tables reset), an image without its timers, an archive without
// its text or a label file of another run than the code.
TEST_F(CompileSequenceTest, AKilledCompileLeavesTheOldSetOrTheNew) {
  kdtq::test::SyncOn syncs;
  GoldenProject();
  ASSERT_EQ(0, Run());
  const std::string mot = Work() + tree.RootName() + ".mot", zip = Work() + tree.RootName() + ".zip";
  const std::string text = Work() + tree.RootName() + ".msg";
  const std::vector<std::string> set = {Work() + kFast + ".mcf",
                                        Work() + kSlow + ".mcf",
                                        kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + kRegAddFile),
                                        kdtq::path::FindCaseInsensitive(st->folders.AddressFolder() + kRlyAddFile),
                                        mot,
                                        zip,
                                        text,
                                        st->folders.editorFolder + "LabelComment.lct"};
  const KeptSet kept(set, {st->folders.programFolder});
  const std::vector<std::string>& folders = kept.folders;
  ASSERT_EQ(3u, folders.size());
  auto snapshot = [&] { return SetBytes(set, mot, zip); };
  auto restore = [&] { kept.Restore(); };
  // A new timer preset and a new circuit comment: the run makes a new relay
  // table, comment text and image.
  const std::vector<std::string> old = snapshot();
  SetPreset(kSlow, kPrmKindTS, 10, 2.5f);
  std::vector<std::pair<std::string, std::string>> commented;
  for (const std::string& c : GoldenSlowCircuits()) commented.emplace_back(c, commented.empty() ? "timer 2.5 s" : "");
  kdtq::test::WriteProgram(Work(), kSlow, commented);
  ::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(Run() == 0 ? 0 : 3);
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  const std::vector<std::string> fresh = snapshot();
  int changed = 0;
  for (size_t i = 0; i < set.size(); ++i) changed += old[i] != fresh[i] ? 1 : 0;
  ASSERT_GT(changed, 1);

  const KillPoints k = KillBeforeEveryStep(set, folders, old, fresh, restore, [&] { return Run() == 0 ? 0 : 3; },
                                           snapshot);
  const int steps = k.steps, oldSets = k.oldSets, newSets = k.newSets, mixed = k.mixed;
  ASSERT_GT(steps, 0);
  EXPECT_GT(oldSets, 0);
  EXPECT_GT(newSets, 0);
  EXPECT_EQ(0, mixed) << "old and new files together";
  RecordProperty("kill_points", steps);
  std::printf("kill points %d: old set %d, new set %d, old and new together %d\n", steps, oldSets, newSets, mixed);
}

// A circuit stored as the circuit window leaves write mode waits for the
// compile it starts: its store goes to disk in the compile's set, so a kill at
// any step leaves the store and every output old, or all of them new. A
// refused compile writes its outputs not, the store alone.
TEST_F(CompileSequenceTest, AStoredCircuitAndTheCompilesOutputsAreOneSet) {
  kdtq::test::SyncOn syncs;
  GoldenProject();
  ASSERT_EQ(0, Run());
  const std::string store = Work() + kSlow + ".msg";
  const std::string mot = Work() + tree.RootName() + ".mot", zip = Work() + tree.RootName() + ".zip";
  const std::vector<std::string> set = {store, Work() + kSlow + ".smb", Work() + kSlow + ".mcf", mot, zip,
                                        Work() + tree.RootName() + ".msg",
                                        st->folders.editorFolder + "LabelComment.lct"};
  const KeptSet kept(set);
  const std::vector<std::string>& folders = kept.folders;
  const std::vector<std::string>& oldFiles = kept.bytes;
  auto snapshot = [&] { return SetBytes(set, mot, zip); };
  auto restore = [&] { kept.Restore(); };
  // The circuit's new comment, as the circuit window's store works it out.
  std::vector<std::pair<std::string, std::string>> commented;
  for (const std::string& c : GoldenSlowCircuits()) commented.emplace_back(c, commented.empty() ? "start 2" : "");
  kdtq::test::WriteProgram(Work(), kSlow, commented);
  std::string record(8192, '\0');
  const int size = mfileread(store.c_str(), 1, record.data());
  ASSERT_GT(size, 0);
  record.resize(static_cast<size_t>(size));
  restore();
  const std::vector<std::string> old = snapshot();
  // Stores the circuit under a hold, then compiles after storeResult.
  auto leave = [&](int storeResult) {
    HeldProgramFiles held;
    std::string failed;
    if (CommitProgramFiles({{store, {{1, record}}, nullptr}}, {}, &failed) != 0) return 4;
    // Not yet on disk, read as stored.
    if (kdtq::test::ReadFile(store) != oldFiles[0]) return 5;
    std::string now(8192, '\0');
    if (mfileread(store.c_str(), 1, now.data()) != size || now.substr(0, record.size()) != record) return 6;
    const int r = Run(storeResult);
    return held.Settle() ? (r == 0 ? 0 : 3) : 7;
  };

  // A held store touches no file until a set takes it: nothing is written
  // (and synced) only to be thrown away.
  {
    static int steps = 0;
    steps = 0;
    HeldProgramFiles held;
    kdtq::io::SetFaultHook([](kdtq::io::Step, const char*) {
      ++steps;
      return 0;
    });
    std::string failed;
    const int r = CommitProgramFiles({{store, {{1, record}}, nullptr}}, {}, &failed);
    kdtq::io::SetFaultHook(nullptr);
    EXPECT_EQ(0, r);
    EXPECT_EQ(0, steps) << "file steps while the store is held";
    EXPECT_TRUE(held.Settle());
    EXPECT_NE(oldFiles[0], kdtq::test::ReadFile(store)) << "settled on its own";
  }
  restore();

  // Refused: the outputs stay, the store is written.
  EXPECT_EQ(3, leave(kCompileFailed));
  std::vector<std::string> now = snapshot();
  EXPECT_NE(old[0], now[0]) << "the store alone";
  for (size_t i = 1; i < set.size(); ++i) EXPECT_EQ(old[i], now[i]) << set[i];
  restore();

  ::fflush(nullptr);
  pid_t pid = ::fork();
  if (pid == 0) ::_exit(leave(0));
  int status = 0;
  ::waitpid(pid, &status, 0);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << WEXITSTATUS(status);
  const std::vector<std::string> fresh = snapshot();
  EXPECT_NE(old[0], fresh[0]);
  EXPECT_NE(old[4], fresh[4]) << "the archive carries the new comment";

  const KillPoints k = KillBeforeEveryStep(set, folders, old, fresh, restore, [&] { return leave(0); }, snapshot);
  const int steps = k.steps, oldSets = k.oldSets, newSets = k.newSets, mixed = k.mixed;
  ASSERT_GT(steps, 0);
  EXPECT_GT(oldSets, 0);
  EXPECT_GT(newSets, 0);
  EXPECT_EQ(0, mixed) << "old and new files together";
}

}  // namespace
}  // namespace compiletest
