// "Load from drive" against the simulated drive: the block list, the block read
// with its byte order, forms and check word, the model positions and the link
// closed after every ending.
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTimer>

#include <cstring>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/tracebackread.h"
#include "app/monitor/tracerecord.h"
#include "platform/text.h"
#include "tests/monitor/monitorfixture.h"
#include "tests/support/simdrive.h"

using namespace kdmon;
using kdtq::test::SimDrive;

namespace {

// Builds a full-size record image. The byte pattern goes in first and the fields the reader
// interprets are written over it, so the order matters. The check word keeps its pattern bytes,
// which is why comparisons with this image leave out the last two bytes.
std::vector<uint8_t> RecordBytesOf(uint16_t counter, uint16_t model, uint16_t seed) {
  TraceRecord r;
  std::memset(&r, 0, sizeof r);
  uint8_t* b = RecordBytes(r);
  // The sum wraps at 256. As 31 is odd, any 256 bytes in a row differ from each other, so data
  // shifted by a few bytes shows up in a comparison.
  for (int i = 0; i < kTraceRecordBytes; ++i) b[i] = static_cast<uint8_t>(i * 31 + seed);
  // Three channels, 0x00FF4000, 0x00FF4002 and 0x00FF4004. The other seven must be zeroed
  // explicitly, because the pattern would otherwise count as addresses.
  for (int k = 0; k < 10; ++k) SplitWords(k < 3 ? 0x00FF4000 + 2 * k : 0, r.ChannelAddress[k]);
  r.RingStart = 0;
  r.Counter = counter;
  r.ModelCode = model;
  r.Capacity = 20;
  r.DataLength = 1600;
  r.ModeWord = 1;
  return std::vector<uint8_t>(b, b + kTraceRecordBytes);
}

class TraceBackRead : public MonitorOnDrive {
 protected:
  void SetUp() override {
    MonitorOnDrive::SetUp();
    ASSERT_NO_FATAL_FAILURE(OpenOnDrive(0, false));
    State().MonitorMode = 0;
  }
  // Runs the command; the block list answers with item `choose` (-1: Cancel)
  // and tells what it listed.
  void Load(int choose) {
    listed.clear();
    label1.clear();
    dialogShown = false;
    // Queued before the click, because the list is modal and the click handler does not return
    // until it is closed. The timer fires in the dialog's own event loop and answers it from
    // there.
    QTimer::singleShot(0, [this, choose]() {
      auto* d = qobject_cast<TForm3*>(QApplication::activeModalWidget());
      // dialogShown then stays false, which is how a test sees that the load ended before the
      // list.
      if (!d) return;  // no list (a message box or nothing)
      dialogShown = true;
      label1 = kdtq::Utf8ToCp932(d->Label1->text().toStdString());
      for (int i = 0; i < d->RadioGroup1->Count(); ++i)
        listed.push_back(d->RadioGroup1->Button(i)->text().toStdString());
      if (choose >= 0) {
        d->RadioGroup1->SetItemIndex(choose);
        d->Button1->click();
      } else {
        d->Button2->click();
      }
    });
    // The handler returns only when the load has ended, so tests can check the state straight
    // after Load. The link check below thus covers every ending reached through Load.
    window->LoadfromKdTq1Click(window->LoadfromKdTq1);
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen()) << "the link is closed at the end";
  }
  std::vector<std::string> listed;
  std::string label1;
  bool dialogShown = false;
};

}  // namespace

