#pragma once
// Copies into fixed buffers. Sizes include the terminator.

// Both copy at most size - 1 bytes and a terminator, cut before a double-byte
// character that would not fit whole.
int CopyText(char* dst, const char* src, int size);
// Copies src up to the first character equal to stop[0]; the result points at
// that character in src (or at the terminator), whatever the cut.
const char* CopyUntilChar(const char* src, char* dst, int size, const char* stop);
