// Storage acquisition: the set-up words, the start against the simulated drive
// (its endings, the filter marks), the capture worker (pieces, stars, failed
// polls, SINGLE, Stop presses, the record's form), a close while the worker
// waits, and the Next press.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QThread>
#include <QTimer>

#include <chrono>
#include <cstring>
#include <functional>
#include <thread>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/storageacquisition.h"
#include "app/monitor/tracerecord.h"
#include "platform/msgbox.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;
using kdtq::test::SimDrive;

namespace {

// ---- the set-up words ------------------------------------------------------------------

std::array<uint32_t, kRecordChannels> Addresses(int n) {
  // Gives the first n channels consecutive word addresses and leaves the rest 0, which marks a
  // channel without a signal.
  std::array<uint32_t, kRecordChannels> a{};
  for (int k = 0; k < n; ++k) a[static_cast<size_t>(k)] = 0x00FF4000u + 2u * static_cast<uint32_t>(k);
  return a;
}

TEST(StorageSetup, SampleCountAndTriggerPoint) {
  struct Case {
    int channels, pointItem, samples, afterTrigger;
  } cases[] = {{3, 1, 529, 475}, {10, 2, 159, 78}, {1, 4, 1585, 14}, {2, 0, 793, 784}, {3, -1, 529, 263}};
  // More channels mean fewer samples, and samples times channels stays below 1600: 3 x 529 = 1587,
  // 10 x 159 = 1590. The words after the trigger fit a share of the samples, cut to a whole
  // number, less 1: 529 x 0.9 = 476.1 gives 475. Item -1, nothing chosen, counts as half: 264 - 1
  // = 263.
  for (const Case& c : cases) {
    TraceRecord r{};
    StorageTrigger t;
    t.pointItem = c.pointItem;
    int samples = 0;
    EXPECT_EQ(c.channels, FillStorageSetup(r, t, Addresses(c.channels), samples));
    EXPECT_EQ(c.samples, samples) << c.channels;
    EXPECT_EQ(c.afterTrigger, r.SamplesAfterTrigger) << c.channels << " channels, item " << c.pointItem;
  }
}

// Word 0 holds the last trigger field in its high byte and the channel in its low byte: 30 and 1
// give 0x1E01. The high byte of word 1 is 1 for direction 0, 0 for direction 1 and 2 for none.
// Word 2 is the level divided by the factor, cut towards zero: -12.7 becomes -12, or 0xFFF4, and
// 50.0 / 0.5 becomes 100. AUTO sends channel and level as 0.
TEST(StorageSetup, TriggerWords) {
  struct Case {
    const char* name;
    StorageTrigger t;
    uint16_t word0, word1, word2;
  } cases[] = {
      {"NORM -12.7 +", {1, 1, -12.7, 1.0, 0, 2, 30}, 0x1E01, 0x0100, 0xFFF4},
      {"SINGLE ch 10 -", {2, 10, 50.0, 0.5, 1, 2, 255}, 0xFF0A, 0x0000, 100},
      {"AUTO ignores the trigger", {0, 7, 99.0, 1.0, 0, 2, 10}, 0x0A00, 0x0100, 0},
      {"AUTO keeps the direction", {0, 7, 99.0, 1.0, 1, 2, 0}, 0x0000, 0x0000, 0},
      {"no direction", {1, 2, 3.9, 1.0, -1, 2, 1}, 0x0102, 0x0200, 3},
      {"factor 0 sends the level as it is", {1, 3, 250.0, 0.0, 0, 2, 0}, 0x0003, 0x0100, 250},
      {"a level beyond 16 bits is clamped", {1, 1, 1e6, 1.0, 0, 2, 0}, 0x0001, 0x0100, 0x7FFF},
      {"a negative one too", {1, 1, -1e6, 0.01, 0, 2, 0}, 0x0001, 0x0100, 0x8000},
  };
  for (const Case& c : cases) {
    TraceRecord r{};
    int samples = 0;
    FillStorageSetup(r, c.t, Addresses(3), samples);
    const auto w = StorageSetupWords(r);
    EXPECT_EQ(c.word0, w[0]) << c.name;
    EXPECT_EQ(c.word1, w[1]) << c.name;
    EXPECT_EQ(c.word2, w[2]) << c.name;
  }
}

TEST(StorageSetup, ChannelsEndAtTheFirstWithoutASignal) {
  TraceRecord r{};
  // A recognisable pattern in each byte shows afterwards which words the set-up wrote and which it
  // left alone.
  std::memset(&r, 0x5A, sizeof r);
  auto a = Addresses(10);
  // Channels 4 to 10 keep their addresses, so a count that merely skipped the gap would give 9
  // instead of 2.
  a[2] = 0;  // channel 3 without a signal
  int samples = 0;
  EXPECT_EQ(2, FillStorageSetup(r, StorageTrigger{}, a, samples));
  const auto w = StorageSetupWords(r);
  // Each address takes two words, the high half first: words 4 and 5 carry channel 1, words 6 and
  // 7 channel 2.
  EXPECT_EQ(0x00FF, w[4]);
  EXPECT_EQ(0x4000, w[5]);
  EXPECT_EQ(0x4002, w[7]);
  for (int i = 8; i <= 25; ++i) EXPECT_EQ(0, w[i]) << "word " << i << ": no address after the channels in use";
  for (int i = 26; i <= 35; ++i) EXPECT_EQ(0x5A5A, w[i]) << "word " << i << " goes out as the record holds it";
  EXPECT_EQ(0, w[36]);
  EXPECT_EQ(0, w[37]);
  // No channel at all: nothing is written.
  TraceRecord none{};
  none.PitchWord = 0x1234;
  // The return value 0 is the caller's sign that there is nothing to send; the pitch set above
  // proves the early end.
  EXPECT_EQ(0, FillStorageSetup(none, StorageTrigger{}, Addresses(0), samples));
  EXPECT_EQ(0x1234, none.PitchWord);
}

// ---- against the simulated drive ------------------------------------------------------------

class StorageAcquisition : public MonitorOnDrive {
 protected:
  // Opens the monitor in storage mode on the simulated drive. A fatal failure in the helper would
  // only leave the helper, so the macro passes it on and the tests do not run on a half-open
  // window.
  void SetUp() override {
    MonitorOnDrive::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenOnDrive(1, true));
    const uint32_t at = drive.MonitorKeyAddress("RAMADRS");
    // The definition entry holds the address of the storage RAM, not the RAM itself, with the high
    // word first and the low word two bytes on.
    ram = static_cast<uint32_t>(drive.Word(at)) << 16 | drive.Word(at + 2);
    ASSERT_NE(0u, ram);
    // Messages are replaced quickly while the worker runs, so they are collected as they come;
    // looking at the bar later would show only the last one.
    QObject::connect(main->statusBar(), &QStatusBar::messageChanged,
                     [this](const QString& m) { status.push_back(m.toStdString()); });
  }
  void TearDown() override {
    // A test may have closed the window itself. Otherwise it goes before the simulated drive is
    // torn down, because a worker may still be polling that drive.
    if (window) CloseWindow();
    MonitorOnDrive::TearDown();
  }
  // pollsUntilDone is the number of status polls before the capture is complete: 0 finishes at
  // once, -1 never does. The 0x0123 comes back as the record's RingStart, which proves that the
  // record was read from the drive.
  void Storage(int pollsUntilDone, bool longForm = false) {
    drive.SetStorageRam({ram, longForm, pollsUntilDone, 0x0123, {}});
  }
  // The block reads of the capture (the status word excluded), as "count".
  std::vector<std::string> BlockReads() const {
    std::vector<std::string> out;
    for (const std::string& f : drive.Requests()) {
      // A read request has r at position 2, then eight hex digits of address and two of byte
      // count, so shorter frames cannot be one. The status word lies inside the block's address
      // range and has to be left out by its own address, or the polls would count as pieces.
      if (f.size() < 13 || f[2] != 'r') continue;
      const uint32_t a = static_cast<uint32_t>(std::stoul(f.substr(3, 8), nullptr, 16));
      if (a >= ram && a < ram + kTraceRecordBytes && a != ram + kStorageStatusOffset) out.push_back(f.substr(11, 2));
    }
    return out;
  }

