// The model list, definition files, ROM versions, ratings and display factors of
// the drive monitor, against the installed files and the simulated drive.
#include "app/monitor/monitormodel.h"

#include <QCheckBox>
#include <QComboBox>

#include <cmath>
#include <string>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorlink.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/text.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

namespace {

using kdtq::test::SimDrive;
using namespace kdmon;

std::string Cp(const char* utf8) { return kdtq::Utf8ToCp932(utf8); }

class MonitorModelTest : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ASSERT_TRUE(drive.ok());
    drive.RegisterAsPort();
  }
  void TearDown() override {
    CloseDriveLink();
    MonitorTest::TearDown();
  }
  // Opens the window with the model at position p chosen (its file loaded).
  TKdMonitor* OpenAt(int p) {
    TKdMonitor* w = Open();
    w->CB_Mac->setCurrentIndex(p);
    w->LoadModelDefinitions();
    return w;
  }
  std::string Definitions() const { return State().DefinitionList ? State().DefinitionList->Text() : ""; }
  std::string InstalledDefinitions(const std::string& file) const {
    SettingsList l;
    l.SetText(InstalledData(file));
    return l.Text();
  }
  uint32_t AddressOf(const char* key) const {
    uint32_t a = 0;
    EXPECT_TRUE(DefinitionAddress(key, a)) << key;
    return a;
  }
  // The addresses the drive was asked to read since the last call.
  std::vector<uint32_t> ReadAddresses() {
    std::vector<uint32_t> out;
    for (const std::string& r : drive.Requests())
      if (r.size() == 17 && r[2] == 'r') out.push_back(static_cast<uint32_t>(std::stoul(r.substr(3, 8), nullptr, 16)));
    drive.ClearRequests();
    return out;
  }

  SimDrive drive;
};

TEST_F(MonitorModelTest, RomVersionsAndTheDefinitionFileTheyChoose) {
  Open();
  EXPECT_EQ(ParseRomVersion("KdTqB01-A1"), 0x01A1);
  EXPECT_EQ(State().DriveRomVersion, 0x01A1);
  EXPECT_EQ(ParseLongRomVersion("KdPlxA01-001"), 0x1001);
  EXPECT_EQ(ParseLongRomVersion("KdPlxA11-001"), 0x1001);
  EXPECT_EQ(ParseLongRomVersion("KdPlxA02-345"), 0x2345);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  // A character outside the digits: the notice, and the digits read so far.
  EXPECT_EQ(ParseRomVersion("KdTqB01-G1"), 0x01);
  EXPECT_EQ(ParseLongRomVersion("KdPlxA01-0x1"), 0x1000);
  ASSERT_EQ(boxes.boxes().size(), 2u);
  EXPECT_EQ(boxes.boxes()[0].text, Cp("ROMバージョンに数値でない文字が内部処理された"));
  boxes.Clear();

  // A later CH ROM 31-Ax: kind 2 and its own file while the CH position is chosen.
  TakeDriveRom(kIdKdTqCH, "CHTq031-A5");
  EXPECT_EQ(State().DriveRomVersion, 0x31A5);
  EXPECT_EQ(State().DefinitionKind, 2);
  EXPECT_EQ(State().DefinitionFileName, "TraceBkTq_CHP.mes");
  window->CB_Mac->setCurrentIndex(kPosKdTqCH);
  window->LoadModelDefinitions();
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_CHP.mes"));
  // ... and another model still reads its own file.
  window->CB_Mac->setCurrentIndex(kPosKdTqG);
  window->CB_MacChange(window->CB_Mac);
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_G.mes"));
  // 30-A5 is kind 1: the CH position's file of the model list.
  TakeDriveRom(kIdKdTqCH, "CHTq030-A5");
  EXPECT_EQ(State().DefinitionKind, 1);
  window->CB_Mac->setCurrentIndex(kPosKdTqCH);
  window->LoadModelDefinitions();
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_CH2.mes"));
  // A KdPlx name: the long version, kind 3.
  TakeDriveRom(kIdKdPlx, "KdPlxA01-002");
  EXPECT_EQ(State().DriveRomVersion, 0x1002);
  EXPECT_EQ(State().DefinitionKind, 3);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();

  // CH ROM generation from [ROM_VerCH]: 1 and 2 are first generation.
  EXPECT_EQ(ChRomGeneration(false, "00-A2"), 0);
  EXPECT_EQ(ChRomGeneration(false, "01-A1"), 0);
  EXPECT_EQ(ChRomGeneration(false, "00-A1"), 1);
  EXPECT_EQ(ChRomGeneration(true, "CHTq001-A1"), 0);
  EXPECT_EQ(ChRomGeneration(true, "CHTq099-Z9"), 1);
  EXPECT_EQ(ChRomGeneration(true, "CH"), 1);
}