TEST_F(TraceBackRead, TheBlockListIsNewestFirstAndStopsAtTheFirstEmptyBlock) {
  drive.SetTraceBlock(0, RecordBytesOf(5, 1, 1), false);
  drive.SetTraceBlock(1, RecordBytesOf(0, 1, 2), false);
  drive.SetTraceBlock(2, RecordBytesOf(9, 1, 3), false);
  Load(-1);
  // "No." is the position in the list, not the drive's block: counter 9 from block 2 comes first
  // and counter 5 from block 0 second. Block 1 has counter 0, which marks it as empty.
  EXPECT_EQ((std::vector<std::string>{"No.0 (9)", "No.1 (5)"}), listed);
  EXPECT_EQ(kdtq::Utf8ToCp932(kdtq::Cp932ToUtf8(CaptionMessage(3))), label1);
  EXPECT_FALSE(State().GraphDataReady);
  // No stored record: message 5, an empty list, nothing read.
  for (int i = 0; i < 3; ++i) drive.SetTraceBlock(i, RecordBytesOf(0, 1, 4), false);
  // Forgets the requests of the first Load, so that the loop below looks at the second one only.
  drive.ClearRequests();
  Load(0);
  EXPECT_TRUE(listed.empty());
  EXPECT_EQ(CaptionMessage(5), label1);
  for (const std::string& r : drive.Requests()) EXPECT_NE("20", r.substr(11, 2)) << "no piece was read: " << r;
}

// The block count may be ten at most, and the size must fit the drive's form. 3320 is the long
// form, 3312 + 8 bytes, and is refused on the drive that SetUp opens.
TEST_F(TraceBackRead, ACountAboveTenOrABlockOfAnotherSizeIsRefused) {
  struct Case {
    uint32_t count, size;
    const char* memo;
  } cases[] = {{11, 3312, "11"}, {8, 4000, "4000"}, {8, 3320, "3320"}};
  for (const Case& c : cases) {
    // A good record is stored in each round, so only the count or size set after it can cause the
    // refusal.
    drive.SetTraceBlock(0, RecordBytesOf(5, 1, 1), false);
    drive.SetLong(drive.MonitorKeyAddress("NMBADRS"), c.count);
    drive.SetLong(drive.MonitorKeyAddress("BLKADRS"), c.size);
    boxes.Clear();
    Load(0);
    EXPECT_FALSE(dialogShown) << c.memo;
    EXPECT_NE(std::string::npos, Boxes().find("Rs232c cable has been cut!(2)")) << Boxes();
  }
}

TEST_F(TraceBackRead, AShortBlockIsReadWidenedCheckedAndShown) {
  std::vector<uint8_t> rec = RecordBytesOf(321, 0x0001, 7);
  drive.SetTraceBlock(0, rec, false);
  // An older neighbour: item 0 must be counter 321, not 320.
  drive.SetTraceBlock(1, RecordBytesOf(320, 0x0001, 8), false);
  Load(0);
  MonitorShared& s = State();
  EXPECT_EQ(0, s.ExtendedRecord);
  EXPECT_TRUE(TraceCheckWordOk(s.Record));
  for (int i = 92; i < 100; ++i) EXPECT_EQ(0, RecordBytes(s.Record)[i]) << i;
  std::vector<uint8_t> shortForm(kShortTraceRecordBytes);
  // Narrowing fills the whole short form, check word included, so the buffer is cut by two bytes
  // only after the call.
  NarrowTraceRecord(shortForm.data(), s.Record);
  std::vector<uint8_t> expected(rec);
  // Brings the image to the same form: 3320 bytes less the 8 at offset 92 and the 2 of the check
  // word leave 3310.
  expected.erase(expected.begin() + 92, expected.begin() + 100);
  expected.resize(kShortTraceRecordBytes - 2);
  shortForm.resize(kShortTraceRecordBytes - 2);  // the check word is the drive's
  EXPECT_EQ(expected, shortForm);
  EXPECT_EQ(321, s.Record.Counter);
  EXPECT_EQ("321", window->Edit[11]->text().toStdString());
  EXPECT_EQ(3, s.ChannelCount);
  EXPECT_TRUE(s.GraphDataReady);
  EXPECT_TRUE(window->Panel1->isEnabled());
  EXPECT_TRUE(window->SaveLogFile1->isEnabled());
}

