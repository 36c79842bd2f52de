// The firmware writer window as the main window's Load command opens it, on a
// project and the simulated drive: the drive checks before anything is written,
// the settings file, a whole download on the worker thread and a close refused
// while it runs.
#include "app/drivelink/firmwarewriter.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QKeyEvent>
#include <QTimer>

#include <cstdio>
#include <functional>

#include "app/drivelink/bootprotocol.h"
#include "app/drivelink/drivelink.h"
#include "app/main/maincommands.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "common/exampledata.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "tests/app/projectfixture.h"
#include "tests/support/simdrive.h"
#include "tests/support/srecords.h"

using kdtq::test::ReadFile;
using kdtq::test::SimDrive;
using kdtq::test::WriteFile;

namespace {

// The first parameter block (bits 16-19 of its address clear, as word access needs).
constexpr uint32_t kBlockBase = 0x00100000;
constexpr uint32_t kModeWordAddress = kBlockBase + 2 * 331;

class FirmwareWriterWindow : public ProjectCycle {
 protected:
  void SetUp() override {
    ProjectCycle::SetUp();
    ASSERT_TRUE(drive.ok());
    drive.RegisterAsPort(19200, 100);
    boot::SetWaitScaleForTest(0);
    Services().modelNames = []() { return std::vector<std::string>{"Inverter", "Chopper", "KdTqG", "Converter"}; };
    // A KdTqB drive in full mode.
    drive.SetRomName("KdTqB01-A1");
    drive.SetParameterBlock(1, kBlockBase);
    drive.SetWord(kModeWordAddress, 1);
    WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, 256));
  }
  void TearDown() override {
    boot::SetWaitScaleForTest(100);
    CloseDriveLink();
    ProjectCycle::TearDown();
  }
  // A project of the model, its image file built ("MOTpath" names it).
  std::unique_ptr<TMainForm> Project(const char* model) {
    auto f = Start(1);
    const std::string m = model;
    Services().showModelSelect = [m](TMainForm* form) { ShowModelKindInProjectTree(form, m); };
    AnswerDialog(Dir() + "Fan.kdpn");
    NewProjectClick(f.get());
    f->show();
    WriteFile(Dir() + "Fan.mot", kdtq::test::UserProgramImageText(&image));
    WriteRegString("MOTpath", (Dir() + "Fan.mot").c_str());
    QApplication::processEvents();
    return f;
  }
  // Runs while the Load command's window is shown modally.
  void WhileShown(std::function<void(TSHwrite*)> step) {
    QTimer::singleShot(0, [this, step]() {
      auto* w = dynamic_cast<TSHwrite*>(QApplication::activeModalWidget());
      if (!w) {
        ADD_FAILURE() << "no writer window";
        return;
      }
      QApplication::processEvents();
      step(w);
      // A failed step still lets the window go.
      if (w->isVisible()) {
        WaitForTheWorker(w);
        w->End->click();
      }
    });
  }
  static void WaitForTheWorker(TSHwrite* w) {
    QElapsedTimer t;
    t.start();
    while (w->Running() && t.elapsed() < 60000) QApplication::processEvents(QEventLoop::AllEvents, 20);
    EXPECT_FALSE(w->Running());
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> texts;
    for (const auto& b : boxes.boxes()) texts.push_back(b.text);
    return texts;
  }
  // The end report of a download without a verify.
  static std::string EndReport() {
    std::string report = LookupMsgText("SHWriteComment10");  // one shared buffer: one text at a time
    return report + "\n" + LookupMsgText("SHWriteNotVerified");
  }
  std::string Setting(const char* key) const {
    return kdtq::IniFile(boot::WriterSettingsPath()).ReadString("Setting", key, "(none)");
  }

  SimDrive drive;
  std::vector<uint8_t> image;
};

