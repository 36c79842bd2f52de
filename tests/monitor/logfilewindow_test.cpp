// The monitor window's log file and CSV commands: the dialogs they ask, the
// files they write and read back, the caption and settings keys, and what a
// failed save, a refused log or a failed CSV write leave.
#include <QLabel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <deque>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/drivelink/drivelink.h"
#include "app/main/frameservices.h"
#include "app/shared/projectstate.h"
#include "app/monitor/channellists.h"
#include "app/monitor/generalformat.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/logcommands.h"
#include "app/monitor/logfiles.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/atomicfile.h"
#include "platform/fileio.h"
#include "platform/text.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;
using kdtq::test::SimDrive;

namespace {

// Qt returns UTF-8 here, while the expected captions and messages are bytes in code page 932, so
// both helpers convert before a comparison.
std::string Text(const QComboBox* b) { return kdtq::Utf8ToCp932(b->currentText().toStdString()); }
std::string Title(const QWidget* w) { return kdtq::Utf8ToCp932(w->windowTitle().toStdString()); }

// Drives the window's commands without a real file dialog. A test queues a path in answers, the
// replaced dialog service hands it to the command that asks, and requests keeps what was asked
// for. An empty queue acts as a cancelled dialog.
class LogWindow : public MonitorTest {
 protected:
  void SetUp() override {
    MonitorTest::SetUp();
    ResetProjectServices();
    // The lambda holds this, so it must not be called after the fixture is gone; TearDown resets
    // the services for that reason.
    Services().fileDialog = [this](const FileDialogRequest& req, std::string& chosen) {
      requests.push_back(req);
      if (answers.empty()) return false;
      chosen = answers.front();
      answers.pop_front();
      return true;
    };
  }
  void TearDown() override {
    CloseDriveLink();
    ResetProjectServices();
    MonitorTest::TearDown();
  }
  // A failed check here is an EXPECT because gtest's ASSERT can only be used in a function that
  // returns void. The caller therefore gets the window even if its creation was not completed.
  TKdMonitor* OpenIn(int mode, const std::string& extra = "") {
    WriteSettings(Starter("Mode=" + std::to_string(mode) + (extra.empty() ? "" : "\n" + extra)));
    TKdMonitor* w = Open();
    EXPECT_EQ(0, w->CreationEndedAt());
    State().MonitorMode = mode;
    return w;
  }
  // The answer has to be queued before the click, since the handler asks for the path while it
  // runs. If a command did not ask, the path would stay in the queue and go to the next one that
  // does.
  void Save(const std::string& path) {
    answers.push_back(path);
    window->SaveLogFile1Click(window->SaveLogFile1);
  }
  void OpenLog(const std::string& path) {
    answers.push_back(path);
    window->OpenLogFile1Click(window->OpenLogFile1);
  }
  std::string Setting(const char* key) const { return State().Settings->Value(key); }
  // A storage data set as an acquisition leaves it: 3 channels of 400 samples.
  void FillStorage() {
    MonitorShared& s = State();
    uint8_t* b = RecordBytes(s.Record);
    for (int i = 0; i < kTraceRecordBytes; ++i) b[i] = static_cast<uint8_t>(i * 29 + 1);
    s.ChannelCount = 3;
    s.SampleCount = 400;
    s.SamplePitchMs = 2;
    s.Record.RingStart = 0;
    s.DriveCapacity = 12;
    s.DriveTopSpeed = 1800;
    s.DrivePoles = 4;
    s.DriveControlMode = 1;
    s.GraphDataReady = true;
  }
  // A trend data set: channels x samples, at 100 ms steps.
  void FillTrend(int channels, int samples) {
    MonitorShared& s = State();
    s.ChannelCount = channels;
    s.SampleCount = samples;
    for (int n = 0; n < samples; ++n) {
      s.SampleTimeMs[n] = 100 * (n + 1);
      for (int c = 0; c < channels; ++c) s.TrendRing[n][c] = static_cast<int16_t>(n * 100 - c);
    }
    s.TrendHead = samples;
    s.DriveCapacity = 3;
    s.DriveTopSpeed = 1500;
    s.DrivePoles = 4;
    s.DriveControlMode = 1;
    s.GraphDataReady = true;
  }
  std::deque<std::string> answers;
  std::vector<FileDialogRequest> requests;
};

// The pattern fills the record first and the fields that must make sense are set over it. Only the
// first three of ten channel addresses are not 0, which is why the window shows three channels.
std::vector<uint8_t> DriveRecord() {
  TraceRecord r;
  std::memset(&r, 0, sizeof r);
  uint8_t* b = RecordBytes(r);
  for (int i = 0; i < kTraceRecordBytes; ++i) b[i] = static_cast<uint8_t>(i * 31 + 7);
  for (int k = 0; k < 10; ++k) SplitWords(k < 3 ? 0x00FF4000 + 2 * k : 0, r.ChannelAddress[k]);
  r.RingStart = 0;
  r.Counter = 5;
  r.ModelCode = 1;
  r.Capacity = 20;
  r.DataLength = 1600;
  r.ModeWord = 1;
  return std::vector<uint8_t>(b, b + kTraceRecordBytes);
}

}  // namespace

