#include <cstdlib>
#include <cstring>
#include <ctime>

#include "common/messages.h"
#include "common/taskini.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "common/lebytes.h"
#include "ctrllink/loader.h"
#include "tests/ctrllink/enginefixture.h"
#include "tests/support/testenv.h"

namespace kdtq::test {
namespace {


// Register names to binary addresses, and back where the address names a program.
TEST_F(EngineTest, RegisterNamesConvertToBinaryAddresses) {
  MakeProgram("MAIN", 5);
  struct Case {
    const char* name;
    bool ok;
    BinAddress expected;
  };
  const Case cases[] = {
      {"MR001F", true, Bin(0x80, 4, 1, 5, 15)},     // bit area: word = address / 16
      {"MR0000", true, Bin(0x80, 4, 0, 5, 0)},
      {"SM00FF", true, Bin(0x80 | 25, 4, 0x0F, 5, 15)},
      {"g01234", true, Bin(0x80, 0, 0x1234, 5, 0)},  // I
      {"gr0010", true, Bin(0x81, 10, 0x10, 5, 0)},   // R
      {"xu0003", true, Bin(0x83, 0, 3, 5, 0)},       // U
      {"xd0002", true, Bin(0x84, 9, 2, 5, 0)},       // W
      {"xl0001", true, Bin(0x85, 9, 1, 5, 0)},       // V
      {"zz0000", false, {}},                        // no such area
      {"st0001", false, {}},                        // area not usable in names
      {"MR", false, {}},                            // no address
      {"MRQ000", false, {}},                        // address not hexadecimal
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    IECBinAddress a;
    std::memset(&a, 0xEE, sizeof a);
    EXPECT_EQ(NoltLabToIECBin(c.name, &a, "MAIN", nullptr), c.ok);
    EXPECT_EQ(Bin(a), c.ok ? c.expected : BinAddress{}) << "the address is zeroed on failure";
    if (!c.ok) continue;
    char name[8], program[kProgramNameBytes];
    ASSERT_TRUE(sHAddrToNoltLab(&a, name, program));
    EXPECT_STREQ(name, c.name);
    EXPECT_STREQ(program, "MAIN");
  }
  // Without a program name the program number is 1.
  IECBinAddress a;
  ASSERT_TRUE(NoltLabToIECBin("MR0001", &a, nullptr, nullptr));
  EXPECT_EQ(a.program, 1);
  // A binary address without program number names nothing.
  char name[8], program[kProgramNameBytes];
  a.program = 0;
  EXPECT_FALSE(sHAddrToNoltLab(&a, name, program));
  EXPECT_STREQ(name, "");
}

// The unnamed row between bit and word areas would give code 0xFF, which names
// no area: refused even where a table lets names use it.
TEST_F(EngineTest, UnnamedRowHasNoBinaryAddress) {
  MakeProgram("MAIN", 5);
  IECBinAddress a;
  EXPECT_FALSE(NoltLabToIECBin("--0000", &a, "MAIN", nullptr));
  ctrllink::SetAreaRowsForTest(&EngineAreaRows());
  EXPECT_FALSE(NoltLabToIECBin("--0000", &a, "MAIN", nullptr));
  EXPECT_EQ(Bin(a), BinAddress{});
  EXPECT_TRUE(NoltLabToIECBin("g00001", &a, "MAIN", nullptr)) << "the rows around it convert";
}

// A program whose store file is missing or gives no number fails, with the one
// progress text, and is remembered with number 0.
TEST_F(EngineTest, ProgramWithoutNumberFailsConversion) {
  MakeProgram("NONUM", 0);
  for (const char* program : {"NONUM", "MISSING"}) {
    SCOPED_TRACE(program);
    ProgressLog::Lines().clear();
    IECBinAddress a;
    EXPECT_FALSE(NoltLabToIECBin("MR0001", &a, program, nullptr));
    auto texts = ProgressLog::Texts(8);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], Sjis("プログラム№取得エラー[") + program + "]");
    EXPECT_EQ(Engine().ProgramNumber(program), 0);
  }
}

