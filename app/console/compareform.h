#pragma once
// The file compare dialog of the parameter console: the engineer picks the
// reference set file (File1) and up to three others, and runs the comparison
// into the console's grids, which keep the result as the console's compare
// view after the dialog has closed.
#include <QDialog>

#include <array>

#include "app/console/filecompare.h"

class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QToolButton;
class TConMainForm;

class TCompare : public QDialog {
  Q_OBJECT
 public:
  explicit TCompare(TConMainForm* owner);
  // Closing by whatever way clears the console's SetOpen.
  ~TCompare() override;

  // Captions from the console text file; empties CompareFilePaths and the edits.
  void FormShow();
  // Choose the file of slot 1..4 through the file dialog ("*.cds").
  void SpeedButton1Click() { ChooseFile(0); }
  void SpeedButton2Click() { ChooseFile(1); }
  void SpeedButton3Click() { ChooseFile(2); }
  void SpeedButton4Click() { ChooseFile(3); }
  // The run over the chosen files.
  CompareRunEnd Button1Click();
  // Clears the console's SetOpen and closes the dialog.
  void Button2Click();

  QFrame* Panel1 = nullptr;
  QLabel* Heading = nullptr;  // the title inside Panel1
  std::array<QGroupBox*, kCompareSlots> GroupBox{};  // GroupBox1..GroupBox4
  std::array<QLabel*, kCompareSlots> Label{};        // Label1..Label4
  std::array<QLineEdit*, kCompareSlots> Edit{};      // Edit1..Edit4
  std::array<QToolButton*, kCompareSlots> SpeedButton{};
  QProgressBar* ProgressBar1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  // Esc closes like the Close button, but never while a run works.
  void reject() override;

 private:
  void ChooseFile(int slot);
  TConMainForm* console_;
  bool running_ = false;
};

// Fills the console's compare hook: File compare shows this dialog modally.
void InstallFileCompare();
