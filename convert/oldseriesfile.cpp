/*
 * Reads an old-series text from front to back with one scanner: four header numbers of limited
 * width, an optional separator word, then the parameter values. Reading does not fail as a whole,
 * since a number that cannot be read becomes 0.
 */
#include "convert/oldseriesfile.h"

#include <limits>

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; }
bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// Only returns a position; pos_ moves when a read succeeds.
size_t OldSeriesScanner::SkipBlanks(size_t at) const {
  while (at < text_.size() && IsBlank(text_[at])) ++at;
  return at;
}

// On failure value is 0 and pos_ stays, so a character that is no number makes every later
// ReadNumber fail there too.
bool OldSeriesScanner::ReadNumber(int width, int32_t& value) {
  value = 0;
  size_t at = SkipBlanks(pos_);
  // The width counts from the first non-blank character and includes the sign: width 4 on "-1234"
  // gives -123.
  const size_t limit = width > 0 ? at + static_cast<size_t>(width) : std::numeric_limits<size_t>::max();
  bool negative = false;
  if (at < text_.size() && at < limit && (text_[at] == '+' || text_[at] == '-')) {
    negative = text_[at] == '-';
    ++at;
  }
  const size_t digits = at;
  int64_t v = 0;
  while (at < text_.size() && at < limit && IsDigit(text_[at])) {
    // Held just past the 32-bit range, so a long run of digits cannot overflow.
    if (v <= int64_t{std::numeric_limits<int32_t>::max()}) v = v * 10 + (text_[at] - '0');
    ++at;
  }
  if (at == digits) return false;
  if (negative) v = -v;
  // Values beyond 32 bits are clamped, so "9999999999" gives 2147483647.
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  value = static_cast<int32_t>(v);
  pos_ = at;
  return true;
}

bool OldSeriesScanner::ReadWord(char& first, char& second) {
  first = second = '\0';
  size_t at = SkipBlanks(pos_);
  if (at >= text_.size()) return false;
  const size_t start = at;
  while (at < text_.size() && !IsBlank(text_[at])) ++at;
  first = text_[start];
  if (at - start > 1) second = text_[start + 1];
  pos_ = at;
  return true;
}

OldSeriesFile ReadOldSeriesText(std::string_view text) {
  OldSeriesFile f;
  OldSeriesScanner in(text);
  int32_t v = 0;
  in.ReadNumber(kKindWidth, v);
  f.kind = v;
  in.ReadNumber(kOperationModeWidth, v);
  f.operationMode = v;
  in.ReadNumber(kCapacityCodeWidth, v);
  f.capacityCode = v;
  in.ReadNumber(kModelCodeWidth, v);
  f.modelCode = v;
  char first = 0, second = 0;
  // A word with a dash among its first two characters is skipped as a separator.
  if (in.ReadWord(first, second) && first != '-' && second != '-') in.StepBack();
  for (int n = 0; n < kOldParameterCount; ++n) {
    in.ReadNumber(0, v);
    f.values[static_cast<size_t>(n)] = v;
  }
  return f;
}
