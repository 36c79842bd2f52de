#include <algorithm>
#include <cstring>
#include <filesystem>
#include <map>
#include <random>

#include "common/messages.h"
#include "common/taskini.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "common/lebytes.h"
#include "ctrllink/loader.h"
#include "ctrllink/qvdll.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/ctrllink/enginefixture.h"

namespace kdtq::test {
namespace {


// Programs of the project in controller order: subroutines, task 1, task 2.
struct ProgramDef {
  const char* name;
  std::vector<int> circuits;
  bool par;
};
const ProgramDef kPrograms[] = {
    {"SUB", {8}, false},
    {"MAIN", {10, 21, 7}, true},
    {"FAST", {}, true},
    {"SLOW", {30, 12}, false},
};

class ProjectTransferTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    for (const ProgramDef& p : kPrograms) {
      MakeProgram(p.name, 0, p.circuits);
      if (p.par) {
        PrmProc values(p.name);
        for (size_t i = 0; i < values.ts.size(); ++i) values.ts[i] = 0.5f * static_cast<float>(i + 1);
        if (!values.tr.empty()) values.tr.back() = 99.0f;
        ASSERT_EQ(values.WriteFile(p.name), 0);
      }
    }
    WriteList("SubList.txt", {"SUB"});
    WriteList("Tk1List.txt", {"MAIN", "FAST"});
    WriteList("Tk2List.txt", {"SLOW"});
    WriteFile(home.WorkDir() + "newproject.txt", "PROJECT\r\n");
    WriteFile(home.WorkDir() + "MAIN.msg", "circuit texts");
    WriteFile(home.WorkDir() + "MAIN.cmt", "comments");
    std::string io(60, '\0');
    for (size_t i = 0; i < io.size(); ++i) io[i] = static_cast<char>(i + 1);
    WriteFile(home.WorkDir() + "IOFile.dat", io);
    std::string cpu(480, '\0');
    for (int r : {0, 3})
      for (int i = 0; i < 48; ++i) cpu[static_cast<size_t>(r * 48 + i)] = static_cast<char>(r + i + 1);
    WriteFile(home.WorkDir() + "CPUDef.dat", cpu);
    SetPeriod(1, "0.5");
    SetPeriod(2, "10");
    // A fresh engine for the project just written.
    SwitchOfPLCIFProcess();
  }

  void SetPeriod(int task, const std::string& period) {
    NoltTask ini;
    ASSERT_EQ(ini.Open(), 1);
    ini.Ini()->WriteString("Task" + std::to_string(task), "Period", period);
  }
  std::string TaskValue(int task, const char* key) {
    NoltTask ini;
    if (ini.Open() != 1) return "";
    return ini.Ini()->ReadString("Task" + std::to_string(task), key, "");
  }

  // The project's files (the work-only archive left out) and their bytes.
  std::map<std::string, std::string> Snapshot() {
    std::map<std::string, std::string> files;
    for (const auto& e : std::filesystem::directory_iterator(home.WorkDir())) {
      const std::string name = e.path().filename().string();
      if (name != "UserFiles.zip") files[name] = ReadFile(e.path().string());
    }
    return files;
  }
  void EmptyWorkFolder() {
    for (const auto& e : std::filesystem::directory_iterator(home.WorkDir())) std::filesystem::remove(e.path());
  }
  std::vector<uint8_t> Circuit(const std::string& name, int c) {
    std::vector<uint8_t> buf(kSfileRecordMax);
    const int n = sfileread((home.WorkDir() + name + ".smb").c_str(), c, buf.data());
    buf.resize(static_cast<size_t>(std::max(n, 0)));
    return buf;
  }
  int CountOf(uint16_t command, size_t from = 0) {
    return static_cast<int>(std::count_if(eng.transcript.begin() + static_cast<long>(from), eng.transcript.end(),
                                          [&](const SimCommand& c) { return c.command == command; }));
  }
  bool SessionsBalanced() {
    return CountOf(ctrllink::kCmdSessionBegin) == CountOf(ctrllink::kCmdSessionEnd) && !eng.inSession;
  }
};