  uint32_t ram = 0;
  std::vector<std::string> status;
};

TEST_F(StorageAcquisition, TheStartRefusesALinkInUseAMismatchABigBlockAndNoChannel) {
  MonitorShared& s = State();
  // The link held elsewhere: message 7 in the memo and a box, nothing else.
  ASSERT_EQ(0, OpenDriveLink());
  Press();
  EXPECT_NE(std::string::npos, Memo().find(CaptionMessage(7)));
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(CaptionMessage(7), boxes.boxes()[0].text);
  EXPECT_EQ("Error message", boxes.boxes()[0].caption);
  EXPECT_EQ(0u, boxes.boxes()[0].flags);
  EXPECT_EQ(0, drive.RequestCount());
  EXPECT_TRUE(DriveLinkPort::Instance().IsOpen()) << "the other holder keeps it";
  EXPECT_EQ("&Exec", Exec());
  EXPECT_TRUE(w->Mode1->isEnabled());
  CloseDriveLink();

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::string box;
    bool locked;  // a failure after the lock leaves the window locked
  } cases[] = {
      {"another model chosen", [&] { w->CB_Mac->setCurrentIndex(1); }, CaptionMessage(23), false},
      {"a block beyond the record",
       [&] { drive.SetLong(drive.MonitorKeyAddress("BLKADRS"), 3321); }, "Rs232c cable has been cut!(4)", true},
      {"the storage RAM not read",
       [&] { drive.InjectFaultAt(drive.MonitorKeyAddress("RAMADRS"), SimDrive::Fault::kSilence, 10); },
       "Rs232c cable has been cut!(4)", true},
      {"no channel", [&] { w->ChannelNameBox[0]->setCurrentIndex(-1); }, CaptionMessage(11), true},
  };
  // A refused start may leave the window locked, so each case begins with a new window and freshly
  // loaded drive memory; the block size written by one case must not reach the next. The size 3321
  // is one byte more than the widened record, 3312 + 8 = 3320.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CloseWindow();
    WriteSettings(Starter("Mode=1"));
    w = Open();
    drive.LoadMonitorMemory("TraceBkTq.mes");
    c.arrange();
    boxes.Clear();
    Press();
    ASSERT_EQ(1u, boxes.boxes().size()) << Boxes();
    EXPECT_EQ(c.box, boxes.boxes()[0].text);
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    EXPECT_EQ("&Exec", Exec());
    EXPECT_FALSE(w->WorkerRunning());
    // The model check comes before the lock, so that refusal leaves the controls usable, while the
    // later ones do not. The link is closed either way.
    EXPECT_EQ(!c.locked, w->Mode1->isEnabled());
    EXPECT_EQ(!c.locked, w->CB_Mac->isEnabled());
  }
  EXPECT_FALSE(s.SamplingActive);
}