TEST_F(FirmwareWriterWindow, LoadCommandWritesTheProjectsImageOnItsWorker) {
  auto f = Project("Inverter");
  EXPECT_NE(nullptr, seam::Get<FirmwareWriterTool>());
  ASSERT_TRUE(f->Act("Load")->isEnabled());
  std::remove(boot::WriterSettingsPath().c_str());
  bool ran = false;
  WhileShown([&](TSHwrite* w) {
    ran = true;
    // The main window's captions; only the upper part is shown.
    EXPECT_EQ(w->windowTitle(), MsgQ("WriteForm"));
    EXPECT_EQ(w->ExecButton->text(), MsgQ("WriteExeBtn"));
    EXPECT_EQ(w->End->text(), MsgQ("WriteEndBtn"));
    EXPECT_EQ(w->height(), 125);
    EXPECT_GE(w->Label9->y(), 125);
    EXPECT_GE(w->StopButton->y(), 125);
    // First start: "BaudR" 4, 38400 chosen; the image file of "MOTpath".
    EXPECT_EQ(Setting("BaudR"), "4");
    EXPECT_EQ(w->BaudCBox->currentText(), "38400");
    EXPECT_EQ(w->MotNameEdit1->text(), "Fan.mot");
    EXPECT_EQ(w->MotNameEdit1->toolTip().toStdString(), Dir() + "Fan.mot");
    EXPECT_EQ(kdtq::IniFile(home.Path("infomation.ini")).ReadString("blk_info", "ma", ""), "1");
    w->BaudCBox->setCurrentIndex(2);  // 19200
    boxes.Clear();
    w->ExecButton->click();
    // S-04, then the confirmation; the worker runs now and holds the window.
    ASSERT_EQ(Texts().size(), 2u) << (Texts().empty() ? "" : Texts()[0]);
    EXPECT_EQ(Texts()[0], "Set drive parameter S-04 to 0100 before writing.");
    EXPECT_EQ(Texts()[1], LookupMsgText("SHWriteComment1"));
    EXPECT_TRUE(w->Running());
    EXPECT_FALSE(w->End->isEnabled());
    EXPECT_FALSE(w->ExecButton->isEnabled());
    EXPECT_TRUE(w->StopButton->isEnabled());
    // A close through the frame (or Esc) is refused while the worker runs.
    w->close();
    QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(w, &esc);
    EXPECT_TRUE(w->isVisible());
    WaitForTheWorker(w);
    EXPECT_TRUE(w->isVisible());
    EXPECT_EQ(Texts().back(), EndReport());
    EXPECT_EQ(w->ProgressBar1->value(), 100);
    EXPECT_TRUE(w->End->isEnabled());
    EXPECT_TRUE(w->ExecButton->isEnabled());
    EXPECT_FALSE(w->StopButton->isEnabled());
    EXPECT_TRUE(w->Label9->text().isEmpty());
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    w->End->click();
  });
  f->Act("Load")->trigger();
  ASSERT_TRUE(ran);
  EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  // The drive holds the image, written at the chosen rate.
  for (uint32_t a = 0x4000; a < 0x8000; ++a) ASSERT_EQ(drive.Byte(a), image[a]) << a;
  const std::vector<uint8_t> program = drive.BootProgram();
  ASSERT_GE(program.size(), 4u);
  EXPECT_EQ(std::vector<uint8_t>(program.begin(), program.begin() + 4), (std::vector<uint8_t>{0, 0, 0x4B, 0x00}));
  // After closing: the file shown, the rate and the rewriting option.
  EXPECT_EQ(Setting("File"), "Fan.mot");
  EXPECT_EQ(Setting("BaudR"), "2");
  EXPECT_EQ(Setting("Write"), "ON");
  EXPECT_EQ(Setting("BootEntryAddress"), "00008FFE");
}

