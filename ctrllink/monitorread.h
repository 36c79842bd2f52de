#pragma once
// Direct serial read of live values: short ASCII read frames to the drive on the
// port named by the registry, without the loader command layer.
#include <cstddef>
#include <cstdint>

namespace ctrllink {

// Results of one exchange.
enum MonitorFrameResult {
  kFrameOk = 0,
  kFrameNoReply = 1,      // no reply of the expected length in 10 attempts
  kFrameWriteFailed = 2,  // the request could not be written (or the port is closed)
  kFrameNakBadForm = 3,   // a refusal whose second byte is not a blank
  kFrameNak = 4,          // a refusal
  kFrameBadStart = 5,     // first byte not STX
  kFrameBadSecond = 6,    // second byte not a blank
  kFrameNoLf = 7,         // last byte not LF
  kFrameNoCr = 8,         // byte before the last not CR
  kFrameBadEcho = 9,      // the reply does not repeat the request
  kFrameBadSum = 10,      // checksum wrong
};

inline constexpr int kMonitorAttempts = 10;
inline constexpr int kMonitorKeySlots = 20;

// 0 opened, -1 the port cannot be opened, -2 its settings cannot be read, -3 the
// new settings are refused. An open port is closed first.
int OpenMonitorPort();
void CloseMonitorPort();
bool MonitorPortOpen();
// One request/reply exchange for count (1..4) bytes at the low 16 bits of address;
// the bytes, first byte most significant, go to out.
int ReadMonitorFrame(uint32_t address, int count, uint32_t* out);
// Checks got bytes of a reply to request (count data bytes): a result above, or
// kFrameTryAgain for a reply of the wrong length that is no refusal.
inline constexpr int kFrameTryAgain = -1;
int CheckReadReply(const uint8_t request[17], const uint8_t* reply, size_t got, int count, uint32_t* out);
// Forgets every registered caller key.
void ClearMonitorKeys();

// The 17-byte read request for address and count.
void BuildReadRequest(uint32_t address, int count, uint8_t out[17]);

}  // namespace ctrllink
