// Parameters between the console's set and the simulated drive: the read of a
// whole set, the block write by areas, single values and the typed-value commit,
// and the transfer dialog's own rules.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>

#include <algorithm>
#include <set>

#include "app/console/consolestate.h"
#include "app/console/drivecheck.h"
#include "app/console/settingrange.h"
#include "app/drivelink/driveident.h"
#include "app/drivelink/drivelink.h"
#include "app/drivelink/drivemodel.h"
#include "app/shared/programcommon.h"
#include "common/exampledata.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "tests/console/transferfixture.h"

namespace kdtq::test {
namespace {

using Fault = SimDrive::Fault;

std::vector<int> Range(int first, int last) {
  std::vector<int> v;
  for (int p = first; p <= last; ++p) v.push_back(p);
  return v;
}

// ---- the read ------------------------------------------------------------------------

class ReadTest : public TransferData {
 protected:
  ReadTest() {
    transfer.finishRead = [this] { ++finished; };
    dialog = std::make_unique<TWriteModeForm>(nullptr, transfer);
  }
  int Read() {
    drive.ClearRequests();
    return ReadDriveParameterSet(transfer, *dialog);
  }
  int finished = 0;
};

TEST_F(ReadTest, RequestCountsOfTheFamilies) {
  const struct {
    const char* rom;
    int parameter331;
    int requests;
  } cases[] = {{"KdTqB01-A1", 0, 105}, {"KdTqB01-A1", 1, 115}, {"KcTqC01-A1", 0, 103},
               {"KcTqC01-A1", 1, 113}, {"KdPlx-01-001", 0, 104}, {"KdTqB11-A1", 2, 103}};
  for (const auto& c : cases) {
    Block1Values[331] = c.parameter331;
    LoadDrive(c.rom);
    EXPECT_EQ(Read(), 0) << c.rom;
    EXPECT_EQ(drive.RequestCount(), c.requests) << c.rom << " 331=" << c.parameter331;
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  }
  EXPECT_EQ(finished, 6);
}

TEST_F(ReadTest, TheSelectionGoesToInfoInOrderAfterTheLastRead) {
  IniFile(InfoPath()).EraseSection("info");
  Block1Values[331] = 1;
  Block1Values[340] = 1;
  Block1Values[341] = 5;
  Block2Values[340] = 2;
  Block1Values[7] = -3;
  LoadDrive("KdTqB01-A2", {0xA5, 0x00, 0xFF});
  pArea[50].Keta = 2;
  Block1Values.fill(0);
  Block2Values.fill(0);
  EXPECT_EQ(Read(), 0);
  IniFile ini(InfoPath());
  EXPECT_EQ(ini.ReadSection("info"), (std::vector<std::string>{"ROM", "Machine", "Apply", "CMode1", "CMode2", "Cap1"}));
  EXPECT_EQ(ini.ReadInteger("info", "ROM", -1), 1);
  EXPECT_EQ(ini.ReadInteger("info", "Machine", -1), 1);
  EXPECT_EQ(ini.ReadInteger("info", "Apply", -1), 1);
  EXPECT_EQ(ini.ReadInteger("info", "CMode1", -1), 1);
  EXPECT_EQ(ini.ReadInteger("info", "CMode2", -1), 2);
  EXPECT_EQ(ini.ReadInteger("info", "Cap1", -1), 5);
  EXPECT_EQ(ModelSelection.CMode1, 1);
  EXPECT_EQ(ModelSelection.CMode2, 2);
  EXPECT_EQ(Block1Values[7], -3) << "words are signed 16-bit numbers";
  EXPECT_EQ(Block2Values[499], 2499);
  // Attribute bytes: Dot bits 0-1, Drive bit 2, Unit bits 3-4, Keta bits 5-7.
  EXPECT_EQ(pArea[0].Dot, 1);
  EXPECT_EQ(pArea[0].Drive, 1);
  EXPECT_EQ(pArea[0].Unit, 0);
  EXPECT_EQ(pArea[0].Keta, 5);
  EXPECT_EQ(pArea[1].Keta, 0);
  EXPECT_EQ(pArea[2].Dot + pArea[2].Drive + pArea[2].Unit + pArea[2].Keta, 3 + 1 + 3 + 7);
  EXPECT_EQ(pArea[50].Keta, 0);
  EXPECT_EQ(dialog->ProgressBar1->maximum(), kReadProgressMax);
  EXPECT_EQ(dialog->ProgressBar1->value(), kReadProgressMax);
  const std::vector<std::string> memo = MemoLines();
  EXPECT_EQ(memo, (std::vector<std::string>{Msg(12), Msg(17), Msg(20), Msg(60), Msg(22)}));
}

TEST_F(ReadTest, ParameterThreeThirtyOneDecidesTheApplyAndThePArea) {
  pArea[3].Keta = 2;
  const PAreaRecords before = pArea;
  for (const char* rom : {"KdTqB01-A1", "KvTqC00-A1", "KcTqC01-A1"}) {
    Block1Values[331] = 0;
    LoadDrive(rom, std::vector<uint8_t>(100, 0xFF));
    EXPECT_EQ(Read(), 0) << rom;
    EXPECT_EQ(pArea[3].Keta, before[3].Keta) << rom << ": the P-area table stays";
    // KdTqC is always in full mode; KvTq, like KdTqB, takes parameter 331.
    EXPECT_EQ(info.ReadInteger("info", "Apply", -1), std::string(rom) == "KcTqC01-A1" ? 1 : 0) << rom;
  }
  // KdTqG, KdTqR, NPlxR: control modes and capacity from 300 and 301.
  Block1Values[300] = 1;
  Block1Values[301] = 9;
  Block2Values[300] = 0;
  LoadDrive("KqTqR01-A1");
  EXPECT_EQ(Read(), 0);
  EXPECT_EQ(info.ReadInteger("info", "Machine", -1), 13);
  EXPECT_EQ(info.ReadInteger("info", "CMode1", -1), 1);
  EXPECT_EQ(info.ReadInteger("info", "Cap1", -1), 9);
}

TEST_F(ReadTest, AStoppedReadChangesNothingAndSaysWhere) {
  LoadDrive("KdTqB01-A1");
  const std::string infoBefore = InfoBytes();
  struct Case {
    const char* rom;
    uint32_t address;
    Fault fault;
    int message;
  };
  const Case cases[] = {
      {"KdTqB01-A1", 0x8024, Fault::kBadSum, 13},       // ROM name
      {"KdTqB01-A1", 0x9000 + 682, Fault::kBadSum, 13},  // the capacity that tells KdTqA from KdTqB
      {"KcTqC01-A1", 0x8014, Fault::kBadSum, 16},       // block-1 base
      {"KdTqB01-A1", 0x9000 + 200, Fault::kBadEcho, 18}, // a block-1 request
      {"KdTqB01-A1", 0x8018, Fault::kBadSum, 19},       // block-2 base
      {"KdTqB01-A1", 0xA000 + 980, Fault::kDrop, 21},    // the line drops in block 2
      {"KdTqB01-A1", 0x7F6C + 90, Fault::kNoCr, 59},  // P area
  };
  Block1Values[331] = 1;
  for (const Case& c : cases) {
    LoadDrive(c.rom);
    dialog->Memo1->clear();
    drive.InjectFaultAt(c.address, c.fault, 10);
    const BlockValues kept = Block1Values;
    Block1Values.fill(-9);
    EXPECT_EQ(Read(), c.message);
    EXPECT_EQ(MemoLines().back(), Msg(c.message));
    EXPECT_EQ(InfoBytes(), infoBefore) << c.message;
    EXPECT_EQ(Block1Values[0], -9) << c.message;
    EXPECT_TRUE(dialog->Read->isEnabled());
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    drive.InjectFaultAt(c.address, Fault::kNone, 1);
    Block1Values = kept;
  }
  EXPECT_EQ(finished, 0);
  // Unknown names and versions.
  LoadDrive("QQQQQ01-A1");
  EXPECT_EQ(Read(), 14);
  LoadDrive("KdTqB09-Z9");
  EXPECT_EQ(Read(), 15);
  EXPECT_EQ(InfoBytes(), infoBefore);
}

TEST_F(ReadTest, AnOutOfRangeCapacityReadsOnAsKdTqB) {
  Block1Values[341] = 70;
  LoadDrive("KdTqB01-A1");
  EXPECT_EQ(Read(), 0);
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_EQ(info.ReadInteger("info", "Machine", -1), 1);
}

TEST_F(ReadTest, ALinkHeldByAnotherWindowIsLeftOpen) {
  LoadDrive("KdTqB01-A1");
  DriveLinkToken token = 0;
  ASSERT_EQ(DriveLinkPort::Instance().Open(&token), 0);
  EXPECT_EQ(Read(), kMsgLinkNotOpened);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{Msg(12), Msg(11), Msg(67)}));
  EXPECT_EQ(DriveLinkPort::Instance().Owner(), token);
  // The dialog's button tests first and only says so.
  dialog->ReadClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, Msg(45));
  dialog->WriteClick();
  EXPECT_EQ(boxes.boxes().back().text, Msg(45));
  EXPECT_EQ(DriveLinkPort::Instance().Owner(), token);
  DriveLinkPort::Instance().Close(token);
}

