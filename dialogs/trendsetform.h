#pragma once
// Set-up of the online trend's 16 channels (8 registers, 8 relays): kind and
// address, scale limits of the registers, display flag and pen colour, written
// straight back into the caller's records on Apply and OK.
#include <QDialog>
#include <QToolButton>
#include <array>
#include <string>

#include "common/monitoritem.h"

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QWidget;
class TTrendSetForm;

inline constexpr int kTrendChannels = 8;

// A colour button of the tool bars: its channel's pen colour and number.
class TTrendColourButton : public QToolButton {
 public:
  TTrendColourButton(TTrendSetForm* form, bool relay, int tag, QWidget* parent);
  int Tag() const { return tag_; }
  bool Relay() const { return relay_; }

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TTrendSetForm* form_;
  bool relay_;
  int tag_;
};

// Number of a limit text read as C reads a decimal number; 0 when it is none.
float TrendLimitFromText(const std::string& text);
// The shortest text that reads back as the same number.
std::string TrendLimitText(float value);
// Position of the first character of an address text (at most 5 looked at)
// that is no hexadecimal digit, -1 when there is none.
int FirstNonHexDigit(const std::string& text);

class TTrendSetForm : public QDialog {
 public:
  explicit TTrendSetForm(QWidget* parent = nullptr);
  void SetTable(const char* text, MonitorItemRecord* table);
  const std::string& Text() const { return text_; }
  MonitorItemRecord* Table() const { return table_; }

  QTabWidget* PageControl1;
  QLabel* StaticText17;
  QLabel* StaticText18;
  QLabel* StaticText19;
  QLabel* StaticText20;
  std::array<QComboBox*, kTrendChannels> RComboBox{};
  std::array<QLineEdit*, kTrendChannels> REdit{};
  std::array<QLineEdit*, kTrendChannels> MaxEdit{};
  std::array<QLineEdit*, kTrendChannels> MinEdit{};
  std::array<QCheckBox*, kTrendChannels> RCheckBox{};
  std::array<QLineEdit*, kTrendChannels> CmtEdit{};
  std::array<QComboBox*, kTrendChannels> SComboBox{};
  std::array<QLineEdit*, kTrendChannels> SEdit{};
  std::array<QCheckBox*, kTrendChannels> SCheckBox{};
  std::array<QLineEdit*, kTrendChannels> Edit{};
  QWidget* ToolBar1;
  QWidget* ToolBar2;
  std::array<TTrendColourButton*, kTrendChannels> RegColour{};  // ToolButton1..8
  std::array<TTrendColourButton*, kTrendChannels> RlyColour{};  // ToolButton9..16
  QPushButton* Button1;
  QPushButton* Button2;
  QPushButton* Button3;
  QColorDialog* ColorDialog1;

  void FormCreate();
  void FormShow();
  void Button1Click();
  void Button2Click();
  void Button3Click();
  void ToolButton1Click(TTrendColourButton* b);
  void ToolButton9Click(TTrendColourButton* b);
  void ToolBar1CustomDrawButton(TTrendColourButton* b, QPainter& p);
  void REdit1Change(QLineEdit* edit);

 protected:
  void showEvent(QShowEvent* e) override;

 private:
  MonitorItemRecord* RecordOf(const TTrendColourButton* b) const;
  void ApplyRecord(MonitorItemRecord& r, QComboBox* kind, QLineEdit* address, QLineEdit* comment, QCheckBox* shown);
  std::string text_;
  MonitorItemRecord* table_ = nullptr;
};
