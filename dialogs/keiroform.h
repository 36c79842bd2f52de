#pragma once
// The connection route to the controller: direct, through the CPU bus (station
// and CPU), through an FL-net node (node, CPU, station) or the simulator. OK
// hands the route to the controller link and stores it in the user INI [Save];
// Cancel changes nothing.
#include <QDialog>

class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QStatusBar;

class TKeiroForm : public QDialog {
 public:
  explicit TKeiroForm(int captionNumber, QWidget* parent = nullptr);

  QLabel* Label6;
  QRadioButton* RadioButton1;
  QGroupBox* GroupBox2;
  QRadioButton* RadioButton2;
  QLabel* Label1;
  QSpinBox* DestQV2;
  QLabel* Label5;
  QSpinBox* DestCPU2;
  QGroupBox* GroupBox3;
  QRadioButton* RadioButton3;
  QLabel* Label2;
  QSpinBox* FLNode3;
  QLabel* Label3;
  QSpinBox* DestCPU3;
  QLabel* Label4;
  QSpinBox* DestQv3;
  QRadioButton* RadioButton4;
  QPushButton* Button1;
  QPushButton* Button2;
  QStatusBar* StatusBar1;

  int CaptionNumber() const { return captionNumber_; }
  // Selects the button's route and enables the fields of its group only.
  void RouteRadioClick(QRadioButton* button);
  // OK: the route to the controller link, then to the user INI.
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;  // FormShow

 private:
  void FormCreate();
  int captionNumber_;
};