// ---- the block write ---------------------------------------------------------------------

class BlockWriteTest : public TransferData {
 protected:
  BlockWriteTest() { LoadDrive("KdTqB01-A1"); }
  int WriteBlock() {
    EXPECT_EQ(OpenDriveLink(), 0);
    drive.ClearRequests();
    const int r = WriteParameterBlock(transfer, *dialog);
    CloseDriveLink();
    return r;
  }
  void AllAreas(bool full) {
    SetInfo(1, full ? 1 : 0, 0, 1, 2, 0);
    dialog->PrepareWrite("W");
  }
  void ChosenAreas(std::initializer_list<int> boxes) {
    dialog->RadioGroup1->SetItemIndex(1);
    for (int k : boxes) dialog->CheckBox[k]->setChecked(true);
  }
};

TEST_F(BlockWriteTest, AllAreasInFullModeWriteAreaATwiceFirstSilently) {
  AllAreas(true);
  drive.RefuseWrites(kBase1 + 2 * 12, 'E');
  drive.RefuseWrites(kBase1 + 2 * 175, 'E');  // F-5
  drive.RefuseWrites(kBase1 + 2 * 176, 'w');
  EXPECT_EQ(WriteBlock(), 0);
  const std::vector<int> written = WrittenParameters(kBase1);
  // Pass 1: A-0 .. A-10; pass 2: every checked area in order.
  std::vector<int> expected = Range(10, 20);
  for (const auto& [first, last] : std::vector<std::pair<int, int>>{
           {0, 9}, {10, 20}, {50, 79}, {80, 109}, {110, 149}, {150, 169}, {170, 209}, {210, 229}, {230, 249},
           {250, 289}, {290, 309}, {399, 498}})
    for (int p : Range(first, last)) expected.push_back(p);
  EXPECT_EQ(written, expected);
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{Msg(25), "A-2:" + DriveResultText('E'), "F-5:" + DriveResultText('E'),
                                                    "F-6:" + DriveResultText('w')}));
  EXPECT_EQ(dialog->ProgressBar1->value(), 0);
}