TEST_F(LogWindow, TraceBackLogsOfARecordFromTheSimulatedDriveRoundTrip) {
  SimDrive drive;
  ASSERT_TRUE(drive.ok());
  drive.RegisterAsPort();
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  drive.SetTraceBlock(0, DriveRecord(), false);
  TKdMonitor* w = OpenIn(0);
  // The load command opens a modal dialog and does not return until it is closed. The timer is
  // queued beforehand and fires inside the dialog's own event loop, where it selects the first
  // entry and presses the button. Queued after the click, it would come too late and the test
  // would hang.
  QTimer::singleShot(0, [] {
    if (auto* d = qobject_cast<TForm3*>(QApplication::activeModalWidget())) {
      d->RadioGroup1->SetItemIndex(0);
      d->Button1->click();
    }
  });
  w->LoadfromKdTq1Click(w->LoadfromKdTq1);
  MonitorShared& s = State();
  ASSERT_EQ(0, s.ExtendedRecord);
  ASSERT_EQ(3, s.ChannelCount) << "the drive's record is shown";
  const TraceRecord read = s.Record;

  const std::string path = home.Path("first.trc");
  Save(path);
  ASSERT_EQ(1u, requests.size());
  EXPECT_TRUE(requests[0].save);
  EXPECT_FALSE(requests[0].confirmOverwrite);
  // The file types in the captions' language, trace-back first and CSV among them.
  ASSERT_FALSE(s.FilterCaptions[0].empty());
  // The captions alternate with their patterns, separated by "|". The filter index counts from 1,
  // so a log's index is its mode plus one, and CSV is 4.
  EXPECT_EQ(0u, requests[0].filter.find(s.FilterCaptions[0] + "|" + s.FilterCaptions[1] + "|")) << requests[0].filter;
  EXPECT_NE(std::string::npos, requests[0].filter.find(s.FilterCaptions[4])) << requests[0].filter;
  EXPECT_EQ(1, requests[0].filterIndex);
  EXPECT_EQ("trc", requests[0].defaultExtension);
  std::string file = kdtq::test::ReadFile(path);
  EXPECT_EQ(3332u, file.size());
  EXPECT_EQ(path, Setting("TRC"));
  EXPECT_NE(std::string::npos, Title(w).find(": first.trc")) << Title(w);

  // Opened in a fresh state: the same record, shown; saved again: the same bytes.
  std::memset(&s.Record, 0, sizeof s.Record);
  s.GraphDataReady = false;
  OpenLog(path);
  EXPECT_EQ(path, requests.back().fileName) << "the dialog starts at the mode's last file";
  EXPECT_FALSE(requests.back().save);
  EXPECT_EQ(s.FilterCaptions[0], requests.back().filter);
  EXPECT_EQ(0, std::memcmp(&read, &s.Record, sizeof read));
  EXPECT_TRUE(s.GraphDataReady);
  EXPECT_EQ(3, s.ChannelCount);
  EXPECT_FALSE(w->CB_Mac->isEnabled());
  Save(home.Path("again.trc"));
  EXPECT_EQ(file, kdtq::test::ReadFile(home.Path("again.trc")));

  // The long layout: 3340 bytes, read back unchanged with bytes 92..99.
  RecordBytes(s.Record)[95] = 0x77;
  s.ExtendedRecord = 1;
  Save(home.Path("long.trc"));
  file = kdtq::test::ReadFile(home.Path("long.trc"));
  EXPECT_EQ(3340u, file.size());
  const TraceRecord longOne = s.Record;
  s.ExtendedRecord = 0;  // the trailer names the layout
  std::memset(&s.Record, 0, sizeof s.Record);
  OpenLog(home.Path("long.trc"));
  EXPECT_EQ(1, s.ExtendedRecord);
  EXPECT_EQ(0, std::memcmp(&longOne, &s.Record, sizeof longOne));
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
}