TEST_F(StorageAcquisition, TheStartMarksTheFilteredSignalsAndLocksTheWindow) {
  // A worker that keeps polling holds the window in its locked state for as long as the checks
  // below need it.
  Storage(-1);  // the capture never completes
  struct Row {
    int channel, signal, unit;
    uint8_t flag;
    int16_t limit;
  } rows[] = {{0, 166, 2, 0xFF, 150},  // group 3
              {1, 171, 0, 0, 0},       // its value: no filter
              {2, 170, 1, 0xFF, 1000}, // group 5
              {3, 167, 4, 0xFF, 500},  // group 10
              {4, 5, 1, 0, 0}};        // a bit of a flag word
  for (const Row& r : rows) {
    w->ChannelNameBox[r.channel]->setCurrentIndex(r.signal);
    // The unit list depends on the signal, so it has to be refilled before a unit can be chosen
    // from it.
    w->RefillUnitAndScaleLists(true);
    w->ChannelUnitBox[r.channel]->setCurrentIndex(r.unit);
  }
  // Chosen after the refills, so that the check below sees only what the start itself does to the
  // scale.
  w->ChannelScaleBox[0]->setCurrentIndex(4);
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  MonitorShared& s = State();
  // A filtered channel gets the flag 0xFF and a limit; a channel without filter must have both at
  // 0.
  for (const Row& r : rows) {
    EXPECT_EQ(r.flag, s.FilterFlag[r.channel]) << r.signal;
    EXPECT_EQ(r.limit, s.FilterLimit[r.channel]) << r.signal;
  }
  EXPECT_EQ(4, w->ChannelScaleBox[0]->currentIndex()) << "the chosen scale is kept";
  EXPECT_EQ(10, w->ChannelScaleBox[4]->count());
  EXPECT_FALSE(w->Mode1->isEnabled());
  EXPECT_FALSE(w->CB_Mac->isEnabled());
  EXPECT_FALSE(CommandWanted(main->Act("MoniTBk")));
  EXPECT_FALSE(w->Panel2->isEnabled());
  EXPECT_FALSE(w->ChannelNameBox[9]->isEnabled());
  EXPECT_TRUE(w->ChannelUnitBox[9]->isEnabled()) << "ten channels in use";
  EXPECT_TRUE(w->WorkerRunning());
}

