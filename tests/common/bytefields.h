// Little-endian fields of the byte strings the file tests read back.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

// The 16-bit field at byte off (low byte first).
inline uint16_t U16(const std::string& b, size_t off) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[off]) | static_cast<unsigned char>(b[off + 1]) << 8);
}
