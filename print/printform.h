#pragma once
// The print dialog: per category an off and an on radio button with what to
// print (programs with circuit ranges, system definition lists, programs for
// constants, cross reference and comments), the jump option, number base,
// orientation and figure frame; Go runs the jobs of the chosen categories,
// Close turns into Stop while they print. Captions come from Print.ini.
// States: idle, printing (locked, Stop), stopping (stop flag set, Stop
// disabled), then idle again.
#include <QDialog>
#include <string>
#include <vector>

#include "print/printstate.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollArea;
class QStatusBar;
class QTableWidget;
class QButtonGroup;

namespace kdtq {
class IniFile;
}

class TPrintForm : public QDialog {
  Q_OBJECT

 public:
  explicit TPrintForm(QWidget* parent = nullptr);
  ~TPrintForm() override;

  // The form of the running QvPrintMain, or null.
  static TPrintForm* Current();

  // Row states of the circuit grid.
  enum RowState { kRowNotSelectable = 0, kRowOffered = 1, kRowSelected = 2 };

  void FormCreate();
  void BuildCircuitGrid();
  void ResetPrintForm();
  void LockPrintForm();
  void CategoryRadioClick(int tag);
  void CheckListBox1ClickCheck();
  void ComboBox4Change();
  void StringGrid1SelectCell(int col, int row);
  void StringGrid1MouseDown();
  void StringGrid1DrawCell(int row);
  void StringGrid1SetEditText(int col, int row, const std::string& text);
  void PrintButtonClick(int tag);
  // 0 lets the run go on; 1 an empty selection, 2 portrait with the frame, 3
  // a portrait printer with the frame, 4 and 5 a bad circuit range, 6 and 7
  // no memory-move or trace data and the user cancelled.
  int CheckPrintSelection();
  void ShowRangeError(int number, const std::string& program);
  // The page set-up of Go: the dialog's choices into the print state.
  void SetUpPrintJob();

  // Status bar of the jobs (three panels).
  void ClearStatus();
  void SetStatus(const std::string& t0, const std::string& t1, const std::string& t2);
  std::string StatusText(int panel) const;

  bool Printing() const { return printing_; }
  int RowState(int row) const { return row >= 1 && row < static_cast<int>(rowState_.size()) ? rowState_[row] : -1; }
  int ProgramCount() const { return static_cast<int>(programs_.size()); }

  // Controls, by their component names.
  QGroupBox* GroupBox1;
  QGroupBox* GroupBox2;
  QGroupBox* GroupBox3;
  QGroupBox* GroupBox4;
  QGroupBox* GroupBox5;
  QGroupBox* GroupBox6;
  QRadioButton* RadioButton[11];  // 1..10
  QScrollArea* ScrollBox1;
  QTableWidget* StringGrid1;
  QLabel* Label[8];  // 1..7
  QComboBox* ComboBox1;
  QComboBox* ComboBox2;
  QComboBox* ComboBox3;
  QComboBox* ComboBox4;
  QListWidget* CheckListBox1;
  QListWidget* CheckListBox2;
  QListWidget* CheckListBox3;
  QListWidget* CheckListBox4;
  QCheckBox* CheckBox1;
  QCheckBox* CheckBox2;
  QGroupBox* RadioGroup1;
  QRadioButton* RadioGroupItem[2];
  QLineEdit* Edit1;  // drawing number
  QLineEdit* Edit2;  // title
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QStatusBar* StatusBar1;

 protected:
  void closeEvent(QCloseEvent* e) override;
  void reject() override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  QListWidget* CheckList(int category) const;  // 1..4
  QRadioButton* OnRadio(int category) const { return RadioButton[2 * category + 2]; }  // 0..4
  void SetAllChecked(QListWidget* list, bool checked);
  std::vector<std::string> CheckedTexts(QListWidget* list) const;
  void ShowRowDefaults(int row);
  // Takes the system-definition items whose files the project lacks out of
  // the run and names those files in one box; true when it showed the box.
  bool LeaveOutItemsWithoutFiles();
  // The jobs of the chosen categories; false when they printed no page.
  bool RunJobs();
  bool RedundancyDataExists(const std::string& itemText) const;

  struct Program {
    std::string name;  // CP932
    int count = 0;
  };
  std::string iniDir_;
  std::string workDir_;
  std::string bmpDir_;
  std::string listFile_[3];
  kdtq::IniFile* mainIni_ = nullptr;
  bool printIniOpen_ = false;
  std::vector<Program> programs_;
  std::vector<int> rowState_;  // index = grid row
  std::vector<int> defaultFirst_, defaultLast_, editFirst_, editLast_;
  int selCol_ = 0;
  int selRow_ = 1;
  bool printing_ = false;
  bool filling_ = false;
  QLabel* statusPanel_[3];
};