TEST_F(StorageAcquisition, ASingleCaptureIsReadInPiecesShownWholeAndEndsTheAcquisition) {
  w->RdStMd->SetItemIndex(2);  // SINGLE
  Storage(3);
  Press();
  ASSERT_EQ("Sto&P", Exec()) << Boxes();
  // The worker reaches the window through calls on the GUI thread, so the test has to wait for the
  // button to change and cannot check straight after the press.
  ASSERT_TRUE(WaitFor([&] { return Exec() == "&Next"; }));
  MonitorShared& s = State();
  // 3312 bytes in 13 pieces of 254 and one of 10.
  std::vector<std::string> expected(13, "FE");
  expected.push_back("0A");
  EXPECT_EQ(expected, BlockReads());
  // One star is added for each piece read, so the last progress message ends in 14.
  const std::string stars = CaptionMessage(14) + std::string(14, '*');
  EXPECT_NE(std::find(status.begin(), status.end(), CaptionMessage(13)), status.end());
  EXPECT_NE(std::find(status.begin(), status.end(), stars), status.end());
  EXPECT_EQ("", main->statusBar()->currentMessage().toStdString());
  // The set-up went out word by word; the end stops the drive and closes the link.
  const auto writes = drive.Writes();
  // 38 set-up words and one stop word. The stop goes to ram + 74, which is word 37, the last
  // set-up word: the start sends 0 there and the end overwrites it with 0xFFFF.
  ASSERT_EQ(39u, writes.size());
  for (uint32_t i = 0; i < 38; ++i) EXPECT_EQ(ram + 2 * i, writes[i].first);
  EXPECT_EQ(std::make_pair(ram + 74, uint16_t{0xFFFF}), writes.back());
  EXPECT_EQ(1, drive.StorageCaptures());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // The record: widened from the drive's 3312-byte form, the samples in place.
  EXPECT_EQ(0, s.ExtendedRecord);
  EXPECT_EQ(0x0123, s.Record.RingStart);
  // The drive's form lacks these eight bytes. Widening moves what follows up by eight and fills
  // the gap with 0.
  for (int i = 92; i < 100; ++i) EXPECT_EQ(0, RecordBytes(s.Record)[i]);
  EXPECT_EQ(1000, s.Record.SampleBuffer[0]);
  EXPECT_EQ(2000, s.Record.SampleBuffer[1]);
  // With ten channels the second sample of channel 1 comes ten words after its first.
  EXPECT_EQ(1001, s.Record.SampleBuffer[10]);
  EXPECT_EQ(10, s.ChannelCount);
  EXPECT_EQ(159, s.SampleCount);
  EXPECT_TRUE(s.SamplingActive);
  EXPECT_TRUE(s.GraphDataReady);
  EXPECT_TRUE(w->SaveLogFile1->isEnabled());
  EXPECT_TRUE(w->SaveCSVFileOrg1->isEnabled());
  EXPECT_FALSE(w->Mode1->isEnabled()) << "locked until Next";
}

TEST_F(StorageAcquisition, FailedPollsEndTheCaptureAtThe101stInARow) {
  w->RdStMd->SetItemIndex(2);
  const uint32_t statusAt = ram + kStorageStatusOffset;
  // 100 failed reads (a wrong sum is not tried again), then a good one: the
  // capture goes on.
  Storage(0);
  drive.InjectFaultAt(statusAt, SimDrive::Fault::kBadSum, 100);
  Press();
  ASSERT_TRUE(WaitFor([&] { return !w->WorkerRunning(); }));
  EXPECT_EQ("&Next", Exec());
  EXPECT_TRUE(State().SamplingActive);
  // A changed caption counts as saved data, so the Next press below goes through without a
  // question.
  w->setWindowTitle("saved");
  Press();
  ASSERT_EQ("&Exec", Exec());
  // The 101st: message 18, the link closed, the button stays at Stop.
  Storage(0);
  drive.InjectFaultAt(statusAt, SimDrive::Fault::kBadSum, 101);
  drive.ClearRequests();
  // Messages of the first capture are dropped, so that the last entry below belongs to the failed
  // one.
  status.clear();
  Press();
  ASSERT_TRUE(WaitFor([&] { return !w->WorkerRunning(); }));
  EXPECT_EQ(CaptionMessage(18), status.back());
  EXPECT_EQ("Sto&P", Exec());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  EXPECT_TRUE(BlockReads().empty());
  // Two Stops and Next give the window back.
  Press();
  EXPECT_EQ("Sto&P-1", Exec());
  Press();
  EXPECT_EQ("&Next", Exec());
  boxes.Answer(kdtq::kIdOk);
  Press();
  EXPECT_EQ("&Exec", Exec());
  EXPECT_TRUE(w->Mode1->isEnabled());
}

