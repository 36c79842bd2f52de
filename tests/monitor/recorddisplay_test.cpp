// The trace-back record shown in the monitor window: header, model, channels
// and the cursor read-out in the three modes.
#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

#include <cmath>
#include <cstring>

#include "app/monitor/generalformat.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/recordheader.h"
#include "app/monitor/tracerecord.h"
#include "platform/text.h"
#include "tests/monitor/monitorfixture.h"

using namespace kdmon;

namespace {

// Records the x of the cursor line instead of painting it. Drawing and erasing both arrive as a
// DrawCursorLine call, so a test tells them apart by position and order: an erase repeats the last
// x.
class CursorMonitor : public TKdMonitor {
 public:
  using TKdMonitor::TKdMonitor;
  void DrawCursorLine(const QPoint& top, const QPoint&) override { lines.push_back(top.x()); }
  std::vector<int> lines;
};

std::string Text(QLineEdit* e) { return kdtq::Utf8ToCp932(e->text().toStdString()); }
std::string Text(QComboBox* b) { return kdtq::Utf8ToCp932(b->currentText().toStdString()); }

class RecordDisplay : public MonitorTest {
 protected:
  // The settings are in place before the window is built. The fixture's window pointer takes
  // ownership, so the pointer returned is only borrowed and must not be deleted.
  CursorMonitor* OpenTraceBack() {
    WriteSettings(Starter("Mode=0"));
    auto* w = new CursorMonitor(nullptr);
    window.reset(w);
    State().MonitorMode = 0;
    return w;
  }
  // A record of a KdTqA drive: channels at the given addresses.
  TraceRecord Record(std::initializer_list<uint32_t> addresses, int dataLength = 1600) {
    TraceRecord r;
    // Channel addresses not given stay 0, and an address of 0 ends the channels. The list length
    // is not checked against the record's ten channels.
    std::memset(&r, 0, sizeof r);
    int k = 0;
    for (uint32_t a : addresses) SplitWords(a, r.ChannelAddress[k++]);
    r.DataLength = static_cast<int16_t>(dataLength);
    r.ModelCode = 0x0001;
    r.Capacity = 50;
    r.RomVersion = 0x01A1;
    // The high byte is the pitch: 0x0A reads as 10 ms.
    r.PitchWord = 0x0A00;
    r.ModeWord = 0x0001;
    return r;
  }
  // ShowTraceBackRecord takes no record and works from the shared state, so the copy has to come
  // first.
  void Show(CursorMonitor* w, const TraceRecord& r) {
    State().Record = r;
    w->ShowTraceBackRecord();
  }
};

}  // namespace

TEST_F(RecordDisplay, HeaderModelAndChannelsOfARecord) {
  CursorMonitor* w = OpenTraceBack();
  TraceRecord r = Record({0x00FF4000, 0x00FF4002, 0x00FF4004});
  r.RunTime = 1234;
  // Month and day are packed one to a byte: 0x03 and 0x0E read 3/14. The time is packed the same
  // way, and 0x0905 shows as 9:5, without leading zeros.
  r.DateWord = 0x030E;
  r.TimeWord = 0x0905;
  r.Counter = 77;
  SplitWords(0xDEADBEEF, r.ExtFault[0]);
  Show(w, r);
  MonitorShared& s = State();
  EXPECT_TRUE(s.SamplingActive);
  EXPECT_TRUE(w->SaveLogFile1->isEnabled());
  EXPECT_EQ(3, s.ChannelCount);
  EXPECT_EQ(529, s.SampleCount);
  EXPECT_EQ(50, s.DriveCapacity);
  EXPECT_EQ(1, s.DriveControlMode);
  EXPECT_EQ("1234 hour", Text(w->EdRun));
  EXPECT_EQ("3/14", Text(w->Edit[1]));
  EXPECT_EQ("9:5", Text(w->Edit[2]));
  EXPECT_EQ("01-A1", Text(w->Edit[4]));
  EXPECT_EQ("77", Text(w->Edit[11]));
  EXPECT_EQ("DEADBEEF", Text(w->Edit[7]));
  EXPECT_EQ("KdTqA", Text(w->Edit[12]));
  EXPECT_EQ(0, w->CB_Mac->currentIndex());
  EXPECT_EQ("10 ms", Text(w->Edit[13]));
  EXPECT_EQ("Horiz. sec/div", w->Label18->text().toStdString());
  ASSERT_EQ(1, w->CbHScale->count());
  // Ten samples to a division at 10 ms each make 0.1 s.
  EXPECT_EQ("0.1", Text(w->CbHScale));
  EXPECT_EQ("Sensorless vector", Text(w->Edit[5])) << "INVSEL field 1";
  EXPECT_EQ("", Text(w->Edit[6])) << "capacity 50 lies beyond the CAPSTR list";
  EXPECT_TRUE(w->Edit[14]->isHidden());
  // Rows 0 to 2 show record channels 0 to 2; the others item 1.
  for (int d = 0; d < kChannelCount; ++d) {
    EXPECT_EQ(3, w->CbName[d]->count());
    EXPECT_EQ(d < 3 ? d : 1, w->CbName[d]->currentIndex()) << d;
  }
  EXPECT_EQ("Speed feedback", Text(w->CbName[1])) << "CH11: control mode 1, channel 1";
  EXPECT_EQ(10, s.SampleTimeMs[0]);
  // Entry i holds (i + 1) times the pitch, so the last of the 529 samples, entry 528, stands at
  // 529 x 10 = 5290 ms.
  EXPECT_EQ(5290, s.SampleTimeMs[528]);
}

