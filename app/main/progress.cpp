/*
 * Keeps one window that starts as the start-up picture and, once hidden, returns as a small window
 * for progress and messages. Reports come in through ProgressCallbackProc, whose code picks the
 * effect: switch the mode, set a text, show or hide, or by default move the bar one step.
 * SetSplashMode keeps how far the bar got in the mode being left and scales the bar of the next
 * one by its learned count; the destructor writes the counts to the user settings. Until the
 * constructor has set SplashForm, the callback does nothing.
 */
#include "app/main/progress.h"

#include <QApplication>
#include <QFrame>
#include <QHideEvent>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>

#include <cstdio>
#include <string>

#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/startuppicture.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/qvdll.h"

TSplashForm* SplashForm = nullptr;

namespace {
// Holds the message of codes 11 and 12, and also the label text that code 20 saves and later puts
// back.
std::string g_progressLabelText;
// Set when code 11 or 12 had to open a hidden window. Code 10 then hides it, but leaves a window
// alone that was already open.
bool g_shownByCallback = false;

// User INI key of each mode's step count (null: never read or written).
const char* const kStepKeys[TSplashForm::kModes] = {
    "ProgressBarMax", "DOWNLOAD", "RUNNING", "UPLOAD", "PCCARD", nullptr,
    "COMPACTFLASHSAVE", "SYSDEFDOWNLOAD", "MODEMCONNECT", "UROM"};

// Lets the window repaint while a long operation holds the main thread. Other handlers, such as
// the Cancel click, can run inside this call, so the window's state may differ afterwards.
void ProcessMessages() { QApplication::processEvents(); }

bool Empty(const char* text) { return !text || !*text; }

// The picture is drawn only for the panel that is shown: the other one never is
// in this run (the choice is made once, at start).
QFrame* PictureFrame(QWidget* parent, const char* name, bool second, bool shown) {
  auto* panel = new QFrame(parent);
  panel->setObjectName(name);
  panel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  panel->setLineWidth(5);
  // The panel covers the window's other parts while it is shown: they are not
  // painted under it.
  panel->setAutoFillBackground(true);
  auto* image = new QLabel(panel);
  image->setObjectName(second ? "Image2" : "Image1");
  if (shown) image->setPixmap(QPixmap::fromImage(TakeStartupPicture(second)));
  image->setGeometry(5, 5, 500, 300);
  panel->hide();
  return panel;
}
}  // namespace

TSplashForm::TSplashForm(TMainForm* owner, bool useVane)
    : QWidget(nullptr, Qt::Window | Qt::WindowStaysOnTopHint | Qt::FramelessWindowHint), owner_(owner) {
  setObjectName("SplashForm");
  resize(428, 89);
  Bevel1 = new QFrame(this);
  Bevel1->setObjectName("Bevel1");
  Label2 = new QLabel(this);
  Label2->setObjectName("Label2");
  Label1 = new QLabel(this);
  Label1->setObjectName("Label1");
  ProgressBar = new QProgressBar(this);
  ProgressBar->setObjectName("ProgressBar");
  ProgressBar->setRange(0, 100);
  ProgressBar->setTextVisible(false);
  CancelButton = new QPushButton(this);
  CancelButton->setObjectName("CancelButton");
  CancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
  CancelButton->hide();
  connect(CancelButton, &QPushButton::clicked, this, &TSplashForm::CancelButtonClick);
  Panel1 = PictureFrame(this, "Panel1", false, !useVane);
  Panel2 = PictureFrame(this, "Panel2", true, useVane);
  StartupCaption = new QLabel(Panel1);
  StartupCaption->hide();  // lies under the picture, as the panel's caption does

  // Border none; mode 0; empty labels; the picture panel fills the window.
  currentMode_ = 0;
  PicturePanel = useVane ? Panel2 : Panel1;
  PicturePanel->show();
  int bevel = PicturePanel->lineWidth();
  // The frame of 5 on each side of the 500 by 300 picture makes the window 510 by 310.
  resize(2 * bevel + 500, 2 * bevel + 300);
  PicturePanel->setGeometry(0, 0, width(), height());
  Layout();
  // The progress callback reaches each library in-process (the archive library
  // takes it from the circuit library); no address is published anywhere.
  if (QScreen* s = QGuiApplication::primaryScreen()) move(s->availableGeometry().center() - rect().center());
  SplashForm = this;
  show();
  raise();
}

