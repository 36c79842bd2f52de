#pragma once
// The monitor's log files: a trace-back log (.trc), a storage log (.str) and a
// trend log (.tre). The monitor mode decides the layout, never the file name.
// Writers and readers are pure functions over a data-set value: a writer gives
// the file's bytes cut into the pieces the window writes one by one; a reader
// takes the whole file and never reads past it or past a field.
//
// All numbers are little-endian. Fixed text fields hold CP932 bytes: the text,
// then zeros up to the width; a text of the full width or longer is cut to the
// width and carries no terminator. A reader takes the bytes before the first zero.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "app/monitor/tracerecord.h"

namespace kdmon {

constexpr int kLogChannels = 10;
constexpr int kMaxTrendSamples = 16384;
constexpr uint16_t kLogTrailerMark = 0x5AA5;
// The stored name index of a channel without a signal.
constexpr uint8_t kNoSignalIndex = 255;
constexpr size_t kChannelNameWidth = 34;
constexpr size_t kChannelZeroWidth = 6;
constexpr size_t kSetupTextWidth = 40;

#pragma pack(push, 1)
// One channel row as a storage or trend log keeps it.
struct ChannelBlock {
  uint8_t NameIndex;   // 255: no signal chosen
  uint8_t UnitIndex;
  uint8_t ZeroIndex;
  uint8_t ScaleIndex;
  char NameText[kChannelNameWidth];  // shown name; a user signal as "name/XXXXXXXX"
  char ZeroText[kChannelZeroWidth];  // shown 0-level text
};

// The last 20 bytes of every log file.
struct LogTrailer {
  uint16_t Mark;                 // 0x5AA5
  uint16_t DefinitionKind;
  uint16_t SpeedScaleCode;       // low 16 bits of DriveSpeedScaleCode
  uint16_t RomVersion;
  uint16_t SavedExtendedRecord;  // layout of the last trace-back or storage log written
  uint8_t Reserved[10];
};
#pragma pack(pop)

static_assert(sizeof(ChannelBlock) == 44);
static_assert(offsetof(ChannelBlock, NameText) == 4);
static_assert(offsetof(ChannelBlock, ZeroText) == 38);
static_assert(sizeof(LogTrailer) == 20);
static_assert(offsetof(LogTrailer, SavedExtendedRecord) == 8);

constexpr size_t kChannelBlocksBytes = kLogChannels * sizeof(ChannelBlock);  // 440
constexpr size_t kStorageHeadBytes = 584;  // channel blocks, six numbers, three texts
constexpr size_t kTrendHeadBytes = 464;    // channel blocks and eight header values

enum LogMode : int { kLogTraceBack = 0, kLogStorage = 1, kLogTrend = 2 };

// text cut to width, zero-filled behind.
void PutFixedText(char* field, size_t width, std::string_view text);
// The bytes before the first zero, or the whole field.
std::string GetFixedText(const char* field, size_t width);

// The values a trailer carries and a read takes.
struct TrailerValues {
  uint16_t DefinitionKind = 0;
  int DriveSpeedScaleCode = 0;
  uint16_t DriveRomVersion = 0;
  uint16_t ExtendedRecord = 0;  // on save: SavedExtendedRecord
};

LogTrailer MakeLogTrailer(const TrailerValues& values);
// Takes the trailer at the end of file into values: false (values unchanged)
// when the file is shorter than a trailer or has no mark. A kind other than 1
// leaves DriveSpeedScaleCode.
bool TakeLogTrailer(std::string_view file, TrailerValues& values);

// Stored size of a record layout: 3312 (0), 3320 (1), 0 for any other value.
size_t StoredRecordBytes(uint16_t extendedRecord);

// The storage set-up controls as a storage log keeps them.
struct StorageSetup {
  int32_t ChannelCount = 0;
  int32_t SampleCount = 0;
  int32_t SamplePitchMs = 0;
  int32_t TriggerMode = 0;       // item of RdStMd
  int32_t TriggerDirection = 0;  // item of CbTrgD
  int32_t TriggerPosition = 0;   // item of CbTrgP
  std::string TriggerChannelText, TriggerLevelText, PitchText;  // TcCBx, EdTrgLvl, EdPch (CP932)
};

// The header values of a trend log.
struct TrendHeader {
  int32_t Capacity = 0;
  int16_t ControlMode = 0;
  int16_t ModelIndex = 0;  // item of CB_Mac
  int32_t TopSpeed = 0;
  int32_t Poles = 0;
  int32_t ChannelCount = 0;
  int32_t SampleCount = 0;
};

struct TrendSample {
  int32_t TimeMs = 0;
  std::array<int16_t, kLogChannels> Words{};
};

// The data set of one mode.
struct LogDataSet {
  TraceRecord Record{};
  uint16_t ExtendedRecord = 0;
  std::array<ChannelBlock, kLogChannels> Channels{};
  StorageSetup Storage;
  TrendHeader Trend;
  std::vector<TrendSample> Samples;  // oldest first, Trend.SampleCount of them
};

// A file's bytes and where each of its writes ends; the last piece is the trailer.
struct LogBytes {
  std::string Bytes;
  std::vector<size_t> PieceEnds;
  bool FormatError = false;  // the record's layout value is neither 0 nor 1: no record written
};

// Takes one piece (one write) of a log; the bytes are valid during the call only.
using LogPieceSink = std::function<void(std::string_view piece)>;

// The log of a mode (kLogTraceBack, kLogStorage, kLogTrend) handed over piece by
// piece in file order, so that a caller can write it without holding the whole
// file; false when the record's layout value is neither 0 nor 1 (no record put).
// The storage record is written as given: the caller stores the drive values in
// its words 100..111.
bool PutLog(int mode, const LogDataSet& data, const LogTrailer& trailer, const LogPieceSink& put);

// The same log as one block of bytes with the end of each piece.
LogBytes WriteLog(int mode, const LogDataSet& data, const LogTrailer& trailer);

enum class LogReadStatus {
  kOk,
  kFormatError,  // layout value neither 0 nor 1: the record is not read
  kBroken,       // "<path> is broken !"; nothing of the file is taken
  kRefused,      // a trend check failed: Message, then "<path> is broken !"
};

// The trend checks in their order; a check's value is taken only when it passed.
enum TrendCheck : int {
  kTrendModelFirst = 1,
  kTrendChannels,
  kTrendCapacity,
  kTrendControlMode,
  kTrendModel,
  kTrendTopSpeed,
  kTrendPoles,
  kTrendChannelCount,
  kTrendSampleCount,
  kTrendSamples,
  kTrendAllPassed,
};

struct LogReadResult {
  LogReadStatus Status = LogReadStatus::kOk;
  std::string Message;           // the first failed trend check's text
  int FailedCheck = kTrendAllPassed;  // trend: the first check that failed
  int ChannelsTaken = 0;         // trend: channel blocks restored (the loop's end)
  int SamplesTaken = 0;          // trend: samples read whole
};

// Whether the file's data (before its trailer when it has one) are exactly the
// layout of a log of that mode: a trace-back record (3312 or 3320 bytes), a
// storage log (its 584 bytes and a record) or a trend log (its header and as
// many samples as the header counts, 0 to 10 channels, 0 to 16384 samples).
bool LogFitsLayout(std::string_view file, int mode);
// The kind of a log opened in mode: mode when the file fits that mode's layout,
// else the mode whose layout it fits (trace-back, storage, trend tried in that
// order), -1 when it fits none (a damaged log).
int LogKindOf(std::string_view file, int mode);

// Trace-back log: the record in the layout extendedRecord names (a short one
// widened, bytes 92..99 zero). A file shorter than that layout is broken.
LogReadResult ReadTraceLog(std::string_view file, uint16_t extendedRecord, LogDataSet& out);

// Storage log: refused as broken unless 1 <= ChannelCount <= 10, SampleCount >= 0,
// ChannelCount x SampleCount <= 1600 and the record is there whole; out is
// changed only when the log is taken.
LogReadResult ReadStorageLog(std::string_view file, uint16_t extendedRecord, LogDataSet& out);

// What the trend checks compare with (the window's state once the file's model
// was chosen).
struct TrendLimits {
  int LastChannelDefIndex = -1;  // name index above this + 1 is abnormal (255 is "no signal")
  int CapacityLastIndex = -1;    // index of the last "CAPSTR" field
  int ModelEntries = 0;          // entries of CB_Mac
};

// The model index of a trend log (for choosing the model before the checks);
// false when the file is shorter than the header.
bool TrendModelIndex(std::string_view file, int16_t& modelIndex);

// Trend log: read and checked in order; out takes the values of the checks that
// passed, the channel blocks of the loop, and the samples read whole. A model
// index 9 counts a top speed of 0 or below as 1 and keeps a positive value.
LogReadResult ReadTrendLog(std::string_view file, const TrendLimits& limits, LogDataSet& out);

}  // namespace kdmon