TEST_F(MonitorModelTest, ModelListCommandsAndShowBoxes) {
  TKdMonitor* w = OpenAt(0);
  // Not served: the notice, position 0 with its own file.
  for (int p : {kPosKdTqD, kPosOrvel}) {
    w->CB_Mac->setCurrentIndex(p);
    w->CB_MacChange(w->CB_Mac);
    EXPECT_EQ(w->CB_Mac->currentIndex(), 0);
    EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq.mes"));
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_EQ(boxes.boxes()[0].text, Cp("未対応機種"));
    boxes.Clear();
  }
  // A model change resets every row.
  w->ChannelColorBox[4]->setCurrentIndex(2);
  w->ChannelShowBox[4]->setChecked(false);
  w->ChannelColorBox[4]->setEnabled(false);
  w->CB_Mac->setCurrentIndex(kPosKdTqC);
  w->CB_MacChange(w->CB_Mac);
  for (int i = 0; i < kChannels; ++i) {
    EXPECT_EQ(w->ChannelColorBox[i]->currentIndex(), DefaultChannelColors[i]) << i;
    EXPECT_EQ(w->ChannelZeroBox[i]->currentIndex(), kZeroLevelDefaultItem) << i;
    EXPECT_TRUE(w->ChannelShowBox[i]->isChecked()) << i;
    EXPECT_TRUE(w->ChannelColorBox[i]->isEnabled()) << i;
  }
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_C.mes"));

  // All Channel Initialize: colours down from 18, stepping past the background.
  w->CbBkGnd->setCurrentIndex(15);
  w->ChannelInitialize1Click(w->ChannelInitialize1);
  std::vector<int> colours, levels;
  for (int i = 0; i < kChannels; ++i) {
    colours.push_back(w->ChannelColorBox[i]->currentIndex());
    levels.push_back(w->ChannelZeroBox[i]->currentIndex());
  }
  EXPECT_EQ(colours, (std::vector<int>{18, 17, 16, 14, 14, 13, 12, 11, 10, 9}));
  EXPECT_EQ(levels, (std::vector<int>{9, 9, 9, 0, 0, 0, 0, 0, 0, 0}));

  // Show box 3: cleared, the background colour and a disabled list; ticked, back.
  w->ChannelColorBox[3]->setCurrentIndex(7);
  w->ChannelShowBox[3]->click();
  EXPECT_EQ(w->ChannelColorBox[3]->currentIndex(), 15);
  EXPECT_FALSE(w->ChannelColorBox[3]->isEnabled());
  w->ChannelShowBox[3]->click();
  EXPECT_EQ(w->ChannelColorBox[3]->currentIndex(), 7);
  EXPECT_TRUE(w->ChannelColorBox[3]->isEnabled());

  // A missing definition file: message 1, an empty list.
  std::remove(home.Path("TraceBkTq_SV.mes").c_str());
  w->CB_Mac->setCurrentIndex(kPosKdTqSV);
  w->LoadModelDefinitions();
  EXPECT_EQ(State().DefinitionList->Count(), 0);
  ASSERT_FALSE(boxes.boxes().empty());
  EXPECT_EQ(boxes.boxes().back().text, CaptionMessage(1));
}

// In storage and trend mode a model change brings the new model's signals into
// the name lists and keeps the operator's rows.
TEST_F(MonitorModelTest, StorageModeTakesTheNewModelsSignals) {
  WriteSettings(Starter("Mode=1\nMachine=0\nNamI2=5\nColor2=7"));
  TKdMonitor* w = Open();
  ASSERT_EQ(w->CreationEndedAt(), 0);
  const int before = State().LastChannelDefIndex;
  w->CB_Mac->setCurrentIndex(kPosKdTqG);
  w->LoadModelDefinitions();
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_G.mes"));
  EXPECT_NE(State().LastChannelDefIndex, before);
  EXPECT_EQ(w->CbName[0]->count(), State().LastChannelDefIndex + 1);
  EXPECT_EQ(w->ChannelNameBox[2]->currentIndex(), 5);
  EXPECT_EQ(w->ChannelColorBox[2]->currentIndex(), 7);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
}