// Program numbers back to names through the project's program lists; a number
// that no program has, and number 0, give none.
TEST_F(EngineTest, ProgramNamesComeFromTheProgramLists) {
  MakeProgram("SUB1", 7);
  MakeProgram("TASKA", 3);
  MakeProgram("TASKB", 4);
  MakeProgram("GONE", 0);
  WriteList("SubList.txt", {"SUB1"});
  WriteList("Tk1List.txt", {"GONE", "TASKA"});
  WriteList("Tk2List.txt", {"TASKB"});
  EXPECT_STREQ(GetProgName(4), "TASKB");
  EXPECT_STREQ(GetProgName(7), "SUB1");
  EXPECT_STREQ(GetProgName(3), "TASKA");
  EXPECT_EQ(GetProgName(9), nullptr);
  EXPECT_EQ(GetProgName(0), nullptr) << "0 is no program's number";
  EXPECT_EQ(GetProgName(-1), nullptr);
}

// Function-block instance memory: the controller's instance table gives the
// base; the table is read once per program.
TEST_F(EngineTest, InstanceRegistersUseTheControllersInstanceTable) {
  MakeProgram("MAIN", 2);
  // Key numbers (1, 2, 3) and (4, 5, 6); the low 8 bits are not compared.
  eng.SetInstances(2, {{(4u << 20) | (5u << 12) | (6u << 8) | 0x77, 0x0400}, {(1u << 20) | (2u << 12) | (3u << 8), 0x0200}});
  struct Case {
    const char* name;
    const char* text;
    bool ok;
    BinAddress expected;
  };
  const Case cases[] = {
      {"SE0013", "MAIN,FB1,1,2,3", true, Bin(6, 4, 0x0201, 0, 3)},
      {"iw0005", "MAIN,FB1,4,5,6", true, Bin(6, 0, 0x0405, 0, 0)},
      {"or0002", "MAIN,FB1,1,2,3", true, Bin(6, 10, 0x0202, 0, 0)},
      {"iw0005", "MAIN,FB1,1,2,9", false, {}},     // no such instance
      {"iw0005", "MAIN,FB1,1,2", false, {}},       // four fields
      {"iw0005", nullptr, false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + " " + (c.text ? c.text : "(null)"));
    IECBinAddress a;
    EXPECT_EQ(NoltLabToIECBin(c.name, &a, "MAIN", c.text), c.ok);
    if (c.ok) {
      EXPECT_EQ(Bin(a), c.expected);
    }
  }
  EXPECT_EQ(eng.Count(ctrllink::kCmdReadInstances), 1) << "one read of the table for one program";
  const auto read = std::find_if(eng.transcript.begin(), eng.transcript.end(),
                                 [](const SimCommand& c) { return c.command == ctrllink::kCmdReadInstances; });
  ASSERT_NE(read, eng.transcript.end());
  const SimCommand& first = *read;
  EXPECT_EQ(GetLe16(&first.request[0]), 2);
  EXPECT_EQ(GetLe16(&first.request[2]), eng.MaxLen());

  // The packed form of an instance register goes to the same table.
  IECBinAddress a{};
  EXPECT_TRUE(PLCAdrConv((140 << 20) | (4 << 9) | (5 << 4) | 6, &a, "MAIN", nullptr));
  EXPECT_EQ(a.area, 6);
  EXPECT_EQ(a.type, 9);
  EXPECT_EQ(a.addrLow | (a.addrHigh << 8), 0x0400);
}

// An instance table longer than one reply packet comes in continuations.
TEST_F(EngineTest, LongInstanceTableIsReadInPackets) {
  MakeProgram("MAIN", 2);
  eng.maxPacketWords = 12;
  std::vector<std::pair<uint32_t, uint32_t>> records;
  for (uint32_t i = 0; i < 10; ++i) records.emplace_back((i + 1) << 20, 0x100 * i);
  eng.SetInstances(2, records);
  std::vector<uint8_t> bytes;
  EXPECT_EQ(Engine().FBInstanceRead(bytes, 2), 0);
  ASSERT_EQ(bytes.size(), 80u);
  EXPECT_EQ(GetLe32(&bytes[72]), 10u << 20);
  EXPECT_EQ(GetLe32(&bytes[76]), 0x900u);
  EXPECT_GT(eng.Count(ctrllink::kCmdReadInstances), 3);
  EXPECT_EQ(eng.Commands().front(), ctrllink::kCmdSessionBegin);
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);

  // A continuation that fails fails the read: the packets before it are not
  // taken for the whole table.
  eng.Inject(ctrllink::kCmdReadInstances, SimCarrier::kPass, 2);
  eng.Inject(ctrllink::kCmdReadInstances, 0x44);
  EXPECT_EQ(Engine().FBInstanceRead(bytes, 2), 0x44);
  EXPECT_LT(bytes.size(), 80u);
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);
}

