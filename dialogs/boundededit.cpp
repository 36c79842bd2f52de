/*
 * Keeps a line edit's text within a number of CP932 bytes: FitCp932 does the cutting, and Bound
 * applies it after each change, whether typed or set by code.
 */
#include "dialogs/boundededit.h"

#include <vector>

#include "common/textcopy.h"
#include "painter/screentext.h"

std::string FitCp932(const std::string& cp932, int maxBytes) {
  if (maxBytes <= 0) return {};
  if (static_cast<int>(cp932.size()) <= maxBytes) return cp932;
  std::vector<char> buf(maxBytes + 1);
  CopyText(buf.data(), cp932.c_str(), maxBytes + 1);
  return std::string(buf.data());
}

TBoundedEdit::TBoundedEdit(int maxBytes, QWidget* parent) : QLineEdit(parent), maxBytes_(maxBytes) {
  connect(this, &QLineEdit::textChanged, this, [this]() { Bound(); });
}

std::string TBoundedEdit::Cp932Text() const { return FitCp932(FromQ(text()), maxBytes_); }

void TBoundedEdit::SetCp932Text(const char* text) { setText(ToQ(FitCp932(text ? text : "", maxBytes_))); }

void TBoundedEdit::Bound() {
  const std::string bytes = FromQ(text());
  if (static_cast<int>(bytes.size()) <= maxBytes_) return;
  // The position is read first because setText moves the cursor. setText also calls Bound again
  // through textChanged; that nested call returns once the text fits.
  const int pos = cursorPosition();
  setText(ToQ(FitCp932(bytes, maxBytes_)));
  setCursorPosition(std::min(pos, static_cast<int>(text().size())));
}
