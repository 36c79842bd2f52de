// The console's Read and Write commands in the program's window: the transfer
// dialog against the simulated drive, with the program's page builder over the
// installed KdTqB definition data.
#include <QApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>

#include "app/console/conmainform.h"
#include "app/console/consolestate.h"
#include "app/console/parameterset.h"
#include "app/console/writemodeform.h"
#include "app/drivelink/drivelink.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/seams.h"
#include "app/parampages/pagedispatch.h"
#include "platform/paths.h"
#include "tests/app/consoleteardown.h"
#include "tests/app/projectfixture.h"
#include "tests/support/simdrive.h"

using kdtq::test::ReadFile;
using kdtq::test::WriteFile;

namespace {

class ConsoleTransferTest : public ConsoleCycle {
 protected:
  void SetUp() override {
    ConsoleCycle::SetUp();
    PrepareConsole({"pfiles/KdTqB01-A1.cpf", "mfiles/KdTqB_1.csv", "mfiles/KdTqB_2.csv"});
    InstallPageBuilder(&BuildParameterPage);
    InstallTransferHooks();
    ASSERT_NO_FATAL_FAILURE(OpenConsole());
    // A KdTqB 01-A1 drive of 1.5 kW, control mode 0 in both blocks, easy mode.
    std::vector<uint16_t> b1(500), b2(500);
    for (size_t p = 0; p < 500; ++p) {
      b1[p] = static_cast<uint16_t>(p);
      b2[p] = static_cast<uint16_t>(1000 + p);
    }
    b1[331] = 0;
    b1[340] = 0;
    b1[341] = 2;
    b2[340] = 0;
    drive.LoadParameterDrive("KdTqB01-A1", 0x9000, 0xA000, b1, b2);
    drive.RegisterAsPort();
  }
  // Runs a console command whose dialog is modal: `inDialog` acts in the shown
  // dialog, which is closed afterwards unless it closed itself.
  void WithDialog(void (TConMainForm::*command)(QObject*), std::function<void(TWriteModeForm*)> inDialog) {
    QTimer::singleShot(0, [&] {
      auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      auto* form = dynamic_cast<TWriteModeForm*>(d);
      ASSERT_NE(nullptr, form);
      memo.clear();
      inDialog(form);
      memo = FromQ(form->Memo1->toPlainText());
      if (form->isVisible()) form->close();
    });
    (w->*command)(nullptr);
  }

  kdtq::test::SimDrive drive;
  std::string memo;
};

TEST_F(ConsoleTransferTest, ReadAndWriteRefuseWhatTheyCannotWorkOn) {
  // Write needs an open set; neither works on a compare view.
  w->Write1Click(nullptr);
  ASSERT_EQ(1u, boxes.boxes().size());
  EXPECT_EQ(w->Message(0), boxes.boxes()[0].text);
  ConsoleState.SetOpen = true;
  ConsoleState.CompareView = true;
  w->Write1Click(nullptr);
  ConsoleState.SetOpen = false;
  w->Read1Click(nullptr);
  ConsoleState.CompareView = false;
  ConsoleState.SetOpen = true;
  w->Read1Click(nullptr);
  EXPECT_EQ(4u, boxes.boxes().size());
  EXPECT_EQ(0, drive.RequestCount());
}

TEST_F(ConsoleTransferTest, ASetReadFromTheDriveIsShownAndWrittenBack) {
  WithDialog(&TConMainForm::Read1Click, [](TWriteModeForm* d) {
    EXPECT_FALSE(d->Write->isVisibleTo(d));
    d->ReadClick();
  });
  EXPECT_TRUE(boxes.boxes().empty()) << boxes.boxes().front().text;
  ASSERT_TRUE(ConsoleState.SetOpen) << memo;
  EXPECT_EQ(7, w->MenuState());
  EXPECT_EQ("Fund-00", w->Cell(1, 0, 1));
  EXPECT_EQ(Block2Values[5], 1005);
  EXPECT_EQ(ModelSelection.ModelName, "KdTqB");
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());

  // A changed value goes back with the write of block 1.
  Block1Values[3] = 77;
  drive.ClearRequests();
  WithDialog(&TConMainForm::Write1Click, [](TWriteModeForm* d) {
    EXPECT_FALSE(d->Read->isVisibleTo(d));
    d->WriteClick();
  });
  EXPECT_EQ(77, drive.Parameter(1, 3)) << memo;
  EXPECT_NE(std::string::npos, memo.find(w->Message(46))) << memo;
  EXPECT_EQ('w', ConsoleState.TransferMode);
  EXPECT_FALSE(DriveLinkPort::Instance().IsOpen());
  // A second read is refused while the set is shown.
  w->Read1Click(nullptr);
  EXPECT_EQ(w->Message(0), boxes.boxes().back().text);
}

}  // namespace
