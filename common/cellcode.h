#pragma once
// The one reader and writer of a circuit image cell's glyph code: two bytes,
// lead byte first in the row, composed lead byte high (bytes EB A2 are 0xEBA2).
#include <cstdint>

inline uint16_t ReadCellCode(const char* row, int byteColumn) {
  const auto* p = reinterpret_cast<const unsigned char*>(row) + byteColumn;
  return static_cast<uint16_t>((p[0] << 8) | p[1]);
}

inline void WriteCellCode(char* row, int byteColumn, uint16_t code) {
  row[byteColumn] = static_cast<char>(code >> 8);
  row[byteColumn + 1] = static_cast<char>(code & 0xFF);
}