// File stamps count the local date and time fields as if they were UTC, both
// ways; a file that is not there has no stamp. A program with a Japanese name
// (its files named in UTF-8 on disk) has its stamp read as it was set.
TEST_F(EngineTest, FileStampsInLocalTime) {
  const char* zone = std::getenv("TZ");
  const std::string saved = zone ? zone : "";
  setenv("TZ", "JST-9", 1);
  tzset();
  MakeProgram("MAIN", 2, {10});
  const std::string store = home.WorkDir() + "MAIN.smb";
  const uint32_t stamp = 1700000000u;  // local fields of 22:13:20 on 2023-11-14
  const bool set = ctrllink::SetFileStamp(store, stamp);
  const uint32_t back = ctrllink::FileStamp(store);
  const std::string japanese = home.WorkDir() + Sjis("表示") + ".smb";
  kdtq::path::CopyFile(store, japanese, true);
  const bool setJapanese = ctrllink::SetFileStamp(japanese, stamp + 60);
  const uint32_t backJapanese = ctrllink::FileStamp(japanese);
  const uint32_t missing = ctrllink::FileStamp(home.WorkDir() + "NONE.smb");
  const uint32_t epoch = ctrllink::LocalStamp(0);
  if (zone) setenv("TZ", saved.c_str(), 1);
  else unsetenv("TZ");
  tzset();
  EXPECT_TRUE(set);
  EXPECT_EQ(back, stamp);
  EXPECT_TRUE(setJapanese);
  EXPECT_EQ(backJapanese, stamp + 60);
  EXPECT_EQ(1u, DiskNamesIn(home.WorkDir()).count("表示.smb"));
  EXPECT_EQ(missing, 0u);
  EXPECT_EQ(epoch, 9u * 3600u);
}

// Page 0 downloads every circuit of the program, in one session with one activation.
TEST_F(EngineTest, PageDownloadOfPageZeroSendsEveryCircuit) {
  MakeProgram("MAIN", 3, {10, 20, 7});
  const std::string file = home.WorkDir() + "MAIN.par";
  EXPECT_EQ(SmbUpdate(file.c_str(), "MAIN", ".smb", 0), 0);
  ASSERT_EQ(eng.transfers.size(), 3u);
  const int sizes[] = {10, 20, 7};
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    const SimTransfer& t = eng.transfers[static_cast<size_t>(i)];
    EXPECT_EQ(t.command, ctrllink::kCmdWritePage);
    EXPECT_EQ(GetLe16(&t.header[0]), 3);
    EXPECT_EQ(GetLe16(&t.header[2]), i + 1);
    const int words = (sizes[i] / 4 * 4 + 4) / 2;
    EXPECT_EQ(GetLe16(&t.header[4]), words);
    ASSERT_EQ(t.data.size(), 2u * static_cast<size_t>(words));
    EXPECT_EQ(t.data[0], i * 16 + 1);
    EXPECT_EQ(t.data[static_cast<size_t>(sizes[i])], 0) << "zero beyond the circuit";
  }
  EXPECT_EQ(eng.Count(ctrllink::kCmdSessionBegin), 1);
  EXPECT_EQ(eng.Count(ctrllink::kCmdActivate), 1);
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);
  EXPECT_EQ(ProgressLog::Texts(15).size(), 3u);
  EXPECT_TRUE(eng.errors.empty()) << eng.errors.front();

  // One page alone.
  eng.transcript.clear();
  eng.transfers.clear();
  EXPECT_EQ(SmbUpdate(file.c_str(), "MAIN", ".smb", 2), 0);
  ASSERT_EQ(eng.transfers.size(), 1u);
  EXPECT_EQ(GetLe16(&eng.transfers[0].header[2]), 2);
}

