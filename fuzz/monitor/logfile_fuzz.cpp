// A monitor log file from outside: any bytes, opened in each of the three
// modes with the layout the trailer names (or either layout when it names none),
// then written again from whatever was taken, and exported as CSV in display
// units and in raw counts the way the window builds its export after an open.
// Nothing may read past the file, a field, the sample buffer or the trend
// samples, a log taken whole must write back to the bytes it was read from, and
// every export is its header line and one well-formed line per sample.
#include <algorithm>
#include <array>
#include <charconv>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "app/monitor/csvexport.h"
#include "app/monitor/logfiles.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/recordheader.h"

namespace {

using namespace kdmon;

// The window's trend ring and sample times, as an opened trend log fills them.
std::vector<std::array<int16_t, kChannels>>& Ring() {
  static std::vector<std::array<int16_t, kChannels>> ring(kTrendSlotCount);
  return ring;
}
std::vector<int32_t>& Times() {
  static std::vector<int32_t> times(kTrendSlotCount);
  return times;
}

// Display factors as the drive values of the file make them (a top speed or a
// pole count of any value, so infinite and undefined products too).
ScaleFactors FactorsOf(double topSpeed, double poles) {
  ScaleFactors f = StartScaleGroupFactors();
  f[3] = topSpeed / 200000 * 60 / (poles + 1);
  f[5] = topSpeed / 200000;
  f[13] = topSpeed / 20000 / 60 * (poles + 1);
  return f;
}

constexpr const char* kUnits[] = {"", " ", "rpm", "%", "A"};

// One column per channel of the data set; names and choices from the channel
// blocks where the log has them.
void AddColumns(CsvData& d, int channels, const std::array<ChannelBlock, kLogChannels>* blocks,
                const ScaleFactors& factors) {
  for (int j = 0; j < channels; ++j) {
    CsvColumn c;
    if (blocks) {
      const ChannelBlock& b = (*blocks)[static_cast<size_t>(j)];
      c.Name = GetFixedText(b.NameText, kChannelNameWidth);
      c.UnitText = kUnits[b.UnitIndex % std::size(kUnits)];
      c.Factor = factors[b.ScaleIndex % kScaleGroups];
      c.Unsigned = (b.ZeroIndex & 1) != 0;
    } else {
      c.Name = "CH" + std::to_string(j);
      c.UnitText = kUnits[static_cast<size_t>(j) % std::size(kUnits)];
      c.Factor = factors[static_cast<size_t>(j) * 3 % kScaleGroups];
      c.Unsigned = (j & 1) != 0;
    }
    d.Columns.push_back(std::move(c));
  }
}

// Lines the export must hold after its header.
int ExpectedLines(const CsvData& d) {
  const int channels = static_cast<int>(d.Columns.size());
  if (channels == 0) return 0;
  if (d.Mode == 2) return std::clamp(d.SampleCount, 0, std::min(d.RingSlots, d.TimeCount));
  if (d.SampleCount <= 0) return 0;
  return std::min(d.SampleCount, d.WordCount / channels);
}

void CheckExport(const CsvData& d, bool raw) {
  const std::string text = BuildCsvText(d, raw);
  const std::string head = CsvHeader(d, raw) + "\r\n";
  if (text.compare(0, head.size(), head) != 0) std::abort();
  std::string_view rest(text);
  rest.remove_prefix(head.size());
  const size_t channels = d.Columns.size();
  int lines = 0;
  while (!rest.empty()) {
    const size_t end = rest.find("\r\n");
    if (end == std::string_view::npos) std::abort();
    const std::string_view line = rest.substr(0, end);
    rest.remove_prefix(end + 2);
    ++lines;
    if (line.find_first_of("\r\n") != std::string_view::npos) std::abort();
    // A time or point field, then one value per channel; none of them empty.
    size_t fields = 0, from = 0;
    for (;;) {
      const size_t comma = std::min(line.find(',', from), line.size());
      const std::string_view field = line.substr(from, comma - from);
      if (field.empty()) std::abort();
      if (raw && fields > 0) {
        long v = 0;
        const std::from_chars_result r = std::from_chars(field.data(), field.data() + field.size(), v);
        if (r.ec != std::errc() || r.ptr != field.data() + field.size() || v < -32768 || v > 65535) std::abort();
      }
      ++fields;
      if (comma == line.size()) break;
      from = comma + 1;
    }
    if (fields != channels + 1) std::abort();
  }
  if (lines != ExpectedLines(d)) std::abort();
}

void CheckExports(const CsvData& d) {
  CheckExport(d, false);
  CheckExport(d, true);
}

// Trace-back and storage: the record's sample words, as the window exports them.
CsvData RecordCsv(int mode, const TraceRecord& r, int samples, int pitchMs) {
  CsvData d;
  d.Mode = mode;
  d.SampleCount = samples;
  d.SamplePitchMs = pitchMs;
  d.Words = r.SampleBuffer;
  d.WordCount = kSampleWords;
  d.RingStart = r.RingStart;
  return d;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view file(reinterpret_cast<const char*>(data), size);
  TrailerValues trailer;
  trailer.ExtendedRecord = static_cast<uint16_t>(size & 1);
  TakeLogTrailer(file, trailer);
  const LogTrailer back = MakeLogTrailer(trailer);

  LogDataSet trace;
  if (ReadTraceLog(file, trailer.ExtendedRecord, trace).Status == LogReadStatus::kOk) {
    const std::string again = WriteLog(kLogTraceBack, trace, back).Bytes;
    const size_t n = StoredRecordBytes(trailer.ExtendedRecord);
    // The record part comes back as it was read (a short one has no bytes 92..99).
    if (again.size() != n + sizeof(LogTrailer) || std::memcmp(again.data(), file.data(), n) != 0) std::abort();
    // The record's own channels and samples, as the record display takes them.
    const TraceRecord& r = trace.Record;
    const int channels = std::clamp(RecordChannelCount(r), 0, kChannels);
    CsvData d = RecordCsv(kLogTraceBack, r, RecordSampleCount(r, channels), RecordPitchMs(r));
    AddColumns(d, channels, nullptr, FactorsOf(r.TopSpeed, r.Poles));
    CheckExports(d);
  }

  LogDataSet storage;
  if (ReadStorageLog(file, trailer.ExtendedRecord, storage).Status == LogReadStatus::kOk) {
    const StorageSetup& s = storage.Storage;
    if (s.ChannelCount < 1 || s.ChannelCount > kLogChannels || s.SampleCount < 0 ||
        s.ChannelCount * s.SampleCount > kSampleWords)
      std::abort();
    // The channel blocks and the set-up numbers come back as they were read.
    const std::string again = WriteLog(kLogStorage, storage, back).Bytes;
    if (std::memcmp(again.data(), file.data(), kChannelBlocksBytes + 24) != 0) std::abort();
    const TraceRecord& r = storage.Record;
    CsvData d = RecordCsv(kLogStorage, r, s.SampleCount, s.SamplePitchMs);
    AddColumns(d, s.ChannelCount, &storage.Channels, FactorsOf(r.TopSpeed, r.Poles));
    CheckExports(d);
  }

  LogDataSet trend;
  int16_t model = 0;
  TrendModelIndex(file, model);
  const TrendLimits limits{static_cast<int>(size % 200) - 1, static_cast<int>(size % 30) - 1, 22};
  const LogReadResult r = ReadTrendLog(file, limits, trend);
  if (r.SamplesTaken != static_cast<int>(trend.Samples.size()) || r.SamplesTaken > kMaxTrendSamples) std::abort();
  if (r.Status == LogReadStatus::kOk) {
    const std::string again = WriteLog(kLogTrend, trend, back).Bytes;
    if (again.size() != kTrendHeadBytes +
                            static_cast<size_t>(trend.Trend.SampleCount) * (4 + 2 * trend.Trend.ChannelCount) +
                            sizeof(LogTrailer))
      std::abort();
    // Sample n in ring slot n and time n, the head at the sample count.
    for (int n = 0; n < r.SamplesTaken; ++n) {
      Ring()[static_cast<size_t>(n)] = trend.Samples[static_cast<size_t>(n)].Words;
      Times()[static_cast<size_t>(n)] = trend.Samples[static_cast<size_t>(n)].TimeMs;
    }
    const TrendHeader& h = trend.Trend;
    CsvData d;
    d.Mode = kLogTrend;
    d.SampleCount = h.SampleCount;
    d.Ring = Ring().data();
    d.RingSlots = kTrendSlotCount;
    d.TrendHead = h.SampleCount;
    d.TimesMs = Times().data();
    d.TimeCount = kTrendSlotCount;
    AddColumns(d, std::clamp(h.ChannelCount, 0, kChannels), &trend.Channels, FactorsOf(h.TopSpeed, h.Poles));
    CheckExports(d);
  }
  return 0;
}
