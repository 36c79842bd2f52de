#pragma once
// Code page 932 (Shift-JIS) text helpers. Text stays in CP932 bytes inside the
// system; these convert only where it meets the screen, a printer or the clipboard.
#include <string>
#include <string_view>

#include "platform/cp932scan.h"

namespace kdtq {

// CP932 -> UTF-8. Bytes that do not convert become U+FFFD; never fails. ok
// (optional) is false when anything was replaced.
std::string Cp932ToUtf8(std::string_view cp932, bool* ok = nullptr);
// UTF-8 -> CP932. Characters without a CP932 form become '?'. ok (optional) is
// false when anything was replaced.
std::string Utf8ToCp932(std::string_view utf8, bool* ok = nullptr);

// Case-insensitive comparison of CP932 text as Windows compares names: ASCII
// letters fold, the second byte of a double-byte character never does.
inline int CompareNoCase(std::string_view a, std::string_view b) { return cp932::CompareNoCase(a, b); }
inline bool EqualsNoCase(std::string_view a, std::string_view b) { return CompareNoCase(a, b) == 0; }
inline std::string UpperAscii(std::string_view s) { return cp932::UpperAscii(s); }

// Blanks and control characters removed at both ends.
std::string Trim(std::string_view s);

// snprintf into a fixed buffer; never writes past size, always terminates.
int FormatBounded(char* dst, size_t size, const char* fmt, ...) __attribute__((format(printf, 3, 4)));

}  // namespace kdtq