// Every text of the window is the user's language: no English word in the
// Japanese window (a button's key letter in brackets apart), and no Japanese
// in the English one; the boxes it shows have their captions in it too.
TEST_F(FirmwareWriterWindow, SpeaksTheUsersLanguage) {
  for (int eigo : {1, 0}) {
    SCOPED_TRACE(eigo);
    WriteRegInt("EIGO", eigo);
    auto f = Project("Inverter");
    QStringList texts;
    QString warningCaption;
    WhileShown([&](TSHwrite* w) {
      texts << w->windowTitle();
      for (QLabel* l : w->findChildren<QLabel*>()) texts << l->text();
      for (QAbstractButton* b : w->findChildren<QAbstractButton*>()) texts << b->text();
      for (QGroupBox* g : w->findChildren<QGroupBox*>()) texts << g->title();
      drive.SetWord(kModeWordAddress, 0);  // simple mode: the writer's warning box
      boxes.Clear();
      w->ExecButton->click();
      if (!boxes.boxes().empty()) warningCaption = ToQ(boxes.boxes()[0].caption);
      drive.SetWord(kModeWordAddress, 1);
    });
    f->Act("Load")->trigger();
    ASSERT_GT(texts.size(), 10);
    texts << warningCaption;
    EXPECT_EQ(MsgQ("WriterWarning"), warningCaption);
    for (QString t : texts) {
      t.remove(QRegularExpression("\\(&[A-Z]\\)")).remove('&');
      if (eigo == 0)
        EXPECT_FALSE(t.contains(QRegularExpression("[A-Za-z]{2,}"))) << t.toStdString();
      else
        EXPECT_FALSE(t.contains(QRegularExpression("[^\\x00-\\x7F]"))) << t.toStdString();
    }
  }
  WriteRegInt("EIGO", 1);
}

TEST_F(FirmwareWriterWindow, AnImageOfExampleCodeTablesIsDownloadedOnlyAfterAYes) {
  auto f = Project("Inverter");
  // The four code tables as installed are example data.
  const std::vector<std::string> tables = InstalledCodeTables();
  ASSERT_EQ(tables.size(), 4u);
  for (const std::string& t : tables) ASSERT_TRUE(kdtq::example::IsExampleFile(t)) << t;
  kdtq::test::ExampleDataQuestions questions;
  bool ran = false;
  WhileShown([&](TSHwrite* w) {
    ran = true;
    // No: nothing is sent, and every installed table is named.
    boxes.Clear();
    boxes.Answer(kdtq::kIdNo);
    w->ExecButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(kdtq::test::IsExampleDataQuestion(boxes.boxes()[0]));
    for (const std::string& t : tables) EXPECT_NE(boxes.boxes()[0].text.find(t), std::string::npos) << t;
    EXPECT_TRUE(drive.BootProgram().empty());
    // The site's own tables but opcode.INI: No names that one alone, and the
    // window stays ready.
    for (size_t k : {0u, 1u, 3u}) kdtq::test::MakeSiteFile(tables[k]);
    boxes.Clear();
    boxes.Answer(kdtq::kIdNo);
    w->ExecButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(kdtq::test::IsExampleDataQuestion(boxes.boxes()[0]));
    EXPECT_NE(boxes.boxes()[0].text.find(tables[2]), std::string::npos);
    EXPECT_EQ(boxes.boxes()[0].text.find(tables[0]), std::string::npos);
    EXPECT_FALSE(w->Running());
    EXPECT_TRUE(w->ExecButton->isEnabled());
    EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
    EXPECT_TRUE(drive.BootProgram().empty());
    // Every table the site's own, but a write-control program marked as
    // example data (a stand-in): No names that one alone.
    kdtq::test::MakeSiteFile(tables[2]);
    const std::string program = w->WriteControlProgram();
    const std::string siteProgram = kdtq::test::ReadFile(program);
    const std::string marker = "KDTQ-EXAMPLE-DATA stand-in";
    kdtq::test::WriteFile(program, kdtq::test::SRecord(0, 0, std::vector<uint8_t>(marker.begin(), marker.end())) +
                                       siteProgram.substr(siteProgram.find('\n')));
    boxes.Clear();
    boxes.Answer(kdtq::kIdNo);
    w->ExecButton->click();
    ASSERT_EQ(boxes.boxes().size(), 1u);
    EXPECT_TRUE(kdtq::test::IsExampleDataQuestion(boxes.boxes()[0]));
    EXPECT_NE(boxes.boxes()[0].text.find(program), std::string::npos);
    EXPECT_EQ(boxes.boxes()[0].text.find(tables[2]), std::string::npos);
    EXPECT_TRUE(drive.BootProgram().empty());
    // The site's own program: no question, the download runs.
    kdtq::test::WriteFile(program, siteProgram);
    boxes.Clear();
    w->ExecButton->click();
    ASSERT_EQ(Texts().size(), 2u);
    EXPECT_EQ(Texts()[0], "Set drive parameter S-04 to 0100 before writing.");
    for (const auto& b : boxes.boxes()) EXPECT_FALSE(kdtq::test::IsExampleDataQuestion(b));
    WaitForTheWorker(w);
    w->End->click();
  });
  f->Act("Load")->trigger();
  ASSERT_TRUE(ran);
  EXPECT_FALSE(drive.BootProgram().empty());
}