TEST_F(StorageAcquisition, OneStopFinishesTheCaptureASecondAbortsAtOnce) {
  MonitorShared& s = State();
  // AUTO repeats; one Stop lets the capture in progress complete.
  Storage(2);
  Press();
  // A second capture can only come from AUTO starting again by itself, so the Stop is pressed
  // during a repeating acquisition.
  ASSERT_TRUE(WaitFor([&] { return drive.StorageCaptures() >= 2; }));
  Press();
  EXPECT_EQ("Sto&P-1", Exec());
  EXPECT_EQ(1, s.StopPressCount);
  ASSERT_TRUE(WaitFor([&] { return Exec() == "&Next"; }));
  EXPECT_TRUE(s.SamplingActive);
  EXPECT_TRUE(s.GraphDataReady);
  EXPECT_EQ(1, drive.StorageStops());
  // Read after the button shows Next, when no further capture can start; the record's counter must
  // then match the drive's own count.
  const int captured = drive.StorageCaptures();
  EXPECT_EQ(captured, s.Record.Counter) << "the last capture is on display";
  EXPECT_EQ(0x0123, s.Record.RingStart);
  w->setWindowTitle("saved");
  Press();

  // A capture that never completes: the second Stop ends the wait.
  Storage(-1);
  Press();
  ASSERT_EQ("Sto&P", Exec());
  // A byte copy of the whole record, because an aborted capture must not overwrite any part of the
  // last good one.
  const std::vector<uint8_t> before(RecordBytes(s.Record), RecordBytes(s.Record) + kTraceRecordBytes);
  // The polls show that the worker is already waiting for the drive, so the two presses interrupt
  // the wait and not the set-up.
  ASSERT_TRUE(WaitFor([&] { return drive.StoragePolls() > 3; }));
  Press();
  Press();
  EXPECT_EQ("&Next", Exec());
  EXPECT_EQ(2, s.StopPressCount);
  // The button changes within the second press, but the worker ends a little later. The record and
  // the stop count are settled only once it has finished.
  ASSERT_TRUE(WaitFor([&] { return !w->WorkerRunning(); }));
  EXPECT_FALSE(s.SamplingActive);
  EXPECT_FALSE(s.GraphDataReady);
  EXPECT_FALSE(w->SaveLogFile1->isEnabled());
  EXPECT_EQ(before, std::vector<uint8_t>(RecordBytes(s.Record), RecordBytes(s.Record) + kTraceRecordBytes))
      << "the record is left as it was";
  EXPECT_EQ(1, drive.StorageStops()) << "the run word is written all the same";
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
}

