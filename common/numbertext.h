#pragma once
// Number texts: the fixed-width texts of values the file readers, the circuit
// image and the monitor show, and the strict number parsers. Out buffers are the
// caller's; sizes include the terminator.
#include <cstdint>

bool FormatRealText(char out[7], double value);
bool FormatRealText8(char out[9], float value);
void FormatWordText(int16_t value, int flags, char out[7]);
void FormatLongText(int32_t value, int flags, char out[12]);

// Trims buf in place; -1 valid, 0 empty, else the index of the first bad character.
// kind 2: decimal or hexadecimal with a trailing 'H'; 16: hexadecimal; 4: real.
int CheckNumberText(char* buf, int kind);
int ParseHexWord(const char* text, uint16_t* out);
int ParseHexLong(char* text, uint32_t* out);
int ParseDecimal(const char* text, int* out);
