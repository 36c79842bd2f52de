#pragma once
// What the monitor window shows of a trace-back record, as pure functions: the
// header texts, the model the record names, the channel definitions of the
// record's channels and where the cursor read-out finds a sample. Texts are
// CP932.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/monitor/monitorstate.h"
#include "app/monitor/tracerecord.h"

namespace kdmon {

class SettingsList;

// The texts of the record information panel.
struct RecordHeaderTexts {
  std::string runTime;                 // EdRun: "1234 hour"
  std::array<std::string, 4> extFault; // Edit7, Edit8, Edit14, Edit15: 8 hex digits
  std::string date;                    // Edit1: "3/14"
  std::string time;                    // Edit2: "9:5"
  std::string triggerPoint;            // Edit3: samples minus word 6, and "%"
  std::string rom;                     // Edit4: "01-A1", "00-123"
  std::string setBlock;                // Edit10: "No.1", "No.2", empty for 2 and 3
  std::string counter;                 // Edit11
  std::string pitch;                   // Edit13: "10 ms"
};
RecordHeaderTexts HeaderTexts(const TraceRecord& record, int sampleCount);

// External fault words 3 and 4 are shown for these model codes only.
bool ShowsExtendedFaults(uint16_t modelCode);
// Sample pitch in ms: the pitch word's high byte.
inline int RecordPitchMs(const TraceRecord& record) { return record.PitchWord >> 8; }
// Control mode (bits 0-1) and set block (bits 4-5) of the mode word.
inline int RecordControlMode(const TraceRecord& record) { return record.ModeWord & 3; }
inline int RecordSetBlock(const TraceRecord& record) { return (record.ModeWord >> 4) & 3; }

// The model a record names: the Machine text (none: the field keeps its text)
// and the model list entry. chRomGeneration is the generation of the ROM text
// (0 first generation), asked only for the CH model code.
struct RecordModel {
  std::optional<std::string> text;
  int entry = 0;
};
RecordModel RecordModelOf(uint16_t modelCode, int capacity, const std::string& romText, int chRomGeneration);

// The single item of the horizontal scale list and the caption of its label.
std::string HorizontalScaleItem(int pitchMs);
std::string HorizontalScaleCaption(int pitchMs);

// The definition of record channel k at address: a register of the built-in
// controller (controllerBase <= address < controllerBase + 24), else the
// definition file's "CH" + control mode + k value. def.Address is left as it
// is. Lines for the message list go to notes (a short "CH" value, a bad scale
// group).
void RecordChannelDef(uint32_t address, int k, int controlMode, const SettingsList& definitions,
                      std::optional<uint32_t> controllerBase, ChannelDef& def, std::string& name,
                      std::vector<std::string>& notes);

// Field `index` of a comma list of the definition file ("" beyond its end).
std::string DefinitionListField(const SettingsList& definitions, const char* key, int index);

// Word of the sample buffer for the read-out in the trace-back and storage
// modes: column + ringStart + position * channels, less the sample words in use
// once when it reaches them; -1 when it lies outside them (a damaged record).
int ReadoutWordIndex(int column, int ringStart, int position, int channels, int samples);
// Trend ring slot of the read-out: slot when it is >= 0, else the slot of the
// cursor position counted back from the ring's head.
int TrendReadoutSlot(int slot, int trendHead, int maximum, int position);

// Times of the samples in the trace-back and storage modes, in ms: (i + 1) x
// pitch, with pitch 1000 when it is 0.
void FillSampleTimes(std::vector<int32_t>& times, int samples, int pitchMs);

}  // namespace kdmon
