#pragma once
// Where a new program goes in the project tree (first task, second task or,
// hidden, subroutine) and its name.
#include <QDialog>

class QLabel;
class QPushButton;
class QRadioButton;
class TBoundedEdit;

class TTreeAddForm : public QDialog {
 public:
  explicit TTreeAddForm(QWidget* parent = nullptr);
  QRadioButton* T1RadioButton;
  QRadioButton* T2RadioButton;
  QLabel* StaticText1;
  QRadioButton* SRadioButton;
  TBoundedEdit* Edit1;
  QPushButton* Button1;
  QPushButton* Button2;

 protected:
  void FormCreate();
  void showEvent(QShowEvent* e) override;  // FormShow
};
