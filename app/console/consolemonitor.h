#pragma once
// The console's monitor input window: opened from a grid's pop-up for the
// current parameter row, it shows the parameter's area name, title, setting
// range and set value. Its controls carry no behaviour: nothing in it changes
// the parameter set or talks to the drive.
#include <QDialog>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSlider;

class TConMoni : public QDialog {
  Q_OBJECT
 public:
  explicit TConMoni(QWidget* owner);
  QComboBox* ComboBox[6] = {};
  QLineEdit* Edit[6] = {};
  QLabel* Label9 = nullptr;   // area name (parameter code)
  QLabel* Label10 = nullptr;  // title
  QLabel* Label11 = nullptr;  // setting range
  QLabel* Label4 = nullptr;   // set value
  QSlider* TrackBar1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton* Mode[2] = {};
  QPushButton* Button1 = nullptr;
  QPushButton* Button2 = nullptr;
  // Block choice 0 or 1 (the grid of the row).
  void SetBlock(int block);
  int Block() const;
};