TEST_F(LogWindow, StorageLogKeepsChannelsSetUpAndDriveValues) {
  // The extra settings give channel 3 list entry 180 with a name that carries its address, and
  // channel 2 the zero level 150 at entry 48. The address is set as A011, but the log and the
  // selected signal are expected to have A010.
  TKdMonitor* w = OpenIn(1, "NamI3=180\nName3=Speed/0000A011\n0Lvl2=150,48");
  MonitorShared& s = State();
  FillStorage();
  w->CbTrgP->setCurrentIndex(3);
  w->EdTrgLvl->setText("250");
  w->EdPch->setText("2");
  w->RdStMd->SetItemIndex(2);
  const std::string path = home.Path("cap.str");
  Save(path);
  EXPECT_EQ(2, requests.back().filterIndex);
  EXPECT_EQ("str", requests.back().defaultExtension);
  const std::string file = kdtq::test::ReadFile(path);
  ASSERT_EQ(3916u, file.size());
  // Block 3 starts at 3 * 44 = 132 and its name four bytes later, behind the index bytes. The zero
  // text of block 2 is at 2 * 44 + 38, after 4 + 34 bytes.
  EXPECT_EQ(std::string("Speed/0000A010", 14), file.substr(3 * 44 + 4, 14)) << "the user signal with its address";
  EXPECT_EQ('\0', file[3 * 44 + 4 + 14]);
  EXPECT_EQ(std::string("150\0", 4), file.substr(2 * 44 + 38, 4));
  EXPECT_EQ(48, static_cast<uint8_t>(file[2 * 44 + 2]));
  int16_t word;
  // The top speed is at offset 104 of the full record. The short layout has dropped eight bytes
  // before it, so it stands at 96 here, or 680 in the file. FillStorage set only DriveTopSpeed to
  // 1800, so it is the save that puts the drive values into the record.
  std::memcpy(&word, file.data() + 584 + 104 - 8, 2);  // top speed in the short record
  EXPECT_EQ(1800, word);
  EXPECT_EQ(path, Setting("STR"));

  // Opened into a window whose rows were changed: everything comes back.
  w->CbName[3]->setCurrentIndex(5);
  w->Cb0Lvl[2]->setCurrentIndex(3);
  w->EdTrgLvl->setText("0");
  w->CbTrgP->setCurrentIndex(0);
  w->RdStMd->SetItemIndex(0);
  w->EdPch->setText("0");
  w->ApplySamplingPitch();  // a point axis before the open
  s.DriveTopSpeed = 0;
  s.SampleCount = 0;
  s.GraphDataReady = false;
  OpenLog(path);
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_EQ(180, w->CbName[3]->currentIndex());
  EXPECT_EQ("Speed", Text(w->CbName[3]));
  EXPECT_EQ(0xA010u, SelectedDef(w->CbName[3])->Address);
  EXPECT_EQ(48, w->Cb0Lvl[2]->currentIndex());
  EXPECT_EQ("150", Text(w->Cb0Lvl[2]));
  EXPECT_EQ("250", w->EdTrgLvl->text().toStdString());
  EXPECT_EQ(3, w->CbTrgP->currentIndex());
  EXPECT_EQ(2, w->RdStMd->ItemIndex());
  // The time axis follows the log's pitch.
  EXPECT_EQ("2", w->EdPch->text().toStdString());
  EXPECT_EQ(2, s.SamplePitchMs);
  EXPECT_EQ("Horiz. sec/div", w->Label18->text().toStdString());
  EXPECT_EQ(1800, s.DriveTopSpeed);
  EXPECT_EQ(400, s.SampleCount);
  EXPECT_TRUE(s.GraphDataReady);
  // An opened log leaves the window as after a finished acquisition: the button offers Next, the
  // channel names and the model are locked, and the data can be exported.
  EXPECT_EQ("&Next", w->BuExec->text().toStdString());
  EXPECT_FALSE(w->CbName[0]->isEnabled());
  EXPECT_FALSE(w->CB_Mac->isEnabled());
  EXPECT_TRUE(w->SaveCSVFile1->isEnabled());
  Save(home.Path("again.str"));
  // Equal bytes cover more than the checks above: a block index, text or drive value that the open
  // did not restore would change the second file.
  EXPECT_EQ(file, kdtq::test::ReadFile(home.Path("again.str")));
}

TEST_F(LogWindow, BrokenStorageLogsAreRefusedAndNothingIsTaken) {
  TKdMonitor* w = OpenIn(1);
  MonitorShared& s = State();
  FillStorage();
  Save(home.Path("good.str"));
  const std::string good = kdtq::test::ReadFile(home.Path("good.str"));
  const std::string title = Title(w);
  struct Case {
    // The last two pairs exceed the 1600 sample words, by 1601 and by 4 * 401 = 1604. The first
    // two break the limit of one to ten channels.
    int32_t channels, samples;
  } cases[] = {{0, 10}, {11, 10}, {1, 1601}, {4, 401}};
  for (const Case& c : cases) {
    std::string file = good;
    std::memcpy(file.data() + 440, &c.channels, 4);
    std::memcpy(file.data() + 444, &c.samples, 4);
    const std::string path = home.Path("bad.str");
    kdtq::test::WriteFile(path, file);
    boxes.Clear();
    // GraphDataReady and SampleCount get values that the good log would change, so an open that
    // takes part of a bad file before it refuses is noticed.
    s.GraphDataReady = false;
    s.SampleCount = 7;
    OpenLog(path);
    ASSERT_EQ(1u, boxes.boxes().size()) << c.channels << "x" << c.samples;
    EXPECT_EQ(path + " is broken !", boxes.boxes()[0].text);
    EXPECT_EQ("Warning", boxes.boxes()[0].caption);
    EXPECT_FALSE(s.GraphDataReady) << "nothing is drawn";
    EXPECT_EQ(7, s.SampleCount);
    EXPECT_EQ(title, Title(w)) << "the caption still names the saved file";
    EXPECT_EQ(home.Path("good.str"), Setting("STR"));
  }
  // A record cut short.
  kdtq::test::WriteFile(home.Path("short.str"), good.substr(0, 584 + 3000));
  boxes.Clear();
  OpenLog(home.Path("short.str"));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(home.Path("short.str") + " is broken !", boxes.boxes()[0].text);
  // Shorter than a trailer, or missing.
  kdtq::test::WriteFile(home.Path("tiny.str"), "0123456789");
  // These two get a different message from the broken logs: ten bytes cannot hold the 20-byte
  // trailer, and the other file does not exist.
  for (const char* name : {"tiny.str", "none.str"}) {
    boxes.Clear();
    OpenLog(home.Path(name));
    ASSERT_EQ(1u, boxes.boxes().size());
    EXPECT_EQ(CaptionMessage(10) + home.Path(name), boxes.boxes()[0].text);
  }
}

