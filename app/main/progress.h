#pragma once
// The progress window: the start-up picture while the program starts, later the
// progress of long operations (caption, message line, progress bar and, for a
// modem connection, a Cancel button). Every progress and status report of the
// program and its libraries goes through ProgressCallbackProc.
#include <QWidget>

#include "common/progress.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class TMainForm;

class TSplashForm : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kModes = 10;

  // Shows itself at once with the start-up picture (picture 2 when useVane).
  TSplashForm(TMainForm* owner, bool useVane);
  ~TSplashForm() override;

  void SetSplashMode(int mode);
  void StepProgress();

  int CurrentMode() const { return currentMode_; }
  int StepCount(int mode) const { return mode >= 0 && mode < kModes ? stepCounts_[mode] : 0; }
  bool BorderlessLayout() const { return borderless_; }
  TMainForm* Owner() const { return owner_; }
  void Relayout() { Layout(); }

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QProgressBar* ProgressBar = nullptr;
  QFrame* Bevel1 = nullptr;
  QFrame* Panel1 = nullptr;
  QFrame* Panel2 = nullptr;
  QFrame* PicturePanel = nullptr;
  QPushButton* CancelButton = nullptr;
  // Caption shown on the start-up picture (the start-up steps and the closing message).
  QLabel* StartupCaption = nullptr;

 public Q_SLOTS:
  void CancelButtonClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  void FormShow();
  void FormHide();
  void FormDestroy();
  void SetBorderless(bool on);
  void Layout();

  TMainForm* owner_;
  int stepCounts_[kModes] = {};
  int currentMode_ = 0;
  bool borderless_ = true;
  bool freePlacement_ = false;
  bool changingFlags_ = false;
};

// The one progress window, or null (before the main window's creation and after
// its close query).
extern TSplashForm* SplashForm;

// The progress callback handed to the libraries (text may be null).
void ProgressCallbackProc(const char* text, int code);
// The start-up refresh between the creation steps; both arguments are ignored.
void ShowStartupStep(const char* text, int code);
// Hourglass <-> arrow.
void RestoreCursorToggle();
// Program-wide state of the callback (tests).
bool ProgressShownByCallback();
std::string ProgressLabelText();
void ResetProgressStateForTest();
