/*
 * Lays out a small dialog for a program's place and name and fills its captions from the message
 * texts. OK and Cancel just accept or reject; the choice and the name stay in the public widgets,
 * and nothing here checks or stores them.
 */
#include "dialogs/treeaddform.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include "common/messages.h"
#include "dialogs/formplace.h"
#include "dialogs/boundededit.h"
#include "dialogs/dialogexports.h"
#include "painter/screentext.h"

TTreeAddForm::TTreeAddForm(QWidget* parent) : QDialog(parent, Qt::Dialog | Qt::WindowStaysOnTopHint) {
  setObjectName("TreeAddForm");
  setFixedSize(212, 180);
  // The radio buttons share the form as parent, so Qt keeps at most one of them checked.
  T1RadioButton = Place(new QRadioButton(this), "T1RadioButton", 24, 19, 170, 20);
  T2RadioButton = Place(new QRadioButton(this), "T2RadioButton", 24, 51, 170, 20);
  StaticText1 = Place(new QLabel(this), "StaticText1", 24, 81, 110, 20);
  SRadioButton = Place(new QRadioButton(this), "SRadioButton", 136, 79, 70, 20);
  SRadioButton->setVisible(false);
  // One byte below kDialogTextBytes, which leaves room for a terminating zero in a buffer of that
  // size.
  Edit1 = Place(new TBoundedEdit(kDialogTextBytes - 1, this), "Edit1", 24, 104, 161, 24);
  Button1 = Place(new QPushButton(this), "Button1", 24, 136, 75, 25);
  Button1->setDefault(true);
  Button2 = Place(new QPushButton(this), "Button2", 112, 136, 75, 25);
  connect(Button1, &QPushButton::clicked, this, &QDialog::accept);
  connect(Button2, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(Edit1, T1RadioButton);
  FormCreate();
}

void TTreeAddForm::FormCreate() {
  setWindowTitle(ToQ(GetMsgPtr("TreeAdd1")));
  T1RadioButton->setText(ToQ(GetMsgPtr("TreeAdd2")));
  T2RadioButton->setText(ToQ(GetMsgPtr("TreeAdd3")));
  StaticText1->setText(ToQ(GetMsgPtr("TreeAdd5")));
  Button1->setText(ToQ(GetMsgPtr("FuncWin7")));
  Button2->setText(ToQ(GetMsgPtr("FuncWin8")));
  FreeMsgFiles();
}

void TTreeAddForm::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  // The name field takes the focus at each show, so typing can start at once.
  Edit1->setFocus();
}
