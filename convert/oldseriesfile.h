#pragma once
// The parameter file of the older KdLk drive series (.csl): a text of decimal
// numbers separated by blanks. Four header numbers (file kind, operation mode,
// capacity code, model code), a separator word, then the values of old
// parameters 0..664 in order.
//
// Every number is read by skipping white space (blanks, tabs, line ends) and
// then taking an optional sign and decimal digits, at most the number's width
// in characters, sign included. A read that finds no number leaves its value 0
// and does not move the reading position, so a text that is no number stops the
// later number reads until the separator word passes it. The separator word is
// read whole (any length); only its first two characters count: when neither
// is '-', the reading position moves back by one character, so that a
// one-character word is read again as the first value.
#include <array>
#include <cstdint>
#include <string_view>

inline constexpr int kOldParameterCount = 665;
using OldValues = std::array<int32_t, kOldParameterCount>;

struct OldSeriesFile {
  int kind = 0;           // 0, 6 IM drives; 4, 7 JQ drives
  int operationMode = 0;  // IM drives: below 2 vector, 2 and more V/f
  int capacityCode = 0;
  int modelCode = 0;
  OldValues values{};     // old parameter n at entry n; unread entries 0
};

// Widths of the header numbers.
inline constexpr int kKindWidth = 2;
inline constexpr int kOperationModeWidth = 2;
inline constexpr int kCapacityCodeWidth = 2;
inline constexpr int kModelCodeWidth = 3;

// Largest old file read; a parameter file is a few kilobytes.
inline constexpr size_t kMaxOldSeriesFileBytes = 1 << 20;

// Reads the text of an old-series file. Any bytes are accepted; a value
// beyond 32 bits is held at the nearest 32-bit bound.
OldSeriesFile ReadOldSeriesText(std::string_view text);

// One number read by the rule above, for the header and the values alike;
// width 0 reads any number of digits. Exposed for the tests.
class OldSeriesScanner {
 public:
  explicit OldSeriesScanner(std::string_view text) : text_(text) {}
  // false (value 0, position unchanged) when no number stands there.
  bool ReadNumber(int width, int32_t& value);
  // The separator word; false at the end of the text.
  bool ReadWord(char& first, char& second);
  void StepBack() {
    if (pos_ > 0) --pos_;
  }
  size_t Position() const { return pos_; }

 private:
  size_t SkipBlanks(size_t at) const;
  std::string_view text_;
  size_t pos_ = 0;
};
