#pragma once
// Message and configuration texts that carry a place for one number ("%d").
// The text is never used as a printf format: the first %d (or %i, with flags
// and width) receives the value, "%%" gives "%", and any other '%' sequence is
// copied as it stands, so a stray conversion in a text cannot read memory.
#include <cstddef>

// Writes at most size bytes including the terminator; returns the length written.
int FormatOneInt(char* dst, size_t size, const char* text, int value);
