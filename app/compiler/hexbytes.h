#pragma once
// Bytes as two upper-case hexadecimal digits each, as the code files, the
// comment archive and the image file write them.
#include <cstdint>
#include <string>

inline void AppendHexByte(std::string& out, uint8_t b) {
  static const char kDigits[] = "0123456789ABCDEF";
  out += kDigits[b >> 4];
  out += kDigits[b & 0x0F];
}

// The value of a hexadecimal digit (either case), -1 for any other character.
inline int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The byte of two hexadecimal digits, -1 when either is no digit.
inline int HexPairValue(char high, char low) {
  const int h = HexDigitValue(high), l = HexDigitValue(low);
  return h < 0 || l < 0 ? -1 : h * 16 + l;
}
