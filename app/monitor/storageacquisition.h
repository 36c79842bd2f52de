#pragma once
// The storage capture's set-up block: the 38 words the PC writes to the start of
// the drive's storage RAM to arm a capture.
#include <array>
#include <cstdint>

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

}  // namespace kdmon