TEST_F(FirmwareWriterWindow, TheDriveIsCheckedBeforeAnythingIsWritten) {
  auto f = Project("Inverter");
  // ROM names whose family has no mode word pass without it being read.
  drive.SetRomName("KcTqC01-A1");
  drive.ClearRequests();
  EXPECT_EQ(CheckDriveApplicationMode(), 1);
  ASSERT_EQ(drive.Requests().size(), 1u);  // the ROM name only
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  struct Rom {
    const char* name;
    int result;
  } roms[] = {{"KdTqB01-A1", 0}, {"CHTqH01-A1", 0}, {"KdMvA01-A1", 0}, {"KdP9N01-A1", 0}, {"SVTqS01-A1", 1},
              {"KgTqG01-A1", 1}, {"KqTqR01-A1", 1}, {"KdPlx-01-00", 1}, {"CHPlD01-A1", 1}, {"KqP9R01-A1", 1},
              {"KjTqD01-A1", -1}, {"", -1}};
  for (const Rom& r : roms) {
    drive.SetText(SimDrive::kRomNameAddress, std::string(r.name) + std::string(11 - std::string(r.name).size(), '\0'));
    EXPECT_EQ(CheckDriveApplicationMode(), r.result) << r.name;
  }
  drive.SetRomName("KdTqB01-A1");
  // A held link is never closed by the check.
  DriveLinkToken other = 0;
  ASSERT_EQ(DriveLinkPort::Instance().Open(&other), 0);
  EXPECT_EQ(CheckDriveApplicationMode(), -1);
  EXPECT_TRUE(DriveLinkPort::Instance().Close(other));

  struct Case {
    const char* name;
    std::function<void()> arrange;
    std::vector<std::string> boxes;  // shown by Exec
  };
  const std::string simple =
      "Inverter application mode is set 'SnPL(Simple) mode'. So, writing operation to cancel.\n"
      "It is necessary to change application mode from 'SnPL mode' to 'Full mode' to use PLC function.";
  const Case cases[] = {
      {"simple mode", [&] { drive.SetWord(kModeWordAddress, 0); }, {simple}},
      {"no drive", [&] { WriteRegString("COM", (home.Dir() + "no-such-port").c_str()); },
       {LookupMsgText("SHWriteCommentErr2")}},
      // Machine number 8 needs a KdTqG project.
      {"model",
       [&] {
         drive.SetRomName("KgTqG01-A1");
         WriteFile(home.Path("UspQ1Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFFB000, 256));
       },
       {"The connected model is different from the model setting of the project."}},
      {"no write-control program", [&] { std::remove(home.Path("UspQ2Mot.mot").c_str()); },
       {"The write-control program " + home.Path("UspQ2Mot.mot") +
        " is missing. Obtain it from the drive maker and put it into the program's data folder."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    drive.SetWord(kModeWordAddress, 1);
    drive.SetRomName("KdTqB01-A1");
    drive.RegisterAsPort(19200, 100);
    WriteFile(home.Path("UspQ2Mot.mot"), kdtq::test::WriteControlProgramText(0xFFFF8000, 256));
    c.arrange();
    WhileShown([&](TSHwrite* w) {
      boxes.Clear();
      drive.ClearRequests();
      w->ExecButton->click();
      EXPECT_EQ(Texts(), c.boxes);
      EXPECT_FALSE(w->Running());
      EXPECT_TRUE(w->ExecButton->isEnabled());
      EXPECT_TRUE(w->End->isEnabled());
      EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
      w->End->click();
    });
    boxes.Clear();
    f->Act("Load")->trigger();
    EXPECT_EQ(drive.BootEntries(), 0);
    EXPECT_FALSE(drive.InBootMode());
  }
}

TEST_F(FirmwareWriterWindow, ADownloadLeftUnfinishedAsksForARestartAtItsEndAndAtTheNextExec) {
  auto f = Project("Inverter");
  ForgetDriveLeftInBootMode();
  SimDrive::BootFaults refused;
  refused.refusePage = 1;
  drive.SetBootFaults(refused);
  const std::string unfinished = LookupMsgText("SHWriteUnfinished");
  bool ran = false;
  WhileShown([&](TSHwrite* w) {
    ran = true;
    // S-04, the confirmation, the refused page, then Cancel at "write again?".
    boxes.Clear();
    for (int a : {kdtq::kIdOk, kdtq::kIdOk, kdtq::kIdOk, kdtq::kIdCancel}) boxes.Answer(a);
    w->ExecButton->click();
    WaitForTheWorker(w);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), unfinished);
    EXPECT_TRUE(drive.InBootMode());
    // The drive answers no frames now: Exec says why, and sends nothing more.
    boxes.Clear();
    w->ExecButton->click();
    EXPECT_EQ(Texts(), std::vector<std::string>{unfinished});
    EXPECT_FALSE(w->Running());
    EXPECT_EQ(drive.BootEntries(), 1);
    // Switched off and on, the drive is written.
    drive.SetBootFaults({});
    drive.PowerCycle();
    boxes.Clear();
    w->ExecButton->click();
    WaitForTheWorker(w);
    ASSERT_FALSE(Texts().empty());
    EXPECT_EQ(Texts().back(), EndReport());
    EXPECT_EQ(drive.BootEntries(), 2);
    EXPECT_FALSE(DriveLeftInBootMode());
    w->End->click();
  });
  f->Act("Load")->trigger();
  ASSERT_TRUE(ran);
  for (uint32_t a = 0x4000; a < 0x8000; ++a) ASSERT_EQ(drive.Byte(a), image[a]) << a;
}

TEST_F(FirmwareWriterWindow, AMissingWriteControlProgramIsNamedAsTheWindowOpens) {
  auto f = Project("Converter");
  // A Converter drive (machine number 13) takes the first program.
  drive.SetRomName("KqTqR01-A1");
  WhileShown([&](TSHwrite* w) {
    QApplication::processEvents();
    EXPECT_EQ(w->WriteControlProgram(), home.Path("UspQ1Mot.mot"));
    ASSERT_EQ(Texts().size(), 1u);
    EXPECT_NE(Texts()[0].find(home.Path("UspQ1Mot.mot")), std::string::npos);
    EXPECT_EQ(boxes.boxes()[0].caption, "Error");
    w->End->click();
  });
  boxes.Clear();
  f->Act("Load")->trigger();
  EXPECT_EQ(kdtq::IniFile(home.Path("infomation.ini")).ReadString("blk_info", "ma", ""), "13");
}

}  // namespace