TEST_F(MonitorModelTest, DisplayFactorsByDriveAndModel) {
  TKdMonitor* w = OpenAt(0);
  MonitorShared& s = State();
  ScaleFactors& f = s.ScaleGroupFactors;
  auto setDrive = [&](int cap, int mode, int top, int poles, int code) {
    s.DriveCapacity = cap;
    s.DriveControlMode = mode;
    s.DriveTopSpeed = top;
    s.DrivePoles = poles;
    s.DriveSpeedScaleCode = code;
  };
  s.DefinitionList->SetText(
      "CAPSTR=200V-1.5kW,400V-2.2kW,,9xx,x\r\nCAPCUR=8,5.5,abc,,12\r\nCAPPOT=100,200,,z,50\r\n");
  // Speed and frequency.
  setDrive(0, 1, 1500, 3, -1);
  w->ComputeDriveScaleFactors();
  EXPECT_DOUBLE_EQ(f[3], 0.75);
  EXPECT_DOUBLE_EQ(f[5], 0.05);
  EXPECT_DOUBLE_EQ(f[1], 0.1);
  EXPECT_DOUBLE_EQ(f[2], 0.05);
  EXPECT_DOUBLE_EQ(f[0], std::sqrt(2.0) * 3 * 8 / 10000);
  EXPECT_DOUBLE_EQ(f[10], 8.0 / 10000);
  setDrive(0, 0, 600, 3, 0);
  w->ComputeDriveScaleFactors();
  EXPECT_DOUBLE_EQ(f[5], 0.003);
  EXPECT_DOUBLE_EQ(f[3], 0.045);
  for (int code : {1, 2, 7}) {
    setDrive(0, 2, 20000, 1, code);
    w->ComputeDriveScaleFactors();
    EXPECT_DOUBLE_EQ(f[3], code == 1 ? 0.1 : code == 2 ? 0.01 : 1.0) << code;
  }
  // Voltage class: '4' 400 V; an empty or unknown entry leaves F[1], F[2].
  setDrive(1, 1, 1500, 3, 0);
  w->ComputeDriveScaleFactors();
  EXPECT_DOUBLE_EQ(f[1], 0.2);
  EXPECT_DOUBLE_EQ(f[2], 0.1);
  for (int cap : {2, 4}) {
    f[1] = f[2] = 7;
    setDrive(cap, 1, 1500, 3, 0);
    w->ComputeDriveScaleFactors();
    EXPECT_DOUBLE_EQ(f[1], 7) << cap;
    EXPECT_DOUBLE_EQ(f[2], 7) << cap;
  }
  // A capacity code outside the lists, an empty or non-number current: F[0],
  // F[1], F[2], F[10] stay.
  for (int cap : {99, -1, 2, 3}) {
    f[0] = f[10] = 5;
    f[1] = f[2] = 6;
    setDrive(cap, 1, 1500, 3, 0);
    w->ComputeDriveScaleFactors();
    EXPECT_DOUBLE_EQ(f[0], 5) << cap;
    EXPECT_DOUBLE_EQ(f[10], 5) << cap;
    if (cap != 3) {
      EXPECT_DOUBLE_EQ(f[1], 6) << cap;
    }
    EXPECT_DOUBLE_EQ(f[3], 1500.0 / 20000) << cap;
  }
  EXPECT_DOUBLE_EQ(f[1], 0.2);  // "9xx": class 400

  // By model (position and text from the installed list).
  struct ModelCase {
    int position, cap;
    std::vector<std::pair<int, double>> expect;
  };
  const ModelCase cases[] = {
      {kPosKdTqG, 1, {{13, 5.5 / 9700}, {14, 0.01}, {15, 1 / 34.0}, {16, 0.05}, {17, 0.1}}},
      {kPosKdTqG, 0, {{13, 8 / 9700.0}, {15, 1 / 67.0}, {16, 0.025}}},
      {kPosKdTqR, 1, {{13, 5.5 / 9700}, {15, 1 / 57.34}, {16, 1 / 33.766}}},
      {kPosKdTqR2, 0, {{13, 8 / 9700.0}, {15, 1 / 114.68}, {16, 1 / 67.532}, {17, 0.1}}},
      {kPosNPlxR, 4, {{0, 12 / 2357.0}, {13, 12 / 9708.0}, {15, 1 / 38.225}, {16, 1 / 20.78}, {17, 0.2}}},
      {kPosKdTqBDCM, 0, {{5, 0.01}, {14, 0.1}, {15, 0.02}}},
      {kPosDCPTq, 0, {{3, 1500 / 20000.0 / 10}, {15, 0.036}}},
      {kPosKdTqBTex, 0, {{13, 0.6 / 4}}},
      {kPosKdTqCH, 1, {{5, 1500 / 200000.0}, {3, 3 * 200 / 5000.0}}},
      {kPosNPlxCHu, 4, {{3, 3 * 50 / 5000.0}}},
      {kPosKdTqCH1, 3, {{3, 1500 / 20000.0}}},  // "z": F[3] of the speed step stays
  };
  for (const ModelCase& c : cases) {
    w->CB_Mac->setCurrentIndex(c.position);
    s.DefinitionList->SetText(
        "CAPSTR=200V-1.5kW,400V-2.2kW,,9xx,x\r\nCAPCUR=8,5.5,abc,,12\r\nCAPPOT=100,200,,z,50\r\n");
    setDrive(c.cap, 1, 1500, 3, 0);
    w->ComputeDriveScaleFactors();
    for (const auto& [k, v] : c.expect) EXPECT_DOUBLE_EQ(f[k], v) << c.position << " F[" << k << "]";
  }
  // NPlxR with no current leaves F[0] and F[13].
  w->CB_Mac->setCurrentIndex(kPosNPlxR);
  f[0] = f[13] = 3;
  setDrive(2, 1, 1500, 3, 0);
  w->ComputeDriveScaleFactors();
  EXPECT_DOUBLE_EQ(f[0], 3);
  EXPECT_DOUBLE_EQ(f[13], 3);
  EXPECT_DOUBLE_EQ(f[18], 0);
  EXPECT_DOUBLE_EQ(f[19], 0);
  EXPECT_EQ(f.size(), 20u);

  // Rows 13 to 19 of the scale choices by position, from the defaults each time.
  const std::array<std::string, 10> decades = {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};
  for (int p = 0; p < kServedPositions; ++p) {
    w->CB_Mac->setCurrentIndex(p);
    w->ComputeDriveScaleFactors();
    for (int row = 13; row <= 19; ++row) {
      const bool decadesRow = ((p == 2 || p == 9 || p == 17 || p == 21) && (row == 13 || row >= 15) && row <= 17) ||
                              (p == 11 && row == 15);
      const auto& expected = decadesRow ? decades
                             : (p == 6 && row == 13) ? s.ScaleChoices[12]
                                                      : s.DefaultScaleChoices[row];
      EXPECT_EQ(s.ScaleChoices[row], expected) << "position " << p << " row " << row;
    }
  }
}