// Everything goes down in order, and an upload into an empty work folder gives
// the project back: programs, parameters, lists and texts, IO files, periods.
TEST_F(ProjectTransferTest, DownloadAllThenUploadAllRestoresTheProject) {
  const auto before = Snapshot();
  std::map<std::string, uint32_t> stamps;
  for (const ProgramDef& p : kPrograms) stamps[p.name] = ctrllink::FileStamp(home.WorkDir() + p.name + ".smb");
  eng.maxPacketWords = 20;

  ASSERT_EQ(Engine().DownloadAll(), 0);
  EXPECT_TRUE(eng.errors.empty()) << eng.errors.front();
  EXPECT_TRUE(SessionsBalanced());
  auto unchanged = Snapshot(), original = before;
  unchanged.erase("NOLTTASK.INI");  // the task configuration's program lists are written back
  original.erase("NOLTTASK.INI");
  EXPECT_EQ(unchanged, original) << "a download changes no project file";
  // Order of the phases: IO assignment, code clear, pages; then the clear of
  // the task configuration and the tasks; then the user files and the status.
  std::vector<uint16_t> phases;
  for (uint16_t c : eng.Commands())
    if (phases.empty() || phases.back() != c) phases.push_back(c);
  auto at = [&](uint16_t c) { return std::find(phases.begin(), phases.end(), c) - phases.begin(); };
  EXPECT_LT(at(ctrllink::kCmdPrepareIO), at(ctrllink::kCmdWriteIO));
  EXPECT_LT(at(ctrllink::kCmdWriteIO), at(ctrllink::kCmdApplyParameters));
  EXPECT_LT(at(ctrllink::kCmdApplyParameters), at(ctrllink::kCmdWritePage));
  EXPECT_LT(at(ctrllink::kCmdWritePage), at(ctrllink::kCmdClear));
  EXPECT_LT(at(ctrllink::kCmdClear), at(ctrllink::kCmdWriteTask));
  EXPECT_LT(at(ctrllink::kCmdWriteTask), at(ctrllink::kCmdWriteUserFileInfo));
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdStatus);
  for (const SimCommand& c : eng.transcript) {
    if (c.command == ctrllink::kCmdApplyParameters) {
      EXPECT_EQ(c.request, std::vector<uint8_t>(4, 0xFF));
    }
  }
  EXPECT_EQ(ProgressLog::Lines().back(), (std::pair<std::string, int>{"", 15}));

  // Programs are numbered in list order; page 0 is the head record and the
  // parameter area, pages 1.. the circuits.
  for (size_t i = 0; i < std::size(kPrograms); ++i) {
    const ProgramDef& p = kPrograms[i];
    SCOPED_TRACE(p.name);
    const uint16_t number = static_cast<uint16_t>(i + 1);
    ASSERT_TRUE(eng.pages.count({number, 0}));
    std::vector<uint8_t> head;
    for (uint16_t w : eng.pages[{number, 0}].words) head.insert(head.end(), {uint8_t(w), uint8_t(w >> 8)});
    EXPECT_EQ(GetLe16(&head[0]), p.circuits.size());
    EXPECT_EQ(GetLe16(&head[8]), number);
    std::string padded = p.name;
    padded.resize(6, ' ');
    EXPECT_EQ(std::string(head.begin() + 10, head.begin() + 16), padded);
    EXPECT_EQ(head.size() > 16u, p.par);
    for (size_t c = 0; c < p.circuits.size(); ++c)
      EXPECT_TRUE(eng.pages.count({number, static_cast<uint16_t>(c + 1)})) << c;
  }
  // Task configuration: task 1 every 0.5 ms (flag, rounded up), task 2 every 10 ms.
  ASSERT_EQ(eng.tasks.size(), 2u);
  EXPECT_EQ(eng.tasks[1], (std::vector<uint16_t>{1, 0x8000 | 1, 0, 0, 0, 0, 1, 2, 2, 3}));
  EXPECT_EQ(eng.tasks[2], (std::vector<uint16_t>{2, 2, 0, 0, 0, 0, 10, 1, 4}));
  EXPECT_EQ(TaskValue(1, "PGNum"), "2");
  EXPECT_EQ(TaskValue(1, "PG"), "2,3");
  // The project's files in user file 1; user files 2 to 4 cleared.
  ASSERT_EQ(eng.userFiles.count(0), 1u);
  EXPECT_EQ(eng.userFileLength[0], path::FileSize(home.WorkDir() + "UserFiles.zip"));
  int clears = 0;
  for (const SimCommand& c : eng.transcript)
    if (c.command == ctrllink::kCmdClear && c.request.size() == 2 && c.request[0] == 0x0C) ++clears;
  EXPECT_EQ(clears, 3);

  // Back into an empty work folder.
  EmptyWorkFolder();
  eng.transcript.clear();
  ProgressLog::Lines().clear();
  ASSERT_EQ(Engine().UploadAll(), 0);
  EXPECT_TRUE(eng.errors.empty()) << eng.errors.front();
  EXPECT_TRUE(SessionsBalanced());
  EXPECT_TRUE(boxes.boxes().empty());
  const auto after = Snapshot();
  for (const char* same : {"SubList.txt", "Tk1List.txt", "Tk2List.txt", "newproject.txt", "MAIN.msg", "MAIN.cmt",
                           "IOFile.dat", "CPUDef.dat", "MAIN.par", "FAST.par"}) {
    SCOPED_TRACE(same);
    ASSERT_TRUE(after.count(same));
    EXPECT_EQ(after.at(same), before.at(same));
  }
  EXPECT_FALSE(after.count("SUB.par")) << "no parameter file where the program had none";
  for (const auto& [name, bytes] : after) EXPECT_NE(path::ExtOf(name), ".tmp") << name;
  for (size_t i = 0; i < std::size(kPrograms); ++i) {
    const ProgramDef& p = kPrograms[i];
    SCOPED_TRACE(p.name);
    const std::string store = home.WorkDir() + p.name + ".smb";
    ASSERT_TRUE(path::FileExists(store));
    SfileIndex index;
    EXPECT_EQ(std::max(ReadIndex(store.c_str(), &index), 0), static_cast<int>(p.circuits.size()));
    EXPECT_EQ(index.head.programNo, static_cast<int>(i + 1)) << "the number the controller knows it by";
    for (size_t c = 0; c < p.circuits.size(); ++c) {
      std::vector<uint8_t> expected(static_cast<size_t>(p.circuits[c]));
      for (size_t k = 0; k < expected.size(); ++k) expected[k] = static_cast<uint8_t>(c * 16 + k + 1);
      EXPECT_EQ(Circuit(p.name, static_cast<int>(c + 1)), expected) << c;
    }
    EXPECT_EQ(ctrllink::FileStamp(store), stamps[p.name]);
  }
  EXPECT_EQ(TaskValue(1, "Period"), "0.5");
  EXPECT_EQ(TaskValue(1, "Num"), "2");
  EXPECT_EQ(TaskValue(1, "Level"), "1");
  EXPECT_EQ(TaskValue(2, "Period"), "10");
  EXPECT_STREQ(GetProgName(3), "FAST");
  EXPECT_EQ(ProgressLog::Texts(15).size(), 1u + 3u + 2u + 1u) << "one step per circuit page and the end";
}

