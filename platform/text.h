#pragma once
// Code page 932 (Shift-JIS) text helpers. Text stays in CP932 bytes inside the
// system; these convert only where it meets the screen, a printer or the clipboard.
#include <string>
#include <string_view>

namespace kdtq {

// True for a byte that starts a two-byte CP932 character.
inline bool IsCp932Lead(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// CP932 -> UTF-8. Bytes that do not convert become U+FFFD; never fails.
std::string Cp932ToUtf8(std::string_view cp932);
// UTF-8 -> CP932. Characters without a CP932 form become '?'. ok (optional) is
// false when anything was replaced.
std::string Utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

// Case-insensitive comparison of CP932 text as Windows compares names: ASCII
// letters fold, the second byte of a double-byte character never does.
int CompareNoCase(std::string_view a, std::string_view b);
inline bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
std::string UpperAscii(std::string_view s);  // DBCS-aware

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view s);

// snprintf into a fixed buffer; never writes past size, always terminates.
int FormatBounded(char* dst, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

}  // namespace kdtq