TEST_F(MonitorModelTest, UnsignedValuesByModeChannelAndSignal) {
  TKdMonitor* w = OpenAt(kPosKdTqBTex);
  w->CB_Mac->setCurrentIndex(kPosKdTqBTex);
  EXPECT_EQ(w->UnsignedChannelValue(-1, 0, 0, 10), 65535);
  EXPECT_EQ(w->UnsignedChannelValue(-32768, 3, 9, 10), 32768);
  EXPECT_EQ(w->UnsignedChannelValue(5, 3, 9, 10), 5);
  // The signal items that convert at position 6, by mode.
  w->LoadChannelDefinitions();
  for (int item = 0; item <= 11; ++item) {
    w->ChannelNameBox[2]->setCurrentIndex(item);
    const bool trace = item == 6 || item == 8 || item == 9;
    const bool sampled = item == 7 || item == 9 || item == 10;
    EXPECT_EQ(w->UnsignedChannelValue(-2, kPosKdTqBTex, 2, 0), trace ? 65534 : -2) << item;
    EXPECT_EQ(w->UnsignedChannelValue(-2, kPosKdTqBTex, 2, 1), sampled ? 65534 : -2) << item;
    EXPECT_EQ(w->UnsignedChannelValue(-2, kPosKdTqBTex, 2, 2), sampled ? 65534 : -2) << item;
    EXPECT_EQ(w->UnsignedChannelValue(-2, kPosKdTqBTex + 1, 2, 0), -2) << item;
  }
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_EQ(w->UnsignedChannelValue(-1, kPosKdTqBTex, 2, 3), -1);
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, Cp("定義されていない制御モードが指定された"));
}