TEST_F(BlockWriteTest, AFailureOtherThanARefusalStopsTheBlock) {
  AllAreas(true);
  drive.InjectFaultAt(kBase1 + 2 * 175, Fault::kBadStart, 10);
  EXPECT_EQ(WriteBlock(), kBlockWriteStopped);
  const std::vector<int> written = WrittenParameters(kBase1);
  EXPECT_EQ(written.back(), 175);
  EXPECT_EQ(MemoLines().back(), "F-5:" + DriveResultText(5));
  // In the silent pass the same failure neither shows nor stops.
  drive.InjectFaultAt(kBase1 + 2 * 12, Fault::kBadStart, 10);
  dialog->Memo1->clear();
  for (int k = 1; k <= 15; ++k) dialog->CheckBox[k]->setChecked(false);
  dialog->CheckBox[1]->setChecked(true);
  dialog->CheckBox[2]->setChecked(false);
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(MemoLines(), std::vector<std::string>{Msg(25)});
  // A base that cannot be read: its link result.
  drive.InjectFaultAt(0x8014, Fault::kBadSum, 10);
  EXPECT_EQ(WriteBlock(), 10);
}

TEST_F(BlockWriteTest, SkipRulesOfTheAreas) {
  AllAreas(true);
  // Chosen areas: A (with and without auto-tuning) and the L area.
  ChosenAreas({2});
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(WrittenParameters(kBase1), Range(10, 20));
  dialog->CheckBox[17]->setChecked(true);
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(WrittenParameters(kBase1), Range(10, 49));

  // A "-" title is never written.
  grid1.SetCell(kColTitle, 16, "-");
  EXPECT_EQ(WriteBlock(), 0);
  std::vector<int> a = Range(10, 49);
  a.erase(std::find(a.begin(), a.end(), 15));
  EXPECT_EQ(WrittenParameters(kBase1), a);

  // L (310..339): never L-0; L-1..L-20 and L-22 with the analog offsets; L-21
  // (parameter 331) only when its own value cell says "1".
  for (int k = 1; k <= 15; ++k) dialog->CheckBox[k]->setChecked(false);
  dialog->CheckBox[12]->setChecked(true);
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(WrittenParameters(kBase1), Range(333, 339));
  dialog->CheckBox[18]->setChecked(true);
  EXPECT_EQ(WriteBlock(), 0);
  std::vector<int> l = Range(311, 330);
  for (int p : Range(332, 339)) l.push_back(p);
  EXPECT_EQ(WrittenParameters(kBase1), l);
  grid1.SetCell(kColSetVal, 332, "1");
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(WrittenParameters(kBase1), Range(311, 339));

  // Area n of a KdTqB is never written; o refusals are listed only when asked.
  for (int k = 1; k <= 15; ++k) dialog->CheckBox[k]->setChecked(false);
  dialog->CheckBox[13]->setChecked(true);
  dialog->CheckBox[20]->setChecked(true);
  dialog->CheckBox[14]->setChecked(true);
  drive.RefuseWrites(kBase1 + 2 * 350, 'e');
  dialog->Memo1->clear();
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(WrittenParameters(kBase1), Range(345, 398));
  EXPECT_EQ(MemoLines(), std::vector<std::string>{Msg(25)});
  dialog->CheckBox[16]->setChecked(true);
  EXPECT_EQ(WriteBlock(), 0);
  EXPECT_EQ(MemoLines().back(), "o-5:" + DriveResultText('e'));
}

