/*
 * Hands out a reference to one stored function, so assigning through it replaces the dialog for
 * later callers.
 */
#include "app/shared/printdialog.h"

#include <QPrintDialog>

namespace {

bool DesktopPrintDialog(QPrinter& printer, QWidget* parent) {
  QPrintDialog dialog(&printer, parent);
  return dialog.exec() == QDialog::Accepted;
}

}  // namespace

std::function<bool(QPrinter&, QWidget*)>& PrinterDialog() {
  static std::function<bool(QPrinter&, QWidget*)> dialog = DesktopPrintDialog;
  return dialog;
}