TEST_F(LogWindow, TrendLogsRoundTripAndCarryTheLastRecordLayout) {
  TKdMonitor* w = OpenIn(2);
  MonitorShared& s = State();
  FillTrend(2, 3);
  s.ChannelCount = 2;
  Save(home.Path("t.tre"));
  EXPECT_EQ(3, requests.back().filterIndex);
  std::string file = kdtq::test::ReadFile(home.Path("t.tre"));
  ASSERT_EQ(508u, file.size());
  // The layout word is eight bytes into the 20-byte trailer, which is 12 bytes from the end of the
  // file.
  EXPECT_EQ(0, file[file.size() - 12]) << "no trace-back or storage log saved yet: layout 0";

  // Opened back: samples, times and head.
  for (auto& slot : s.TrendRing) slot.fill(0);
  s.TrendHead = 0;
  s.GraphDataReady = false;
  OpenLog(home.Path("t.tre"));
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  EXPECT_EQ(3, s.TrendHead.load());
  EXPECT_EQ(300, s.SampleTimeMs[2]);
  EXPECT_EQ(199, s.TrendRing[2][1]);
  EXPECT_TRUE(s.GraphDataReady);
  Save(home.Path("t2.tre"));
  EXPECT_EQ(file, kdtq::test::ReadFile(home.Path("t2.tre")));

  // After a long storage save, a trend log carries layout 1.
  w->close();
  window.reset();
  OpenIn(1);
  FillStorage();
  // The layout belongs to the last saved record and not to the window: it outlives the window that
  // is destroyed below and shows up in the trailer of a trend log, which has no record itself.
  State().ExtendedRecord = 1;
  Save(home.Path("long.str"));
  EXPECT_EQ(3924u, kdtq::test::ReadFile(home.Path("long.str")).size());
  window.reset();
  OpenIn(2);
  FillTrend(1, 2);
  Save(home.Path("after.tre"));
  file = kdtq::test::ReadFile(home.Path("after.tre"));
  EXPECT_EQ(1, file[file.size() - 12]);
}

TEST_F(LogWindow, RefusedTrendLogShowsItsCheckThenBroken) {
  TKdMonitor* w = OpenIn(2);
  MonitorShared& s = State();
  FillTrend(2, 3);
  Save(home.Path("t.tre"));
  const std::string title = Title(w);
  std::string file = kdtq::test::ReadFile(home.Path("t.tre"));
  const int32_t tooMany = 16385;
  std::memcpy(file.data() + 460, &tooMany, 4);
  kdtq::test::WriteFile(home.Path("bad.tre"), file);
  boxes.Clear();
  OpenLog(home.Path("bad.tre"));
  // Two boxes are expected in this order: the failed check names its reason, then the general
  // message names the file.
  ASSERT_EQ(2u, boxes.boxes().size()) << Boxes();
  EXPECT_EQ("Data overrun!", boxes.boxes()[0].text);
  EXPECT_EQ(home.Path("bad.tre") + " is broken !", boxes.boxes()[1].text);
  EXPECT_TRUE(s.GraphDataReady) << "the data on display stay as they were";
  EXPECT_EQ(title, Title(w));
  EXPECT_EQ(home.Path("t.tre"), Setting("TRE"));
  // A successful open locks the model box in the tests above; a refused one must leave it usable.
  EXPECT_TRUE(w->CB_Mac->isEnabled());
}

namespace {

// What the trend window shows of a data set.
struct Shown {
  int model = -1;
  std::vector<int> names, units, scales, zeros;
  std::vector<std::string> nameTexts;
  int capacity = 0, controlMode = 0, topSpeed = 0, poles = 0, channels = 0, samples = 0, head = 0;
  std::vector<int> ring, times;
  bool ready = false;
  std::string title, setting;
  bool operator==(const Shown&) const = default;
};

}  // namespace

