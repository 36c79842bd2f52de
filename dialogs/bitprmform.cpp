/*
 * Shows words as toggle buttons and writes them back on OK. The caller passes the words to
 * SetWords before showing the form; each show builds the buttons from them and each hide deletes
 * them, so what the user toggled lives only while the form is visible. Cancel leaves the words
 * alone, because only Button1Click writes them.
 */
#include "dialogs/bitprmform.h"

#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <algorithm>

#include "common/messages.h"
#include "dialogs/formplace.h"
#include "painter/screentext.h"

// With 2 words, 0 to 20 gives 20 buttons and 0 to 16 gives 32; with 1 word, 0 to 20 gives 16.
int BitButtonCount(int wordCount, int first, int last) {
  if (wordCount <= 0) return 0;
  int n = last - first;
  if (n == 16) n = wordCount * 16;
  if (n <= 0) return 0;
  return std::min({n, wordCount * 16, kBitButtonSlots});
}

TBitPrmForm::TBitPrmForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("BitPrmForm");
  resize(418, 186);
  GroupBox1 = new QGroupBox(this);
  GroupBox1->setObjectName("GroupBox1");
  Panel1 = new QFrame(this);
  Panel1->setObjectName("Panel1");
  Panel1->setFrameShape(QFrame::NoFrame);
  Label1 = Place(new QLabel(Panel1), "Label1", 18, 11, 380, 18);
  Button1 = Place(new QPushButton("OK", Panel1), "Button1", 232, 32, 75, 25);
  Button1->setDefault(true);
  Button2 = Place(new QPushButton(Panel1), "Button2", 320, 32, 75, 25);
  connect(Button1, &QPushButton::clicked, this, [this]() {
    // The words are written before accept, because accept hides the form and hiding deletes the
    // buttons.
    Button1Click();
    accept();
  });
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  Button2->setText(ToQ(GetMsgPtr("SysMInf8")));
  FreeMsgFiles();
}

void TBitPrmForm::SetWords(uint16_t* words, int wordCount, int first, int last) {
  words_ = words;
  wordCount_ = wordCount;
  first_ = first;
  last_ = last;
}

// The group box fills the form above the bottom panel (63 high).
void TBitPrmForm::showEvent(QShowEvent* e) {
  FormShow();
  QDialog::showEvent(e);
}

void TBitPrmForm::hideEvent(QHideEvent* e) {
  QDialog::hideEvent(e);
  FormHide();
}

void TBitPrmForm::FormShow() {
  FormHide();
  const int n = words_ ? BitButtonCount(wordCount_, first_, last_) : 0;
  for (int i = 0; i < n; ++i) {
    auto* b = Place(new QToolButton(GroupBox1), QString("BitButton%1").arg(i), (i % 16) * 24 + 10,
                    (i / 16) * 20 + 20, 20, 16);
    b->setAutoRaise(true);
    b->setCheckable(true);
    b->setText(QString::number(first_ + i));
    // first_ shifts only the caption: button 17 is bit 1 of words_[1] whatever number it shows.
    b->setChecked(((words_[i / 16] >> (i % 16)) & 1) != 0);
    b->show();
    buttons[i] = b;
  }
  const int height = (n / 16) * 20 + 130;
  resize(418, height);
  GroupBox1->setGeometry(0, 0, 409, height - 63);
  Panel1->setGeometry(0, height - 63, 410, 63);
}

void TBitPrmForm::FormHide() {
  for (auto& b : buttons) {
    delete b;
    b = nullptr;
  }
}

void TBitPrmForm::Button1Click() {
  // The loop ends at the first null button, so with null words, for which FormShow makes no
  // buttons, words_ is not touched.
  for (int i = 0; i < kBitButtonSlots && buttons[i]; ++i) {
    uint16_t& w = words_[i / 16];
    if (i % 16 == 0) w = 0;
    if (buttons[i]->isChecked()) w |= static_cast<uint16_t>(1u << (i % 16));
  }
}
