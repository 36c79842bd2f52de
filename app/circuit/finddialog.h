#pragma once
// The circuit window's find dialog: the text to look for, the direction (down
// by default) and Find Next. It is not modal; the window acts on its events.
#include <QDialog>

#include <functional>

class QLineEdit;
class QPushButton;
class QRadioButton;

class TFindDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TFindDialog(QWidget* parent);

  QString FindText() const;
  void SetFindText(const QString& text);
  bool SearchDown() const;

  // The owner's events: shown, Find Next, closed.
  std::function<void()> onShow, onFind, onClose;

  QLineEdit* FindEdit = nullptr;
  QRadioButton* UpButton = nullptr;
  QRadioButton* DownButton = nullptr;
  QPushButton* FindNextButton = nullptr;
  QPushButton* CancelButton = nullptr;

 protected:
  void showEvent(QShowEvent* e) override;
  void done(int result) override;
};
