#pragma once
// The conversion window: choose an old-series parameter file, the new model
// and the operation mode, run the conversion and read (or save) its log.
#include <QDialog>
#include <QGroupBox>
#include <functional>
#include <string>
#include <vector>

#include "convert/converttexts.h"

class QButtonGroup;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

// A titled group of radio buttons, one chosen.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(QWidget* parent, const char* name, const std::vector<std::string>& items, int chosen);
  int ItemIndex() const;
  void SetItemIndex(int i);
  void SetItems(const std::vector<std::string>& items);
  QRadioButton* Item(int i) const { return buttons_[static_cast<size_t>(i)]; }

 private:
  QButtonGroup* group_;
  std::vector<QRadioButton*> buttons_;
};

// The file dialogs the window asks; tests answer them without a window. An
// empty answer is a cancel.
struct ConvertFileDialogs {
  std::function<std::string(QWidget* parent)> openOldFile;
  std::function<std::string(QWidget* parent)> saveLog;
};
void SetConvertFileDialogsForTest(ConvertFileDialogs dialogs);

class TConvertForm : public QDialog {
 public:
  explicit TConvertForm(QWidget* parent = nullptr);

  QLabel* Panel1;
  QGroupBox* GroupBox1;
  QLabel* Label1;
  QLabel* StaticText1;
  QPushButton* Button2;
  TRadioGroup* RadioGroup1;
  TRadioGroup* RadioGroup2;
  QGroupBox* GroupBox2;
  QLabel* KdTqLLabel;
  QLabel* StaticText2;
  QLabel* Label2;
  QPlainTextEdit* KdTqList;
  QPushButton* CmtSave;
  QPushButton* Clear;
  QPushButton* Button3;
  QPushButton* Button4;

  void FormShow();
  void Button2Click();
  void Button3Click();
  void CmtSaveClick();
  void ClearClick();
  void Button4Click();
  void FormClose();

  // The old file's path as the system holds it (CP932).
  void SetOldFile(const std::string& path);
  const std::string& OldFile() const { return oldFile_; }
  // The log memo's lines (CP932).
  const std::vector<std::string>& LogLines() const { return log_; }
  const ConvertTexts& Texts() const { return texts_; }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void AddLog(const std::string& line);
  void ApplyTexts();

  ConvertTexts texts_;
  std::string oldFile_;
  std::vector<std::string> log_;
  bool shown_ = false;
};
