#pragma once
// A one-line edit that holds at most a given number of code page 932 bytes;
// text that would not fit is cut before the character that overflows.
#include <QLineEdit>
#include <string>

class TBoundedEdit : public QLineEdit {
 public:
  explicit TBoundedEdit(int maxBytes, QWidget* parent = nullptr);
  // The text as code page 932 bytes (never longer than maxBytes).
  std::string Cp932Text() const;
  void SetCp932Text(const char* text);

 private:
  void Bound();
  int maxBytes_;
};

// The longest prefix of cp932 that fits in maxBytes without cutting a character.
std::string FitCp932(const std::string& cp932, int maxBytes);
