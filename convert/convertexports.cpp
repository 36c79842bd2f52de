/*
 * Parents the dialog to the active window and blocks until it closes.
 */
#include "convert/convertexports.h"

#include <QApplication>

#include "convert/convertform.h"

int CreateConvertForm(void) {
  TConvertForm form(QApplication::activeWindow());
  form.exec();
  return 0;
}
