#pragma once
// A plain notice with an OK button, captioned with the program's title: for the
// fixed texts of the libraries that are not looked up in the message files.
// text is CP932.
int ShowPlainMessage(const char* text);
// printf-style form; the text is cut at 255 bytes.
int ShowPlainMessageF(const char* format, ...) __attribute__((format(printf, 1, 2)));