TEST_F(MonitorModelTest, RatingsFromTheSimulatedDrive) {
  TKdMonitor* w = OpenAt(0);
  MonitorShared& s = State();
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  ASSERT_EQ(OpenDriveLink(), 0);
  const uint32_t cap = AddressOf("CAPADRS"), inv = AddressOf("INVADRS"), top = AddressOf("TOPADRS"),
                 pol = AddressOf("POLADRS"), a04 = AddressOf("A04ADRS"), n02 = AddressOf("N02ADRS");
  drive.SetWord(top, 0xFFFF);
  drive.SetWord(n02, 0xFFFF);
  drive.ClearRequests();
  EXPECT_TRUE(w->ReadDriveRatings());
  EXPECT_EQ(ReadAddresses(), (std::vector<uint32_t>{cap, inv, top, pol, n02}));
  EXPECT_EQ(s.DriveCapacity, drive.Word(cap));
  EXPECT_EQ(s.DriveControlMode, drive.Word(inv));
  EXPECT_EQ(s.DriveTopSpeed, 65535);
  EXPECT_EQ(s.DrivePoles, drive.Word(pol));
  EXPECT_EQ(s.DriveSpeedScaleCode, -1);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();

  // A failing top speed read: the later reads are still made; the "(2)" warning.
  drive.SetWord(top, 1800);
  drive.InjectFaultAt(top, SimDrive::Fault::kNak, 1, 'e');
  EXPECT_FALSE(w->ReadDriveRatings());
  EXPECT_EQ(ReadAddresses(), (std::vector<uint32_t>{cap, inv, top, pol, n02}));
  EXPECT_EQ(s.DriveTopSpeed, 65535);  // kept
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Rs232c cable has been cut!(2)");
  EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
  boxes.Clear();

  // A failing capacity read: message 2 and nothing more.
  drive.InjectFaultAt(cap, SimDrive::Fault::kNak, 1, 'e');
  EXPECT_FALSE(w->ReadDriveRatings());
  EXPECT_EQ(ReadAddresses(), std::vector<uint32_t>{cap});
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, CaptionMessage(2));
  EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
  boxes.Clear();

  // The CH family reads the poles at A04ADRS and no speed scale code.
  w->CB_Mac->setCurrentIndex(kPosKdTqCH1);
  drive.SetWord(a04, 2);
  EXPECT_TRUE(w->ReadDriveRatings());
  EXPECT_EQ(ReadAddresses(), (std::vector<uint32_t>{cap, inv, top, a04}));
  EXPECT_EQ(s.DrivePoles, 2);
  EXPECT_EQ(s.DriveTopSpeed, 1800);

  // A key missing or not hexadecimal is a failed read of that value; nothing is sent for it.
  w->CB_Mac->setCurrentIndex(0);
  s.DefinitionList->SetValue("INVADRS", "12G4");
  EXPECT_FALSE(w->ReadDriveRatings());
  EXPECT_EQ(ReadAddresses(), (std::vector<uint32_t>{cap, top, pol, n02}));
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, "Rs232c cable has been cut!(2)");
  boxes.Clear();
  s.DefinitionList->SetText("INVADRS=00402002\r\n");
  EXPECT_FALSE(w->ReadDriveRatings());
  EXPECT_TRUE(ReadAddresses().empty());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, CaptionMessage(2));
  EXPECT_TRUE(DriveLinkPort::Instance().IsOpen());
}

TEST_F(MonitorModelTest, FailedCapacityReadInTheIdentificationClosesTheLink) {
  Open();
  drive.SetRomName("KdTqB01-A1");
  drive.SetParameterBlock(1, 0x3000);
  drive.InjectFaultAt(0x8014, SimDrive::Fault::kNak, 1, 'e');
  ASSERT_EQ(OpenDriveLink(), 0);
  char name[kRomNameBufferSize];
  ASSERT_EQ(ReadRomName(name), 0);
  EXPECT_EQ(IdentifyConnectedDrive(name), kIdReadFailed);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  ASSERT_EQ(boxes.boxes().size(), 1u);
  EXPECT_EQ(boxes.boxes()[0].text, CaptionMessage(24));
  // A drive that answers is identified as it is.
  ASSERT_EQ(OpenDriveLink(), 0);
  std::vector<uint16_t> words(500, 0);
  words[341] = 50;
  drive.SetParameterBlock(1, 0x3000, words);
  EXPECT_EQ(IdentifyConnectedDrive(name), kIdKdTqA);
  EXPECT_TRUE(DriveLinkPort::Instance().IsOpen());
}

