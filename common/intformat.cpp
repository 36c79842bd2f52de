#include "common/intformat.h"

#include <cstdio>
#include <cstring>

int FormatOneInt(char* dst, size_t size, const char* text, int value) {
  return FormatOneNumber(dst, size, text, value, "di");
}

int FormatOneNumber(char* dst, size_t size, const char* text, int value, const char* conversions) {
  if (!dst || size == 0) return 0;
  if (!conversions) conversions = "";
  size_t n = 0;
  auto put = [&](const char* s, size_t len) {
    for (size_t i = 0; i < len && n + 1 < size; ++i) dst[n++] = s[i];
  };
  bool used = false;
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
    // %[flags][width]d
    const char* q = p + 1;
    while (*q && std::strchr("-+ 0#", *q)) ++q;
    int width = 0;
    while (*q >= '0' && *q <= '9' && width < 100) width = width * 10 + (*q++ - '0');
    if (!used && *q && std::strchr("diuxX", *q) && std::strchr(conversions, *q) && q - p < 12) {
      const bool isSigned = *q == 'd' || *q == 'i';
      char spec[16];
      std::memcpy(spec, p, static_cast<size_t>(q - p));
      spec[q - p] = isSigned ? 'd' : *q;
      spec[q - p + 1] = 0;
      char num[128];
      int len = isSigned ? std::snprintf(num, sizeof num, spec, value)
                         : std::snprintf(num, sizeof num, spec, static_cast<unsigned>(value));
      if (len > 0) put(num, static_cast<size_t>(len) < sizeof num ? static_cast<size_t>(len) : sizeof num - 1);
      used = true;
      p = q + 1;
      continue;
    }
    put(p++, 1);  // not a number place: the '%' stands as written
  }
  dst[n] = 0;
  return static_cast<int>(n);
}
