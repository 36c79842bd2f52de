// The progress window and the progress callback: each code of the callback.
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/progress.h"
#include "app/main/startuppicture.h"
#include "circuitfile/enginestate.h"
#include "common/messages.h"
#include "tests/app/appfixture.h"

class Progress : public ProgramTest {
 protected:
  void SetUp() override {
    form = Start();
    ASSERT_TRUE(form->StartedOk());
    Show(*form);
    ASSERT_NE(nullptr, SplashForm);
    splash = SplashForm;
  }
  void TearDown() override {
    if (form) Close(*form);
    form.reset();
  }
  std::unique_ptr<TMainForm> form;
  TSplashForm* splash = nullptr;
};

TEST_F(Progress, StartUpPictureIsHiddenAfterTheFirstShow) {
  EXPECT_FALSE(splash->isVisible());
  EXPECT_FALSE(splash->PicturePanel->isVisible());
  EXPECT_EQ(QSize(440, 115), splash->size());
  // It showed the first picture.
  auto* image = splash->findChild<QLabel*>("Image1");
  ASSERT_NE(nullptr, image);
  EXPECT_EQ(DrawStartupPicture(false), image->pixmap().toImage().convertToFormat(QImage::Format_RGB32));
  EXPECT_EQ(ProgressCallback(&ProgressCallbackProc), NoltProgressCallback());
  // Published for the libraries that take it from the process (the archive library).
  EXPECT_EQ(ProgressCallback(&ProgressCallbackProc), PublishedProgressCallback());
}

TEST_F(Progress, HourglassToggleAndCodeZeroWithText) {
  ProgressCallbackProc("text", 0);
  EXPECT_FALSE(HourglassShown());
  ProgressCallbackProc(nullptr, 0);
  EXPECT_TRUE(HourglassShown());
  ProgressCallbackProc(nullptr, 0);
  EXPECT_FALSE(HourglassShown());
}

TEST_F(Progress, PlainMessageWindowShownAndHiddenByTheCallback) {
  // 11 with a text only remembers the label for a later restore.
  ProgressCallbackProc("x", 11);
  EXPECT_FALSE(splash->isVisible());
  EXPECT_EQ(std::string(LookupMsgText("CommMes1-2")), ProgressLabelText());
  // 11 without text shows the borderless window with that label; 10 hides it.
  ProgressCallbackProc(nullptr, 11);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->BorderlessLayout());
  EXPECT_TRUE(splash->ProgressBar->isHidden());
  EXPECT_EQ(MsgQ("CommMes1-2"), splash->Label2->text());
  EXPECT_TRUE(ProgressShownByCallback());
  ProgressCallbackProc(nullptr, 10);
  EXPECT_FALSE(splash->isVisible());
  // 12 uses its own label; 10 with a text keeps the window but forgets who showed it.
  ProgressCallbackProc(nullptr, 12);
  EXPECT_EQ(MsgQ("CommMes1-1"), splash->Label2->text());
  ProgressCallbackProc("keep", 10);
  EXPECT_TRUE(splash->isVisible());
  ProgressCallbackProc(nullptr, 10);
  EXPECT_TRUE(splash->isVisible());
  ProgressCallbackProc(nullptr, 14);
  EXPECT_FALSE(splash->isVisible());
}

TEST_F(Progress, ShowWithoutBarAndStatusPanels) {
  ProgressCallbackProc(nullptr, 13);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_TRUE(splash->ProgressBar->isHidden());
  ProgressCallbackProc(nullptr, 14);
  EXPECT_FALSE(splash->isVisible());
  ProgressCallbackProc("page 3", 15);
  ProgressCallbackProc("converting", 16);
  EXPECT_EQ(QString("page 3"), form->StatusPanelText(0));
  EXPECT_EQ(QString("converting"), form->StatusPanelText(1));
  ProgressCallbackProc(nullptr, 15);
  EXPECT_EQ(QString(), form->StatusPanelText(0));
}

