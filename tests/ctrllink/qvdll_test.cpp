#include <cstring>
#include <filesystem>
#include <functional>

#include "ctrllink/linkcodetable.h"
#include "ctrllink/loader.h"
#include "ctrllink/monitorread.h"
#include "tests/ctrllink/fixture.h"

namespace kdtq::test {
namespace {

using NoLinkTest = LinkTest;

// Every export that needs the link reports its failure while none is installed,
// and none of them touches a missing link or engine.
TEST_F(NoLinkTest, EveryExportFailsWithoutALink) {
  // No engine either: opening the link makes none.
  SetCodeEngineFactory([] { return std::unique_ptr<CodeProc>(); });
  IECBinAddress a{};
  uint16_t words[4] = {};
  uint8_t buf[16] = {};
  int32_t len = 2;
  struct Case {
    const char* name;
    std::function<long()> call;
    long expected;
  };
  const Case cases[] = {
      {"PLCCommOpenR", [] { return PLCCommOpenR(1); }, -1},
      {"PLCCommClose", [] { return PLCCommClose(); }, -1},
      {"PLCBlockDataSend", [&] { return PLCBlockDataSend(buf, 4, 0); }, -1},
      {"PLCBlockDataRecv", [&] { return PLCBlockDataRecv(buf, 4, 0); }, -1},
      {"PLCSerialDataSend", [&] { return PLCSerialDataSend(buf, 4, 0); }, -1},
      {"PLCSerialDataRecv", [&] { return PLCSerialDataRecv(buf, 4, 0); }, -1},
      {"Snd_Cmd", [&] { return Snd_Cmd(buf, buf, sizeof buf, 0x0301, nullptr, nullptr, &len, nullptr); }, 0xFF},
      {"ModemDrop", [] { return ModemDrop(); }, -1},
      {"Communicating", [] { return static_cast<long>(Communicating()); }, 0},
      {"SimulationConnect", [] { return static_cast<long>(SimulationConnect()); }, 0},
      {"AdrReadNum", [&] { return AdrReadNum(&a, 2, words); }, 0xFF},
      {"AdrWriteNum", [&] { return AdrWriteNum(&a, 2, words); }, 0xFF},
      {"WideuseFileDownLoad", [] { return WideuseFileDownLoad("a.bin", "A.BIN", "/tmp/"); }, 0xFF},
      {"BinTextFileDownLoad", [] { return BinTextFileDownLoad("/tmp/none.txt", 0); }, 0xFF},
      {"BinTextFileUpLoad", [] { return BinTextFileUpLoad("/tmp/none.txt", 0x8000); }, 0xFF},
      {"SetSetsuzokuID", [] { SetSetsuzokuID(1, 2, 3, 100); return 0L; }, 0},
      // Engine exports before any engine exists.
      {"GetProgName", [] { return static_cast<long>(GetProgName(1) != nullptr); }, 0},
      {"SmdToIcodeMain", [] { return static_cast<long>(SmdToIcodeMain("/tmp/P1.par")); }, 0},
      {"PLCAdrConv", [&] { return static_cast<long>(PLCAdrConv(140 << 20, &a, "P1", "")); }, 0},
      {"NoltLabToIECBin", [&] { return static_cast<long>(NoltLabToIECBin("D0000", &a, "P1", "")); }, 0},
      {"AdrIniEnable", [] { return static_cast<long>(AdrIniEnable()); }, 0},
      {"FBTimeStampCheck", [] { return static_cast<long>(FBTimeStampCheck(1, 2, 3)); }, 0},
      {"FBTimeStampCheck2", [] { return static_cast<long>(FBTimeStampCheck2("/tmp/P1", "", 1)); }, 0},
      {"QVAdrRead", [] { return static_cast<long>(QVAdrRead(0)); }, 0},
      {"r_data_get (port closed)", [] { return static_cast<long>(r_data_get(7, nullptr)); }, 0},
  };
  for (const Case& c : cases) EXPECT_EQ(c.call(), c.expected) << c.name;
  DebuggerUpdatesFinishes();
  EXPECT_TRUE(PLCCommCheck());
  EXPECT_EQ(CPUDistinction(), 0);
}

// QVDLLInit leaves the code table to its first use (reading the code files
// is the longest part of the library's start); after QVDLLShut there is none.
TEST_F(NoLinkTest, TheCodeTableIsReadAtItsFirstUse) {
  const std::string ccode = home.Path("Inie/CCODE.INI"), kept = home.Path("CCODE.INI.kept");
  ASSERT_TRUE(std::filesystem::exists(ccode));
  std::filesystem::rename(ccode, kept);  // gone after the init: the first use misses it
  EXPECT_EQ(0, ctrllink::AreaRowCount());
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ("Can't Find CCODE.INI!", boxes.boxes()[0].text);

  QVDLLShut();
  std::filesystem::rename(kept, ccode);
  EXPECT_EQ(nullptr, ctrllink::CodeTable());
  QVDLLInit(&ProgressLog::Record, nullptr);
  EXPECT_GT(ctrllink::AreaRowCount(), 0);
  EXPECT_NE(nullptr, ctrllink::AreaRowName(0));
  EXPECT_EQ(1u, boxes.boxes().size());
}

}  // namespace
}  // namespace kdtq::test
