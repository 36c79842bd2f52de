#pragma once
// One monitored or written drive item, exchanged as arrays between the circuit
// window, the circuit library and the controller link library. Packed; its
// layout is binding for every deliverable.
#include <cstdint>

#include "platform/export.h"

struct KDTQ_PACKED MonitorItemRecord {
  uint8_t value[32];       // 0: words read from the drive (word 0 = the 16-bit value)
  int32_t byteCount;       // 32: register lists: bytes to read
  uint8_t inUse;           // 36
  uint32_t driveAddress;   // 37
  uint8_t reserved41[2];   // 41
  uint8_t valid;           // 43: value valid (set by the reader)
  uint8_t read;            // 44: read this item
  uint8_t reserved45[3];   // 45
  uint32_t penColour;      // 48: trend channel colour 0x00BBGGRR
  uint32_t reserved52;     // 52
  char name[8];            // 56: register or relay name (6 characters and a zero)
  float upper;             // 64
  float lower;             // 68
  uint32_t reserved72;     // 72
  char comment[20];        // 76
  uint32_t reserved96;     // 96
  uint32_t relayBit;       // 100: relay bit number (from the relay address file)
  uint8_t reserved104[20]; // 104
};
static_assert(sizeof(MonitorItemRecord) == 124);

inline constexpr int kMonitorItemCount = 310;

// Word 0 of the value area (host order).
inline int16_t MonitorItemValue(const MonitorItemRecord& r) {
  int16_t v;
  __builtin_memcpy(&v, r.value, 2);
  return v;
}
inline void SetMonitorItemValue(MonitorItemRecord& r, int16_t v) { __builtin_memcpy(r.value, &v, 2); }