TEST_F(RecordDisplay, ModelsFaultWordsAndControllerChannels) {
  CursorMonitor* w = OpenTraceBack();
  uint32_t plc = 0;
  // KdTqD: its text and entry 7, then the definitions fall back to entry 0.
  TraceRecord r = Record({0x00FF4000});
  r.ModelCode = 0x0007;
  Show(w, r);
  EXPECT_EQ("KdTqD", Text(w->Edit[12]));
  EXPECT_EQ(0, w->CB_Mac->currentIndex());
  const std::string boxTexts = Boxes();
  EXPECT_TRUE(boxTexts.find("未対応機種") != std::string::npos ||
              boxTexts.find(kdtq::Utf8ToCp932("未対応機種")) != std::string::npos);
  // The controller addresses below are offsets from this one, so the test cannot go on without it.
  ASSERT_TRUE(DefinitionAddress("PLCADRS", plc));
  // NPlx: fault words 3 and 4 shown.
  r = Record({0x00FF4000});
  r.ModelCode = 0x0100;
  SplitWords(0x00C0FFEE, r.ExtFault[2]);
  Show(w, r);
  EXPECT_FALSE(w->Edit[14]->isHidden());
  EXPECT_EQ("00C0FFEE", Text(w->Edit[14]));
  EXPECT_EQ(16, w->CB_Mac->currentIndex());
  // Controller registers by their number (KdTqA's definitions).
  r = Record({plc + 6, plc + 22, plc + 24});
  Show(w, r);
  // The number is the offset in words: 6 / 2 = 3 and 22 / 2 = 11. It follows t0000 without
  // padding, hence the longer second name.
  EXPECT_EQ("t00003", kdtq::Utf8ToCp932(w->CbName[0]->itemText(0).toStdString()));
  EXPECT_EQ("t000011", kdtq::Utf8ToCp932(w->CbName[0]->itemText(1).toStdString()));
  EXPECT_EQ("%", Text(w->CbUnit[0]));
  EXPECT_EQ(11, State().ChannelDefs[0].ScaleGroup);
  // A pitch of 0: points per division.
  r = Record({0x00FF4000});
  // Only the high byte counts as the pitch, and it is 0 here although the word is not.
  r.PitchWord = 0x0003;
  Show(w, r);
  EXPECT_EQ("Horiz. Point/div", w->Label18->text().toStdString());
  EXPECT_EQ("10", Text(w->CbHScale));
  EXPECT_EQ(1000, State().SampleTimeMs[0]);
  EXPECT_TRUE(w->Edit[14]->isHidden());
  // No channel: the header, no signals, nothing read out.
  r = Record({});
  r.Counter = 9;
  Show(w, r);
  EXPECT_EQ(0, State().ChannelCount);
  EXPECT_EQ(0, State().SampleCount);
  EXPECT_EQ("9", Text(w->Edit[11]));
  for (int d = 0; d < kChannelCount; ++d) EXPECT_EQ(0, w->CbName[d]->count());
  // A marker text: without channels the read-out has to leave the fields alone, not blank them.
  w->EdValue[0]->setText("kept");
  w->ShowCursorValues(-1);
  EXPECT_EQ("kept", Text(w->EdValue[0]));
}