TEST_F(BlockWriteTest, AreaNWritesOnlyItsSecondToSeventhParameters) {
  const struct {
    int machine;
    const char* rom;
    std::vector<int> written;
  } cases[] = {{13, "KqTqR01-A1", Range(302, 307)}, {8, "KgTqG01-A1", Range(302, 306)}, {17, "KqP9R01-A1", Range(302, 307)}};
  for (const auto& c : cases) {
    SetInfo(c.machine, 1, 0, 1, 2, 0);
    LoadDrive(c.rom);
    transfer.cpfLines = nullptr;  // the areas of the model's table
    dialog = std::make_unique<TWriteModeForm>(nullptr, transfer);
    dialog->PrepareWrite("W");
    EXPECT_TRUE(dialog->CheckBox[20]->isVisibleTo(dialog.get()));
    EXPECT_FALSE(dialog->CheckBox[17]->isVisibleTo(dialog.get()));
    ChosenAreas({});
    EXPECT_EQ(WriteBlock(), 0);
    EXPECT_TRUE(WrittenParameters(kBase1).empty()) << c.rom;
    EXPECT_TRUE(dialog->CheckBox[13]->isChecked()) << "the write ticks area n itself";
    dialog->CheckBox[20]->setChecked(true);
    EXPECT_EQ(WriteBlock(), 0);
    EXPECT_EQ(WrittenParameters(kBase1), c.written) << c.rom;
  }
}

// A block the drive stops mid-way (a failure that is no refusal E, e or w, or a
// drive that no longer answers) leaves the drive's block mixed: the box and the
// list say how many parameters it took and up to which, and where it stopped;
// one stopped at its first parameter left the block as it was.
TEST_F(BlockWriteTest, AStoppedBlockSaysWhatTheDriveNowHolds) {
  const struct {
    Fault fault;
    int parameter;  // where the drive stops the write
  } cases[] = {{Fault::kBadStart, 59}, {Fault::kSilence, 59}, {Fault::kNakBadForm, 0}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.parameter);
    AllAreas(true);
    dialog->RadioGroup2->SetItemIndex(0);
    ChosenAreas({1, 2, 3});  // Fund 0..9, A 10..20, b 50..79
    drive.InjectFaultAt(kBase1 + 2 * c.parameter, c.fault, 10);
    drive.ClearRequests();
    boxes.Clear();
    dialog->WriteClick();
    drive.InjectFaultAt(kBase1 + 2 * c.parameter, Fault::kNone, 1);
    // The writes the drive took: those before the one it stopped (which the
    // link may have tried more than once).
    std::vector<int> written = WrittenParameters(kBase1);
    ASSERT_FALSE(written.empty());
    ASSERT_EQ(c.parameter, written.back());
    while (!written.empty() && written.back() == c.parameter) written.pop_back();
    const std::string stopped = grid1.Cell(kColArea, c.parameter + 1);
    std::string state;
    if (!written.empty()) {
      state = Msg(kMsgBlockMixed);
      kdtq::cp932::ReplaceFirst(state, "%1", "Block1");
      kdtq::cp932::ReplaceFirst(state, "%2", std::to_string(written.size()));
      kdtq::cp932::ReplaceFirst(state, "%3", grid1.Cell(kColArea, written.back() + 1));
      kdtq::cp932::ReplaceFirst(state, "%4", stopped);
      EXPECT_EQ(30u, written.size());  // the 31st parameter is the one stopped
    } else {
      state = Msg(kMsgBlockUnchanged);
      kdtq::cp932::ReplaceFirst(state, "%1", "Block1");
      kdtq::cp932::ReplaceFirst(state, "%2", stopped);
    }
    const std::vector<std::string> memo = MemoLines();
    ASSERT_GE(memo.size(), 3u);
    EXPECT_EQ(state, memo[memo.size() - 2]);
    EXPECT_EQ(Msg(kMsgCheckOrWriteFailed), memo.back());
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(DriveResultText(kBlockWriteStopped) + "\r\n" + state, boxes.boxes()[0].text);
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  }
}

