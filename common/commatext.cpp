/*
 * Cuts a line into fields at commas, double quotes, blanks and control characters, and reads,
 * replaces or rejoins them by index. The object owns one heap buffer of kFieldSize bytes per
 * field; setting a new text frees them, so pointers from Get end there. GetInt, JoinFields and Get
 * with a bad index share work_, so each overwrites a joined text returned earlier.
 */
#include "common/commatext.h"

#include <climits>
#include <cstring>

#include "common/numbertext.h"
#include "platform/cp932scan.h"

CommaText::CommaText(const char* line) {
  std::memset(work_, 0, sizeof work_);
  std::memset(fields_, 0, sizeof fields_);
  SetText(line);
}

CommaText::~CommaText() { Free(); }

void CommaText::Free() {
  for (int i = 0; i < count_; ++i) {
    delete[] fields_[i];
    fields_[i] = nullptr;
  }
  count_ = 0;
}

void CommaText::Add(const char* start, int len) {
  // Fields beyond kMaxFields are dropped without a sign to the caller.
  if (count_ >= kMaxFields) return;
  // A longer run is cut before the character that would not fit whole.
  if (len > kFieldSize - 1)
    len = static_cast<int>(kdtq::cp932::CutPoint(std::string_view(start, static_cast<size_t>(len)), kFieldSize - 1));
  char* f = new char[kFieldSize];
  std::memset(f, 0, kFieldSize);
  if (len > 0) std::memcpy(f, start, static_cast<size_t>(len));
  fields_[count_++] = f;
}

void CommaText::SetText(const char* line) {
  Free();
  if (!line || !*line) return;
  const std::string_view text(line);
  const int len = static_cast<int>(text.size());
  int pos = 0;
  bool afterComma = false;  // the character before is a comma
  for (size_t at = 0; at < text.size(); at = kdtq::cp932::Next(text, at)) {
    const int i = static_cast<int>(at);
    unsigned char c = static_cast<unsigned char>(line[i]);
    bool sep = kdtq::cp932::CharSize(text, at) == 1 && (c == ',' || c == '"' || c <= 0x20);
    bool comma = sep && c == ',';
    if (sep) {
      if (i > pos) {
        Add(line + pos, i - pos);
      } else if (comma && (i == 0 || afterComma)) {
        Add(line, 0);
      }
      pos = i + 1;
    }
    afterComma = comma;
  }
  if (pos < len) Add(line + pos, len - pos);
  else if (afterComma) Add(line, 0);
}

const char* CommaText::Get(int index) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_)) {
    work_[0] = 0;
    return work_;
  }
  return fields_[index];
}

// Digits are read up to a '.', so "12.7" gives 12 and an empty field 0; a sign or other non-digit
// gives def. After a lower-case "0x", text for which ParseHexWord returns 0 gives 0, not def.
int CommaText::GetInt(int index, int def) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_)) return def;
  std::memset(work_, 0, sizeof work_);
  std::strncpy(work_, fields_[index], sizeof work_ - 1);
  if (work_[0] == '0' && work_[1] == 'x') {
    uint16_t v = 0;
    if (ParseHexWord(work_ + 2, &v) == 0) return 0;
    return v;
  }
  // A value that does not fit an int is as bad as a non-digit.
  long long v = 0;
  for (const char* p = work_; *p && *p != '.'; ++p) {
    if (*p < '0' || *p > '9') return def;
    v = v * 10 + (*p - '0');
    // Tested after each digit, so v is at most INT_MAX before the next multiplication and cannot
    // overflow.
    if (v > INT_MAX) return def;
  }
  return static_cast<int>(v);
}

bool CommaText::Is(int index, const char* text) const {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_) || !text) return false;
  return std::strcmp(fields_[index], text) == 0;
}

// Replaces an existing field only. text must not point into that field, which is cleared before
// text is measured.
void CommaText::SetField(int index, const char* text) {
  if (static_cast<unsigned>(index) >= static_cast<unsigned>(count_) || !text) return;
  std::memset(fields_[index], 0, kFieldSize);
  std::string_view t(text);
  std::memcpy(fields_[index], t.data(), kdtq::cp932::CutPoint(t, kFieldSize - 1));
}

const char* CommaText::JoinFields() {
  std::memset(work_, 0, sizeof work_);
  size_t used = 0;
  for (int i = 0; i < count_; ++i) {
    const char* parts[2] = {i ? " " : "", fields_[i]};
    for (const char* part : parts) {
      size_t n = kdtq::cp932::CutPoint(part, sizeof work_ - 1 - used);
      std::memcpy(work_ + used, part, n);
      used += n;
    }
  }
  return work_;
}
