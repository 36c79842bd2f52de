#pragma once
// The firmware writer window ("SHwrite"): the user writes the open project's
// user-program image into the drive. It shows the image file and the rate of the
// page writing, checks the connected drive (ROM name, application mode, project
// model), prepares the boot-mode download and runs it on its worker thread while
// the progress bar moves.
//
// Only the upper part of the window is shown (height 125): file name, rate,
// progress bar, Exec and Close. The options below keep their defaults: rewriting
// on, verify off, boot mode entered by the loader-entry request.
//
// Settings: "ShQ2Usp.ini" in the program's data home, [Setting] "BaudR" (index of
// the rate list), "File" and "Write" (written on close), and the drive's
// loader-entry address and word and the S-04 value (bootprotocol.h).
#include <QDialog>
#include <QThread>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/drivelink/bootdownload.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TSHwrite;

// The worker: runs the download, then gives the window back to the user. The
// window joins it before it closes.
class Tthred : public QThread {
 public:
  explicit Tthred(TSHwrite* window) : window_(window) {}

 protected:
  void run() override { Execute(); }

 private:
  void Execute();
  TSHwrite* window_;
};

// What the writer asks of the main window.
struct WriterServices {
  // The index of the open project's model ("Inverter", "Chopper", "KdTqG",
  // "Converter": 0 to 3; -1 none).
  std::function<int()> projectModelIndex;
  // The user interface speaks English (else registry "EIGO" decides).
  std::function<bool()> englishTexts;
  // The elements of an image whose operand its code does not carry (-1:
  // cannot tell), for the question before a download.
  std::function<int(const BootImage& image)> uncarriedElements;
};

class TSHwrite : public QDialog {
 public:
  explicit TSHwrite(QWidget* owner = nullptr, WriterServices services = {});
  ~TSHwrite() override;

  QLabel* Label4 = nullptr;
  QLineEdit* MotNameEdit1 = nullptr;
  QLabel* Label2 = nullptr;
  QComboBox* BaudCBox = nullptr;
  QPushButton* ExecButton = nullptr;
  QPushButton* End = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label9 = nullptr;
  QPushButton* StopButton = nullptr;
  QCheckBox* CheckBox1 = nullptr;  // Verify
  QCheckBox* CheckBox2 = nullptr;  // Rewriting
  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton* RadioSwitch = nullptr;         // item 0
  QRadioButton* RadioCommunication = nullptr;  // item 1
  QLabel* Label1 = nullptr;
  QComboBox* ComCBox = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* RefButton = nullptr;

  void FormCreate();
  // Closes the writer's link and stores the settings.
  void FormClose();
  void EndClick();
  void RefButtonClick();
  void ExecButtonClick();
  void StopButtonClick();

  // The rates of the baud lists.
  static const int kBauds[5];
  // True while the worker runs (closing is refused then).
  bool Running() const;
  // The write-control program this window chose for the connected drive.
  const std::string& WriteControlProgram() const { return programPath_; }
  // Waits for the worker (tests; the window does it before it closes).
  void WaitForWorker();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  friend class Tthred;
  class View;
  // The worker's end: Stop off, Exec on, the link closed, the status cleared, Close on.
  void WorkerEnded();
  void ShowMissingProgram();

  WriterServices services_;
  std::string settingsPath_;
  std::string programPath_;
  bool shown_ = false;
  BootWriteJob job_;
  std::unique_ptr<View> view_;
  std::unique_ptr<Tthred> worker_;
};

// Message boxes of the writer: caption "Error" with the stop icon, caption
// "Warning" with the exclamation icon. text CP932.
void ShowWriterError(const std::string& text);
void ShowWriterWarning(const std::string& text);

// Whether the connected drive may be written: 0 (full mode) or 1 (a family
// without the mode word) when it may, 2 when its application mode (simple mode)
// forbids it, -1 when it cannot be identified. Opens and closes the link itself.
int CheckDriveApplicationMode();
// The code tables a compiled image rests on: CCODE.INI and CS.CSV of the INI
// folder, opcode.INI and SPBcode.csv of the editor folder.
std::vector<std::string> InstalledCodeTables();
// The project model a machine number needs: 1 "Chopper" for 3, 19 and 20, 2
// "KdTqG" for 8, 3 "Converter" for 13 and 17, else 0 "Inverter".
int RequiredProjectModel(int machineNumber);
