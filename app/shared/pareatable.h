#pragma once
// The P-area attribute table: for each of the drive's 100 P registers the
// decimal places, the drive-setting flag, the unit code and the number of
// digits, which the drive takes as one attribute byte per register. The start
// menu holds the one table of the run (PAreaTable); the parameter console edits
// it and each user-program image build fills it from the operand groups.
#include <array>
#include <cstdint>

struct PAreaRecord {
  int32_t Dot = 0;    // decimal places, 0..3: bits 0-1
  int32_t Drive = 0;  // drive-setting flag, 0 or 1: bit 2
  int32_t Unit = 0;   // unit code, 0..3: bits 3-4
  int32_t Keta = 5;   // digits, 0..7: bits 5-7
};
static_assert(sizeof(PAreaRecord) == 16);

inline constexpr int kPAreaCount = 100;
using PAreaRecords = std::array<PAreaRecord, kPAreaCount>;

// The drive's attribute byte of a record (each field cut to its bits).
inline uint8_t PackPAreaAttribute(const PAreaRecord& r) {
  return static_cast<uint8_t>((r.Dot & 3) | ((r.Drive & 1) << 2) | ((r.Unit & 3) << 3) | ((r.Keta & 7) << 5));
}

inline PAreaRecord UnpackPAreaAttribute(uint8_t b) {
  return PAreaRecord{b & 3, (b >> 2) & 1, (b >> 3) & 3, (b >> 5) & 7};
}
