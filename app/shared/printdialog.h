#pragma once
// The print dialog the windows show before they print: the desktop's, or what
// a test puts in its place. It returns false when the user cancels.
#include <functional>

class QPrinter;
class QWidget;

std::function<bool(QPrinter& printer, QWidget* parent)>& PrinterDialog();