TEST_F(BlockWriteTest, BothBlocksGoOnAfterBlockOneAndRestoreTheSelector) {
  AllAreas(true);
  dialog->RadioGroup2->SetItemIndex(2);
  WriteBlockSelector = 1;
  Block2Values[498] = 777;
  drive.InjectFaultAt(kBase1 + 2 * 1, Fault::kBadStart, 10);
  dialog->WriteClick();
  const std::vector<std::string> memo = MemoLines();
  ASSERT_GE(memo.size(), 4u);
  // The last line says where block 1 stopped and that block 2 was written.
  std::string last = Msg(4);
  kdtq::cp932::ReplaceFirst(last, "%1", "Block1");
  kdtq::cp932::ReplaceFirst(last, "%2", grid1.Cell(kColArea, 2));
  kdtq::cp932::ReplaceFirst(last, "%3", "Block2");
  EXPECT_EQ(memo.back(), last);
  EXPECT_EQ(std::find(memo.begin(), memo.end(), Msg(46)), memo.end());
  EXPECT_NE(std::find(memo.begin(), memo.end(), DriveResultText(kBlockWriteStopped)), memo.end());
  EXPECT_NE(std::find(memo.begin(), memo.end(), Msg(26)), memo.end());
  EXPECT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(drive.Parameter(2, 498), 777);
  EXPECT_EQ(WriteBlockSelector, 1);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // A block 1 that stopped at its start address (the drive answered it for the
  // check a moment before) is named so.
  std::string notStarted = Msg(5);
  kdtq::cp932::ReplaceFirst(notStarted, "%1", "Block1");
  kdtq::cp932::ReplaceFirst(notStarted, "%2", "Block2");
  EXPECT_EQ(dialog->BlockStoppedLine(""), notStarted);
  drive.InjectFaultAt(kBase1 + 2 * 1, Fault::kNone, 1);
  // Both blocks written: the write is complete.
  dialog->WriteClick();
  EXPECT_EQ(MemoLines().back(), Msg(46));
  // A failure of block 2 ends the write, the selector restored all the same.
  drive.InjectFaultAt(kBase2 + 2 * 1, Fault::kBadStart, 10);
  dialog->WriteClick();
  EXPECT_EQ(MemoLines().back(), Msg(56));
  EXPECT_EQ(WriteBlockSelector, 1);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
}

TEST_F(BlockWriteTest, TheWriteChecksTheDriveFirst) {
  AllAreas(true);
  SetInfo(1, 1, 0, 1, 3, 0);
  dialog->WriteClick();
  EXPECT_EQ(MemoLines(), (std::vector<std::string>{Msg(44), DriveResultText(kCheckCapacityDiffers), Msg(56)}));
  EXPECT_TRUE(WrittenParameters(kBase1).empty());
  // A port that cannot be opened.
  reg::WriteString(reg::kProgramKey, "COM", "/dev/nonexistent-port");
  dialog->WriteClick();
  // The failure's text and the line naming the port stand on lines of their own.
  const std::string failed = DriveResultText(-1);
  const size_t cut = failed.find("\r\n");
  ASSERT_NE(std::string::npos, cut) << failed;
  EXPECT_EQ(MemoLines(),
            (std::vector<std::string>{Msg(44), failed.substr(0, cut), failed.substr(cut + 2), Msg(11)}));
}

// ---- single values ---------------------------------------------------------------------

class CommitTest : public TransferData {
 protected:
  int Commit(int row, const std::string& text, int decimals, char mode = 'w', int block = 1) {
    reporter.shown.clear();
    reporter.logged.clear();
    return CommitParameterValue(transfer, row, text, decimals, block, mode);
  }
};

