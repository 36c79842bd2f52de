#pragma once
// The program read-back window: the user names a new project, the window reads
// the drive's user-program area over the serial link, rebuilds the project's
// files from it (codereader.h, readbackrestore.h) and opens the project in the
// main window. Modal; everything runs on the GUI thread with blocking
// exchanges; each press of the read button is one complete attempt.
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/compiler/codereader.h"
#include "app/compiler/readbackrestore.h"

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QTabWidget;
class QWidget;
class ToolFrame;

// Drive addresses of the user-program area's header words.
inline constexpr int kUserAreaStart = 0x4000;
inline constexpr int kUserAreaLimit = 0x7F2B;  // last address a code area may reach
inline constexpr int kCodeStartAddress = 0x7FEC;
inline constexpr int kLowSpeedStartAddress = 0x7FF0;
inline constexpr int kSpbTableStartAddress = 0x7FF4;
inline constexpr int kBuildStampAddress = 0x7FFC;

// What the sequence reaches of the drive (the program's link; tests may hand in
// their own).
struct ReverseLoadLink {
  std::function<int()> open;             // OpenDriveLink
  std::function<void()> close;           // CloseDriveLink
  DriveValueReader read;                 // ReadDriveValue
  static ReverseLoadLink Program();
};

// The drive and back-end part of the read-back (the steps before the new
// project is opened): header words, areas, archive, tree, tables, parameter
// and symbol files. true when it ran to its end (all files written or
// reported); false when it ended early after its message.
// templatePath: the installed tree template; version: the configured
// image version the label-comment layout needs the stamp to pass.
// "The drive link is in use by <tool>" for the tool that holds the link now.
std::string DriveLinkBusyText();

bool ReverseLoadFromDrive(ReadBackRun& run, const ReverseLoadLink& link, const std::string& templatePath,
                          uint32_t version);

class TUnLoadForm : public QDialog, public ReadBackView {
 public:
  // main: the main window whose project the read-back replaces (null in tests
  // of the window alone: nothing is opened then).
  TUnLoadForm(QWidget* owner, ToolFrame* main);
  ~TUnLoadForm() override;

  void FormCreate();
  void FormDestroy();
  void Button1Click();  // read
  void Button2Click();  // clear the information page
  void Button4Click();  // close
  void Button5Click();  // clear the message list
  // Ctrl + left button on the progress bar shows the information page.
  void ProgressBar1MouseDown(Qt::MouseButton button, Qt::KeyboardModifiers modifiers);

  // The sequence for the names of run.project (the project folder exists).
  void RunReverseLoad();

  // ReadBackView
  void Report(const std::string& line) override;
  void MemoLine(const std::string& line) override;
  void SetArchiveLabel(const std::string& text) override;
  void Box(const std::string& text) override;
  void SetInfo(int n, const std::string& text) override;
  void SetProgressRange(int maximum) override;
  void StepProgress(int steps) override;

  // The link the sequence uses (tests hand in their own).
  void SetLink(ReverseLoadLink link) { link_ = std::move(link); }
  const ReadBackProject& Project() const { return run_.project; }

  QLabel* Label1;
  QProgressBar* ProgressBar1;
  QLabel* Label6;
  QTabWidget* PageControl1;
  QWidget* TabSheet1;
  QWidget* TabSheet2;
  QLineEdit *Edit1, *Edit2, *Edit3, *Edit4, *Edit5, *Edit6, *Edit7, *Edit8, *Edit11, *Edit15, *Edit16;
  QLabel* Label9;
  QPushButton* Button2;
  QPlainTextEdit* Memo1;
  QPushButton* Button5;
  QPushButton* Button1;
  QPushButton* Button4;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void reject() override;

 private:
  QLineEdit* Info(int n) const;
  bool ReadCommand();
  // Opens the rebuilt project in the main window.
  void OpenReadBackProject();

  ToolFrame* main_;
  ReadBackRun run_;
  ReverseLoadLink link_;
  std::string editorFolder_;
  bool running_ = false;
  bool opened_ = false;  // the last run opened its project
};

// Puts the read-back into the main window's ReadBack seam.
void InstallReadBackSeam();