TEST_F(StorageAcquisition, Models16And17KeepTheRecordAsReadOthersWidenIt) {
  MonitorShared& s = State();
  struct Case {
    uint16_t code;
    bool kept;
  } cases[] = {{kIdNPlx, true}, {kIdNPlxR, true}, {kIdKdTqB, false}, {kIdKdTqR, false}};
  for (const Case& c : cases) {
    Storage(0);
    ASSERT_EQ(0, OpenDriveLink());
    // These are the values a press of Exec would leave in the shared state. They are set by hand
    // because the capture is run here without the start, and the stop count must be 0 or the
    // capture would be taken as stopped.
    s.StorageRamAddress = ram;
    s.StorageStatusAddress = ram + kStorageStatusOffset;
    s.TraceBlockSize = kShortTraceRecordBytes;
    s.StopPressCount = 0;
    s.SamplingActive = false;
    int samples = 0;
    FillStorageSetup(s.Record, StorageTrigger{}, Addresses(2), samples);
    // The worker's body on this thread: its window calls run directly.
    thrdStorage worker(w, DriveLinkPort::Instance().Owner(), c.code, true);
    RunStorageCapture(worker, c.code);
    EXPECT_EQ(c.kept ? 1 : 0, s.ExtendedRecord) << c.code;
    int16_t first = 0;
    // Read by byte offset, since the record's fields match only the widened form. The first sample
    // lies at 110 as read and at 118 once widened, eight bytes further on.
    std::memcpy(&first, RecordBytes(s.Record) + (c.kept ? 110 : 118), 2);
    EXPECT_EQ(1000, first) << c.code << ": the first sample where the form puts it";
    EXPECT_TRUE(s.SamplingActive);
    EXPECT_TRUE(w->Timer1->isActive()) << "its next tick draws the capture";
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    // The timer is stopped before its tick, so that drawing does not run into the next model's
    // capture.
    w->Timer1->stop();
  }
}

TEST_F(StorageAcquisition, ACloseDuringTheWaitJoinsTheWorkerAndClosesTheLinkOnce) {
  Storage(-1);
  Press();
  ASSERT_EQ("Sto&P", Exec());
  ASSERT_TRUE(WaitFor([&] { return drive.StoragePolls() > 3; }));
  // What the start itself reported is dropped, so that a box or message found later can only come
  // from the close.
  boxes.Clear();
  status.clear();
  CloseWindow();  // returns after the join
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // The count is taken after the close and compared once the other tool has the link; a worker
  // still polling would raise it.
  const int requests = drive.RequestCount();
  // Another tool opens the link: nothing of the monitor uses or closes it.
  ASSERT_NO_FATAL_FAILURE(OpenLinkAsAnotherTool());
  EXPECT_EQ(requests, drive.RequestCount()) << "no exchange after the close";
  // This differs from two presses of Stop, where the run word is still written before the link is
  // closed.
  EXPECT_EQ(0, drive.StorageStops()) << "the closing window's worker writes nothing";
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_TRUE(status.empty());
  CloseDriveLink();
}

TEST_F(StorageAcquisition, NextOnUnsavedDataAsksAndCancelKeepsTheData) {
  w->RdStMd->SetItemIndex(2);
  Storage(0);
  Press();
  ASSERT_TRUE(WaitFor([&] { return Exec() == "&Next"; }));
  boxes.Clear();
  // The answer has to be set before the press, because the question is asked and answered within
  // it.
  boxes.Answer(kdtq::kIdCancel);
  Press();
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(CaptionMessage(12), boxes.boxes()[0].text);
  EXPECT_EQ("", boxes.boxes()[0].caption);
  EXPECT_EQ(unsigned{kdtq::kMbOkCancel | kdtq::kMbIconWarning}, boxes.boxes()[0].flags);
  EXPECT_EQ("&Next", Exec());
  // Cancel changes nothing: the captured data stay active and can still be saved, and the button
  // stays at Next for another try.
  EXPECT_TRUE(State().SamplingActive);
  EXPECT_TRUE(w->SaveLogFile1->isEnabled());
  // OK gives the window back.
  boxes.Answer(kdtq::kIdOk);
  Press();
  EXPECT_EQ("&Exec", Exec());
  EXPECT_FALSE(State().SamplingActive);
  EXPECT_FALSE(w->SaveLogFile1->isEnabled());
  EXPECT_TRUE(w->Mode1->isEnabled());
  EXPECT_TRUE(w->CB_Mac->isEnabled());
  EXPECT_TRUE(w->Panel2->isEnabled());
  EXPECT_TRUE(w->ChannelNameBox[0]->isEnabled());
  EXPECT_TRUE(CommandWanted(main->Act("MoniStr")));
  EXPECT_TRUE(w->ScrollBox1->isHidden());
  // Data saved or loaded (the caption names the file): Next asks nothing.
  Press();
  ASSERT_TRUE(WaitFor([&] { return Exec() == "&Next"; }));
  // A file name added to the caption is enough to pass for saved data here; no file is written.
  w->setWindowTitle(w->windowTitle() + " - capture.lst");
  boxes.Clear();
  Press();
  EXPECT_TRUE(boxes.boxes().empty());
  EXPECT_EQ("&Exec", Exec());
}

}  // namespace