// Scan periods: 0.25 ms, whole and half milliseconds go down flagged and come
// back as they were; anything else is refused before the controller is touched.
TEST_F(ProjectTransferTest, TaskPeriods) {
  struct Case {
    const char* period;
    bool ok;
    uint16_t flags, word;
  };
  const Case cases[] = {
      {"0.25", true, 0x4000, 0}, {"1", true, 0, 1},       {"2.5", true, 0x8000, 3}, {"0.5", true, 0x8000, 1},
      {"0.3", false, 0, 0},      {"0", false, 0, 0},       {"-2", false, 0, 0},      {"", false, 0, 0},
      {"fast", false, 0, 0},     {"70000", false, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.period);
    SetPeriod(1, c.period);
    eng.transcript.clear();
    eng.tasks.clear();
    boxes.Clear();
    const int r = Engine().DownloadAll();
    if (!c.ok) {
      EXPECT_EQ(r, ctrllink::kLoaderBadRequest);
      EXPECT_TRUE(eng.transcript.empty());
      ASSERT_EQ(boxes.boxes().size(), 1u);
      EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("TaskPeriodErr"));
      continue;
    }
    ASSERT_EQ(r, 0);
    ASSERT_TRUE(eng.tasks.count(1));
    EXPECT_EQ(eng.tasks[1][1], c.flags | 1);
    EXPECT_EQ(eng.tasks[1][6], c.word);
    SetPeriod(1, "");
    ASSERT_EQ(Engine().UploadAll(), 0);
    EXPECT_EQ(TaskValue(1, "Period"), c.period);
  }
}

