#pragma once
// Direct serial read of live values: short ASCII read frames to the drive on the
// port named by the registry, without the loader command layer.
#include <cstddef>
#include <cstdint>

#include "common/driveframe.h"
#include "common/monitoritem.h"
#include "platform/export.h"

namespace ctrllink {

// Results of one exchange: those of the drive's frames.
using driveframe::FrameResult;
using enum driveframe::FrameResult;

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
// Checks got bytes of a reply to request (count data bytes, 1..4): a result
// above, or kFrameTryAgain for a reply of the wrong length that is no refusal.
// The bytes, first byte most significant, go to out.
using driveframe::kFrameTryAgain;
int CheckReadReply(const uint8_t request[17], const uint8_t* reply, size_t got, int count, uint32_t* out);
// Stores a value read for the item: up to two bytes as the 16-bit word 0,
// three or four bytes as one 32-bit value (first byte most significant on
// the wire); sets the valid byte.
void StoreMonitorValue(MonitorItemRecord& item, int count, uint32_t value);
// Forgets every registered caller key.
void ClearMonitorKeys();

// The 17-byte read request for count bytes at the low 16 bits of address
// (sent as "FFFF" and four digits).
inline void BuildReadRequest(uint32_t address, int count, uint8_t out[17]) {
  driveframe::BuildReadRequest(address, count, driveframe::AddressForm::kMonitor, out);
}

}  // namespace ctrllink

KDTQ_EXTERN_C_BEGIN
// Direct serial read of monitor items.
QVDLL_EXPORT int COMMUNICATION(int mode);
// The first call of a caller key registers it and returns 0. Later calls read
// every item whose read byte is set, MonitorItemReadBytes bytes at its drive
// address: 1 when all were read, 0 at the first failure (that item's valid
// byte cleared, the items after it untouched).
QVDLL_EXPORT int r_data_get(intptr_t callerKey, MonitorItemRecord* items);
QVDLL_EXPORT int TrendRlyAddressSet(const char* relayName, int* bitOut);
QVDLL_EXPORT int TrendRegAddressSet(const char* registerName);
KDTQ_EXTERN_C_END
