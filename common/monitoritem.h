#pragma once
// One monitored or written drive item, exchanged as arrays between the circuit
// window, the circuit library and the controller link library. Packed; its
// layout is binding for every deliverable.
#include <cstdint>

#include "platform/export.h"

// The record serves three tables: items read from the drive, trend channels, and
// the debugger's write list. A write-list item uses the value area (i16, i32 or
// float32 in its first 4 bytes), the controller's 6-byte binary address in
// place of the drive address (bytes 37..42), the valid flag as its
// selected-for-write flag, and the fields marked "write list"; its value text
// shares the bytes of the trend channel's comment, which a write-list item has not.
struct KDTQ_PACKED MonitorItemRecord {
  uint8_t value[32];       // 0: words read from the drive (word 0 = the 16-bit value)
  int32_t byteCount;       // 32: bytes to read (circuit monitor: 4 for 32-bit and real operands, else 0 = 2)
  uint8_t inUse;           // 36
  uint32_t driveAddress;   // 37: drive address; write list: binary address bytes 0..3
  uint8_t reserved41[2];   // 41: write list: binary address bytes 4..5
  uint8_t valid;           // 43: value valid (set by the reader); write list: selected
  uint8_t read;            // 44: read this item
  uint8_t reserved45[3];   // 45
  uint32_t penColour;      // 48: trend channel colour 0x00BBGGRR
  uint32_t valueType;      // 52: write list: 1 integer, 2 real or time (trend: cleared)
  char name[8];            // 56: register or relay name (6 characters and a zero)
  float upper;             // 64
  float lower;             // 68
  int32_t areaRow;         // 72: write list: area row of the register (trend: cleared)
  char comment[20];        // 76: trend comment; write list: value text (19 characters)
  int32_t address;         // 96: write list: register address (trend: cleared)
  uint32_t relayBit;       // 100: relay bit number (from the relay address file)
  char regName[20];        // 104: write list: register name (19 characters)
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
// The first four bytes of the value area as one 32-bit value (host order): the
// value of an item read with a byte count of 4 (32-bit and real operands).
inline int32_t MonitorItemLong(const MonitorItemRecord& r) {
  int32_t v;
  __builtin_memcpy(&v, r.value, 4);
  return v;
}
inline void SetMonitorItemLong(MonitorItemRecord& r, int32_t v) { __builtin_memcpy(r.value, &v, 4); }
// Bytes one read of the item fetches from the drive: its byte count when that
// is 1 to 4, else one word (2).
inline int MonitorItemReadBytes(const MonitorItemRecord& r) {
  return r.byteCount >= 1 && r.byteCount <= 4 ? r.byteCount : 2;
}
// Offsets of the write-list fields.
inline constexpr int kMonitorItemBinAddressAt = 37;
inline constexpr int kMonitorItemTextBytes = 20;
