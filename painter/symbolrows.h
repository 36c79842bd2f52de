#pragma once
// What the cell painter's screen and page forms share: the word scan of an
// image row, the trail-byte test and the truncation of float coordinates.
#include <functional>

// The fixed-pitch family of cell texts (a half-width character is half a cell).
const char* CellFontFamily();
// A Shift-JIS trail byte (0x40..0x7E, 0x80..0xFC).
bool IsTrailByte(unsigned char b);
// A float coordinate truncated toward zero, kept inside the int range.
int TruncCoordinate(float v);
// The words of a 150-byte image row from firstCell on: blanks and symbol cells
// are skipped; a word runs up to a blank, a zero byte, a symbol cell or byte
// wordEnd. take gets the word's first byte offset in the row, the word (copied
// into `word`, at least 150 bytes, zero-ended) and its length.
void ForEachRowWord(const char* row, int firstCell, int wordEnd, char* word,
                    const std::function<void(int first, const char* word, int length)>& take);