TEST_F(TraceBackRead, AnNPlxBlockStaysLongAndACHRecordIsTheCHModels) {
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq_NPlx.mes"));
  // Stored after the memory file is loaded, so that loading cannot replace the block.
  std::vector<uint8_t> rec = RecordBytesOf(4, 0x0100, 9);
  drive.SetTraceBlock(0, rec, true);
  Load(0);
  MonitorShared& s = State();
  EXPECT_EQ(1, s.ExtendedRecord);
  EXPECT_EQ(0, std::memcmp(rec.data(), RecordBytes(s.Record), kTraceRecordBytes - 2));
  EXPECT_EQ(16, window->CB_Mac->currentIndex());
  EXPECT_FALSE(window->Edit[14]->isHidden());
  // A CH drive's record with another model word is shown as the CH model's.
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq_CH2.mes"));
  drive.SetTraceBlock(0, RecordBytesOf(6, 0x0005, 10), false);
  Load(0);
  // The model word is changed in the record itself, not just in the text shown: 5 was stored and 4
  // is kept.
  EXPECT_EQ(0x0004, s.Record.ModelCode);
  EXPECT_EQ("KdTqCH", window->Edit[12]->text().toStdString());
  // The flag was 1 after the NPlx block, so each load has to set it again.
  EXPECT_EQ(0, s.ExtendedRecord);
}

TEST_F(TraceBackRead, ASpoiledCheckWordOrARefusedPieceShowsNothing) {
  drive.SetTraceBlock(0, RecordBytesOf(5, 1, 1), false, true);
  Load(0);
  EXPECT_NE(std::string::npos, Boxes().find(CaptionMessage(17))) << Boxes();
  EXPECT_FALSE(window->Panel1->isEnabled());
  EXPECT_FALSE(window->SaveLogFile1->isEnabled());
  EXPECT_FALSE(State().GraphDataReady);
  EXPECT_FALSE(State().SamplingActive);
  // A piece the drive refuses: the "(3)" warning.
  drive.SetTraceBlock(0, RecordBytesOf(5, 1, 1), false);
  const uint32_t eep = drive.MonitorKeyAddress("EEPADRS");
  // The drive keeps the address as two words, high word first.
  const uint32_t base = (static_cast<uint32_t>(drive.Word(eep)) << 16) | drive.Word(eep + 2);
  // Pieces are 32 bytes, so offset 64 is the start of the third one: the read fails with part of
  // the block already received.
  drive.InjectFaultAt(base + 64, SimDrive::Fault::kNak, 1, 'e');
  boxes.Clear();
  Load(0);
  EXPECT_NE(std::string::npos, Boxes().find("Rs232c cable has been cut!(3)")) << Boxes();
  EXPECT_FALSE(window->Panel1->isEnabled());
}

TEST_F(TraceBackRead, PiecesSwapTheDrivesWordBytes) {
  drive.SetByte(0x00150000, 0x12);
  drive.SetByte(0x00150001, 0x34);
  drive.SetByte(0x00150002, 0x56);
  drive.SetByte(0x00150003, 0x78);
  // ReadStoredBlock is called directly here, so the test opens and closes the link itself.
  ASSERT_EQ(0, OpenDriveLink());
  uint8_t out[4] = {};
  std::vector<int> pieces;
  EXPECT_EQ(0, ReadStoredBlock(0x00150000, 4, out, [&](int p) { pieces.push_back(p); }));
  EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56}), std::vector<uint8_t>(out, out + 4));
  std::vector<uint8_t> big(kTraceRecordBytes);
  pieces.clear();
  EXPECT_EQ(0, ReadStoredBlock(0x00150000, kShortTraceRecordBytes, big.data(), [&](int p) { pieces.push_back(p); }));
  // 3312 / 32 is 103.5: 103 full pieces and one of 16 bytes.
  EXPECT_EQ(104u, pieces.size());
  // Two bytes more than a record, and more than the buffer holds, so the refusal has to come
  // before anything is stored.
  EXPECT_EQ(2, ReadStoredBlock(0x00150000, kTraceRecordBytes + 2, big.data()));
  CloseDriveLink();
}

