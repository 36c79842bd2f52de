#pragma once
// The monitor's four small modal dialogs: the trace-back block list (TForm3),
// the user-defined channel (TForm4), the symbol from a linker map file (TForm5)
// and the user-defined 0 level (TForm0Level). Each lives for one modal use.
#include <QDialog>

#include <cstdint>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;
class QAction;
class QPushButton;
class TRadioGroup;

namespace kdmon {

// The block list's item of the i-th newest stored block: "No.i (stamp)".
QString TraceBlockItemText(int i, int stamp);

class TForm3 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm3(QWidget* owner);
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  TRadioGroup* RadioGroup1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
};

class TForm5;

class TForm4 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* owner);
  QLabel* Label1 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  QMenu* PopupMenu1 = nullptr;
  QAction* FormMapFile1 = nullptr;

  void Edit1Click();
  void Button1Click();
  void FormMapFile1Click();
  // Runs the map dialog modally (tests replace it to answer for the user).
  static int (*RunMapDialog)(TForm5& dialog);

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

class TForm5 : public QDialog {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* owner);
  QLineEdit* Edit1 = nullptr;  // map file path
  QPushButton* Button1 = nullptr;  // Ref.
  QPushButton* Button2 = nullptr;  // Update
  QComboBox* ComboBox1 = nullptr;  // symbols, item data = address
  QLineEdit* Edit2 = nullptr;  // offset (hex)
  QPushButton* Button3 = nullptr;  // OK
  QPushButton* Button4 = nullptr;  // Cancel

  void FormShow();
  void Button1Click();
  void Button2Click();
  // The symbol chosen: false when none.
  bool Chosen(std::string& name, uint32_t& address) const;

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  void UpdateOk();
};

class TForm0Level : public QDialog {
  Q_OBJECT
 public:
  explicit TForm0Level(QWidget* owner);
  QLabel* Label1 = nullptr;
  QLineEdit* Edit1 = nullptr;
  QPushButton* Button1 = nullptr;
  int32_t Level = 0;

  void FormShow();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace kdmon
