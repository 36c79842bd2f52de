/*
 * Builds a modeless search dialog and reports its events to the owner through three optional
 * hooks; the search itself is left to the owner, which reads the text and direction back from the
 * dialog. The hooks are tested when an event occurs, so they can be set after construction.
 * Closing runs through done(), where the owner is told.
 */
#include "app/circuit/finddialog.h"

#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "app/shared/programcommon.h"

TFindDialog::TFindDialog(QWidget* parent) : QDialog(parent) {
  setObjectName("FindDialog");
  setWindowTitle(MsgQ("FindTitle"));
  setModal(false);
  auto* grid = new QGridLayout(this);
  auto* label = new QLabel(MsgQ("FindWhat"), this);
  FindEdit = new QLineEdit(this);
  FindEdit->setObjectName("FindEdit");
  label->setBuddy(FindEdit);
  grid->addWidget(label, 0, 0);
  grid->addWidget(FindEdit, 0, 1);
  auto* direction = new QGroupBox(MsgQ("FindDirection"), this);
  auto* dirLayout = new QHBoxLayout(direction);
  UpButton = new QRadioButton(MsgQ("FindUp"), direction);
  UpButton->setObjectName("UpButton");
  DownButton = new QRadioButton(MsgQ("FindDown"), direction);
  DownButton->setObjectName("DownButton");
  DownButton->setChecked(true);
  dirLayout->addWidget(UpButton);
  dirLayout->addWidget(DownButton);
  grid->addWidget(direction, 1, 0, 1, 2);
  auto* buttons = new QVBoxLayout();
  FindNextButton = new QPushButton(MsgQ("FindNext"), this);
  FindNextButton->setObjectName("FindNextButton");
  // Enter in the text field then triggers Find Next.
  FindNextButton->setDefault(true);
  FindNextButton->setAutoDefault(true);
  CancelButton = new QPushButton(MsgQ("FuncWin8"), this);
  CancelButton->setObjectName("CancelButton");
  // Keeps Cancel from becoming the default button when it gets the focus.
  CancelButton->setAutoDefault(false);
  buttons->addWidget(FindNextButton);
  buttons->addWidget(CancelButton);
  buttons->addStretch();
  grid->addLayout(buttons, 0, 2, 2, 1);
  connect(FindNextButton, &QPushButton::clicked, this, [this]() {
    if (onFind) onFind();
  });
  // reject() ends in done(), so Cancel reaches onClose the same way as Escape.
  connect(CancelButton, &QPushButton::clicked, this, [this]() { reject(); });
}

QString TFindDialog::FindText() const { return FindEdit->text(); }
void TFindDialog::SetFindText(const QString& text) { FindEdit->setText(text); }
bool TFindDialog::SearchDown() const { return DownButton->isChecked(); }

void TFindDialog::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FindEdit->setFocus();
  // The previous text is selected, so typing replaces it at once.
  FindEdit->selectAll();
  if (onShow) onShow();
}

void TFindDialog::done(int result) {
  // The base call comes first, so the dialog is already hidden when onClose runs.
  QDialog::done(result);
  if (onClose) onClose();
}