TEST_F(CommitTest, TypedTextsAndWhatTheyStore) {
  const struct {
    const char* text;
    int decimals;
    int stored;   // when message is 0
    int message;  // the refusal
  } cases[] = {
      {"1.50", 2, 150, 0},     {"1.5", 2, 0, 30},      {"15", 2, 1500, 0},       {"-15", 2, -1500, 0},
      {"400", 2, 0, 2},        {"400.00", 2, 0, 2},    {"99999", 0, 0, 2},       {"00.5", 1, 0, 31},
      {"007", 0, 0, 31},       {".5", 1, 0, 29},       {"5.", 0, 0, 29},         {"1.2.3", 2, 0, 33},
      {"123456", 0, 0, 32},    {"-05", 0, 0, 28},      {"-", 0, 0, 28},          {"", 0, 0, 27},
      {"32767", 0, 32767, 0},  {"-32768", 0, -32768, 0}, {"-327.68", 2, -32768, 0}, {"327.68", 2, 0, 2},
      {"1e3", 0, 0, 28},       {"+5", 0, 0, 28},       {"0", 0, 0, 0},           {"0.5", 1, 5, 0},
      {"123.456", 3, 0, 32},   {"12345678901", 0, 0, 32}, {"1234567890.1", 1, 0, 32}, {"12345678901", 1, 0, 2},
  };
  // A value that does not fit the word is refused with the word's limits in the
  // row's form; the other refusals say what they checked, without a range.
  auto expected = [this](int message, int decimals) {
    std::string t = Msg(message);
    const char* const limits[3][2] = {{"-32768", "32767"}, {"-3276.8", "3276.7"}, {"-327.68", "327.67"}};
    if (message == 2) {
      kdtq::cp932::ReplaceFirst(t, "%1", limits[decimals][0]);
      kdtq::cp932::ReplaceFirst(t, "%2", limits[decimals][1]);
    }
    return t;
  };
  for (const auto& c : cases) {
    Block1Values[20] = 77;
    const int changed = Commit(21, c.text, c.decimals);
    if (c.message) {
      EXPECT_EQ(changed, 0) << c.text;
      EXPECT_EQ(Block1Values[20], 77) << c.text;
      ASSERT_EQ(reporter.shown.size(), 1u) << c.text;
      EXPECT_EQ(reporter.shown[0], expected(c.message, c.decimals)) << c.text;
      EXPECT_EQ(reporter.shown[0].find("%"), std::string::npos) << c.text;
      EXPECT_EQ(reporter.logged, reporter.shown) << c.text;
    } else {
      EXPECT_EQ(changed, 1) << c.text;
      EXPECT_EQ(Block1Values[20], c.stored) << c.text;
      EXPECT_EQ(reporter.logged, std::vector<std::string>{"Block1 A-10" + Msg(34)}) << c.text;
    }
  }
  // The same value again changes nothing.
  Block1Values[20] = 150;
  EXPECT_EQ(Commit(21, "1.50", 2), 0);
  EXPECT_TRUE(reporter.logged.empty());
  // An unsigned parameter (flag bit 0 of its definition line) takes 0..65535.
  Block1Values[7] = 0;
  EXPECT_EQ(Commit(8, "400.00", 2), 1);
  EXPECT_EQ(Block1Values[7], 40000);
  EXPECT_EQ(Commit(8, "655.36", 2), 0);
  ASSERT_EQ(reporter.shown.size(), 1u);
  EXPECT_NE(reporter.shown[0].find("0.00"), std::string::npos) << reporter.shown[0];
  EXPECT_NE(reporter.shown[0].find("655.35"), std::string::npos) << reporter.shown[0];
  EXPECT_EQ(Commit(8, "-1", 0), 0);
  int v = 0;
  EXPECT_EQ(ParseParameterText("65535", 0, true, v), 0);
  EXPECT_EQ(v, 65535);
}

TEST_F(CommitTest, AValueOutsideTheSettingRangeIsStoredAndTheMemoSaysSo) {
  grid1.SetCell(kColSetBand, 21, "0.0-99.9");
  const struct {
    const char* text;
    int stored;
    bool outside;
  } cases[] = {{"150.0", 1500, true}, {"99.9", 999, false}, {"0.0", 0, false}, {"-0.1", -1, true},
               {"100.0", 1000, true}, {"50.5", 505, false}};
  for (const auto& c : cases) {
    Block1Values[20] = 77;
    EXPECT_EQ(Commit(21, c.text, 1), 1) << c.text;
    EXPECT_EQ(Block1Values[20], c.stored) << c.text;
    EXPECT_TRUE(reporter.shown.empty()) << c.text;
    std::string note = Msg(1);
    kdtq::cp932::ReplaceFirst(note, "%1", "0.0-99.9");
    EXPECT_EQ(reporter.logged, std::vector<std::string>{"Block1 A-10" + Msg(34) + (c.outside ? " " + note : "")})
        << c.text;
  }
}

TEST(SettingRange, OutsideIsToldOnlyForARangeAndValueThatReadAsNumbers) {
  const struct {
    const char* range;
    const char* value;
    bool outside;
  } cases[] = {
      {"0-999", "1500", true},          {"0-999", "999", false},         {"0-999", "0", false},
      {"0-999", "-1", true},            {"-32768-32767", "-32768", false}, {"-32768-32767", "-32769", true},
      {"-10--5", "-7", false},          {"-10--5", "-4", true},          {"0.00-99.99", "99.99", false},
      {"0.00-99.99", "100.00", true},   {"0.0-999.9", "999.95", true},   {"0.00-99.99", "99.990", false},
      {"range", "5", false},            {"", "5", false},                {"0-999", "", false},
      {"0-999", "abc", false},          {"0-", "5", false},              {"5-1", "9", false},
      {"0-999", "1.2.3", false},        {"0-999", "-", false},
  };
  for (const auto& c : cases)
    EXPECT_EQ(OutsideSettingRange(c.range, c.value), c.outside) << c.range << " " << c.value;
}

TEST_F(CommitTest, ScaledParametersOfLargeDrivesAreHalved) {
  SetInfo(1, 1, 0, 1, 22, 0);  // parameter 151 scales with capacity for KdTqB
  const struct {
    const char* text;
    int stored;
  } cases[] = {{"7", 4}, {"8", 4}, {"3", 2}, {"-3", -1}, {"-1", 0}, {"-8", -4}};
  for (const auto& c : cases) {
    Block1Values[151] = 1234;
    EXPECT_EQ(Commit(152, c.text, 0), 1) << c.text;
    EXPECT_EQ(Block1Values[151], c.stored) << c.text;
  }
  SetInfo(1, 1, 0, 1, 21, 0);
  EXPECT_EQ(Commit(152, "7", 0), 1);
  EXPECT_EQ(Block1Values[151], 7);
}