TEST_F(RecordDisplay, CursorReadOutInTheThreeModes) {
  CursorMonitor* w = OpenTraceBack();
  // Ten non-zero addresses fill the record, so one sample takes ten consecutive buffer words.
  TraceRecord r = Record({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  r.RingStart = 30;
  Show(w, r);
  MonitorShared& s = State();
  ASSERT_EQ(159, s.SampleCount);
  // Row 0 shows record column 5, its value; row 1 column 5 too, bit 2.
  w->CbName[0]->setCurrentIndex(5);
  w->CbName0Change(w->CbName[0]);
  w->CbUnit[0]->setCurrentIndex(0);
  w->CbName[1]->setCurrentIndex(5);
  w->CbName0Change(w->CbName[1]);
  // Item 0 of the unit list shows the value; item 3 picks bit 2, the mask 0x0004.
  w->CbUnit[1]->setCurrentIndex(3);
  // Sample 158, column 5: 5 + 30 + 158 x 10 = 1615 passes the 159 x 10 = 1590 words in use and
  // wraps to 25.
  s.Record.SampleBuffer[25] = 0x0004;
  w->TrackBar1->setRange(0, 158);
  w->TrackBar1->setValue(158);
  w->ShowCursorValues(-1);
  const ChannelDef& d5 = s.ChannelDefs[5];
  EXPECT_EQ(FormatGeneral(w->UnsignedChannelValue(4, 0, 0, 0) * s.ScaleGroupFactors[d5.ScaleGroup], 5),
            Text(w->EdValue[0]));
  EXPECT_EQ("1", Text(w->EdValue[1]));
  // Bits 0 and 1 are set and bit 2 is clear: the row must show the chosen bit, not whether the
  // word is non-zero.
  s.Record.SampleBuffer[25] = 0x0003;
  w->ShowCursorValues(-1);
  EXPECT_EQ("0", Text(w->EdValue[1]));
  EXPECT_EQ("1.59", Text(w->Edit[9])) << "159 x 10 ms";
  // A time that fits no pitch shows that the read-out takes it from the table and does not compute
  // it.
  s.SampleTimeMs[158] = 1234;
  w->ShowCursorValues(-1);
  EXPECT_EQ("1.234", Text(w->Edit[9]));
  // Storage: row d reads column d.
  s.MonitorMode = 1;
  // The index wraps to 21. Slot 25 still holds 0x0003, so reading column 5 as before would show 0.
  s.Record.SampleBuffer[(1 + 30 + 158 * 10) - 1590] = 0x0004;
  w->ShowCursorValues(-1);
  EXPECT_EQ("1", Text(w->EdValue[1])) << "bit 2 of column 1";
  // Trend: the slot counted back from the head.
  s.MonitorMode = 2;
  s.TrendHead = 5;
  w->TrackBar1->setRange(0, 99);
  w->TrackBar1->setValue(0);
  // With the head at 5, position 0 of 100 lies 100 slots back: 5 - 100 = -95, which wraps to 16289
  // in a ring of 16384.
  s.TrendRing[16289][1] = 0x0004;
  s.TrendRing[16289][0] = 7;
  w->ShowCursorValues(-1);
  EXPECT_EQ("1", Text(w->EdValue[1]));
  EXPECT_EQ(FormatGeneral(std::trunc(w->UnsignedChannelValue(7, 0, 0, 2)) * s.ScaleGroupFactors[d5.ScaleGroup], 5),
            Text(w->EdValue[0]));
  s.TrendRing[3][1] = 0;
  // Slot 3 is passed directly, so the track bar, still at 0, plays no part; -1 has the position
  // taken from the track bar.
  w->ShowCursorValues(3);
  EXPECT_EQ("0", Text(w->EdValue[1])) << "the live plot's slot";
}

TEST_F(RecordDisplay, TheCursorFollowsTheTrackBar) {
  CursorMonitor* w = OpenTraceBack();
  Show(w, Record({0x00FF4000}));
  MonitorShared& s = State();
  s.PixelsPerMs = 0.5;
  s.CursorDrawn = false;
  // With CursorDrawn false there is no old line to erase either, so the disabled track bar must
  // lead to no call at all.
  w->TrackBar1->setEnabled(false);
  w->UpdateCursor();
  EXPECT_TRUE(w->lines.empty());
  EXPECT_FALSE(s.CursorDrawn);
  w->TrackBar1->setEnabled(true);
  w->TrackBar1->setRange(0, 100);
  w->TrackBar1->setValue(3);  // the track bar's change runs the cursor update
  EXPECT_EQ((std::vector<int>{20 + 35}), w->lines) << "40 ms x 0.5 + 35";
  EXPECT_TRUE(s.CursorDrawn);
  EXPECT_EQ("0.04", Text(w->Edit[9]));
  // Moving it erases the old line first.
  w->TrackBar1->setValue(4);
  // The second 55 erases the first line, and 60 is the new one: 50 ms x 0.5 + 35.
  EXPECT_EQ((std::vector<int>{55, 55, 60}), w->lines);
  // Switched off: the line is erased and stays off.
  w->TrackBar1->setEnabled(false);
  w->UpdateCursor();
  EXPECT_EQ(4u, w->lines.size());
  EXPECT_FALSE(s.CursorDrawn);
}
