#pragma once
// The console's print dialog: the engineer fills in the cover page (title,
// date, author, QC number, memo), ticks the areas to print, chooses one or both
// setting blocks, may hide the page numbers or choose another printer, and
// prints the open set, or the comparison the console shows, as one document
// (parameterprint.h draws it). The printer's orientation picks the portrait or
// the landscape page form.
#include <QDialog>

#include <functional>
#include <string>
#include <vector>

#include "app/console/parameterprint.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPrinter;
class QPushButton;
class TConMainForm;
class TWriteRadioGroup;

namespace console {

class TPrintForm : public QDialog {
  Q_OBJECT
 public:
  explicit TPrintForm(TConMainForm* owner);
  ~TPrintForm() override;

  // Font and which areas may be ticked (all in full mode or compare view).
  void PrintFormCreate();
  // Captions from the console text file and the fields from the console.
  void FormShow();
  // An area box was clicked: "All check" is unticked.
  void CheckBox1Click();
  // "All check": ticks all areas (hint "Clear"), or unticks them (hint "All check").
  void CheckBox20MouseUp();
  // The printer choice (Qt's print dialog on the console's printer); false when cancelled.
  bool Button3Click();
  // Print: 0 printed; 1 no area ticked (the message was shown); 2 no printer
  // chosen; -1 the printer failed (a box said so).
  int Button1Click();
  void Button2Click();
  // false while a printout runs.
  bool PrintFormCloseQuery();

  // The ranges of the ticked areas as the print button takes them; lines
  // naming the areas whose definition line gives no range go to `missing`.
  ParameterPrintRanges AreaRanges(std::vector<std::string>* missing = nullptr);
  // What the pages print, taken from the controls.
  ParameterPrintJob MakeJob() const;

  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* Label3 = nullptr;
  QLabel* Label6 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Label8 = nullptr;
  QLabel* Label9 = nullptr;
  QLabel* Label10 = nullptr;
  QLabel* Label11 = nullptr;
  QLabel* Label12 = nullptr;
  QLineEdit* Edit1 = nullptr;   // title
  QLineEdit* Edit2 = nullptr;   // model and application mode (read-only)
  QLineEdit* Edit6 = nullptr;   // QC number
  QLineEdit* Edit7 = nullptr;   // 1st block control mode (read-only)
  QLineEdit* Edit8 = nullptr;   // 2nd block control mode (read-only)
  QLineEdit* Edit9 = nullptr;   // capacity (read-only)
  QLineEdit* Edit10 = nullptr;  // ROM version (read-only)
  QLineEdit* Edit11 = nullptr;  // date
  QLineEdit* Edit12 = nullptr;  // author
  QPlainTextEdit* Memo1 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QGroupBox* GroupBox2 = nullptr;
  // CheckBox[k] is CheckBoxk: 1..15 the areas, 16 hide page numbers, 20 "All check".
  QCheckBox* CheckBox[21] = {};
  TWriteRadioGroup* RadioGroup1 = nullptr;
  QPushButton* Button1 = nullptr;  // print
  QPushButton* Button2 = nullptr;  // close
  QPushButton* Button3 = nullptr;  // printer

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void reject() override;

 private:
  std::string Caption(const std::string& key) const;
  bool FullChoice() const;

  TConMainForm* console_;
  std::vector<std::string> printTexts_;  // the console text file's lines
  bool printing_ = false;
};

// The printer of the console's printouts, kept for the whole run.
QPrinter& ParameterPrinter();
// The printer choice behind Button3 (tests install their own); null restores
// Qt's print dialog.
using PrinterSetup = std::function<bool(QPrinter&, QWidget* parent)>;
void SetParameterPrinterSetup(PrinterSetup setup);

}  // namespace console

// Fills the console's print hook: Print shows the dialog modally.
void InstallParameterPrint();