TEST_F(Progress, ModemConnectShowsCancelAndRestoresTheLabel) {
  splash->Label2->setText("before");
  ProgressCallbackProc("Dialling", 20);
  EXPECT_TRUE(splash->isVisible());
  EXPECT_EQ(8, splash->CurrentMode());
  EXPECT_EQ(QString("Dialling"), splash->Label2->text());
  EXPECT_TRUE(splash->CancelButton->isVisible());
  EXPECT_FALSE(splash->CancelButton->isEnabled());
  ProgressCallbackProc(nullptr, 21);
  EXPECT_TRUE(splash->CancelButton->isEnabled());
  ProgressCallbackProc("", 20);
  EXPECT_EQ(QString("before"), splash->Label2->text());
  ProgressCallbackProc("Line busy", 22);
  EXPECT_EQ(QString("Line busy"), splash->Label2->text());
  // Cancel without a link: the drop fails and the window goes.
  splash->CancelButton->setEnabled(true);
  splash->CancelButton->click();
  EXPECT_EQ(MsgQ("CommMes200"), splash->Label2->text());
  EXPECT_FALSE(splash->isVisible());
}

TEST_F(Progress, StepsScaleTheBarAndCountOnlyWhenShownInAStepMode) {
  ProgressCallbackProc("step", 8);  // hidden: nothing
  ProgressCallbackProc(nullptr, 30);
  EXPECT_EQ(1, splash->CurrentMode());
  EXPECT_FALSE(splash->BorderlessLayout());
  EXPECT_EQ(100, splash->ProgressBar->maximum());
  EXPECT_EQ(0, splash->ProgressBar->value());
  ProgressCallbackProc("", 8);  // empty text: no step
  for (int i = 0; i < 100; ++i) ProgressCallbackProc("step", i % 2 ? 1 : 9);
  EXPECT_EQ(100, splash->ProgressBar->value());
  EXPECT_EQ(100, splash->ProgressBar->maximum());
  ProgressCallbackProc("step", 40);  // the 101st step doubles the maximum
  EXPECT_EQ(200, splash->ProgressBar->maximum());
  EXPECT_EQ(101, splash->ProgressBar->value());
  // Mode 0 (borderless) takes no steps.
  ProgressCallbackProc(nullptr, 12);
  int before = splash->ProgressBar->value();
  ProgressCallbackProc("step", 8);
  EXPECT_EQ(before, splash->ProgressBar->value());
}

TEST_F(Progress, ModemStepCountIsLearnedAtCloseAndScalesTheNextConnection) {
  ProgressCallbackProc("Dialling", 20);
  for (int i = 0; i < 40; ++i) ProgressCallbackProc("state", 7);
  Close(*form);
  form.reset();
  EXPECT_EQ("40", UserIni("Save", "MODEMCONNECT"));
  EXPECT_EQ("1", UserIni("Save", "NormalEnd"));
  // After the window is gone every code does nothing.
  ProgressCallbackProc(nullptr, 13);
  EXPECT_EQ(nullptr, SplashForm);

  form = Start();
  Show(*form);
  ProgressCallbackProc("Dialling", 20);
  EXPECT_EQ(40, SplashForm->ProgressBar->maximum());
}

// The start-up picture drawn on a worker thread while the main window is built
// is the picture drawn in place, pixel for pixel; the progress window shows it.
TEST(StartupPicture, TheWorkersPictureIsThePictureDrawnInPlace) {
  TestApp();
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    const QImage here = DrawStartupPicture(second);
    ASSERT_EQ(QSize(500, 300), here.size());
    {
      StartupPictureDrawing drawing(second);
      EXPECT_EQ(here, TakeStartupPicture(second));
      // Taken once; a second progress window draws its own.
      EXPECT_EQ(here, TakeStartupPicture(second));
      // The other picture is never the one being drawn.
      EXPECT_EQ(DrawStartupPicture(!second), TakeStartupPicture(!second));
    }
    // Nothing is being drawn: drawn in place.
    EXPECT_EQ(here, TakeStartupPicture(second));
  }
  // A drawing nobody takes is waited for at its end.
  { StartupPictureDrawing unused(false); }
}
