#pragma once
// Copies into fixed buffers. Sizes include the terminator.

int CopyText(char* dst, const char* src, int size);
const char* CopyUntilChar(const char* src, char* dst, int size, const char* stop);
