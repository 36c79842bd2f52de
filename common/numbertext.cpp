/*
 * Turns numbers into texts of fixed width, and checks and parses number texts. The formatters fill
 * the caller's whole buffer, writing a pattern of X, * or # where a value cannot be shown.
 * CheckNumberText gives the position of the first unfit character, and the parsers give the count
 * of characters read, with 0 for a refusal. The functions share no state, so they can be called in
 * any order.
 */
#include "common/numbertext.h"

#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

void SetText(char* out, const char* text, size_t size) {
  std::memset(out, 0, size);
  size_t n = std::strlen(text);
  std::memcpy(out, text, n < size - 1 ? n : size - 1);
}

}  // namespace

bool FormatRealText(char out[7], double v) {
  if (std::isnan(v) || std::isinf(v)) {
    SetText(out, "XXXXXX", 7);
    return false;
  }
  // The text is cut, not rounded, so the value is first moved slightly away from zero. 100.099998
  // would be cut to "100.09"; with 0.001 added it is 100.100998 and shows as "100.10".
  if (v <= -10000) v -= 0.1;
  else if (v <= -1000) v -= 0.01;
  else if (v <= -100) v -= 0.001;
  else if (v <= -10) v -= 0.0001;
  else if (v <= -1) v -= 0.00001;
  else if (v < 0) v -= 0.000001;
  else if (v < 1) v += 0.000001;
  else if (v < 10) v += 0.00001;
  else if (v < 100) v += 0.0001;
  else if (v < 1000) v += 0.001;
  else if (v < 10000) v += 0.01;
  else if (v < 100000) v += 0.1;
  if (v > 999999) {
    SetText(out, "******", 7);
    return false;
  }
  // The limit allows for the 0.1 already taken off: -99999 has become -99999.1 and still shows as
  // "-99999".
  if (v < -99999.2) {
    SetText(out, "-*****", 7);
    return false;
  }
  char buf[64];
  int n = std::snprintf(buf, sizeof buf, "%f", v);
  if (n < 0) {
    // The out buffer holds six characters; the failure text is cut to fit.
    SetText(out, "######", 7);
    return false;
  }
  buf[7] = 0;
  if (v >= 0) {
    // Dropping the zero before the point wins one more decimal: 0.5 shows as ".50000" and -0.5 as
    // "-.5000".
    if (buf[0] == '0') std::memmove(buf, buf + 1, std::strlen(buf));
  } else if (buf[1] == '0') {
    std::memmove(buf + 1, buf + 2, std::strlen(buf + 1));
  }
  buf[6] = 0;
  SetText(out, buf, 7);
  return true;
}

bool FormatRealText8(char out[9], float value) {
  float v = value;
  if (std::isnan(v)) {
    SetText(out, std::signbit(v) ? "-XXXXXXX" : "+XXXXXXX", 9);
    return false;
  }
  if (std::isinf(v)) {
    SetText(out, v > 0 ? "+XXXXXXX" : "-XXXXXXX", 9);
    return false;
  }
  double d = v;
  if (d <= -1000000) d -= 0.1;
  else if (d <= -100000) d -= 0.01;
  else if (d <= -10000) d -= 0.001;
  else if (d <= -1000) d -= 0.0001;
  else if (d <= -100) d -= 0.00001;
  else if (d <= -10) d -= 0.000001;
  else if (d <= -1) d -= 0.0000001;
  else if (d < 0) d -= 0.00000001;
  else if (d < 1) d += 0.00000001;
  else if (d < 10) d += 0.0000001;
  else if (d < 100) d += 0.000001;
  else if (d < 1000) d += 0.00001;
  else if (d < 10000) d += 0.0001;
  else if (d < 100000) d += 0.001;
  else if (d < 1000000) d += 0.01;
  else if (d < 10000000) d += 0.1;
  // Back in float, a step under half the spacing of neighbouring values disappears: 0.75 plus
  // 0.00000001 is 0.75 again.
  v = static_cast<float>(d);
  char g[64];
  char buf[96];
  if (std::snprintf(g, sizeof g, "%.5g", static_cast<double>(v)) < 0) {
    SetText(out, "########", 9);
    return false;
  }
  if (v > 99999999.0f) {
    // 1.2e8 gives "1.2e+08", seven characters, and is shown; 1.2345e8 gives ten and becomes
    // asterisks. Either way the function returns true, unlike FormatRealText.
    SetText(buf, std::strlen(g) < 8 ? g : "********", sizeof buf);
  } else if (v < -9999999.0f) {
    SetText(buf, std::strlen(g) < 8 ? g : "-*******", sizeof buf);
  } else if (std::snprintf(buf, sizeof buf, "%f", static_cast<double>(v)) < 0) {
    SetText(out, "########", 9);
    return false;
  }
  buf[8] = 0;
  SetText(out, buf, 9);
  return true;
}