TSplashForm::~TSplashForm() {
  FormDestroy();
  if (SplashForm == this) SplashForm = nullptr;
}

void TSplashForm::Layout() {
  int w = width(), h = height();
  Bevel1->setGeometry(0, 0, w, h);
  Label2->setGeometry(12, 8, w - 24, 24);
  Label1->setGeometry(12, 34, w - 24, 16);
  // The bar gives way to a visible Cancel button: at a width of 440 it ends at 342 and the button
  // starts at 348. A change of the button's visibility therefore needs a new Layout.
  ProgressBar->setGeometry(12, h - 36, w - (CancelButton->isVisible() ? 110 : 24), 20);
  CancelButton->setGeometry(w - 92, h - 40, 80, 28);
}

// Qt hides a window whose flags change, so a visible one is shown again here. changingFlags_ keeps
// that hide and show from running FormHide and FormShow, which would store the place, drop the
// picture and disable Cancel.
void TSplashForm::SetBorderless(bool on) {
  if (on == borderless_) return;
  borderless_ = on;
  bool visible = isVisible();
  changingFlags_ = true;
  setWindowFlag(Qt::FramelessWindowHint, on);
  if (visible) show();
  changingFlags_ = false;
}

void TSplashForm::SetSplashMode(int mode) {
  if (mode < 0 || mode >= kModes) return;
  // Layout of the mode.
  if (mode == 0) {
    SetBorderless(true);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Raised);
    ProgressBar->hide();
  } else {
    SetBorderless(false);
    Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
    resize(440, 115);
    ProgressBar->show();
  }
  // The learned step counts, the texts of the mode.
  {
    UserIniBatch settings;
    for (int m = 0; m < kModes; ++m)
      if (kStepKeys[m]) stepCounts_[m] = UserIniReadInt(kStepKeys[m], 0);
  }
  CancelButton->setText(MsgQ("CancelButton"));
  char key[32];
  // Mode 8 takes its title from CommMes8 and its message from CommMes18.
  std::snprintf(key, sizeof key, "CommMes%d", mode);
  setWindowTitle(MsgQ(key));
  std::snprintf(key, sizeof key, "CommMes1%d", mode);
  Label2->setText(MsgQ(key));
  // How far the previous operation got; the bar of the new one.
  stepCounts_[currentMode_] = ProgressBar->value();
  // A mode that took 240 steps last time gets a bar of 240; a count of 0, nothing learned yet,
  // gives 100.
  ProgressBar->setMaximum(stepCounts_[mode] != 0 ? stepCounts_[mode] : 100);
  ProgressBar->setValue(0);
  currentMode_ = mode;
  Layout();
}

void TSplashForm::StepProgress() {
  if (!isVisible() || borderless_) return;
  if (ProgressBar->isHidden()) ProgressBar->show();
  // A full bar is stretched rather than stopped: at 100 of 100 the maximum becomes 200 and the
  // value 101, so the bar falls back to about half and goes on.
  if (ProgressBar->value() >= ProgressBar->maximum()) ProgressBar->setMaximum(ProgressBar->maximum() + ProgressBar->value());
  ProgressBar->setValue(ProgressBar->value() + 1);
  ProcessMessages();
}

void TSplashForm::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!changingFlags_) FormShow();
}

void TSplashForm::hideEvent(QHideEvent* e) {
  QWidget::hideEvent(e);
  // A spontaneous hide comes from the window system, for example on minimizing, and does not end
  // the operation.
  if (!changingFlags_ && !e->spontaneous()) FormHide();
}

void TSplashForm::FormShow() {
  // The first show is centred on the screen; later shows take the stored place.
  if (freePlacement_) {
    int top = UserIniReadInt("SplashFormTop", y());
    int left = UserIniReadInt("SplashFormLeft", x());
    if (QScreen* s = QGuiApplication::primaryScreen()) {
      QRect g = s->geometry();
      // A window that would reach past the screen's edge is pulled back to 50 pixels inside it: on
      // a height of 1080, a stored top of 1000 with a window 115 high becomes 915.
      if (g.height() < top + height()) top = g.height() - height() - 50;
      if (g.width() < left + width()) left = g.width() - width() - 50;
    }
    move(left, top);
  }
  CancelButton->setEnabled(false);
}