// A failure anywhere in the download is returned (never success), the session
// is ended, nothing after the failing phase is sent and no project file changes.
TEST_F(ProjectTransferTest, DownloadFailuresAreReturned) {
  struct Case {
    const char* what;
    uint16_t command;
    int passes;           // commands let through before the failure
    uint16_t notSent;     // a later phase that must not be reached (0: none)
    int answer;           // to every box
  };
  const Case cases[] = {
      {"IO file", ctrllink::kCmdWriteIO, 0, ctrllink::kCmdWritePage, kdtq::kIdOk},
      {"code clear", ctrllink::kCmdApplyParameters, 0, ctrllink::kCmdWritePage, kdtq::kIdOk},
      {"third page", ctrllink::kCmdWritePage, 2, ctrllink::kCmdWriteTask, kdtq::kIdOk},
      {"task configuration", ctrllink::kCmdWriteTask, 0, ctrllink::kCmdWriteUserFileInfo, kdtq::kIdOk},
      {"user file, not sent again", ctrllink::kCmdWriteUserFileInfo, 0, ctrllink::kCmdStatus, kdtq::kIdNo},
      {"clear of user file 3", ctrllink::kCmdClear, 2, ctrllink::kCmdActivate, kdtq::kIdOk},
  };
  ASSERT_EQ(Engine().DownloadAll(), 0);
  const auto before = Snapshot();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng.transcript.clear();
    boxes.Clear();
    boxes.fallback = c.answer;
    eng.Inject(c.command, SimCarrier::kPass, c.passes);
    eng.Inject(c.command, kLoaderLinkLost);
    EXPECT_EQ(Engine().DownloadAll(), kLoaderLinkLost);
    EXPECT_TRUE(SessionsBalanced());
    EXPECT_EQ(CountOf(c.notSent), 0);
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(boxes.boxes().empty()) << "the failure is shown";
  }

  // A user file that fails once and is sent again on Yes: the download succeeds.
  eng.transcript.clear();
  boxes.Clear();
  boxes.fallback = kdtq::kIdYes;
  eng.Inject(ctrllink::kCmdWriteUserFileInfo, kLoaderLinkLost);
  EXPECT_EQ(Engine().DownloadAll(), 0);
  int sends = 0;
  for (const SimCommand& c : eng.transcript) sends += c.command == ctrllink::kCmdWriteUserFileInfo && c.seq == 1;
  EXPECT_EQ(sends, 2) << "user file 1 sent twice";
  bool asked = false;
  for (const auto& b : boxes.boxes()) asked |= b.text == LookupMsgText("ReTransmit");
  EXPECT_TRUE(asked);

  // The library asks through the program's callback and shows nothing itself:
  // the callback gets the typed question; without one the failure ends the
  // download, sent once and unasked.
  static std::vector<int> questions;
  questions.clear();
  SetLinkAskCallback([](int what, const char*, const char*) {
    questions.push_back(what);
    return 0;
  });
  for (const bool installed : {true, false}) {
    SCOPED_TRACE(installed ? "callback" : "no callback");
    if (!installed) SetLinkAskCallback(nullptr);
    eng.transcript.clear();
    boxes.Clear();
    eng.Inject(ctrllink::kCmdWriteUserFileInfo, kLoaderLinkLost);
    EXPECT_NE(Engine().DownloadAll(), 0);
    EXPECT_EQ(CountOf(ctrllink::kCmdWriteUserFileInfo), 1);
    EXPECT_TRUE(boxes.boxes().empty());
  }
  EXPECT_EQ(std::count(questions.begin(), questions.end(), kLinkAskTransmitAgain), 1);
}

// An archive larger than the four user files hold is not sent at all.
TEST_F(ProjectTransferTest, ArchiveTooLargeForTheUserFiles) {
  std::mt19937 noise(7);
  std::string big(4 * 65536 + 4096, '\0');
  for (char& ch : big) ch = static_cast<char>(noise());
  WriteFile(home.WorkDir() + "BIG.msg", big);
  EXPECT_EQ(Engine().DownloadUserZips(), -1);
  EXPECT_EQ(CountOf(ctrllink::kCmdWriteUserFileInfo), 0);
  EXPECT_EQ(ProgressLog::Texts(8).back(), "zip size error!");
}

