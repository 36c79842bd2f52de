#pragma once
// The communication settings window ("Form6"): the serial port and reply
// time-out of the drive link (registry "COM", "Band", "TimeOut") and the
// language of the user interface. The language choice (ComboBox2) is stored as
// "EIGO" by the main window when the program ends, so the window is hidden, not
// freed, when it closes. Captions come from "ConIndicateMsg.smg" in the INI
// folder (the first line of a key, whatever its section); a missing file or key
// leaves the design text.
#include <QDialog>

#include <string>
#include <vector>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;

// An up-down pair of arrow buttons that steps the number in its edit within
// [Min, Max]; the edit's text stays free (it is checked where it is used).
class TUpDown : public QWidget {
 public:
  TUpDown(QLineEdit* associate, int min, int max, QWidget* parent);
  void Step(int delta);
  int Min, Max;

 private:
  QLineEdit* associate_;
};

class TForm6 : public QDialog {
 public:
  explicit TForm6(QWidget* owner = nullptr);

  QLabel* Panel4 = nullptr;
  QLabel* Label4 = nullptr;
  QComboBox* ComboBox3 = nullptr;
  QLabel* Label2 = nullptr;
  QLineEdit* Edit1 = nullptr;
  TUpDown* UpDown1 = nullptr;
  QLabel* Label1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* Button1 = nullptr;
  QLabel* Panel3 = nullptr;
  QLabel* Label3 = nullptr;
  QComboBox* ComboBox2 = nullptr;
  QPushButton* Button2 = nullptr;
  QPushButton* Button3 = nullptr;

  void FormCreate();
  void FormShow();
  // Stores port, rate and time-out; all three or, when the time-out is no
  // whole number or the port names no device, none (with a message).
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void ComboBox3Change();
  void ComboBox2Change();
  // Whether Apply stored the settings since the window was last shown.
  bool Applied() const { return applied_; }

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  bool filling_ = false;  // FormShow sets the controls: no change to apply
  bool applied_ = false;
};

// The serial devices present on this machine, as port names ("/dev/ttyS0",
// "/dev/ttyUSB0", "/dev/ttyACM0"), from the kernel's tty class folder.
std::vector<std::string> PresentSerialPorts(const std::string& ttyClassDir = "/sys/class/tty/");

// The program's one communication settings window, made with the main window
// as owner at first use.
TForm6* CommSettingsForm(QWidget* owner);
// That window when it was made (and its owner still lives), else null.
TForm6* ExistingCommSettingsForm();
// Shows it modally (the communication settings command); 1 when the user
// applied settings meanwhile, else 0.
int ShowCommSettings(QWidget* owner);
