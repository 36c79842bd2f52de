#pragma once
// The transfer dialog ("WriteModeForm"): in write mode the user chooses the
// setting block, the areas and the special groups to write and starts the
// write; in read mode it only reads. Progress and every step and failure show
// in the dialog. The work is done by the operations of parametertransfer.h.
#include <QDialog>
#include <QStringList>

#include <functional>
#include <string>
#include <vector>

#include "app/console/parametertransfer.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QPlainTextEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class TConMainForm;

// A titled column of radio buttons; setting the index in code runs OnClick
// when the index changes, as a user's click does.
class TWriteRadioGroup : public QWidget {
 public:
  TWriteRadioGroup(const QString& caption, const QStringList& items, QWidget* parent);
  int ItemIndex() const { return index_; }
  void SetItemIndex(int index);
  int Count() const { return static_cast<int>(buttons_.size()); }
  QRadioButton* Button(int index) const;
  QGroupBox* Box() const { return box_; }
  std::function<void()> OnClick;

 private:
  QGroupBox* box_;
  std::vector<QRadioButton*> buttons_;
  int index_ = 0;
};

class TWriteModeForm : public QDialog {
 public:
  explicit TWriteModeForm(QWidget* owner, TransferTarget target);

  QLabel* Label1 = nullptr;
  QProgressBar* ProgressBar1 = nullptr;
  QLabel* Label2 = nullptr;
  QPlainTextEdit* Memo1 = nullptr;
  TWriteRadioGroup* RadioGroup2 = nullptr;  // block: 1, 2, both
  TWriteRadioGroup* RadioGroup1 = nullptr;  // all areas, chosen areas
  QGroupBox* GroupBox1 = nullptr;
  // CheckBox[k] is CheckBoxk (1..20); CheckBox[19] does not exist.
  QCheckBox* CheckBox[21] = {};
  QLabel* Label3 = nullptr;
  QLabel* Label4 = nullptr;
  QLabel* Label5 = nullptr;
  QLabel* Label6 = nullptr;
  QPushButton* Write = nullptr;
  QPushButton* Read = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

  TransferTarget& Target() { return target_; }

  // The controls of write mode and read mode, with the dialog's caption.
  void PrepareWrite(const QString& caption);
  void PrepareRead(const QString& caption);
  // Sets the captions from the console text file and the block selector.
  void FormShow();
  void SelectWriteBlock();
  void RadioGroup1Click();
  void RadioGroup2Click() { SelectWriteBlock(); }
  void CheckBox17Click();
  void CheckBox18Click();
  // A press with Ctrl held shows or hides the o-area box.
  void FormMouseDown(Qt::KeyboardModifiers modifiers);
  void Button2Click() { close(); }
  void Button3Click();
  void WriteClick();
  void ReadClick();

  // Message lines and progress, repainted at once (no user input is taken).
  void AddLine(const std::string& text);
  void AddMessage(int n);
  void SetProgress(int position, int maximum = -1);
  void StepProgress();
  // The Machine code and application mode of the set ([info]).
  int Machine();
  bool FullMode();

  // The last line of a write of both blocks in which block 1 stopped (at the
  // parameter of that code, or at its start address when the code is empty)
  // and block 2 was written.
  std::string BlockStoppedLine(const std::string& stoppedAt) const;
  // What the drive's block holds after a block write that stopped mid-way:
  // which parameters were written, the rest the drive's earlier values (empty
  // when the write did not stop at a parameter).
  std::string BlockStateLine(const BlockWriteReport& report) const;

 protected:
  void showEvent(QShowEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;

 private:
  void Repaint();
  // The caption of a block's grid page without its leading blanks.
  std::string BlockCaption(int block) const;
  TransferTarget target_;
};

// The console's Write and Read commands: they open the dialog modally.
void Write1Click(TConMainForm* console);
void Read1Click(TConMainForm* console);
// Fills the console's write and read hooks.
void InstallTransferHooks();
// The transfer of the console window (its grids, set data and page captions).
TransferTarget ConsoleTransferTarget(TConMainForm* console);
