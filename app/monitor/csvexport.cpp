/*
 * Builds the CSV text of a recording in memory, either as raw words or scaled to units. The header
 * comes first, then one line per sample with its time or number and a value for each channel. Mode
 * 2 reads slots of a trend ring; other modes read one block of words in which the channels of a
 * sample lie side by side. AppendValue formats the values of both.
 */
#include "app/monitor/csvexport.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "app/monitor/generalformat.h"

namespace kdmon {

namespace {

constexpr int kCsvDigits = 15;
constexpr char kLineEnd[] = "\r\n";

bool Blank(const std::string& s) { return s.find_first_not_of(' ') == std::string::npos; }

void AppendValue(std::string& out, int16_t word, const CsvColumn& c, bool raw) {
  double v = word;
  // Shifts a negative word into the unsigned range: -1 becomes 65535.
  if (c.Unsigned && v < 0) v += 65536;
  out += ',';
  if (raw) {
    char buf[24];
    const std::to_chars_result r = std::to_chars(buf, buf + sizeof buf, static_cast<int64_t>(std::trunc(v)));
    out.append(buf, r.ptr);
  } else {
    out += FormatGeneral(v * c.Factor, kCsvDigits);
  }
}

}  // namespace

std::string CsvHeader(const CsvData& d, bool raw) {
  std::string h = d.Mode == 2 || d.SamplePitchMs != 0 ? "time(sec)" : "point";
  for (const CsvColumn& c : d.Columns) {
    h += ',';
    h += c.Name;
    if (raw)
      h += "(digit)";
    else if (!Blank(c.UnitText))
      h += "(" + c.UnitText + ")";
  }
  return h;
}

std::string BuildCsvText(const CsvData& d, bool raw) {
  std::string out = CsvHeader(d, raw) + kLineEnd;
  const int channels = static_cast<int>(d.Columns.size());
  if (channels == 0) return out;
  if (d.Mode == 2) {
    if (!d.Ring || d.RingSlots <= 0) return out;
    // Wrapping with a mask requires RingSlots to be a power of two.
    const int mask = d.RingSlots - 1;
    const int samples = std::clamp(d.SampleCount, 0, std::min(d.RingSlots, d.TimeCount));
    const int used = std::min(channels, 10);
    out.reserve(out.size() + static_cast<size_t>(samples) * (24 + 24 * static_cast<size_t>(used)));
    // TrendHead is the slot after the newest sample. With 8 slots, head 3 and 5 samples, (3 - 5) &
    // 7 starts at slot 6 and the lines come from 6, 7, 0, 1, 2.
    int slot = (d.TrendHead - samples) & mask;
    for (int n = 0; n < samples; ++n, slot = (slot + 1) & mask) {
      out += FormatGeneral(0.001 * d.TimesMs[n], kCsvDigits);
      for (int j = 0; j < used; ++j) AppendValue(out, d.Ring[slot][static_cast<size_t>(j)], d.Columns[static_cast<size_t>(j)], raw);
      out += kLineEnd;
    }
    return out;
  }
  if (!d.Words || d.SampleCount <= 0) return out;
  // Only whole lines of the words there are.
  const int samples = std::min(d.SampleCount, d.WordCount / channels);
  const int total = samples * channels;
  if (total <= 0) return out;
  // A start outside the block is taken as 0. Reading wraps at total, so the oldest sample can lie
  // anywhere in the block.
  const int start = d.RingStart >= 0 && d.RingStart < total ? d.RingStart : 0;
  int at = start;
  for (int n = 1; n <= samples; ++n) {
    // The first line is one pitch after zero: with a pitch of 5 ms it reads 0.005.
    if (d.SamplePitchMs != 0)
      out += FormatGeneral(n * 0.001 * d.SamplePitchMs, kCsvDigits);
    else
      out += std::to_string(n);
    for (int j = 0; j < channels; ++j) {
      AppendValue(out, d.Words[at], d.Columns[static_cast<size_t>(j)], raw);
      if (++at == total) at = 0;
    }
    out += kLineEnd;
  }
  return out;
}

}  // namespace kdmon