// A page of MaxLen - 6 words fits the first packet; one word more needs two.
TEST_F(EngineTest, PageSendSplitsAtThePacketLimit) {
  eng.maxPacketWords = 20;
  for (int count : {14, 15, 14 + 20 + 1}) {
    SCOPED_TRACE(count);
    eng.transcript.clear();
    eng.transfers.clear();
    std::vector<uint16_t> words(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i) words[static_cast<size_t>(i)] = static_cast<uint16_t>(0x100 + i);
    int32_t token = 0;
    EXPECT_EQ(Engine().PageSend(1, 4, words.data(), count, 0x12345678, &token), 0);
    const int packets = count <= 14 ? 1 : count <= 34 ? 2 : 3;
    ASSERT_EQ(eng.transfers.size(), 1u);
    EXPECT_EQ(eng.transfers[0].packets, packets);
    EXPECT_EQ(GetLe32(&eng.transfers[0].header[8]), 0x12345678u);
    ASSERT_EQ(eng.transfers[0].data.size(), 2u * static_cast<size_t>(count));
    EXPECT_EQ(GetLe16(&eng.transfers[0].data[2u * static_cast<size_t>(count - 1)]), 0x100 + count - 1);
    EXPECT_EQ(eng.transcript.back().more, 0);
    EXPECT_TRUE(eng.errors.empty()) << eng.errors.front();
  }
  // A failing packet ends the page.
  eng.transfers.clear();
  eng.transcript.clear();
  eng.Inject(ctrllink::kCmdWritePage, 0x31);
  std::vector<uint16_t> words(40);
  int32_t token = 0;
  EXPECT_EQ(Engine().PageSend(1, 4, words.data(), 40, 0, &token), 0x31);
  EXPECT_EQ(eng.Count(ctrllink::kCmdWritePage), 1);
}

// Parameter images: only the differing runs go to the controller.
TEST_F(EngineTest, TransferParametersSendsOnlyTheDifferingRuns) {
  MakeProgram("MAIN", 9);
  std::vector<uint8_t> before(40);
  for (size_t i = 0; i < before.size(); ++i) before[i] = static_cast<uint8_t>(i);
  std::vector<uint8_t> now = before;
  now[8] = 0xA0;   // unit 2
  now[13] = 0xA1;  // unit 3

  EXPECT_EQ(Engine().TransferImages(9, now, before), 0);
  ASSERT_EQ(eng.Count(ctrllink::kCmdWriteParameters), 1);
  EXPECT_EQ(eng.Commands().front(), ctrllink::kCmdSessionBegin);
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);
  const SimCommand& w = eng.transcript[1];
  ASSERT_EQ(w.request.size(), 12u + 8u);
  EXPECT_EQ(GetLe16(&w.request[0]), 9);
  EXPECT_EQ(GetLe16(&w.request[2]), 0);
  EXPECT_EQ(GetLe16(&w.request[4]), 4);
  EXPECT_EQ(GetLe16(&w.request[6]), 54);
  EXPECT_NE(GetLe32(&w.request[8]), 0u);
  EXPECT_TRUE(std::equal(w.request.begin() + 12, w.request.end(), now.begin() + 8));

  // Identical images: the session bracket only.
  eng.transcript.clear();
  EXPECT_EQ(Engine().TransferImages(9, before, before), 0);
  EXPECT_EQ(eng.Commands(), (std::vector<uint16_t>{ctrllink::kCmdSessionBegin, ctrllink::kCmdSessionEnd}));

  // Two runs, and a run longer than a packet holds goes in several writes
  // whose offsets follow each other.
  eng.transcript.clear();
  eng.maxPacketWords = 16;  // 20 data bytes a write
  std::vector<uint8_t> big(200, 0), changed(200, 0);
  changed[0] = 1;
  for (size_t i = 100; i < 160; ++i) changed[i] = 7;
  EXPECT_EQ(Engine().TransferImages(9, changed, big), 0);
  std::vector<std::pair<int, size_t>> writes;
  for (const SimCommand& c : eng.transcript)
    if (c.command == ctrllink::kCmdWriteParameters) {
      EXPECT_LE(c.request.size(), 32u);
      writes.emplace_back(GetLe16(&c.request[6]), c.request.size() - 12);
    }
  EXPECT_EQ(writes, (std::vector<std::pair<int, size_t>>{{50, 4}, {100, 20}, {110, 20}, {120, 20}}));

  // A packet limit that leaves no room for a value refuses the transfer.
  eng.transcript.clear();
  eng.maxPacketWords = 7;
  EXPECT_EQ(Engine().TransferImages(9, changed, big), ctrllink::kLoaderBadRequest);
  EXPECT_TRUE(eng.transcript.empty());
  eng.maxPacketWords = 16;

  // A failing write ends the transfer and is reported.
  eng.transcript.clear();
  eng.Inject(ctrllink::kCmdWriteParameters, 0x31);
  EXPECT_EQ(Engine().TransferImages(9, changed, big), 0x31);
  EXPECT_EQ(eng.Count(ctrllink::kCmdWriteParameters), 1);
  EXPECT_EQ(eng.Commands().back(), ctrllink::kCmdSessionEnd);
}