// Most codes fix the position alone, but code 3 gives 2 or 21 depending on the ROM name. Position
// 21 is reached only that way: as a code, 21 is unknown and gives -1.
TEST(TraceBackModel, PositionsOfTheIdentificationCodes) {
  struct Case {
    int code;
    const char* rom;
    int position;
  } cases[] = {{3, "KdTqR01-A3", 2},  {3, "KdTqR01-A1", 2},  {3, "KdTqR01-A5", 21}, {3, "KdTqR02-A1", 21},
               {0, "KdTqA01-A1", 0},  {1, "KdTqB01-A1", 0},  {2, "KdTqC01-A1", 1},  {4, "KdTqH31-A5", 4},
               {7, "", 7},            {11, "", 11},          {20, "", 20},          {255, "", -1},
               {-10, "", -1},         {21, "", -1}};
  for (const Case& c : cases) EXPECT_EQ(c.position, ModelPositionForCode(c.code, c.rom)) << c.code << " " << c.rom;
}

TEST_F(TraceBackRead, EveryEndingClosesTheLink) {
  // An unknown ROM name: the notice and position 0.
  drive.SetRomName("ZZZZZZZZZZ");
  // Starts away from 0, so that finding 0 afterwards proves the load has set it.
  window->CB_Mac->setCurrentIndex(5);
  Load(0);
  EXPECT_NE(std::string::npos, Boxes().find(FixedText(Fixed::NotImplementedModel))) << Boxes();
  EXPECT_EQ(0, window->CB_Mac->currentIndex());
  // The ROM name cannot be read: message 24.
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  drive.InjectFaultAt(SimDrive::kRomNameAddress, SimDrive::Fault::kNak, 1, 'e');
  boxes.Clear();
  Load(0);
  EXPECT_NE(std::string::npos, Boxes().find(CaptionMessage(24))) << Boxes();
  // The first block list read fails: message 2.
  ASSERT_TRUE(drive.LoadMonitorMemory("TraceBkTq.mes"));
  drive.InjectFaultAt(drive.MonitorKeyAddress("EEPADRS"), SimDrive::Fault::kNak, 1, 'e');
  boxes.Clear();
  Load(0);
  EXPECT_NE(std::string::npos, Boxes().find(CaptionMessage(2))) << Boxes();
  // The port already open: message 7, nothing else.
  ASSERT_EQ(0, OpenDriveLink());
  boxes.Clear();
  // Called directly, as Load expects a closed link at the end. Here the handler must leave alone a
  // link it did not open.
  window->LoadfromKdTq1Click(window->LoadfromKdTq1);
  EXPECT_NE(std::string::npos, Boxes().find(CaptionMessage(7))) << Boxes();
  EXPECT_TRUE(DriveLinkPort::Instance().IsOpen()) << "another opener's link stays open";
  CloseDriveLink();
}

TEST_F(TraceBackRead, TheStatusBarGrowsARowOfStarsWhileTheBlockIsRead) {
  window.reset();
  Open(true);
  State().MonitorMode = 0;
  drive.SetTraceBlock(0, RecordBytesOf(5, 1, 1), false);
  std::string longest;
  QTimer watch;
  // With an interval of 0 the timer runs whenever the load lets events through. The longest text
  // is kept because the bar is emptied at the end.
  QObject::connect(&watch, &QTimer::timeout, [&]() {
    const std::string m = main->statusBar()->currentMessage().toStdString();
    if (m.size() > longest.size()) longest = m;
  });
  watch.start(0);
  Load(0);
  watch.stop();
  // 104 pieces: a star after each odd one.
  EXPECT_EQ(kdtq::Cp932ToUtf8(CaptionMessage(6)) + std::string(52, '*'), longest);
  EXPECT_EQ("", main->statusBar()->currentMessage().toStdString()) << "emptied after a good read";
}
