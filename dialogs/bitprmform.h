#pragma once
// Toggle buttons over the bits of parameter words: one button a bit, sixteen a
// row, captioned with the bit's number.
#include <QDialog>
#include <array>
#include <cstdint>

class QGroupBox;
class QLabel;
class QPushButton;
class QToolButton;
class QFrame;

inline constexpr int kBitButtonSlots = 256;

// How many buttons the dialog makes for words [first, last): last - first, all
// bits of all words when that is exactly 16, never more bits than the words
// hold nor more than the slots; none for a negative count.
int BitButtonCount(int wordCount, int first, int last);

class TBitPrmForm : public QDialog {
 public:
  explicit TBitPrmForm(QWidget* parent = nullptr);
  // The words edited and the numbering (kept until the form goes).
  void SetWords(uint16_t* words, int wordCount, int first, int last);

  QGroupBox* GroupBox1;
  QFrame* Panel1;
  QLabel* Label1;
  QPushButton* Button1;
  QPushButton* Button2;
  std::array<QToolButton*, kBitButtonSlots> buttons{};

  void FormShow();
  void FormHide();
  void Button1Click();

 protected:
  void showEvent(QShowEvent* e) override;
  void hideEvent(QHideEvent* e) override;

 private:
  uint16_t* words_ = nullptr;
  int wordCount_ = 0;
  int first_ = 0;
  int last_ = 0;
};
