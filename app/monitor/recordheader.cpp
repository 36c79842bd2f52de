/*
 * Turns the words of a trace record into what the monitor window shows. HeaderTexts formats the
 * header words, RecordModelOf looks the model code up in kModels and otherwise goes by capacity
 * and ROM text, and RecordChannelDef builds a channel's scale group, unit and bit names, mostly
 * from a comma list in the definition file. The read-out functions only compute positions; the
 * caller does the reading.
 */
#include "app/monitor/recordheader.h"

#include <cstdio>

#include "app/monitor/channeldefs.h"
#include "app/monitor/generalformat.h"
#include "app/monitor/monitormodel.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/settingslist.h"

namespace kdmon {

namespace {

std::string Hex8(uint32_t v) {
  char b[16];
  std::snprintf(b, sizeof b, "%08X", v);
  return b;
}

// Neither half is zero-padded: 0x030E with '/' gives "3/14".
std::string HighLow(uint16_t word, char separator) {
  return std::to_string(word >> 8) + separator + std::to_string(word & 0xFF);
}

struct ModelRow {
  uint16_t code;
  const char* text;
  int entry;
};
// Entry 4 has no row because RecordModelOf itself chooses between 3 and 4.
constexpr ModelRow kModels[] = {
    {kRecKdTqC, "KdTqC", 1},     {kRecKdTqR, "KdTqR", 2},   {kRecKdTqCH, "KdTqCH", 3},    {kRecKdTqSV, "KdTqSV", 5},
    {kRecKdTqBTex, "KdTqB(Tex)", 6}, {kRecKdTqD, "KdTqD", 7},  {kRecOrvel, "Orvel", 8},     {kRecKdTqG, "KdTqG", 9},
    {kRecKdTqBDCM, "KdTqBDCM", 10}, {kRecDCPTq, "DCPTq", 12},  {kRecKdTqSDS, "KdTqSDS", 13},  {kRecKdTqCAT, "KdTqCAT", 14},
    {kRecKdMvA, "KdMvA", 15},    {kRecNPlx, "NPlx", 16},   {kRecNPlxR, "NPlxR", 17},    {kRecNPlxCHd, "NPlxCHd", 19},
    {kRecNPlxCHu, "NPlxCHu", 20},  {kRecKdPlx, "KdPlx", 18},
};

}  // namespace

bool ShowsExtendedFaults(uint16_t modelCode) { return modelCode == kRecNPlx || modelCode == kRecNPlxR; }

RecordHeaderTexts HeaderTexts(const TraceRecord& r, int sampleCount) {
  RecordHeaderTexts t;
  t.runTime = std::to_string(r.RunTime) + " hour";
  for (int i = 0; i < 4; ++i) t.extFault[i] = Hex8(JoinWords(r.ExtFault[i]));
  t.date = HighLow(r.DateWord, '/');
  t.time = HighLow(r.TimeWord, ':');
  t.triggerPoint = std::to_string(sampleCount - r.SamplesAfterTrigger) + "%";
  char rom[16];
  if (r.ModelCode == kRecKdPlx)
    std::snprintf(rom, sizeof rom, "%05u", static_cast<unsigned>(r.RomVersion));
  else
    std::snprintf(rom, sizeof rom, "%04X", static_cast<unsigned>(r.RomVersion));
  t.rom = rom;
  // The padded formats give at least four characters, so position 2 exists: 0x01A1 becomes
  // "01-A1", and 123 of a KdPlx "00-123".
  t.rom.insert(2, "-");
  const int block = RecordSetBlock(r);
  // The block is 0 to 3; the test keeps 2 and 3 from indexing SetBlockTexts.
  t.setBlock = block < 2 ? SetBlockTexts[block] : "";
  t.counter = std::to_string(r.Counter);
  t.pitch = std::to_string(RecordPitchMs(r)) + " ms";
  return t;
}

RecordModel RecordModelOf(uint16_t modelCode, int capacity, const std::string& romText, int chRomGeneration) {
  RecordModel m;
  for (const ModelRow& row : kModels)
    if (row.code == modelCode) {
      m.text = row.text;
      m.entry = row.entry;
      if (modelCode == kRecKdTqCH) m.entry = chRomGeneration == 0 ? 3 : 4;
      return m;
    }
  // Any other code: the KdTqA/B family, told apart by the capacity.
  if (capacity >= 0 && capacity <= 43)
    m.text = "KdTqB";
  else if (capacity >= 44 && capacity <= 69)
    m.text = "KdTqA";
  // A leading 'E' replaces either capacity name and also names a model whose capacity fits neither
  // range; without it such a model has no text.
  if (!romText.empty() && romText[0] == 'E') m.text = "KdTqEMS";
  m.entry = 0;
  return m;
}

// A division spans ten samples either way: 10 ms pitch gives 0.1 s, and pitch 0 gives 10 points.
std::string HorizontalScaleItem(int pitchMs) { return pitchMs != 0 ? FormatGeneral(pitchMs * 0.01, 15) : "10"; }

std::string HorizontalScaleCaption(int pitchMs) {
  return pitchMs != 0 ? CaptionOr("HScaleSec", "Horiz. sec/div") : CaptionOr("HScalePoint", "Horiz. Point/div");
}

std::string DefinitionListField(const SettingsList& definitions, const char* key, int index) {
  std::vector<std::string> fields;
  SplitCommaText(definitions.Value(key), fields, kListFields);
  return index >= 0 && index < static_cast<int>(fields.size()) ? fields[index] : std::string();
}

void RecordChannelDef(uint32_t address, int k, int controlMode, const SettingsList& definitions,
                      std::optional<uint32_t> controllerBase, ChannelDef& def, std::string& name,
                      std::vector<std::string>& notes) {
  auto plainBits = [&def]() {
    for (int j = 0; j < 16; ++j) def.BitNames[j] = "B" + std::to_string(j);
  };
  // The lower bound comes first because the unsigned difference would wrap for an address below
  // the base. Two bytes make one register: base + 6 is named "t00003".
  if (controllerBase && address >= *controllerBase && address - *controllerBase < 24) {
    def.ScaleGroup = 11;
    def.UnitText = "%";
    plainBits();
    name = "t0000" + std::to_string((address - *controllerBase) / 2);
    return;
  }
  char key[16];
  // Control mode 2 and k = 10 give "CH2A".
  std::snprintf(key, sizeof key, "CH%d%X", controlMode, k & 0xF);
  std::vector<std::string> f;
  SplitCommaText(definitions.Value(key), f, kListFields);
  // Two layouts: name, "Bit", group and 16 bit names (19 fields), or name, unit and group (3).
  const bool flagWord = f.size() > 1 && f[1] == "Bit";
  const size_t needed = flagWord ? 19 : 3;
  if (f.size() < needed) {
    notes.push_back(FixedText(Fixed::RecordChannelShort) + key);
  }
  // Padding with empty fields keeps the indexing below in bounds. A short value is still used; if
  // its group is missing, that adds the second note and group 0 applies.
  f.resize(std::max(f.size(), needed));
  int group = 0;
  if (!ParseDecimal(f[2], group) || group < 0 || group >= kScaleGroups) {
    notes.push_back(FixedText(Fixed::RecordChannelGroupBad) + key + "=" + f[2]);
    group = 0;
  }
  def.ScaleGroup = static_cast<int8_t>(group);
  if (flagWord) {
    def.UnitText.clear();
    for (int j = 0; j < 16; ++j) def.BitNames[j] = f[3 + j];
  } else {
    def.UnitText = f[1];
    plainBits();
  }
  name = f[0];
}

int ReadoutWordIndex(int column, int ringStart, int position, int channels, int samples) {
  const long long words = static_cast<long long>(channels) * samples;
  if (words <= 0 || column < 0 || position < 0) return -1;
  // The sum is formed in 64 bits so that it cannot overflow int. One subtraction suffices while
  // ringStart is below words, column below channels and position below samples: with 4 channels of
  // 100 samples, 1 + 380 + 10 * 4 = 421 wraps to 21.
  long long w = static_cast<long long>(column) + ringStart + static_cast<long long>(position) * channels;
  if (w >= words) w -= words;
  return w < words ? static_cast<int>(w) : -1;
}

int TrendReadoutSlot(int slot, int trendHead, int maximum, int position) {
  if (slot >= 0) return slot & (kTrendSlotCount - 1);
  // Position equal to maximum gives the slot just before the head. The mask also wraps negative
  // results, which needs a power-of-two slot count.
  return (trendHead - 1 - maximum + position) & (kTrendSlotCount - 1);
}

void FillSampleTimes(std::vector<int32_t>& times, int samples, int pitchMs) {
  const int pitch = pitchMs != 0 ? pitchMs : 1000;
  // The vector is not resized; elements past the sample count keep their old times.
  const int n = std::min(samples, static_cast<int>(times.size()));
  for (int i = 0; i < n; ++i) times[i] = (i + 1) * pitch;
}

}  // namespace kdmon
