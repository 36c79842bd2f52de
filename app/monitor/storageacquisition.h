#pragma once
// The storage capture's set-up block: the 38 words the PC writes to the start of
// the drive's storage RAM to arm a capture.
#include <array>
#include <cstdint>
#include <functional>

#include "app/drivelink/drivelink.h"
#include "app/monitor/tracerecord.h"

namespace kdmon {

constexpr int kStorageSetupWords = 38;
// The status word lies 76 bytes into the storage block, the run word before it.
constexpr uint32_t kStorageStatusOffset = 76;
// Bytes of one read of the captured block.
constexpr int kStorageChunkBytes = 254;
// Failed status reads in a row that end the capture.
constexpr int kStorageMaxPollFailures = 100;

// The trigger and pitch as the window's controls give them.
struct StorageTrigger {
  int mode = 0;           // 0 AUTO (free run), 1 NORM, 2 SINGLE
  int channel = 1;        // 1..10 (not used by AUTO)
  double level = 0.0;     // in the trigger channel's display units
  double factor = 1.0;    // display units per raw count of that channel (0: none)
  int directionItem = 0;  // 0 "+", 1 "-", -1 none chosen
  int pointItem = 2;      // trigger point "1", "10", "50", "90", "99"; -1 none (taken as "50")
  int pitchMs = 0;        // 0..255
};

// Writes the set-up words 0 to 25, 36 and 37 of record (26 to 35 stay as they
// are) for the trigger and the channels' drive addresses (0: no signal); the
// channels in use end at the first one without an address, every address from
// there on goes out as 0. Returns the channels in use (0: none, nothing
// written) and gives the samples per channel.
int FillStorageSetup(TraceRecord& record, const StorageTrigger& trigger,
                     const std::array<uint32_t, kRecordChannels>& addresses, int& sampleCount);

// The set-up words 0..37 of a record as they go to the drive.
std::array<uint16_t, kStorageSetupWords> StorageSetupWords(const TraceRecord& record);

// How the exchanges of one capture ended.
enum class StorageCycleEnd {
  kComplete,     // the block is in the staging buffer
  kAborted,      // the second Stop: the wait or the read ended early
  kPollFailed,   // the status word not read 101 times in a row
  kReadFailed,   // a piece of the block not read
  kStopRequest,  // the window closes
};
// The exchanges of one capture on the link of token: the set-up words written
// to ram + 2i (results not looked at), the status word (ram + 76) polled back
// to back until it is not 0xFFFF, the first size bytes of the block read in
// pieces of 254 bytes into staging (at least size bytes), each word's bytes
// exchanged. failures: failed status reads in a row, carried from capture to
// capture. progress(-1) when the wait begins, progress(0) when the read
// begins, progress(n) after piece n.
StorageCycleEnd RunStorageCycle(DriveLinkToken token, uint32_t ram, int size,
                                const std::array<uint16_t, kStorageSetupWords>& setup, uint8_t* staging,
                                int& failures, const std::function<void(int pieces)>& progress);

}  // namespace kdmon