// Flag 1 chooses decimal over hexadecimal, and flag 2 keeps leading zeros. -42 gives "   -42" with
// flag 1 and "-00042" with both.
void FormatWordText(int16_t value, int flags, char out[7]) {
  std::memset(out, 0, 7);
  if (flags & 1) {
    bool neg = value < 0;
    int a = value == -32768 ? 32767 : (value < 0 ? -value : value);
    char buf[16];
    std::snprintf(buf, sizeof buf, "%06d", a);
    std::memcpy(out, buf, 6);
    // The magnitude was held at 32767, so its last digit is corrected to make 32768.
    if (value == -32768) out[5] = '8';
    int first = 0;  // index of the first digit kept
    // Stopping at the last digit leaves a 0 visible for the value zero.
    if (!(flags & 2)) {
      while (first < 5 && out[first] == '0') out[first++] = ' ';
    }
    if (neg) {
      if (flags & 2) out[0] = '-';
      else if (first > 0) out[first - 1] = '-';
      else out[0] = '-';
    }
  } else {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04X", static_cast<unsigned>(static_cast<uint16_t>(value)));
    std::memcpy(out, buf, 4);
    out[4] = 'H';
    out[5] = ' ';
    if (!(flags & 2)) {
      // The fourth digit is kept: 0x002A gives "  2AH " and 0 gives "   0H ".
      for (int i = 0; i < 3 && out[i] == '0'; ++i) out[i] = ' ';
    }
  }
}

// The same scheme as FormatWordText in eleven characters; the hexadecimal form starts with a space
// and has eight digits before the H.
void FormatLongText(int32_t value, int flags, char out[12]) {
  std::memset(out, 0, 12);
  if (flags & 1) {
    bool neg = value < 0;
    long long a = value == INT32_MIN ? 2147483647LL : (value < 0 ? -static_cast<long long>(value) : value);
    char buf[24];
    std::snprintf(buf, sizeof buf, "%011lld", a);
    std::memcpy(out, buf, 11);
    // Turns the held 2147483647 into 2147483648.
    if (value == INT32_MIN) out[10] = '8';
    int first = 0;
    if (!(flags & 2)) {
      while (first < 10 && out[first] == '0') out[first++] = ' ';
    }
    if (neg) {
      if (flags & 2) out[0] = '-';
      else if (first > 0) out[first - 1] = '-';
      else out[0] = '-';
    }
  } else {
    char buf[24];
    std::snprintf(buf, sizeof buf, " %08X", static_cast<unsigned>(value));
    std::memcpy(out, buf, 9);
    out[9] = 'H';
    out[10] = ' ';
    if (!(flags & 2)) {
      for (int i = 1; i < 8 && out[i] == '0'; ++i) out[i] = ' ';
    }
  }
}