// A trend log that is refused, whichever of its checks fails, changes nothing on
// display: not the channels, the model, the drive values, the samples nor the
// caption; the data shown before stay drawable.
TEST_F(LogWindow, ARefusedTrendLogChangesNothingOnDisplay) {
  TKdMonitor* w = OpenIn(2);
  MonitorShared& s = State();
  auto choose = [&](int model, std::initializer_list<int> names) {
    w->CB_Mac->setCurrentIndex(model);
    int c = 0;
    for (int n : names) w->ChannelNameBox[c++]->setCurrentIndex(n);
  };
  auto shown = [&] {
    Shown v;
    v.model = w->CB_Mac->currentIndex();
    for (int c = 0; c < kChannelCount; ++c) {
      v.names.push_back(w->ChannelNameBox[c]->currentIndex());
      v.nameTexts.push_back(Text(w->ChannelNameBox[c]));
      v.units.push_back(w->ChannelUnitBox[c]->currentIndex());
      v.scales.push_back(w->ChannelScaleBox[c]->currentIndex());
      v.zeros.push_back(w->ChannelZeroBox[c]->currentIndex());
    }
    v.capacity = s.DriveCapacity;
    v.controlMode = s.DriveControlMode;
    v.topSpeed = s.DriveTopSpeed;
    v.poles = s.DrivePoles;
    v.channels = s.ChannelCount;
    v.samples = s.SampleCount;
    v.head = s.TrendHead.load();
    // Six samples of three channels are compared although the log on display has three of two. The
    // rejected logs are made from one with 6 x 3, and what they wrote behind the visible data
    // would otherwise go unseen.
    for (int n = 0; n < 6; ++n) {
      v.times.push_back(s.SampleTimeMs[n]);
      for (int c = 0; c < 3; ++c) v.ring.push_back(s.TrendRing[n][c]);
    }
    v.ready = s.GraphDataReady;
    v.title = Title(w);
    v.setting = Setting("TRE");
    return v;
  };
  // The log shown, and another one of a different model, channels, drive
  // values and samples that every bad log below is made from.
  choose(0, {1, 3});
  FillTrend(2, 3);
  Save(home.Path("shown.tre"));
  // The second log differs from the first in each group that is compared, so taking over any of
  // them shows. Channel 0 is overwritten with -7 * n, which makes its last value -35 instead of
  // the 500 that FillTrend puts there.
  choose(1, {4, 2, 5});
  FillTrend(3, 6);
  s.DriveCapacity = 1;
  s.DriveTopSpeed = 3000;
  s.DrivePoles = 2;
  for (int n = 0; n < 6; ++n) s.TrendRing[n][0] = static_cast<int16_t>(-7 * n);
  Save(home.Path("other.tre"));
  const std::string other = kdtq::test::ReadFile(home.Path("other.tre"));
  OpenLog(home.Path("shown.tre"));
  ASSERT_TRUE(boxes.boxes().empty()) << Boxes();
  const Shown before = shown();
  ASSERT_EQ(0, before.model);
  ASSERT_TRUE(before.ready);

  // The copy takes the first width bytes of value, its low bytes on a little-endian machine. So
  // 200 with width 1 changes one index byte, and -1 with width 2 is still -1 in a 16-bit field.
  auto with = [&](size_t at, int32_t value, size_t width) {
    std::string f = other;
    std::memcpy(f.data() + at, &value, width);
    return f;
  };
  const struct {
    const char* why;
    std::string file;
    // An empty message means that no check gets to run: a file of 100 bytes and a trailer has no
    // complete header, so only the general box is asked for.
    std::string message;  // the failed check's own box, before " is broken !"
  } cases[] = {
      {"channel 3 past the user entry", with(3 * 44, 200, 1), "Ch:3 is abnormal."},
      {"capacity past the model's list", with(440, 999, 4), "The capacity value is abnormal."},
      {"poles below 0", with(452, -1, 4), "Number of pole is abnormal."},
      {"last sample cut short", other.substr(0, other.size() - 21) + other.substr(other.size() - 20), "Graphic data error"},
      {"model below 0", with(446, -1, 2), "Machine is abnormal."},
      {"shorter than its header", other.substr(0, 100) + other.substr(other.size() - 20), ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    kdtq::test::WriteFile(home.Path("bad.tre"), c.file);
    boxes.Clear();
    OpenLog(home.Path("bad.tre"));
    ASSERT_FALSE(boxes.boxes().empty());
    EXPECT_EQ(home.Path("bad.tre") + " is broken !", boxes.boxes().back().text);
    if (!c.message.empty()) EXPECT_EQ(c.message, boxes.boxes().front().text) << Boxes();
    // The first comparison covers the whole state but prints only false when it fails. The two
    // after it repeat the names and the ring so that gtest lists the values that differ.
    EXPECT_TRUE(before == shown());
    EXPECT_EQ(before.names, shown().names);
    EXPECT_EQ(before.ring, shown().ring);
  }
  // The other log itself is taken whole.
  boxes.Clear();
  // This is the counter-check: the log that all the bad ones were made from opens without a box,
  // so their refusals come from the changes made to them.
  OpenLog(home.Path("other.tre"));
  EXPECT_TRUE(boxes.boxes().empty()) << Boxes();
  const Shown now = shown();
  EXPECT_EQ(1, now.model);
  EXPECT_EQ(4, now.names[0]);
  EXPECT_EQ(6, now.samples);
  EXPECT_EQ(-35, s.TrendRing[5][0]);
}

// A log opened in a mode of another kind (a trend log in trace-back mode, and
// every other pair) is named with its kind in one box and refused: the data on
// display, the caption and the mode's settings key stay as they were.
TEST_F(LogWindow, ALogOfAnotherKindIsNamedAndRefusedInEveryMode) {
  // One log of each kind, as the window saves them.
  const std::string paths[3] = {home.Path("kind.trc"), home.Path("kind.str"), home.Path("kind.tre")};
  {
    LogDataSet d;
    const std::vector<uint8_t> record = DriveRecord();
    // The trace-back log needs a record but no window, so it is written straight from the drive
    // record. The other two go through a window in their own mode, which is closed before the next
    // one opens.
    std::memcpy(RecordBytes(d.Record), record.data(), record.size());
    kdtq::test::WriteFile(paths[0], WriteLog(kLogTraceBack, d, MakeLogTrailer({0, 0, 0x01A1, 0})).Bytes);
  }
  OpenIn(1);
  FillStorage();
  Save(paths[1]);
  window->close();
  window.reset();
  OpenIn(2);
  FillTrend(3, 40);
  Save(paths[2]);
  window->close();
  window.reset();
  const char* keys[3] = {"TRC", "STR", "TRE"};
  const Fixed texts[3] = {Fixed::LogIsTraceBack, Fixed::LogIsStorage, Fixed::LogIsTrend};

  for (int mode = 0; mode < 3; ++mode) {
    TKdMonitor* w = OpenIn(mode);
    MonitorShared& s = State();
    // The mode's own log on display.
    boxes.Clear();
    OpenLog(paths[mode]);
    ASSERT_TRUE(boxes.boxes().empty()) << mode << ": " << Boxes();
    ASSERT_TRUE(s.GraphDataReady);
    // The state is flattened into strings so that one comparison covers it. The list includes the
    // raw record and 40 ring slots, as many as the trend log fills, so data taken over from either
    // kind of log would show in any mode.
    auto shown = [&] {
      std::vector<std::string> v = {Title(w), Setting(keys[mode]), w->BuExec->text().toStdString(),
                                    w->EdRun->text().toStdString(), w->Edit[1]->text().toStdString(),
                                    std::to_string(w->CB_Mac->currentIndex()), std::to_string(w->CB_Mac->isEnabled()),
                                    std::to_string(s.GraphDataReady), std::to_string(s.SamplingActive),
                                    std::to_string(s.ChannelCount), std::to_string(s.SampleCount),
                                    std::to_string(s.TrendHead.load()), std::to_string(s.SamplePitchMs),
                                    std::to_string(s.DriveCapacity), std::to_string(s.ExtendedRecord),
                                    std::string(reinterpret_cast<const char*>(RecordBytes(s.Record)), kTraceRecordBytes)};
      for (int c = 0; c < kChannelCount; ++c) {
        v.push_back(Text(w->ChannelNameBox[c]));
        v.push_back(std::to_string(w->ChannelNameBox[c]->count()));
        v.push_back(Text(w->ChannelZeroBox[c]));
      }
      for (int n = 0; n < 40; ++n) v.push_back(std::to_string(s.TrendRing[n][0]) + "@" + std::to_string(s.SampleTimeMs[n]));
      return v;
    };
    const std::vector<std::string> before = shown();
    // The copy owns its pixels, so drawing on the bitmap later cannot change it, and the
    // comparison further down is one of image contents.
    const QImage picture = State().GraphBitmap->copy();
    for (int kind = 0; kind < 3; ++kind) {
      if (kind == mode) continue;
      SCOPED_TRACE(std::to_string(kind) + " opened in mode " + std::to_string(mode));
      boxes.Clear();
      OpenLog(paths[kind]);
      ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
      // The expected text is the fixed message with its first %s replaced by the path. A message
      // without that placeholder would make replace throw.
      std::string expected = FixedText(texts[kind]);
      expected.replace(expected.find("%s"), 2, paths[kind]);
      EXPECT_EQ(expected, boxes.boxes()[0].text);
      EXPECT_EQ("Warning", boxes.boxes()[0].caption);
      EXPECT_TRUE(before == shown()) << "the display changed";
      EXPECT_TRUE(picture == State().GraphBitmap->copy()) << "the graph changed";
    }
    w->close();
    window.reset();
  }
}

TEST_F(LogWindow, ASaveThatFailsLeavesTheOldFileAndTheCaption) {
  TKdMonitor* w = OpenIn(2);
  FillTrend(2, 3);
  const std::string path = home.Path("keep.tre");
  kdtq::test::WriteFile(path, "the old log");
  const std::string title = Title(w);
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  Save(path);
  ASSERT_EQ(1u, boxes.boxes().size());
  // Every write from the failed one on counts: 10 blocks, 7 values, 3 samples, the trailer.
  EXPECT_EQ("Trend save data is abnormal.Please save again.[-21]\r\n" + path +
                " could not be written: no space is left on the disk.",
            boxes.boxes()[0].text);
  EXPECT_EQ("the old log", kdtq::test::ReadFile(path));
  EXPECT_EQ(title, Title(w)) << "the caption does not name a file that lacks the data";
  // No save has succeeded in this test, so the key still has no value.
  EXPECT_EQ("", Setting("TRE"));

  // The last write (the trailer) failing alone is a failed save too.
  kdtq::AtomicFileWriter writer(path);
  const LogDataSet data = w->CurrentLogDataSet();
  // The number of pieces is taken from the same data set and mode that are written below, so the
  // callback can tell the last one. It runs before each piece, counted from 0, and arms the
  // failure only where piece + 1 equals that number.
  const size_t pieces = WriteLog(kLogTrend, data, MakeLogTrailer({})).PieceEnds.size();
  const int failures = WriteLogPieces(writer, kLogTrend, data, MakeLogTrailer({}), [pieces](size_t piece) {
    if (piece + 1 == pieces) kdtq::AtomicFileWriter::FailNextWriteForTest();
  }).Failures;
  EXPECT_EQ(1, failures);
  EXPECT_FALSE(writer.Commit());
  EXPECT_EQ("the old log", kdtq::test::ReadFile(path));

  // Next still asks before it gives up data that were never saved.
  boxes.Clear();
  State().ExecState = static_cast<int>(AcquisitionState::Next);
  w->BuExecClick(w->BuExec);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(CaptionMessage(12), boxes.boxes()[0].text);
}

namespace {
// The fault hook is a plain function pointer and cannot capture anything, so the case being tested
// is passed through these two variables. An error of 0 lets the step go ahead.
kdtq::io::Step g_failStep;
int g_failError = 0;
// The step of the log's file (its temporary file or its name) fails.
int FailLogStep(kdtq::io::Step step, const char* path) {
  // Steps on other files, such as the settings, have to work normally. Searching for part of the
  // name finds both the target and a temporary file named after it.
  return step == g_failStep && std::strstr(path, "disk.tre") ? g_failError : 0;
}
}  // namespace

// A save the system refuses (a full disk while the data go out, a read-only
// folder, no permission to put the file in place) says which file and why, in
// the one box the save shows, the mode's own text first; the old file stays.
TEST_F(LogWindow, AFailedSaveNamesTheFileAndTheSystemsReason) {
  TKdMonitor* w = OpenIn(2);
  FillTrend(2, 3);
  const std::string path = home.Path("disk.tre");
  const struct {
    kdtq::io::Step step;
    int error;
    std::string first;  // the save's own text
    const char* reason;
  } cases[] = {
      {kdtq::io::Step::Write, ENOSPC, "Trend save data is abnormal.Please save again.[-1]", "no space is left on the disk"},
      {kdtq::io::Step::Create, EROFS, CaptionMessage(9) + path, "the disk is read-only"},
      {kdtq::io::Step::Rename, EACCES, "Trend save data is abnormal.Please save again.[-1]",
       "there is no permission to write there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.reason);
    kdtq::test::WriteFile(path, "the old log");
    g_failStep = c.step;
    g_failError = c.error;
    // The hook is set after the old log has been written, because it would match that file too. It
    // is removed before the checks: a failed ASSERT leaves the test at once, and the hook would
    // then still act on later tests.
    kdtq::io::SetFaultHook(FailLogStep);
    boxes.Clear();
    Save(path);
    kdtq::io::SetFaultHook(nullptr);
    ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
    EXPECT_EQ(c.first + "\r\n" + path + " could not be written: " + c.reason + ".", boxes.boxes()[0].text);
    EXPECT_EQ("the old log", kdtq::test::ReadFile(path));
    EXPECT_EQ("", Setting("TRE"));
  }
  // With the hook gone the same save goes through, so the failures above leave nothing behind that
  // blocks it.
  Save(path);
  EXPECT_EQ(path, Setting("TRE"));
  EXPECT_NE(std::string::npos, Title(w).find("disk.tre"));
}

namespace {

// Splits only at CR LF. After the last line end, at equals the text's size; a last line without
// its end would leave at smaller and fail the check. "a\r\nb\r\n" gives "a" and "b" with at = 6.
std::vector<std::string> CsvLines(const std::string& text) {
  std::vector<std::string> out;
  size_t at = 0;
  for (size_t end; (end = text.find("\r\n", at)) != std::string::npos; at = end + 2) out.push_back(text.substr(at, end - at));
  EXPECT_EQ(text.size(), at) << "every line ends CR LF";
  return out;
}

// The CSV commands: the columns taken from the channel rows, display units
// against raw counts, the three modes' time fields, the "CSV" key.
class CsvWindow : public LogWindow {
 protected:
  // The result is whatever the file holds after the command. When a write fails, these are the
  // lines of the previous export, so the caller has to look at the boxes to see the failure.
  std::vector<std::string> Export(bool raw) {
    answers.push_back(path);
    if (raw)
      window->SaveCSVFileOrg1Click(window->SaveCSVFileOrg1);
    else
      window->SaveCSVFile1Click(window->SaveCSVFile1);
    return CsvLines(kdtq::test::ReadFile(path));
  }
  // Base class members are constructed first, so home is there when this initializer runs, before
  // SetUp.
  std::string path = home.Path("out.csv");
};

}  // namespace

TEST_F(CsvWindow, StorageColumnsComeFromTheChannelRows) {
  OpenIn(1);
  MonitorShared& s = State();
  s.ChannelCount = 6;  // rows 0..5 of the starter: channel 5 is a flag word
  s.SampleCount = 200;
  s.SamplePitchMs = 2;
  s.Record.RingStart = 0;
  // The channels lie interleaved in the buffer, six words to a sample. Row 1 is therefore words
  // 0..5, or -3..2, and row 200 starts at word 199 * 6 = 1194, which holds 1191. Times are the row
  // number times 2 ms, so row 200 is at 0.4 s.
  for (int i = 0; i < kSampleWords; ++i) s.Record.SampleBuffer[i] = static_cast<int16_t>(i - 3);
  const std::vector<std::string> disp = Export(false);
  ASSERT_EQ(1u, requests.size());
  EXPECT_EQ(4, requests[0].filterIndex);
  EXPECT_EQ("csv", requests[0].defaultExtension);
  ASSERT_EQ(201u, disp.size());
  EXPECT_EQ(0u, disp[0].find("time(sec),Speed command(r/min),Speed feedback(r/min),Output current(A),"));
  // The flag column is the last one and has no unit after its name in display units. The raw
  // export adds "(digit)" to it as to the other columns.
  EXPECT_EQ(disp[0].size() - std::strlen(",Fault Flag(1)"), disp[0].rfind(",Fault Flag(1)")) << disp[0];
  EXPECT_EQ(0u, disp[1].find("0.002,")) << disp[1];
  EXPECT_EQ(0u, disp[200].find("0.4,")) << disp[200];
  EXPECT_EQ(path, s.Settings->Value("CSV"));
  const std::vector<std::string> raw = Export(true);
  EXPECT_EQ("time(sec),Speed command(digit),Speed feedback(digit),Output current(digit),DC bus voltage(digit),"
            "Torque reference(digit),Fault Flag(1)(digit)",
            raw[0]);
  EXPECT_EQ("0.002,-3,-2,-1,0,1,2", raw[1]);
  EXPECT_EQ("0.4,1191,1192,1193,1194,1195,1196", raw[200]);
  // Display units: the raw count times the scale group's factor.
  const double f = s.ScaleGroupFactors[3];
  EXPECT_EQ(0u, disp[1].find("0.002," + FormatGeneral(-3 * f, 15) + ",")) << disp[1];
}

TEST_F(CsvWindow, TrendTimesAndAFailedWriteKeepsTheOldFile) {
  OpenIn(2);
  MonitorShared& s = State();
  s.ChannelCount = 2;
  s.SampleCount = 3;
  for (int n = 0; n < 3; ++n) {
    s.SampleTimeMs[n] = 100 * (n + 1);
    s.TrendRing[n][0] = static_cast<int16_t>(n);
    s.TrendRing[n][1] = -1;
  }
  s.TrendHead = 3;
  const std::vector<std::string> raw = Export(true);
  EXPECT_EQ((std::vector<std::string>{"time(sec),Speed command(digit),Speed feedback(digit)", "0.1,0,-1",
                                      "0.2,1,-1", "0.3,2,-1"}),
            raw);
  const std::string before = kdtq::test::ReadFile(path);
  // The first export has already stored its path under this key. Another value is put in so that a
  // failed export that sets the key again can be noticed.
  s.Settings->SetValue("CSV", "elsewhere.csv");
  kdtq::AtomicFileWriter::FailNextWriteForTest();
  Export(false);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(CaptionMessage(9) + path + "\r\n" + path + " could not be written: no space is left on the disk.",
            boxes.boxes()[0].text);
  EXPECT_EQ("Warning", boxes.boxes()[0].caption);
  // The file still holds the raw export. An export in display units has other column titles, so
  // equal bytes prove that the failed one did not replace it.
  EXPECT_EQ(before, kdtq::test::ReadFile(path));
  EXPECT_EQ("elsewhere.csv", s.Settings->Value("CSV"));
}

TEST_F(CsvWindow, TraceBackColumnsAreTheRecordedSignalsFromTheRingStart) {
  TKdMonitor* w = OpenIn(0);
  MonitorShared& s = State();
  std::memset(&s.Record, 0, sizeof s.Record);
  SplitWords(0x00FF4000, s.Record.ChannelAddress[0]);
  SplitWords(0x00FF4002, s.Record.ChannelAddress[1]);
  s.Record.DataLength = 24;  // five samples of two channels
  // The five samples take ten words and the oldest starts at word 4. The rows therefore begin with
  // 4,5 then 6,7 and 8,9, and wrap to 0,1 and 2,3.
  s.Record.RingStart = 4;
  for (int i = 0; i < kSampleWords; ++i) s.Record.SampleBuffer[i] = static_cast<int16_t>(i);
  w->ShowTraceBackRecord();
  ASSERT_EQ(2, s.ChannelCount);
  ASSERT_EQ(5, s.SampleCount);
  const std::vector<std::string> raw = Export(true);
  ASSERT_EQ(6u, raw.size());
  // The columns are the recorded signals as channel 0's list holds them.
  EXPECT_EQ("," + ItemName(w->CbName[0], 0) + "(digit)," + ItemName(w->CbName[0], 1) + "(digit)",
            raw[0].substr(raw[0].find(',')));
  const char* const values[] = {",4,5", ",6,7", ",8,9", ",0,1", ",2,3"};
  // Only the text from the first comma on is compared, which leaves the time field out.
  for (int n = 1; n <= 5; ++n) EXPECT_EQ(values[n - 1], raw[n].substr(raw[n].find(','))) << n;
}
