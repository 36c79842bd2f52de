#pragma once
// The version window: product name, release number from "infomation.ini" beside
// the program, the console data set's file version derived from it, a notice.
#include <QDialog>

class QLabel;

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* owner);
  void FormShow();
  QLabel* ProgramIcon = nullptr;
  QLabel* Label2 = nullptr;
  QLabel* ProductName = nullptr;
  QLabel* Panel5 = nullptr;
  QLabel* Label7 = nullptr;
  QLabel* Panel4 = nullptr;
  QLabel* Label1 = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
};

// Shows the box modally (owner: the main window).
void ShowAboutBox(QWidget* owner);
