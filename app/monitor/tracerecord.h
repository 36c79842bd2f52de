#pragma once
// The record of a trace-back or storage capture: 3320 bytes of 16-bit words in
// the PC's byte order (low byte first); a 32-bit value is two words, the high
// word first. Bytes 0 to 75 hold the capture set-up, the header starts at byte
// 76 and the samples of up to ten channels, interleaved, follow from byte 118.
//
// The drive keeps most models' records in a 3312-byte form that lacks the eight
// bytes 92 to 99 (external fault words 3 and 4); in drive memory every word is
// stored high byte first.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace kdmon {

static_assert(std::endian::native == std::endian::little, "the record is kept in the PC's byte order");

constexpr int kTraceRecordBytes = 3320;
constexpr int kShortTraceRecordBytes = 3312;
constexpr int kSampleWords = 1600;
constexpr int kRecordChannels = 10;
// The part only the long form holds.
constexpr int kExtendedPartOffset = 92;
constexpr int kExtendedPartBytes = 8;

#pragma pack(push, 1)
struct TraceRecord {
  uint16_t PitchWord;            // 0: high byte pitch in ms, low byte trigger channel
  uint16_t TriggerDirection;     // 2: 0x0100 rising, 0 falling
  int16_t TriggerLevel;          // 4: raw counts of the trigger channel
  int16_t SamplesAfterTrigger;   // 6: samples after the trigger, minus one
  uint16_t ChannelAddress[kRecordChannels][2];  // 8: high word first; 0 ends the list
  uint16_t SetupWords[13];       // 48: set-up words carried unchanged
  uint16_t RunWord;              // 74
  uint16_t RingStart;            // 76: word offset of the oldest sample
  uint16_t Counter;              // 78: orders the stored blocks
  uint16_t RunTime;              // 80: hours
  uint16_t HeaderWord82;         // 82: carried unchanged
  uint16_t ExtFault[4][2];       // 84: external fault words 1 to 4, high word first
  uint16_t ModelCode;            // 100
  uint16_t RomVersion;           // 102
  int16_t TopSpeed;              // 104
  int16_t Poles;                 // 106
  uint16_t ModeWord;             // 108: bits 0-1 control mode, bits 4-5 set block
  int16_t Capacity;              // 110
  uint16_t DateWord;             // 112: month high byte, day low byte
  uint16_t TimeWord;             // 114: hour high byte, minute low byte
  int16_t DataLength;            // 116
  int16_t SampleBuffer[kSampleWords];  // 118: channels interleaved, a ring from RingStart
  uint16_t CheckWord;            // 3318: sum of all other words + check word = 0xFFFF
};
#pragma pack(pop)

static_assert(sizeof(TraceRecord) == kTraceRecordBytes);
static_assert(offsetof(TraceRecord, ChannelAddress) == 8);
static_assert(offsetof(TraceRecord, RingStart) == 76);
static_assert(offsetof(TraceRecord, ExtFault) == 84);
static_assert(offsetof(TraceRecord, ModelCode) == 100);
static_assert(offsetof(TraceRecord, DataLength) == 116);
static_assert(offsetof(TraceRecord, SampleBuffer) == 118);
static_assert(offsetof(TraceRecord, CheckWord) == 3318);

inline uint8_t* RecordBytes(TraceRecord& r) { return reinterpret_cast<uint8_t*>(&r); }
inline const uint8_t* RecordBytes(const TraceRecord& r) { return reinterpret_cast<const uint8_t*>(&r); }

// A 32-bit value of the record (high word first).
inline uint32_t JoinWords(const uint16_t (&w)[2]) { return (uint32_t{w[0]} << 16) | w[1]; }
inline void SplitWords(uint32_t value, uint16_t (&w)[2]) {
  w[0] = static_cast<uint16_t>(value >> 16);
  w[1] = static_cast<uint16_t>(value);
}

// Exchanges the two bytes of every word of bytes (count rounded down to words):
// drive words are high byte first.
void SwapWordBytes(uint8_t* bytes, size_t count);

// The 3312-byte form in the first 3312 bytes of record becomes the 3320-byte
// form: bytes 92 to 3311 move up by 8, bytes 92 to 99 become 0.
void WidenTraceRecord(TraceRecord& record);
// Writes the 3312-byte form of source (its bytes 0 to 91 and 100 to 3319) to
// destination and returns destination.
uint8_t* NarrowTraceRecord(uint8_t* destination, const TraceRecord& source);

// The check word that makes the record's words sum to 0xFFFF.
uint16_t TraceCheckWord(const TraceRecord& record);
bool TraceCheckWordOk(const TraceRecord& record);

// Leading non-zero channel addresses (0 to 10).
int RecordChannelCount(const TraceRecord& record);
// Samples per channel: (data length - 16) / channels + 1, kept within 0 and the
// samples that fit the 1600 sample words; 0 without a channel.
int RecordSampleCount(const TraceRecord& record, int channels);

}  // namespace kdmon
