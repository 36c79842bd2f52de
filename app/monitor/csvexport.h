#pragma once
// The monitor's data set as comma-separated text: a header line, then one line
// per sample, oldest first, every line ended CR LF; no quoting, no blanks.
// Numbers use "." whatever the user's locale. Pure functions over the data.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace kdmon {

// One channel column.
struct CsvColumn {
  std::string Name;      // CP932
  std::string UnitText;  // of the channel's definition
  double Factor = 1.0;   // display value per raw count
  bool Unsigned = false; // the raw word is read as unsigned
};

struct CsvData {
  int Mode = 0;  // 0 trace-back, 1 storage: record words; 2 trend: the ring
  std::vector<CsvColumn> Columns;  // the data set's channels
  int SampleCount = 0;
  int SamplePitchMs = 0;  // 0: no time axis (modes 0 and 1)
  // Trace-back and storage: the sample words, channels interleaved, a ring from RingStart.
  const int16_t* Words = nullptr;
  int WordCount = 0;
  int RingStart = 0;
  // Trend: ring slots (a power of two of them), the slot of the next sample, and
  // the time of each sample from the oldest on.
  const std::array<int16_t, 10>* Ring = nullptr;
  int RingSlots = 0;
  int TrendHead = 0;
  const int32_t* TimesMs = nullptr;
  int TimeCount = 0;
};

// The header line without its line end: "time(sec)" or "point", then per column
// "name(unit)" (display units; no brackets for a blank unit) or "name(digit)" (raw).
std::string CsvHeader(const CsvData& data, bool raw);

// The whole text. Record words are read modulo channels x samples (never past
// the words there are); a start at or past their end counts as 0.
std::string BuildCsvText(const CsvData& data, bool raw);

}  // namespace kdmon
