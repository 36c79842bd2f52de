#include "app/drivelink/bootdownload.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/msgbox.h"
#include "platform/registry.h"
#include "tests/drivelink/linkfixture.h"
#include "tests/support/srecords.h"

namespace kdtq::test {
namespace {

using BootStep = SimDrive::BootStep;

// Keeps what the download showed besides its boxes.
class RecordingView : public BootWriterView {
 public:
  void SetProgress(int percent) override {
    progress.push_back(percent);
    if (stopAtProgress >= 0 && percent >= stopAtProgress) SetStopped();
  }
  void SetStatus(const char* key) override { statuses.push_back(key ? key : ""); }
  std::vector<int> progress;
  std::vector<std::string> statuses;
  int stopAtProgress = -1;
};

int LinesOf(const std::string& text) { return static_cast<int>(std::count(text.begin(), text.end(), '\n')); }

class BootDownload : public DriveLinkTest {
 protected:
  void SetUp() override {
    DriveLinkTest::SetUp();
    boot::SetWaitScaleForTest(0);
    ForgetDriveLeftInBootMode();
    WriteFile(home.Path("UspQ2Mot.mot"), WriteControlProgramText(0xFFFF8000, kProgramBytes));
    WriteFile(home.Path("SAMPLE.mot"), UserProgramImageText(&image));
    WriteRegString("MOTpath", home.Path("SAMPLE.mot").c_str());
    job.drive = boot::ReadWriterDriveSettings();
    job.options.firmwareName = "SAMPLE.mot";
  }
  void TearDown() override {
    boot::SetWaitScaleForTest(100);
    DriveLinkTest::TearDown();
  }
  // Preparation and download as the writer window runs them.
  BootWriteOutcome Write() {
    if (!PrepareBootModeWrite(job, view)) return BootWriteOutcome::kFailed;
    const BootWriteOutcome outcome = RunBootModeWrite(job, view);
    boot::BootLink(job.token).Close();
    return outcome;
  }
  std::vector<std::string> BoxTexts() const {
    std::vector<std::string> texts;
    for (const RecordedBox& b : boxes.boxes()) texts.push_back(b.text);
    return texts;
  }
  // The drive's memory over the image's pages.
  void ExpectDriveHoldsTheImage() {
    for (uint32_t a = 0x4000; a < 0x8000; ++a)
      if (drive.Byte(a) != image[a]) {
        ADD_FAILURE() << std::hex << "differs at " << a;
        return;
      }
  }
  // The page requests among log entries.
  static std::vector<std::string> Pages(const std::vector<std::string>& log) {
    std::vector<std::string> pages;
    for (const std::string& e : log)
      if ((e[0] == 'P' || e[0] == 'Q') && e != "END") pages.push_back(e);
    return pages;
  }

  static std::string EndReport(bool verified) {
    std::string report = LookupMsgText("SHWriteComment10");  // one shared buffer: one text at a time
    return report + "\n" + LookupMsgText(verified ? "SHWriteVerified" : "SHWriteNotVerified");
  }

