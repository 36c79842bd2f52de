#pragma once
// The one-line input box: prompt, edit, OK and Cancel.
#include <QDialog>

class QLabel;
class QPushButton;
class TBoundedEdit;

class TInputQueryForm : public QDialog {
 public:
  explicit TInputQueryForm(QWidget* parent = nullptr);
  QLabel* Label1;
  TBoundedEdit* Edit1;
  QPushButton* OkButton;
  QPushButton* CancelButton;
};
