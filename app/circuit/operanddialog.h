#pragma once
// The operand selection dialog (TSPB_Input): the controller's registers or
// relays as the operand list file lists them, from which the user picks the
// operand of a circuit element or of a function-block argument. Opened as a
// plain read-only list it serves the main window's register and relay lists.
// In the register list the user also names the P registers: the names live in
// the work folder's P-register name file and are shown in the list.
//
// Each opening states its own mode: the kind (0 registers, other relays), the
// list-only flag, the preset operand and whether "PLCBRK" may be chosen are
// constructor arguments. The dialog keeps a working copy of the installed list
// in the work folder, made again at every opening; at close the P registers'
// descriptions go back into it.
#include <QDialog>

#include <string>

#include "app/circuit/operandlistfile.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class TRadioGroup;

class TSPB_Input : public QDialog {
 public:
  // preset: the operand shown at opening (CP932, selection mode). plcbrk: the
  // "PLCBRK" choice is offered (relay selections whose opener allows it).
  TSPB_Input(QWidget* owner, int kind, bool listOnly, const std::string& preset = {}, bool plcbrk = false);

  QLabel* Label1 = nullptr;
  QPushButton* Exec = nullptr;
  QPushButton* Cancel = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  QCheckBox* CheckBox1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QLabel* Label2 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QLineEdit* Edit2 = nullptr;
  QPushButton* Button2 = nullptr;
  QListWidget* ListBox1 = nullptr;

  std::string WorkListPath;  // the working copy
  std::string IniListPath;   // the installed list
  bool UsingIniList = false;  // the installed list is shown (no working copy)
  // The operand preset at opening and whether 決定 closed the dialog.
  std::string SavedOperand;
  bool OperandConfirmed = false;

  int Kind() const { return kind_; }
  bool ListOnly() const { return listOnly_; }
  const OperandList& List() const { return list_; }
  // Edit1 (CP932): the chosen operand; after any close of a selection the
  // preset unless 決定 closed it.
  std::string Operand() const;

  void FormShow();
  void RadioGroup1Click();
  void ListBox1Click();
  void CheckBox1Click();
  void Button2Click();
  void ExecClick();
  void CancelClick();
  void FormClose();

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;

 private:
  void SetCaptions();
  void SetPRegisterEditing(bool on);
  void ShowEntry(int position);
  void JumpTo(int position);

  int kind_;
  bool listOnly_;
  bool plcbrk_;
  bool shown_ = false;
  bool closed_ = false;
  OperandList list_;
};

// What a selection gave: whether 決定 closed the dialog, and the operand the
// dialog shows at its close (the preset unless 決定 closed it; empty for a
// reserved entry or "PLCBRK" cleared).
struct OperandChoice {
  bool confirmed = false;
  std::string operand;  // CP932
};

// Opens the dialog modally in selection mode for the circuit window and the
// function-block parameter window.
OperandChoice ChooseOperand(QWidget* owner, int kind, const std::string& preset, bool plcbrk);
// Opens it modally as a read-only list (the main window's list commands).
void ShowOperandList(QWidget* owner, int kind);
