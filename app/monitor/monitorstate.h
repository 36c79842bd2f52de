#pragma once
// The drive monitor's shared state: one set per program, used by the window,
// its dialogs and (later) its workers. It is set up once when the program starts
// and is not reset when the window closes, so a later opening starts from the
// last values. Texts are CP932 bytes.
#include <QColor>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "app/monitor/settingslist.h"
#include "app/monitor/tracerecord.h"

class QImage;

namespace kdtq {
class IniFile;
}

namespace kdmon {

constexpr int kChannels = 10;
constexpr int kChannelDefCount = 200;
// Definitions a file may hold so that the ten user entries fit behind them.
constexpr int kMaxFileDefinitions = kChannelDefCount - kChannels;
constexpr int kScaleGroups = 20;
constexpr int kScaleChoicesPerGroup = 10;
// Row of the scale choices of a single bit (and of a bad scale group).
constexpr int kBitScaleGroup = 13;
// List positions of the signals the trend filter smooths.
constexpr int kFirstFilteredSignal = 166;
constexpr int kLastFilteredSignal = 171;
// The 0-level list: 48 fixed items, "Userdef" last; a user level is item 48.
constexpr int kZeroLevelFixedItems = 48;
constexpr int kZeroLevelUserItem = 48;
constexpr int kZeroLevelDefaultItem = 11;  // "5"
constexpr int kPaletteSize = 21;
constexpr int kGraphColorItems = 18;  // background and grid lists
constexpr int kTrendSlotCount = 16384;
// Ring slot arithmetic: the slot count is a power of two.
constexpr int kTrendSlotMask = kTrendSlotCount - 1;
static_assert((kTrendSlotCount & kTrendSlotMask) == 0, "the trend ring holds a power of two slots");
constexpr int kTrendSetupWordCount = 25;
constexpr int kMaxTraceBlocks = 10;

// One signal a channel can show.
struct ChannelDef {
  uint32_t Address = 0;  // bit 0 always clear
  int8_t ScaleGroup = 0;
  std::string UnitText;  // empty: flag word; "Filter": filter word; "digit": user signal
  std::array<std::string, 16> BitNames;
};

using ScaleTable = std::array<std::array<std::string, kScaleChoicesPerGroup>, kScaleGroups>;
// Display value per raw count, by scale group.
using ScaleFactors = std::array<double, kScaleGroups>;

ScaleFactors StartScaleGroupFactors();

struct MonitorShared {
  MonitorShared();
  ~MonitorShared();
  int MonitorMode = -1;  // 0 trace-back, 1 storage, 2 trend; -1 while created
  int ComSetting = 0;
  int LastChannelDefIndex = -1;
  std::vector<ChannelDef> ChannelDefs = std::vector<ChannelDef>(kChannelDefCount);  // kChannelDefCount entries
  ScaleTable ScaleChoices;
  ScaleTable DefaultScaleChoices;
  std::array<int, kChannels> ChannelRestoreColor{};
  std::string ExeFolder;     // data home, ends with '/'
  std::string SettingsPath;  // ExeFolder + "TraceBkTq.ini"
  std::unique_ptr<SettingsList> Settings;  // SettingsList
  std::unique_ptr<kdtq::IniFile> ModelInfoIni;
  std::unique_ptr<std::vector<std::string>> ModelKeyList;
  std::unique_ptr<SettingsList> DefinitionList;  // name=value lines of the model's file
  std::string DefinitionFileName;
  std::string DefinitionPath;  // the file DefinitionList was loaded from
  std::unique_ptr<std::vector<std::string>> CaptionList;  // numbered messages
  std::array<std::string, 5> FilterCaptions;  // Filter1..Filter5 of the captions
  int DriveCapacity = 0, DriveControlMode = 0, DriveTopSpeed = 0, DrivePoles = 0;
  int DriveSetBlock = 0;
  // -1 multiplies the top speed by 10, 1 by 0.1, 2 by 0.01, any other value by 1.
  int DriveSpeedScaleCode = 0;
  uint16_t DriveRomVersion = 0;  // packed as hex nibbles: 01-A1 is 0x01A1
  // 1 the model's file of [MoniMES], 2 DefinitionFileName, 3 a KdPlx drive
  // (12-character ROM name); 0 before any drive was seen.
  uint16_t DefinitionKind = 0;
  ScaleFactors ScaleGroupFactors = StartScaleGroupFactors();
  std::string MonitorTitle = "Kd Monitor";
  std::string ModeCaption;
  std::atomic<bool> StopRequest{false};
  std::atomic<bool> GraphDataReady{false};
  std::atomic<bool> SamplingActive{false};
  std::atomic<bool> FlagViewHidden{false};
  std::atomic<bool> ResizeAllowed{true};
  int64_t PerfFrequency = 0;
  double MsPerCount = -1.0;
  std::unique_ptr<QImage> GraphBitmap;