// The identification code of the drive a model position serves.
int IdentityOfPosition(int p) {
  static const int kCodes[kServedPositions] = {kIdKdTqB,    kIdKdTqC,    kIdKdTqR,   kIdKdTqCH,  kIdKdTqCH,  kIdKdTqSV,
                                               kIdKdTqBTex, -1,          -1,         kIdKdTqG,   kIdKdTqBDCM, kIdKdTqBEMS,
                                               kIdDCPTq,    kIdKdTqSDS,  kIdKvTq,    kIdKdMvA,   kIdNPlx,    kIdNPlxR,
                                               kIdKdPlx,    kIdNPlxCHD,  kIdNPlxCHD, kIdKdTqR};
  return kCodes[p];
}

// Every served model's installed definition file, against the drive memory the
// simulated drive keeps for it: the ratings read and give finite factors.
TEST_F(MonitorModelTest, InstalledDefinitionFilesGiveRatingsAndFactors) {
  TKdMonitor* w = OpenAt(0);
  ASSERT_EQ(OpenDriveLink(), 0);
  for (int p = 0; p < kServedPositions; ++p) {
    if (!IsServedPosition(p)) continue;
    w->CB_Mac->setCurrentIndex(p);
    w->LoadModelDefinitions();
    const std::string file = w->ModelDefinitionFile(p);
    ASSERT_GT(State().DefinitionList->Count(), 0) << file;
    ASSERT_TRUE(drive.LoadMonitorMemory(file)) << file;
    for (const char* key : {"CAPADRS", "INVADRS", "TOPADRS", "POLADRS", "A04ADRS", "N02ADRS", "EEPADRS", "BLKADRS",
                            "NMBADRS", "RAMADRS", "PLCADRS"})
      AddressOf(key);
    // The family's drive: its ROM name identifies the model of the position.
    char name[kRomNameBufferSize];
    ASSERT_EQ(ReadRomName(name), 0) << file;
    const int code = IdentifyConnectedDrive(name);
    EXPECT_EQ(code, IdentityOfPosition(p)) << file << " " << name;
    TakeDriveRom(code, name);
    EXPECT_EQ(State().DefinitionKind, code == kIdKdPlx ? 3 : 1) << file;
    EXPECT_NE(State().DriveRomVersion, 0) << file;
    if (code == kIdKdTqCH) {
      EXPECT_EQ(ChRomGeneration(true, name), p == kPosKdTqCH1 ? 0 : 1) << name;
    }
    EXPECT_TRUE(w->ReadDriveRatings()) << file;
    State().ScaleGroupFactors = StartScaleGroupFactors();
    w->ComputeDriveScaleFactors();
    for (int k = 0; k < kScaleGroups; ++k) EXPECT_TRUE(std::isfinite(State().ScaleGroupFactors[k])) << file << k;
    EXPECT_GT(State().ScaleGroupFactors[0], 0) << file;
    EXPECT_GT(State().ScaleGroupFactors[3], 0) << file;
    EXPECT_NE(State().ScaleGroupFactors[0], 1) << file << ": rated current of capacity " << State().DriveCapacity;
  }
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  // The later CH ROM's drive: kind 2, its own file.
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq_CHP.mes"));
  char name[kRomNameBufferSize];
  ASSERT_EQ(ReadRomName(name), 0);
  TakeDriveRom(IdentifyConnectedDrive(name), name);
  EXPECT_EQ(State().DefinitionKind, 2) << name;
  w->CB_Mac->setCurrentIndex(kPosKdTqCH);
  w->LoadModelDefinitions();
  EXPECT_EQ(Definitions(), InstalledDefinitions("TraceBkTq_CHP.mes"));
  EXPECT_TRUE(w->ReadDriveRatings());
}

}  // namespace