TEST_F(CommitTest, OneShotWritesToTheDriveAfterItsChecks) {
  LoadDrive("KdTqB01-A1");
  // Area o (345..398), its first and last included: error text 30, no exchange.
  for (int p : {345, 370, 398}) {
    drive.ClearRequests();
    EXPECT_EQ(Commit(p + 1, "5", 0, 'o'), 0);
    EXPECT_EQ(reporter.shown, std::vector<std::string>{DriveResultText(kOneShotAreaO)});
    EXPECT_TRUE(reporter.logged.empty());
    EXPECT_EQ(drive.RequestCount(), 0);
  }
  grid1.SetCell(kColTitle, 31, "-");
  EXPECT_EQ(Commit(31, "5", 0, 'o'), 0);
  EXPECT_EQ(reporter.shown, std::vector<std::string>{DriveResultText(kOneShotUnused)});
  // Written and stored.
  EXPECT_EQ(Commit(345, "12", 0, 'o'), 1);
  EXPECT_EQ(drive.Parameter(1, 344), 12);
  EXPECT_EQ(Block1Values[344], 12);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // Refused by the drive: shown with the parameter's code, nothing stored.
  drive.RefuseWrites(kBase1 + 2 * 343, 'e');
  EXPECT_EQ(Commit(344, "9", 0, 'o'), 0);
  EXPECT_EQ(reporter.shown, std::vector<std::string>{"n-3:" + DriveResultText('e')});
  EXPECT_EQ(Block1Values[343], 1343);
  // The wrong drive: the check's text.
  SetInfo(1, 1, 0, 1, 2, 1);
  EXPECT_EQ(Commit(12, "9", 0, 'o'), 0);
  EXPECT_EQ(reporter.shown, std::vector<std::string>{DriveResultText(kCheckRomDiffers)});
  // A link held by another window: its text, and the link stays its own.
  DriveLinkToken token = 0;
  ASSERT_EQ(DriveLinkPort::Instance().Open(&token), 0);
  EXPECT_EQ(Commit(12, "9", 0, 'o'), 0);
  EXPECT_EQ(reporter.shown, std::vector<std::string>{DriveResultText(kLinkAlreadyOpen)});
  EXPECT_EQ(DriveLinkPort::Instance().Owner(), token);
  DriveLinkPort::Instance().Close(token);
}

// ---- example definitions ----------------------------------------------------------------

// The pages built from the definition file as installed (example data), or from
// the site's own under its name.
class ExampleDefinitionTest : public CommitTest {
 protected:
  ExampleDefinitionTest() {
    LoadDrive("KdTqB01-A1");
    cpfPath = home.Path("pfiles/KdTqB01-A1.cpf");
    WriteFile(cpfPath, ReadFile(std::string(KDTQ_TEST_DATA_DIR) + "pfiles/KdTqB01-A1.cpf"));
    EXPECT_TRUE(kdtq::example::IsExampleFile(cpfPath)) << "installed as example data";
    pages.ProgramDir = home.Dir();
    pages.ModelName = "KdTqB";
    pages.RomVersionText = "01-A1";
    dialog->PrepareWrite("W");
  }
  std::string cpfPath;
  ExampleDataQuestions questions;
};

TEST_F(ExampleDefinitionTest, NothingIsWrittenOnExampleDefinitionsWithoutAYes) {
  // The dialog's write.
  boxes.Answer(kIdNo);
  drive.ClearRequests();
  dialog->WriteClick();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_TRUE(IsExampleDataQuestion(boxes.boxes()[0]));
  EXPECT_NE(boxes.boxes()[0].text.find(cpfPath), std::string::npos);
  EXPECT_EQ(drive.RequestCount(), 0);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // A typed value in one-shot mode: neither written nor stored.
  boxes.Answer(kIdNo);
  EXPECT_EQ(Commit(345, "12", 0, 'o'), 0);
  EXPECT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(drive.RequestCount(), 0);
  EXPECT_EQ(Block1Values[344], 1344);
  // Yes: written, and not asked again in this run.
  boxes.Answer(kIdYes);
  EXPECT_EQ(Commit(345, "12", 0, 'o'), 1);
  EXPECT_EQ(drive.Parameter(1, 344), 12);
  EXPECT_EQ(Commit(345, "13", 0, 'o'), 1);
  EXPECT_EQ(boxes.boxes().size(), 3u);
}

TEST_F(ExampleDefinitionTest, TheSitesOwnDefinitionsAreWrittenWithoutAQuestion) {
  MakeSiteFile(cpfPath);
  drive.ClearRequests();
  dialog->WriteClick();
  for (const auto& b : boxes.boxes()) EXPECT_FALSE(IsExampleDataQuestion(b));
  EXPECT_FALSE(WrittenParameters(kBase1).empty());
  EXPECT_EQ(Commit(345, "12", 0, 'o'), 1);
  EXPECT_EQ(drive.Parameter(1, 344), 12);
  for (const auto& b : boxes.boxes()) EXPECT_FALSE(IsExampleDataQuestion(b));
}

