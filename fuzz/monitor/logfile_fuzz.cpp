// A monitor log file from outside: any bytes, opened in each of the three
// modes with the layout the trailer names (or either layout when it names none),
// then written again from whatever was taken. Nothing may read past the file, a
// field, the sample buffer or the trend samples, and a log taken whole must
// write back to the bytes it was read from.
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "app/monitor/logfiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kdmon;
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
  }
  return 0;
}
