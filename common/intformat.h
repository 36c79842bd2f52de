#pragma once
// Message and configuration texts that carry a place for one number ("%d").
// The text is never used as a printf format: the first %d (or %i, with flags
// and width) receives the value, "%%" gives "%", and any other '%' sequence is
// copied as it stands, so a stray conversion in a text cannot read memory.
#include <cstddef>

// Writes at most size bytes including the terminator; returns the length written.
int FormatOneInt(char* dst, size_t size, const char* text, int value);
// The same with the number place chosen among the conversion letters given
// (any of "diuxX"; u, x and X take the value as unsigned), e.g. "diuxX" for
// configuration texts that show an address in hexadecimal.
int FormatOneNumber(char* dst, size_t size, const char* text, int value, const char* conversions);