// Upload failures: the result is the failure, and a file of the work folder is
// either replaced whole or left as it was.
TEST_F(ProjectTransferTest, UploadFailuresLeaveWholeFiles) {
  ASSERT_EQ(Engine().DownloadAll(), 0);
  // The work folder as the user has it now.
  WriteFile(home.WorkDir() + "MAIN.smb", "old MAIN");
  WriteFile(home.WorkDir() + "SUB.smb", "old SUB");
  WriteFile(home.WorkDir() + "IOFile.dat", "old IO");
  WriteFile(home.WorkDir() + "Tk1List.txt", "OLD\r\n");
  path::RemoveFile(home.WorkDir() + "UserFiles.zip");
  const auto before = Snapshot();

  struct Case {
    const char* what;
    uint16_t command;
    int passes;
    std::vector<std::string> changed;  // files replaced whole
    const char* box;
  };
  const Case cases[] = {
      // The archive is read first: nothing in the work folder changes.
      {"user file size", ctrllink::kCmdReadUserFile, 0, {}, nullptr},
      {"user file data", ctrllink::kCmdReadUserFile, 4, {}, nullptr},
      // The archive is unpacked, the IO files are not read.
      {"IO file", ctrllink::kCmdReadIO, 0, {"Tk1List.txt"}, "UpLoadErr2"},
      {"task configuration", ctrllink::kCmdReadTask, 0, {"Tk1List.txt"}, "UpLoadErr2"},
      // SUB (program 1) arrives; MAIN's second circuit does not: MAIN stays old.
      {"page of MAIN", ctrllink::kCmdReadPage, 4, {"Tk1List.txt", "IOFile.dat", "SUB.smb", "NOLTTASK.INI"},
       "DownLoadMsg30"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (const auto& [name, bytes] : before) WriteFile(home.WorkDir() + name, bytes);
    path::RemoveFile(home.WorkDir() + "UserFiles.zip");
    eng.transcript.clear();
    boxes.Clear();
    boxes.fallback = kdtq::kIdYes;
    eng.Inject(c.command, SimCarrier::kPass, c.passes);
    eng.Inject(c.command, kLoaderLinkLost);
    EXPECT_EQ(Engine().UploadAll(), kLoaderLinkLost);
    EXPECT_TRUE(SessionsBalanced());
    const auto after = Snapshot();
    for (const auto& [name, bytes] : before) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), name) != c.changed.end();
      ASSERT_TRUE(after.count(name)) << name;
      EXPECT_EQ(after.at(name) != bytes, changed) << name;
    }
    for (const auto& [name, bytes] : after) EXPECT_NE(path::ExtOf(name), ".tmp") << name;
    if (c.box) {
      bool shown = false;
      for (const auto& b : boxes.boxes()) shown |= b.text == LookupMsgText(c.box);
      EXPECT_TRUE(shown);
    }
  }
  // Nothing in the controller's user files: no project to upload.
  eng.userFiles.clear();
  EXPECT_EQ(Engine().UploadAll(), -1);
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

// Program names come back from the controller's archive: one that would reach
// outside the work folder is refused and nothing is written there.
TEST_F(ProjectTransferTest, UploadedProgramNamesStayInTheWorkFolder) {
  WriteList("Tk2List.txt", {"SLOW", "../OUT"});
  const std::string outside = home.Dir() + "OUT.smb";
  std::vector<uint8_t> circuit(6, 0x4C);
  ASSERT_EQ(sfilewrite(outside.c_str(), 1, 6, circuit.data(), 0), 0);
  ASSERT_EQ(Engine().DownloadAll(), 0);
  path::RemoveFile(outside);
  boxes.fallback = kdtq::kIdNo;  // go on after the refused program
  EXPECT_EQ(Engine().UploadAll(), kLoaderBadReply);
  EXPECT_FALSE(path::Exists(outside));
  EXPECT_TRUE(path::FileExists(home.WorkDir() + "SLOW.smb")) << "the other programs arrive";
}

}  // namespace
}  // namespace kdtq::test