  // ---- the trend sampling (trendacquisition.h) ----
  std::array<uint16_t, kTrendSetupWordCount> TrendSetupWords{};  // written to the drive at 0x520
  int32_t TrendLastTick = 0;  // ms time of the last sample (at the start: the start)
  int TrendBadReplies = 0;    // bad replies in a row
  int TrendResends = 0;       // set-up resends since the last good reply
  // The last filtered value of each channel, kept from trend to trend.
  std::array<int16_t, kChannels> FilterState{};
  // The item chosen in each channel's unit list, kept by the window for the
  // sampling worker (the filter strength of a filtered channel).
  std::array<std::atomic<int>, kChannels> TrendUnitItem{};

  // ---- the record and the samples on display ----
  TraceRecord Record{};        // the trace-back or storage record
  uint16_t ExtendedRecord = 0; // 1: Record came in the 3320-byte form
  // The layout of the last trace-back or storage log written in this run.
  uint16_t SavedExtendedRecord = 0;
  int ChannelCount = 0;        // channels of the data on display
  int SampleCount = 0;         // samples per channel
  int SamplePitchMs = 0;       // 0 to 255
  std::vector<int32_t> SampleTimeMs = std::vector<int32_t>(kTrendSlotCount);  // ms of each sample
  // Trend samples by ring slot; TrendHead is the slot of the next sample.
  std::vector<std::array<int16_t, kChannels>> TrendRing = std::vector<std::array<int16_t, kChannels>>(kTrendSlotCount);
  std::atomic<int> TrendHead{0};
  // Milliseconds between the sample of each ring slot and the one before it.
  std::vector<int32_t> TrendStepMs = std::vector<int32_t>(kTrendSlotCount);
  // Graph geometry the cursor uses.
  int GraphLeft = 35;
  double PixelsPerMs = 0.0;
  bool CursorDrawn = false;

  // ---- the stored trace-back blocks of the connected drive ----
  struct TraceBlockEntry {
    int32_t Stamp = 0;
    int32_t Index = 0;
  };
  int32_t TraceBlockBase = 0;
  int32_t TraceBlockSize = 0;
  int32_t TraceBlockCount = 0;
  std::array<TraceBlockEntry, kMaxTraceBlocks> TraceBlockList{};
  int32_t ChosenBlock = -1;

  // ---- acquisition (storage and trend) ----
  // The acquisition state shown as the caption of BuExec (AcquisitionState,
  // acquisitionthreads.h); the GUI thread and the worker both read it.
  std::atomic<int> ExecState{0};
  // Stop presses since a storage start: 0 running, 1 finish after the current
  // capture, 2 abort.
  std::atomic<int> StopPressCount{0};
  // Trend filter marks per channel, prepared by the start sequence: 0xFF marks a
  // filtered channel, the limit is its jump threshold in raw counts.
  std::array<uint8_t, kChannels> FilterFlag{};
  std::array<int16_t, kChannels> FilterLimit{};
  // The storage block of the connected drive: its start in drive RAM and the
  // address of its status word (RAM + 76).
  uint32_t StorageRamAddress = 0;
  uint32_t StorageStatusAddress = 0;
};

// The one set of the program.
MonitorShared& State();
// Sets the whole state back to its start values (tests only).
void ResetStateForTest();

// The scale choices as the program starts them.
ScaleTable StartScaleChoices();
// Colour indexes of channels 0 to 9 after a reset.
extern const std::array<int, kChannels> DefaultChannelColors;
// The 48 fixed items of the 0-level list.
const std::array<const char*, kZeroLevelFixedItems>& ZeroLevelItems();

// The 21 colours of the colour lists; black for any index outside 0..20.
QColor PaletteColor(int index);

// Set block texts and the log file extensions by mode.
extern const char* const SetBlockTexts[2];
extern const char* const LogExtensionsUpper[3];
extern const char* const LogExtensionsLower[3];

}  // namespace kdmon