// Returns -1 when no unfit character is found, else its index; null or blank text gives 0. Outer
// spaces are removed in buf itself, so an index refers to the trimmed text. Kind 2 is an integer,
// hexadecimal if it contains an H, kind 16 is hexadecimal without needing one, and kind 4 is a
// real without exponent.
int CheckNumberText(char* buf, int kind) {
  if (!buf) return 0;
  size_t len = std::strlen(buf);
  size_t b = 0;
  while (b < len && buf[b] == ' ') ++b;
  if (b) std::memmove(buf, buf + b, len - b + 1);
  len = std::strlen(buf);
  while (len > 0 && buf[len - 1] == ' ') buf[--len] = 0;
  if (len == 0) return 0;
  bool hex = false;
  // "1Fh" becomes "1FH" and passes, while "1F" is decimal here and fails at index 1.
  if (kind == 2) {
    for (size_t i = 0; i < len; ++i)
      if (buf[i] == 'h' || buf[i] == 'H') {
        buf[i] = 'H';
        hex = true;
      }
  } else if (kind == 16) {
    hex = true;
    kind = 2;
  }
  for (size_t i = 0; i < len; ++i)
    if (buf[i] == ' ') return static_cast<int>(i);
  if (kind == 2) {
    for (size_t i = 0; i < len; ++i) {
      char c = buf[i];
      if (c == '+' || c == '-') {
        // A sign may lead a decimal number but not a hexadecimal one.
        if (i == 0 && !hex) continue;
        return static_cast<int>(i);
      }
      if (c >= '0' && c <= '9') continue;
      if ((c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f')) {
        if (hex) continue;
        return static_cast<int>(i);
      }
      if (c == 'H') {
        if (i == 0) return 0;
        if (i == len - 1) return -1;
        // H must come last, so the character after it is reported: "12H4" gives 3.
        return static_cast<int>(i + 1);
      }
      return static_cast<int>(i);
    }
  } else if (kind == 4) {
    bool dot = false;
    for (size_t i = 0; i < len; ++i) {
      char c = buf[i];
      if ((c == '+' || c == '-') && i == 0) continue;
      if (c == '.') {
        // A second point is the unfit character: "1.2.3" gives 3.
        if (dot) return static_cast<int>(i);
        dot = true;
        continue;
      }
      if (c < '0' || c > '9') return static_cast<int>(i);
    }
  }
  return -1;
}

static bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// Reads the leading hexadecimal digits and ignores what follows: "1FH" stores 0x1F and returns 2.
// Null or a text over 50 characters returns 0 with out untouched.
int ParseHexWord(const char* text, uint16_t* out) {
  if (!text || std::strlen(text) > 50) return 0;
  *out = 0;
  size_t n = 0;
  while (text[n] && IsHexDigit(text[n])) ++n;
  // Five digits or more are refused, not shortened, and out stays 0.
  if (n < 1 || n > 4) return 0;
  unsigned v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    // Setting bit 0x20 makes letters lower case, so 'F' and 'f' both give 15.
    v = v * 16 + (c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  *out = static_cast<uint16_t>(v);
  return static_cast<int>(n);
}

int ParseHexLong(char* text, uint32_t* out) {
  *out = 0;
  if (!text) return 0;
  size_t n = 0;
  while (text[n] && IsHexDigit(text[n])) ++n;
  // Cuts the caller's text after its digits, even when the result is a refusal, so the text must
  // be writable.
  text[n] = 0;
  if (n < 1 || n > 8) return 0;
  uint32_t v = 0;
  for (size_t i = 0; i < n; ++i) {
    char c = text[i];
    v = v * 16 + static_cast<uint32_t>(c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10);
  }
  *out = v;
  return static_cast<int>(n);
}

// Returns the characters read, signs included, and stores the magnitude alone: "-12" stores 12 and
// returns 3.
int ParseDecimal(const char* text, int* out) {
  *out = 0;
  if (!text) return 0;
  int n = 0;
  int v = 0;
  while (text[n] && ((text[n] >= '0' && text[n] <= '9') || text[n] == '+' || text[n] == '-')) {
    // Runs are digit runs in practice; a sign adds nothing to the value.
    if (text[n] >= '0' && text[n] <= '9') v = v * 10 + (text[n] - '0');
    ++n;
  }
  *out = v;
  return n;
}