// A page compares equal only when the controller holds the same bytes.
TEST_F(EngineTest, ComparePageAgainstTheController) {
  MakeProgram("MAIN", 4, {10});
  const std::string path = home.WorkDir() + "MAIN";
  std::vector<uint8_t> circuit(12, 0);
  for (int i = 0; i < 10; ++i) circuit[static_cast<size_t>(i)] = static_cast<uint8_t>(i + 1);
  eng.SetPage(4, 1, 0x111, circuit);
  EXPECT_EQ(FBTimeStampCheck2(path.c_str(), "", 1), 1);
  circuit[3] ^= 1;
  eng.SetPage(4, 1, 0x111, circuit);
  EXPECT_EQ(FBTimeStampCheck2(path.c_str(), "", 1), 0);
  circuit[3] ^= 1;
  eng.SetPage(4, 1, 0x111, std::vector<uint8_t>(circuit.begin(), circuit.begin() + 8));
  EXPECT_EQ(FBTimeStampCheck2(path.c_str(), "", 1), 0) << "a shorter page is not the same page";
  EXPECT_EQ(FBTimeStampCheck2(path.c_str(), "", 2), 0) << "no such circuit";
  EXPECT_EQ(SmdToIcodeMain((home.WorkDir() + "MAIN.cmt").c_str()), 5);
}

