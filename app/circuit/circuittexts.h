#pragma once
// Texts of the circuit windows: the program name in a caption "[name]rest",
// and the labels of the function-key header, one table for all windows.
#include <cstddef>
#include <string>
#include <vector>

// The text cut at its first "]" (that character and the rest go), without its
// first character: "[name]rest" gives "name"; a text without "]" loses only its
// first character. CP932 text is walked by character.
std::string TextInBrackets(const std::string& text);

// Copies the characters of text into out (100 bytes, cleared first), skipping
// every "[", up to the character before the first "]"; at most 99 bytes, never
// half a double-byte character. The length copied.
int ExtractBracketText(const char* text, char* out);

// The items of a window's open descriptor, split at every comma (a blank stays
// part of its item); an empty text gives one empty item.
std::vector<std::string> SplitDescriptor(const std::string& text);

// Copies src into dst (size bytes, zero-filled first), cut to size - 1 bytes
// on a character boundary.
void CopyTextCut(char* dst, size_t size, const char* src);

// The labels of the function-key header: row r is shown in header mode r,
// column k names key F(k + 1). A label is a zero-terminated text of at most 9
// bytes read as two-byte cells (symbol codes, lead byte high, or two
// characters).
inline constexpr int kFunctionKeyRows = 19;
inline constexpr int kFunctionKeyLabelBytes = 10;
extern char FunctionKeyLabels[kFunctionKeyRows * 10][kFunctionKeyLabelBytes];

// Fills the table: the rows of the element palette pages (2 to 9 and 11) hold
// the three cells of each key's element (followed by four zero bytes), the
// others are blank; then every label whose message key "pfdtbl[i]" (i = 0 to
// 189, row by row) the message files hold takes that text, cut to 9 bytes on a
// character boundary.
void FillFunctionKeyLabels();