// The first hide ends the start-up picture for good, as nothing here shows the panel again. That
// hide does not store the centred start-up place; setting freePlacement_ makes later ones store
// theirs.
void TSplashForm::FormHide() {
  PicturePanel->hide();
  if (freePlacement_) {
    UserIniWriteInt("SplashFormTop", y());
    UserIniWriteInt("SplashFormLeft", x());
  }
  resize(440, 115);
  freePlacement_ = true;
  CancelButton->hide();
  CancelButton->setEnabled(false);
  Layout();
}

void TSplashForm::FormDestroy() {
  UserIniBatch settings;
  // Mode 5 has no key and must stay out of this list; mode 0 is read from the settings but not
  // written back.
  for (int m : {1, 2, 3, 4, 6, 7, 8, 9}) UserIniWriteInt(kStepKeys[m], stepCounts_[m]);
}

void TSplashForm::CancelButtonClick() {
  Label2->setText(MsgQ("CommMes200"));
  CancelButton->setEnabled(false);
  // Code 8 has no case in the callback, so either text below just moves the bar one step. The
  // failure branch reports before hiding, because StepProgress ignores a hidden window.
  int r = ModemDrop();
  if (r > 0) {
    ProgressCallbackProc("Drop true", 8);
  } else {
    ProgressCallbackProc("Drop false", 8);
    hide();
  }
}

static void ShowWindow(TSplashForm* f) {
  f->show();
  f->raise();
}

void ProgressCallbackProc(const char* text, int code) {
  TSplashForm* f = SplashForm;
  if (!f) return;
  switch (code) {
    case 0:
      if (!text) RestoreCursorToggle();
      return;
    case 10:
      if (!text && g_shownByCallback) f->hide();
      g_shownByCallback = false;
      return;
    case 11:
    case 12:
      g_progressLabelText = LookupMsgText(code == 11 ? "CommMes1-2" : "CommMes1-1");
      if (!text) {
        f->SetSplashMode(0);
        f->Label2->setText(ToQ(g_progressLabelText));
        if (!f->isVisible()) {
          g_shownByCallback = true;
          ShowWindow(f);
        }
      }
      ProcessMessages();
      return;
    case 13:
      f->Panel1->setLineWidth(1);
      f->ProgressBar->hide();
      ShowWindow(f);
      ProcessMessages();
      return;
    case 14:
      f->hide();
      ProcessMessages();
      return;
    case 15:
    case 16:
      // Codes 15 and 16 become the status panels 0 and 1; a null text is passed on as an empty
      // one.
      if (f->Owner()) f->Owner()->SetStatusPanelText(Empty(text) ? "" : text, code - 15);
      ProcessMessages();
      return;
    case 20:
      if (Empty(text)) {
        f->Label2->setText(ToQ(g_progressLabelText));
        return;
      }
      // Saved before SetSplashMode puts the text of mode 8 into the label. A later code 20 with an
      // empty text brings it back.
      g_progressLabelText = FromQ(f->Label2->text());
      f->SetSplashMode(8);
      [[fallthrough]];
    case 22:
      f->Label2->setText(ToQ(text ? text : ""));
      f->CancelButton->show();
      ShowWindow(f);
      // Comes after the show: Layout asks whether the button is visible, which is true only once
      // its window is.
      f->Relayout();
      ProcessMessages();
      return;
    case 21:
      // Counts on a window that is already open: showing a hidden one runs FormShow, which
      // disables the button again.
      f->CancelButton->setEnabled(true);
      SetHourglass(false);
      ShowWindow(f);
      ProcessMessages();
      return;
    case 30:
      f->SetSplashMode(1);
      ShowWindow(f);
      ProcessMessages();
      return;
    default:
      if (!Empty(text)) f->StepProgress();
      return;
  }
}

void ShowStartupStep(const char*, int) {
  if (SplashForm) SplashForm->StartupCaption->setText(QString::fromUtf8("起動中です"));
  ProcessMessages();
}

void RestoreCursorToggle() { SetHourglass(!HourglassShown()); }

bool ProgressShownByCallback() { return g_shownByCallback; }
std::string ProgressLabelText() { return g_progressLabelText; }
void ResetProgressStateForTest() {
  g_progressLabelText.clear();
  g_shownByCallback = false;
}