// The parameter header flag: written to the file and to the controller.
TEST_F(EngineTest, ParameterHeaderFlag) {
  MakeProgram("MAIN", 6);
  EXPECT_TRUE(Engine().ReadParFlag("MAIN")) << "no file reads as set";
  std::string par(98 + 8, '\0');
  par[2] = 2;
  WriteFile(home.WorkDir() + "MAIN.par", par);
  EXPECT_EQ(Engine().WriteParHeader(5, "MAIN"), 0);
  EXPECT_FALSE(Engine().ReadParFlag("MAIN"));
  EXPECT_EQ(ReadFile(home.WorkDir() + "MAIN.par").size(), par.size()) << "the values stay";
  EXPECT_EQ(eng.Count(ctrllink::kCmdParHeaderOn), 1);
  const SimCommand* w = nullptr;
  for (const SimCommand& c : eng.transcript)
    if (c.command == ctrllink::kCmdWriteParameters) w = &c;
  ASSERT_NE(w, nullptr);
  ASSERT_EQ(w->request.size(), 112u);
  EXPECT_EQ(GetLe16(&w->request[0]), 6);
  EXPECT_EQ(GetLe16(&w->request[4]), 50);
  EXPECT_EQ(GetLe16(&w->request[12 + 16]), 1);
  EXPECT_EQ(Engine().WriteParHeader(4, "MAIN"), 0);
  EXPECT_TRUE(Engine().ReadParFlag("MAIN"));
  EXPECT_EQ(eng.busy, 0);
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

// A new engine sets the task configuration's boundaries for its controller type.
TEST_F(EngineTest, NewEngineWritesTheTaskBoundaries) {
  kdtq::IniFile& ini = *ctrllink::Lib().mainIni;
  ini.WriteString("BoundaryDefault", "7", "Bound7");
  ini.WriteString("Bound7", "Task1Top", "100");
  ini.WriteString("Bound7", "Task2Top", "0x20");
  SwitchOfPLCIFProcess();
  EXPECT_EQ(ProjectCPU(), 7);
  NoltTask task;
  EXPECT_EQ(task.ReadInteger("Boundary", "Task1Top", -1), 100);
  EXPECT_EQ(task.ReadInteger("Boundary", "Task2Top", -1), 0x20);
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

// The IO assignment download: the IO file in packets, the CPU definition
// records in use, the restart and the controller's verdict.
TEST_F(EngineTest, IOAssignmentDownload) {
  eng.maxPacketWords = 20;
  std::string io(60, '\0');
  for (size_t i = 0; i < io.size(); ++i) io[i] = static_cast<char>(i);
  WriteFile(home.WorkDir() + "IOFile.dat", io);
  std::string cpu(480, '\0');
  cpu[4] = 1;                // record 80 in use
  cpu[3 * 48 + 4] = 2;       // record 83 in use
  WriteFile(home.WorkDir() + "CPUDef.dat", cpu);
  eng.status[0] = 4;
  EXPECT_EQ(Engine().WriteIOAssignment(), 0);
  std::vector<int> heads;
  size_t ioWords = 0;
  for (const SimCommand& c : eng.transcript) {
    if (c.command != ctrllink::kCmdWriteIO) continue;
    if (c.seq == 1) heads.push_back(GetLe16(&c.request[0]));
    EXPECT_LE(c.request.size(), 40u);
    if (heads.size() == 1) ioWords += c.request.size() / 2 - (c.seq == 1 ? 4 : 0);
  }
  EXPECT_EQ(heads, (std::vector<int>{1, 80, 83}));
  EXPECT_EQ(ioWords, 30u);
  EXPECT_EQ(eng.Count(ctrllink::kCmdPrepareIO), 1);
  EXPECT_EQ(eng.restarts, 1);
  EXPECT_EQ(Engine().StatusWord(), 4);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("DownLoad3"));
  EXPECT_EQ(boxes.boxes()[1].text, LookupMsgText("DownLoadMsg0004"));

  // Without the IO file nothing is written and the session is ended.
  path::RemoveFile(home.WorkDir() + "IOFile.dat");
  eng.transcript.clear();
  boxes.Clear();
  EXPECT_EQ(Engine().WriteIOAssignment(), -1);
  EXPECT_EQ(eng.Commands(), (std::vector<uint16_t>{ctrllink::kCmdSessionBegin, ctrllink::kCmdSessionEnd}));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, LookupMsgText("sHErrorMes1"));
}

}  // namespace
}  // namespace kdtq::test

namespace kdtq::test {
namespace {

// Two parameter sets of one program whose images differ in their 4-byte units
// 2 and 3: one write of those 8 bytes at word (8 + 100) / 2.
TEST_F(EngineTest, TransferParametersOfTwoParameterSets) {
  MakeProgram("MAIN", 9);
  PrmProc before("MAIN"), now("MAIN");
  const int kr = now.Head().kr;
  ASSERT_GE(static_cast<int>(now.ts.size()) + kr, 4);
  auto unit = [&](int k) -> float& { return k < kr ? now.kr[static_cast<size_t>(k)] : now.ts[static_cast<size_t>(k - kr)]; };
  unit(2) = 1.25f;
  unit(3) = 2.5f;
  EXPECT_EQ(Engine().TransferParameters(&now, &before), 0);
  ASSERT_EQ(eng.Count(ctrllink::kCmdWriteParameters), 1);
  const SimCommand& w = eng.transcript[1];
  ASSERT_EQ(w.command, ctrllink::kCmdWriteParameters);
  ASSERT_EQ(w.request.size(), 12u + 8u);
  EXPECT_EQ(GetLe16(&w.request[0]), 9);
  EXPECT_EQ(GetLe16(&w.request[2]), 0);
  EXPECT_EQ(GetLe16(&w.request[4]), 4);
  EXPECT_EQ(GetLe16(&w.request[6]), 54);
  float values[2];
  std::memcpy(values, &w.request[12], sizeof values);
  EXPECT_EQ(values[0], 1.25f);
  EXPECT_EQ(values[1], 2.5f);
  EXPECT_EQ(eng.Commands(), (std::vector<uint16_t>{ctrllink::kCmdSessionBegin, ctrllink::kCmdWriteParameters,
                                                   ctrllink::kCmdSessionEnd}));
}

}  // namespace
}  // namespace kdtq::test