// ---- the dialog's own rules -------------------------------------------------------------

class DialogTest : public TransferData {};

TEST_F(DialogTest, SingleBlockModelsWriteBlockOneOnly) {
  for (int machine : {3, 19, 20, 1, 8}) {
    SetInfo(machine, 1, 0, 1, 2, 0);
    TWriteModeForm d(nullptr, transfer);
    d.PrepareWrite("W");
    EXPECT_EQ(d.RadioGroup2->isEnabled(), machine != 3 && machine != 19 && machine != 20) << machine;
    EXPECT_EQ(d.RadioGroup2->ItemIndex(), 0);
    d.FormShow();
    EXPECT_EQ(WriteBlockSelector, 0);
  }
}

TEST_F(DialogTest, SimpleModeOffersFundAAndBOnly) {
  SetInfo(1, 0, 0, 1, 2, 0);
  dialog->PrepareWrite("W");
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(dialog->CheckBox[k]->isChecked(), k <= 3) << k;
  dialog->RadioGroup1->SetItemIndex(1);
  for (int k = 1; k <= 15; ++k) {
    EXPECT_EQ(dialog->CheckBox[k]->isEnabled(), k <= 3) << k;
    EXPECT_FALSE(dialog->CheckBox[k]->isChecked()) << k;
  }
  // The analog offsets cannot be chosen in simple mode.
  dialog->CheckBox[18]->setChecked(true);
  dialog->CheckBox18Click();
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "In simple mode, L area cannot be selected.");
  EXPECT_FALSE(dialog->CheckBox[18]->isChecked());
  EXPECT_FALSE(dialog->CheckBox[12]->isChecked());
  // Auto-tuning ticks area A.
  dialog->CheckBox[17]->setChecked(true);
  dialog->CheckBox17Click();
  EXPECT_TRUE(dialog->CheckBox[2]->isChecked());
  // Back to all areas.
  dialog->RadioGroup1->SetItemIndex(0);
  for (int k = 1; k <= 15; ++k) EXPECT_EQ(dialog->CheckBox[k]->isChecked(), k <= 3) << k;
}

TEST_F(DialogTest, FullModeAndTheHiddenOArea) {
  SetInfo(1, 1, 0, 1, 2, 0);
  dialog->PrepareWrite("W");
  EXPECT_TRUE(dialog->CheckBox[16]->isEnabled());
  dialog->CheckBox[18]->setChecked(true);
  dialog->CheckBox18Click();
  EXPECT_TRUE(dialog->CheckBox[12]->isChecked());
  EXPECT_TRUE(boxes.boxes().empty());
  dialog->RadioGroup1->SetItemIndex(1);
  for (int k : {1, 2, 3, 4, 11, 14, 15}) EXPECT_TRUE(dialog->CheckBox[k]->isEnabled()) << k;
  EXPECT_FALSE(dialog->CheckBox[12]->isEnabled());
  // Ctrl + click shows the o-area box, a second one hides it; a plain click nothing.
  EXPECT_FALSE(dialog->CheckBox[14]->isVisibleTo(dialog.get()));
  dialog->FormMouseDown(Qt::NoModifier);
  EXPECT_FALSE(dialog->CheckBox[14]->isVisibleTo(dialog.get()));
  dialog->FormMouseDown(Qt::ControlModifier);
  EXPECT_TRUE(dialog->CheckBox[14]->isVisibleTo(dialog.get()));
  dialog->CheckBox[14]->click();
  EXPECT_TRUE(dialog->CheckBox[14]->isChecked());
  dialog->FormMouseDown(Qt::ControlModifier);
  EXPECT_FALSE(dialog->CheckBox[14]->isVisibleTo(dialog.get()));
}

TEST_F(DialogTest, CaptionsComeFromTheConsoleTexts) {
  dialog->PrepareWrite("W");
  dialog->FormShow();
  EXPECT_EQ(FromQ(dialog->Write->text()), "Write");
  EXPECT_EQ(FromQ(dialog->RadioGroup2->Button(2)->text()), "Both modes");
  EXPECT_EQ(FromQ(dialog->RadioGroup1->Box()->title()), "Areas to write");
  EXPECT_EQ(dialog->RadioGroup1->Count(), 2);
  EXPECT_FALSE(dialog->CheckBox[1]->text().isEmpty());
  // Missing keys leave empty captions and a working dialog.
  WriteFile(ConsoleTextFile(), "[IndicateMessage]\r\n0=x\r\n");
  dialog->FormShow();
  EXPECT_TRUE(dialog->Write->text().isEmpty());
  dialog->RadioGroup2->SetItemIndex(1);
  EXPECT_EQ(WriteBlockSelector, 1);
}

}  // namespace
}  // namespace kdtq::test
