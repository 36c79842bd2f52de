/*
 * Converts records between the short and long forms and derives their check word and counts; a
 * block from the drive is byte-swapped, widened if short, then checked.
 */
#include "app/monitor/tracerecord.h"

#include <algorithm>
#include <cstring>

namespace kdmon {

void SwapWordBytes(uint8_t* bytes, size_t count) {
  for (size_t i = 0; i + 1 < count; i += 2) std::swap(bytes[i], bytes[i + 1]);
}

void WidenTraceRecord(TraceRecord& record) {
  uint8_t* b = RecordBytes(record);
  // The two ranges overlap, so this must be memmove, and it must precede the zero fill, which
  // would wipe data still to be moved.
  std::memmove(b + kExtendedPartOffset + kExtendedPartBytes, b + kExtendedPartOffset,
               kShortTraceRecordBytes - kExtendedPartOffset);
  // Zeros leave the word sum unchanged, so the short form's check word still holds.
  std::memset(b + kExtendedPartOffset, 0, kExtendedPartBytes);
}

// destination needs room for 3312 bytes and must not overlap source.
uint8_t* NarrowTraceRecord(uint8_t* destination, const TraceRecord& source) {
  const uint8_t* b = RecordBytes(source);
  std::memcpy(destination, b, kExtendedPartOffset);
  std::memcpy(destination + kExtendedPartOffset, b + kExtendedPartOffset + kExtendedPartBytes,
              kShortTraceRecordBytes - kExtendedPartOffset);
  return destination;
}

namespace {
uint16_t WordSum(const TraceRecord& record) {
  const uint8_t* b = RecordBytes(record);
  uint32_t sum = 0;
  for (size_t i = 0; i < offsetof(TraceRecord, CheckWord); i += 2) sum += b[i] | (b[i + 1] << 8);
  return static_cast<uint16_t>(sum);
}
}  // namespace

uint16_t TraceCheckWord(const TraceRecord& record) { return static_cast<uint16_t>(~WordSum(record)); }

bool TraceCheckWordOk(const TraceRecord& record) {
  return static_cast<uint16_t>(WordSum(record) + record.CheckWord) == 0xFFFF;
}

int RecordChannelCount(const TraceRecord& record) {
  int n = 0;
  while (n < kRecordChannels && JoinWords(record.ChannelAddress[n]) != 0) ++n;
  return n;
}

int RecordSampleCount(const TraceRecord& record, int channels) {
  if (channels <= 0) return 0;
  const int samples = (record.DataLength - 16) / channels + 1;
  // Data length 1611 with 10 channels gives 1595 / 10 + 1 = 160, just the 1600 / 10 that fit.
  return std::clamp(samples, 0, kSampleWords / channels);
}

}  // namespace kdmon
