#include "common/intformat.h"

#include <cstdio>
#include <cstring>

namespace {

// Whether the place's conversion letter takes the value.
bool Fits(const TextArg& a, char conversion) {
  if (a.kind == TextArg::kText) return conversion == 's';
  return conversion != 's' && a.conversions && std::strchr(a.conversions, conversion);
}

// Appends what a fitting place gives; spec is the place from '%' to its letter.
template <class Put>
void PutValue(const TextArg& a, const char* spec, size_t specLen, Put put) {
  const char conversion = spec[specLen - 1];
  char fmt[16];
  std::memcpy(fmt, spec, specLen);
  fmt[specLen] = 0;
  if (a.kind == TextArg::kText) {
    // Flags and width only: the text itself is copied, never interpreted.
    const char* s = a.text ? a.text : "";
    const size_t len = std::strlen(s);
    int width = 0;
    bool left = false;
    for (size_t i = 1; i + 1 < specLen; ++i) {
      if (spec[i] == '-') left = true;
      if (spec[i] >= '0' && spec[i] <= '9') width = width * 10 + (spec[i] - '0');
    }
    const size_t pad = width > 0 && static_cast<size_t>(width) > len ? static_cast<size_t>(width) - len : 0;
    if (!left)
      for (size_t i = 0; i < pad; ++i) put(" ", 1);
    put(s, len);
    if (left)
      for (size_t i = 0; i < pad; ++i) put(" ", 1);
    return;
  }
  const bool isSigned = conversion == 'd' || conversion == 'i';
  fmt[specLen - 1] = isSigned ? 'd' : conversion;
  char num[128];
  int len = isSigned ? std::snprintf(num, sizeof num, fmt, a.number)
                     : std::snprintf(num, sizeof num, fmt, static_cast<unsigned>(a.number));
  if (len > 0) put(num, static_cast<size_t>(len) < sizeof num ? static_cast<size_t>(len) : sizeof num - 1);
}

// The end of a place starting at p ('%'): the character after its letter, with
// the letter in *conversion; null when no place of at most 12 characters starts there.
const char* PlaceEnd(const char* p, char* conversion) {
  const char* q = p + 1;
  while (*q && std::strchr("-+ 0#", *q)) ++q;
  int width = 0;
  while (*q >= '0' && *q <= '9' && width < 100) width = width * 10 + (*q++ - '0');
  if (!*q || !std::strchr("diuxXs", *q) || q - p >= 12) return nullptr;
  *conversion = *q;
  return q + 1;
}

template <class Put>
void Fill(const char* text, const TextArg* args, size_t count, Put put) {
  size_t next = 0;
  const char* p = text ? text : "";
  while (*p) {
    if (*p != '%') {
      put(p++, 1);
      continue;
    }
    if (p[1] == '%') {
      put("%", 1);
      p += 2;
      continue;
    }
    // %[flags][width]<letter>
    char conversion = 0;
    const char* end = PlaceEnd(p, &conversion);
    if (end && next < count && Fits(args[next], conversion)) {
      PutValue(args[next++], p, static_cast<size_t>(end - p), put);
      p = end;
      continue;
    }
    put(p++, 1);  // not a place for the next value: the '%' stands as written
  }
}

}  // namespace

int FormatTextArgs(char* dst, size_t size, const char* text, const TextArg* args, size_t count) {
  if (!dst || size == 0) return 0;
  size_t n = 0;
  Fill(text, args, count, [&](const char* s, size_t len) {
    for (size_t i = 0; i < len && n + 1 < size; ++i) dst[n++] = s[i];
  });
  dst[n] = 0;
  return static_cast<int>(n);
}

std::string FormatTextArgs(const char* text, std::initializer_list<TextArg> args) {
  std::string out;
  Fill(text, args.begin(), args.size(), [&](const char* s, size_t len) { out.append(s, len); });
  return out;
}

int FormatOneInt(char* dst, size_t size, const char* text, int value) {
  return FormatOneNumber(dst, size, text, value, "di");
}

int FormatOneNumber(char* dst, size_t size, const char* text, int value, const char* conversions) {
  const TextArg arg = TextArg::Number(value, conversions ? conversions : "");
  return FormatTextArgs(dst, size, text, &arg, 1);
}

int CountNumberPlaces(const char* text) {
  int places = 0;
  for (const char* p = text ? text : ""; *p;) {
    if (*p != '%') {
      ++p;
    } else if (p[1] == '%') {
      p += 2;
    } else {
      char conversion = 0;
      const char* end = PlaceEnd(p, &conversion);
      if (!end || conversion == 's') return -1;
      ++places;
      p = end;
    }
  }
  return places;
}
