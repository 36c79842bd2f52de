/*
 * Builds the fixed-size input box and wires OK to accept and Cancel to reject; texts and result
 * are left to the caller through the public controls.
 */
#include "dialogs/inputqueryform.h"

#include <QLabel>
#include <QPushButton>

#include "dialogs/boundededit.h"
#include "dialogs/formplace.h"
#include "dialogs/dialogexports.h"

TInputQueryForm::TInputQueryForm(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName("InputQueryForm");
  setFixedSize(318, 95);
  Label1 = Place(new QLabel(this), "Label1", 16, 8, 289, 20);
  // One byte less than the caller's buffer, which leaves room for the terminating zero.
  Edit1 = Place(new TBoundedEdit(kDialogTextBytes - 1, this), "Edit1", 16, 32, 289, 24);
  OkButton = Place(new QPushButton(this), "OkButton", 16, 64, 97, 25);
  OkButton->setDefault(true);
  CancelButton = Place(new QPushButton(this), "CancelButton", 208, 64, 97, 25);
  connect(OkButton, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
  setTabOrder(Edit1, OkButton);
  setTabOrder(OkButton, CancelButton);
  Edit1->setFocus();
}
