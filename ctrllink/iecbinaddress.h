#pragma once
// The controller's 6-byte binary address of one register or contact, as the
// loader commands carry it.
#include <cstdint>

#include "platform/export.h"

struct KDTQ_PACKED IECBinAddress {
  uint8_t area;         // area code (bit 7 set for the program areas)
  uint8_t type;         // data type: 4 bit, 0 16-bit, 9 32-bit, 10 real
  uint8_t addrLow;      // word address, low byte
  uint8_t addrHigh;     // word address, high byte
  uint8_t program;      // program number
  uint8_t bit;          // bit number within the word
};
static_assert(sizeof(IECBinAddress) == 6);