  static constexpr uint32_t kProgramBytes = 256;
  std::vector<uint8_t> image;
  BootWriteJob job;
  RecordingView view;
};

TEST_F(BootDownload, WritesTheImageAndLeavesBootMode) {
  struct Case {
    bool verify;
    bool rewriting;
  } cases[] = {{false, true}, {true, true}, {true, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.verify) + std::to_string(c.rewriting));
    job.options.verify = c.verify;
    job.options.rewriting = c.rewriting;
    job.options.baud = 19200;
    boxes.Clear();
    view.statuses.clear();
    const int entries = drive.BootEntries();
    EXPECT_EQ(Write(), BootWriteOutcome::kWritten);
    EXPECT_EQ(drive.BootEntries(), entries + 1);
    EXPECT_FALSE(drive.InBootMode());
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    // The confirmation, then the end report only: it says whether the pages
    // were read back.
    ASSERT_EQ(boxes.boxes().size(), 2u);
    EXPECT_EQ(boxes.boxes()[0].caption, "Warning");
    EXPECT_EQ(boxes.boxes()[0].flags, kMbOkCancel | kMbIconWarning);
    EXPECT_EQ(boxes.boxes()[1].text, EndReport(c.verify));
    EXPECT_FALSE(DriveLeftInBootMode());
    EXPECT_EQ(boxes.boxes()[1].caption, "Warning");
    // The program went as loaded, with the rate in its first four bytes.
    std::vector<uint8_t> program = drive.BootProgram();
    ASSERT_EQ(program.size(), kProgramBytes - 8);
    EXPECT_EQ(std::vector<uint8_t>(program.begin(), program.begin() + 4), (std::vector<uint8_t>{0, 0, 0x4B, 0}));
    EXPECT_EQ(program[4], static_cast<uint8_t>(12 * 7 + 3));
    EXPECT_EQ(DriveLinkPort::Instance().Baud(), 0);
    if (c.rewriting) {
      ExpectDriveHoldsTheImage();
      // 128 pages from 0x4000; the page left out and those up to 0x7F80 go blank.
      const std::vector<std::string> pages = Pages(drive.BootLog());
      ASSERT_GE(pages.size(), 128u);
      const std::vector<std::string> last(pages.end() - 128, pages.end());
      EXPECT_EQ(last[0], "P 00004000");
      EXPECT_EQ(last[1], "Q 00004080");
      EXPECT_EQ(last[2], "P 00004100");
      EXPECT_EQ(last[4], "Q 00004200");
      EXPECT_EQ(last[127], "P 00007F80");
    }
    const std::vector<std::string> log = drive.BootLog();
    EXPECT_EQ(log.back(), "\\");
    if (c.verify) {
      EXPECT_EQ(log[log.size() - 2], "R 00007F80");
      EXPECT_EQ(view.statuses.back(), "SHWriteVerify6");
    }
  }
}

TEST_F(BootDownload, FailuresOfTheDriveEndTheDownloadWithTheirMessage) {
  struct Case {
    const char* name;
    SimDrive::BootFaults faults;
    std::vector<int> answers;  // to the boxes in order, the confirmation first
    BootWriteOutcome outcome;
    std::string box;           // the first box after the confirmation
    bool endOfWrite;           // the end-of-write request was sent
  };
  SimDrive::BootFaults silentSync, badEcho, refused, ackOnly, otherReply, verify, silentEnd, silentLeave;
  silentSync.silentAt = BootStep::kSync;
  badEcho.badEchoAt = 17;
  refused.refusePage = 2;
  ackOnly.ackThenSilentPage = 1;
  otherReply.otherReplyPage = 0;
  verify.verifyDifferenceAt = 0x4105;
  silentEnd.silentAt = BootStep::kEndWrite;
  silentLeave.silentAt = BootStep::kLeave;
  const Case cases[] = {
      {"silent sync", silentSync, {}, BootWriteOutcome::kFailed, LookupMsgText("SHWriteCommentErr4"), false},
      {"wrong echo", badEcho, {}, BootWriteOutcome::kFailed, LookupMsgText("SHWriteCommentErr6"), false},
      // Refused, then OK: the handshake again and every page from the first.
      {"refused page", refused, {kIdOk, kIdOk, kIdOk}, BootWriteOutcome::kWritten, LookupMsgText("SHWriteCommentErr11"),
       true},
      // Acknowledged and then nothing: error code 06; Cancel stops.
      {"ack only", ackOnly, {kIdOk, kIdOk, kIdCancel}, BootWriteOutcome::kStopped,
       std::string(LookupMsgText("SHWriteComment6")) + "\nError Code=06", false},
      // Any other first byte fails the page with its code.
      {"other reply", otherReply, {kIdOk, kIdOk, kIdCancel}, BootWriteOutcome::kStopped,
       std::string(LookupMsgText("SHWriteComment5")) + "\nError Code=15", false},
      {"verify difference", verify, {}, BootWriteOutcome::kVerifyFailed,
       std::string("Verify failed\nAddress=00004105"), true},
      {"no end of write", silentEnd, {}, BootWriteOutcome::kFailed,
       std::string(LookupMsgText("SHWriteComment8")) + "\nError Code=FFFF", true},
      {"no leave", silentLeave, {}, BootWriteOutcome::kFailed, LookupMsgText("SHWriteCommentErr14"), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.SetBootFaults(c.faults);
    drive.SetBootEntry(boot::kDefaultEntryAddress, boot::kDefaultEntryWord);
    job.options.verify = true;
    boxes.Clear();
    for (int a : c.answers) boxes.Answer(a);
    const size_t logStart = drive.BootLog().size();
    EXPECT_EQ(Write(), c.outcome);
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    const std::vector<std::string> texts = BoxTexts();
    ASSERT_GE(texts.size(), 2u);
    EXPECT_EQ(texts[1], c.box);
    // Never the end report after a failure. A download that did not leave
    // boot mode ends saying that the drive must be switched off and on.
    if (c.outcome != BootWriteOutcome::kWritten) {
      for (const std::string& t : texts) EXPECT_EQ(t.find(LookupMsgText("SHWriteComment10")), std::string::npos) << t;
    }
    const bool leftInBootMode = c.outcome == BootWriteOutcome::kFailed || c.outcome == BootWriteOutcome::kStopped;
    EXPECT_EQ(DriveLeftInBootMode(), leftInBootMode);
    EXPECT_EQ(texts.back() == LookupMsgText("SHWriteUnfinished"), leftInBootMode) << texts.back();
    const std::vector<std::string> log = drive.BootLog();
    const std::vector<std::string> mine(log.begin() + static_cast<long>(logStart), log.end());
    EXPECT_EQ(std::count(mine.begin(), mine.end(), "END") > 0, c.endOfWrite);
    if (std::string(c.name) == "refused page") {
      // The third page was refused: 'Z' twice, all pages again from 0x4000.
      EXPECT_EQ(std::count(mine.begin(), mine.end(), "Z"), 2);
      EXPECT_EQ(texts[2], LookupMsgText("SHWriteComment7"));
      EXPECT_EQ(boxes.boxes()[2].caption, "Error");
      const auto again = std::find(mine.begin() + 1, mine.end(), "Z");
      ASSERT_NE(again, mine.end());
      EXPECT_EQ(Pages(std::vector<std::string>(again, mine.end())).front(), "P 00004000");
      EXPECT_EQ(Pages(std::vector<std::string>(again, mine.end())).size(), 128u);
      ExpectDriveHoldsTheImage();
    }
    if (std::string(c.name) == "verify difference") {
      // Boot mode is left all the same, and no success is reported.
      EXPECT_EQ(mine.back(), "\\");
      EXPECT_EQ(texts.size(), 2u);
    }
    drive.SetBootFaults({});
    drive.PowerCycle();  // a real drive is switched off and on after a failed download
  }
}

TEST_F(BootDownload, StopCancelAndMissingFilesSendNothingMore) {
  // Stop while the program goes: the download ends with no message but that the
  // drive, still in its boot loader, must be switched off and on.
  view.stopAtProgress = 50;
  boxes.Clear();
  EXPECT_EQ(Write(), BootWriteOutcome::kStopped);
  ASSERT_EQ(BoxTexts().size(), 2u);  // the confirmation, then the note
  EXPECT_EQ(BoxTexts()[1], LookupMsgText("SHWriteUnfinished"));
  EXPECT_TRUE(DriveLeftInBootMode());
  EXPECT_LT(drive.BootProgram().size(), kProgramBytes - 8);
  EXPECT_TRUE(drive.BootLog().empty());
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  view.stopAtProgress = -1;

  struct Case {
    const char* name;
    std::function<void()> arrange;
    int answer;
    std::string box;  // the first box
  };
  SimDrive fresh;  // a drive that has seen nothing
  fresh.RegisterAsPort();
  const Case cases[] = {
      {"cancel", [] {}, kIdCancel, LookupMsgText("SHWriteComment1")},
      {"no write-control program", [&] { std::remove(home.Path("UspQ2Mot.mot").c_str()); }, kIdOk,
       home.Path("UspQ2Mot.mot")},
      {"program of 8 bytes",
       [&] { WriteFile(home.Path("UspQ2Mot.mot"), WriteControlProgramText(0xFFFF8000, 8)); }, kIdOk,
       "The write-control program " + home.Path("UspQ2Mot.mot") + " has a wrong size. It cannot be used."},
      {"refused image",
       [&] { WriteFile(home.Path("SAMPLE.mot"), UserProgramImageText() + "S5030001FB\r\n"); }, kIdOk,
       home.Path("SAMPLE.mot") + ", line " + std::to_string(LinesOf(UserProgramImageText()) + 1) + ": the line is no data S-record (S0 to S3, S7 to S9). The file cannot be written."},
      {"no image file",
       [&] {
         std::remove(home.Path("SAMPLE.mot").c_str());
         job.options.firmwareName = "OTHER.mot";
       },
       kIdOk, std::string(LookupMsgText("SHWriteComment2")) + "\nOTHER.mot"},
      {"link held", [] { DriveLinkPort::Instance().Open(); }, kIdOk, LookupMsgText("SHWriteCommentErr1")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteFile(home.Path("UspQ2Mot.mot"), WriteControlProgramText(0xFFFF8000, kProgramBytes));
    WriteFile(home.Path("SAMPLE.mot"), UserProgramImageText());
    job.options.firmwareName = "SAMPLE.mot";
    c.arrange();
    boxes.Clear();
    boxes.Answer(c.answer);
    EXPECT_FALSE(PrepareBootModeWrite(job, view));
    ASSERT_FALSE(BoxTexts().empty());
    if (std::string(c.name) == "no write-control program")
      EXPECT_NE(BoxTexts()[0].find(c.box), std::string::npos) << BoxTexts()[0];
    else
      EXPECT_EQ(BoxTexts()[0], c.box);
    EXPECT_EQ(fresh.BytesIn(), 0u);
    if (std::string(c.name) == "link held") {
      EXPECT_TRUE(DriveLinkPort::Instance().IsOpen());
      CloseDriveLink();
    }
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  }
  // The image file in the work folder when "MOTpath" names none.
  WriteFile(home.WorkDir() + "WORK.mot", UserProgramImageText());
  WriteRegString("MOTpath", home.Path("gone/WORK.mot").c_str());
  EXPECT_EQ(FindFirmwareFile("C:\\old\\WORK.mot"), home.WorkDir() + "WORK.mot");
  EXPECT_EQ(FindFirmwareFile("NONE.mot"), "");
}

// The question before a download says how many elements of the image do not
// carry their operand to the drive, whichever way boot mode is entered; a
// Cancel sends nothing.
TEST_F(BootDownload, TheQuestionBeforeADownloadSaysWhatTheImageDoesNotCarry) {
  int asked = 0;
  job.options.uncarriedElements = [&](const BootImage& firmware) {
    ++asked;
    EXPECT_EQ(image[0x7FEC], firmware.bytes[0x7FEC]);
    return 3;
  };
  char count[300];
  std::snprintf(count, sizeof count, LookupMsgText("SHWriteUncarried"), 3);
  for (const bool byCommunication : {true, false}) {
    SCOPED_TRACE(byCommunication);
    job.options.switchByCommunication = byCommunication;
    boxes.Clear();
    boxes.Answer(kIdCancel);
    EXPECT_FALSE(PrepareBootModeWrite(job, view));
    const char* key = byCommunication ? "SHWriteComment1" : "SHWriteCommentErr3";
    EXPECT_EQ(std::vector<std::string>{std::string(LookupMsgText(key)) + "\n\n" + count}, BoxTexts());
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  }
  EXPECT_EQ(2, asked);
  EXPECT_TRUE(drive.BootProgram().empty());
  // An image whose elements all carry their operands: the question as it was.
  job.options.switchByCommunication = true;
  job.options.uncarriedElements = [](const BootImage&) { return 0; };
  boxes.Clear();
  boxes.Answer(kIdCancel);
  EXPECT_FALSE(PrepareBootModeWrite(job, view));
  EXPECT_EQ(std::vector<std::string>{LookupMsgText("SHWriteComment1")}, BoxTexts());
}

TEST_F(BootDownload, BytesTheDriveSentAsItRestartedAreDropped) {
  // The drive acknowledges the loader-entry frame before it restarts: its
  // answer waits in the input and would be taken for the boot loader's.
  SimDrive::BootFaults ack;
  ack.ackEntry = true;
  drive.SetBootFaults(ack);
  boxes.Clear();
  EXPECT_EQ(Write(), BootWriteOutcome::kWritten);
  EXPECT_EQ(BoxTexts().back(), EndReport(false));
  ExpectDriveHoldsTheImage();
}

TEST_F(BootDownload, TheEndReportSaysWhetherThePagesWereReadBack) {
  // The drive stores one byte wrongly: without a verify only the report's
  // second line tells that nothing was checked; with one the difference shows.
  SimDrive::BootFaults wrong;
  wrong.storeWrongAt = 0x4105;
  drive.SetBootFaults(wrong);
  struct Case {
    bool verify;
    BootWriteOutcome outcome;
    std::string last;
  } cases[] = {{false, BootWriteOutcome::kWritten, EndReport(false)},
               {true, BootWriteOutcome::kVerifyFailed, "Verify failed\nAddress=00004105"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.verify);
    job.options.verify = c.verify;
    boxes.Clear();
    EXPECT_EQ(Write(), c.outcome);
    EXPECT_EQ(BoxTexts().back(), c.last);
    EXPECT_NE(drive.Byte(0x4105), image[0x4105]);
  }
}

TEST_F(BootDownload, TheDriveSettingsAreWrittenAtFirstUse) {
  std::remove(boot::WriterSettingsPath().c_str());
  boot::WriterDriveSettings s = boot::ReadWriterDriveSettings();
  EXPECT_EQ(s.entry.address, boot::kDefaultEntryAddress);
  EXPECT_EQ(s.entry.word, boot::kDefaultEntryWord);
  EXPECT_EQ(s.s04Value, "0100");
  const std::string text = ReadFile(boot::WriterSettingsPath());
  EXPECT_NE(text.find("BootEntryAddress=00008FFE\r\n"), std::string::npos);
  EXPECT_NE(text.find("BootEntryWord=5AA5\r\n"), std::string::npos);
  EXPECT_NE(text.find("S04Value=0100\r\n"), std::string::npos);
  // Another drive's values are taken; a value that is no such number is not.
  WriteFile(boot::WriterSettingsPath(), "[Setting]\r\nBootEntryAddress=00001234\r\nBootEntryWord=BEEF\r\nS04Value=12x4\r\n");
  s = boot::ReadWriterDriveSettings();
  EXPECT_EQ(s.entry.address, 0x1234u);
  EXPECT_EQ(s.entry.word, 0xBEEF);
  EXPECT_EQ(s.s04Value, "0100");
  // The drive restarts in its boot loader on that frame only.
  drive.SetBootEntry(0x1234, 0xBEEF);
  job.drive = s;
  boxes.Clear();
  EXPECT_EQ(Write(), BootWriteOutcome::kWritten);
  ExpectDriveHoldsTheImage();
}

}  // namespace
}  // namespace kdtq::test
