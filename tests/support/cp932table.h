#pragma once
// Every lead byte of code page 932 (0x81-0x9F, 0xE0-0xFC) with the trail bytes
// that byte searches trip over ('@', '[', '\', ']', '|', '~') and the ends of
// the two trail ranges (0x80, 0xFC): the double-byte characters each layer must
// carry through unchanged.
#include <string>
#include <vector>

namespace kdtq::test {

inline std::vector<std::string> Cp932TableChars() {
  static const unsigned char kTrails[] = {0x40, 0x5B, 0x5C, 0x5D, 0x7C, 0x7E, 0x80, 0xFC};
  std::vector<std::string> out;
  for (int lead = 0x81; lead <= 0xFC; ++lead) {
    if (lead > 0x9F && lead < 0xE0) continue;
    for (unsigned char t : kTrails) out.push_back(std::string{static_cast<char>(lead), static_cast<char>(t)});
  }
  return out;
}

// "81 5C" for reports.
inline std::string HexOf(const std::string& s) {
  static const char* kHex = "0123456789ABCDEF";
  std::string out;
  for (unsigned char c : s) {
    if (!out.empty()) out += ' ';
    out += kHex[c >> 4];
    out += kHex[c & 15];
  }
  return out;
}

}  // namespace kdtq::test
