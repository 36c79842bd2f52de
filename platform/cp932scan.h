#pragma once
// The one scanner for code page 932 (Shift-JIS) text. A character is one byte,
// or a lead byte (0x81-0x9F, 0xE0-0xFC) followed by a trail byte (0x40-0x7E,
// 0x80-0xFC). A trail byte can be '\', ']', '|', '[', '~', a letter or any other
// byte from 0x40 up, so every search for a separator, bracket, quote, comma or
// wildcard steps from character to character and never looks at a trail byte.
//
// A lead byte at the end of the text, or before a byte that cannot follow it, is
// an invalid character of its own: the scan steps one byte past it and goes on,
// so the byte after it is still seen. IsValid tells such text apart; a name check
// refuses it.
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace kdtq {

constexpr bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }
constexpr bool IsCp932Trail(unsigned char c) { return (c >= 0x40 && c <= 0x7E) || (c >= 0x80 && c <= 0xFC); }

namespace cp932 {

constexpr size_t npos = std::string_view::npos;

// Bytes of the character at i: 2 for a lead byte with its trail byte, 1 for any
// other byte (an invalid lead byte too), 0 at or past the end.
inline size_t CharSize(std::string_view s, size_t i) {
  if (i >= s.size()) return 0;
  return IsCp932Lead(static_cast<unsigned char>(s[i])) && i + 1 < s.size() &&
                 IsCp932Trail(static_cast<unsigned char>(s[i + 1]))
             ? 2
             : 1;
}
// Position of the character after the one at i.
inline size_t Next(std::string_view s, size_t i) { return i + CharSize(s, i); }
// The same over a zero-terminated text: the character after the one at p (p itself at the terminator).
inline const char* Next(const char* p) {
  if (!*p) return p;
  return IsCp932Lead(static_cast<unsigned char>(p[0])) && IsCp932Trail(static_cast<unsigned char>(p[1])) ? p + 2
                                                                                                       : p + 1;
}
// true when the character at i is a double-byte one.
inline bool IsDoubleAt(std::string_view s, size_t i) { return CharSize(s, i) == 2; }

// First position at or after from (a character start) holding the single-byte
// character c, or npos. A trail byte equal to c is passed over.
size_t Find(std::string_view s, char c, size_t from = 0);
// First single-byte character that is one of set.
size_t FindAny(std::string_view s, std::string_view set, size_t from = 0);
// Last single-byte character c / one of set, or npos.
size_t FindLast(std::string_view s, char c);
size_t FindLastAny(std::string_view s, std::string_view set);
// First occurrence of needle that starts on a character (never inside one).
size_t FindText(std::string_view s, std::string_view needle, size_t from = 0);
inline bool Contains(std::string_view s, std::string_view needle) { return FindText(s, needle) != npos; }
// Replaces the first occurrence of what (found as FindText finds it); false when there is none.
bool ReplaceFirst(std::string& s, std::string_view what, std::string_view with);
// The text without its single-byte characters that are one of set (trail bytes
// equal to one of them stay).
std::string RemoveAny(std::string_view s, std::string_view set);
// strchr over a zero-terminated text: the first c outside trail bytes, or null.
const char* FindChar(const char* s, char c);

// true when every lead byte has its trail byte.
bool IsValid(std::string_view s);
// The largest length not above maxBytes that ends on a character boundary, so a
// cut never leaves half a double-byte character.
size_t CutPoint(std::string_view s, size_t maxBytes);

// The text split at every single-byte sep (items may be empty; n seps give n + 1
// items; an empty text gives one empty item).
std::vector<std::string_view> Split(std::string_view s, char sep);
// Lines of a text file: ends are LF or CR LF; a last line without an end is
// kept, a final line end adds no empty line.
std::vector<std::string_view> Lines(std::string_view data);

// ASCII letters folded, double-byte characters left whole.
std::string UpperAscii(std::string_view s);
std::string LowerAscii(std::string_view s);
// Comparison as Windows compares names: ASCII letters without regard to case,
// every other byte as it is; <0, 0, >0.
int CompareNoCase(std::string_view a, std::string_view b);

}  // namespace cp932
}  // namespace kdtq
