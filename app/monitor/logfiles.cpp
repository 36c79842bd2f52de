/*
 * Converts a LogDataSet to the bytes of a log and back for the three modes. PutLog alone fixes the
 * order and width of what is written, and the readers fetch the same values at absolute offsets,
 * so a change on one side must be made on the other. WriteLog runs PutLog with a sink that gathers
 * the pieces. ReadStorageLog and ReadTraceLog check first and store afterwards, while ReadTrendLog
 * stores as it goes and can leave a partly updated data set. No state is kept between calls.
 */
#include "app/monitor/logfiles.h"

#include <algorithm>
#include <cstring>

namespace kdmon {

namespace {

// The width of T is the width in the file, so changing a field's type shifts every value written
// after it.
template <class T>
void Put(const LogPieceSink& put, T value) {
  put(std::string_view(reinterpret_cast<const char*>(&value), sizeof value));
}

// Copies instead of casting, because a value inside the file need not be aligned. Nothing is
// bounds-checked here: each caller compares the file size with the head size first.
template <class T>
T Get(std::string_view file, size_t at) {
  T value;
  std::memcpy(&value, file.data() + at, sizeof value);
  return value;
}

// Pads to the full 40 bytes whatever the text's length, which keeps the offsets of the following
// fields constant.
void PutText(const LogPieceSink& put, std::string_view text) {
  char field[kSetupTextWidth];
  PutFixedText(field, sizeof field, text);
  put(std::string_view(field, sizeof field));
}

std::string GetText(std::string_view file, size_t at, size_t width) {
  return GetFixedText(file.data() + at, width);
}

// False (nothing put) for a layout value other than 0 and 1.
bool PutRecord(const LogPieceSink& put, const TraceRecord& record, uint16_t extended) {
  if (extended == 1) {
    put(std::string_view(reinterpret_cast<const char*>(RecordBytes(record)), kTraceRecordBytes));
  } else if (extended == 0) {
    uint8_t narrow[kShortTraceRecordBytes];
    NarrowTraceRecord(narrow, record);
    put(std::string_view(reinterpret_cast<const char*>(narrow), sizeof narrow));
  } else {
    return false;
  }
  return true;
}

// The record in its stored layout at file[at]; false when the file ends first.
bool GetRecord(std::string_view file, size_t at, uint16_t extended, TraceRecord& record) {
  const size_t n = StoredRecordBytes(extended);
  // The test of at comes before the subtraction, which would otherwise wrap to a huge size_t. A
  // size of 0 means an unknown layout.
  if (n == 0 || at > file.size() || file.size() - at < n) return false;
  std::memcpy(RecordBytes(record), file.data() + at, n);
  // The short form was copied to the front of the record and is spread to the full layout in
  // place.
  if (extended == 0) WidenTraceRecord(record);
  return true;
}

// Where the data of a log end: before its trailer when it has one.
size_t DataEnd(std::string_view file) {
  // Only the mark tells a trailer from data: 3332 bytes ending in a marked trailer give 3312, and
  // without the mark all 3332 count as data.
  TrailerValues ignored;
  return TakeLogTrailer(file, ignored) ? file.size() - sizeof(LogTrailer) : file.size();
}

void PutChannels(const LogPieceSink& put, const std::array<ChannelBlock, kLogChannels>& channels) {
  for (const ChannelBlock& c : channels) put(std::string_view(reinterpret_cast<const char*>(&c), sizeof c));
}

// Never more words or samples than the data set holds.
int TrendChannels(const TrendHeader& h) { return std::clamp<int>(h.ChannelCount, 0, kLogChannels); }
// Bounds the loop in PutLog by what Samples really holds: a header count of 500 with 300 samples
// stored gives 300.
int TrendSamples(const LogDataSet& d) {
  return std::clamp<int>(d.Trend.SampleCount, 0, static_cast<int>(d.Samples.size()));
}

}  // namespace

void PutFixedText(char* field, size_t width, std::string_view text) {
  // Clearing the whole field first keeps leftover stack bytes of PutText's buffer out of the file.
  std::memset(field, 0, width);
  std::memcpy(field, text.data(), std::min(width, text.size()));
}

std::string GetFixedText(const char* field, size_t width) {
  // The search stops at width because a text that fills the field has no zero after it.
  const void* end = std::memchr(field, 0, width);
  return std::string(field, end ? static_cast<const char*>(end) - field : width);
}

LogTrailer MakeLogTrailer(const TrailerValues& v) {
  // Zero-initialised so that the Reserved bytes are written as zeros.
  LogTrailer t{};
  t.Mark = kLogTrailerMark;
  t.DefinitionKind = v.DefinitionKind;
  // Keeps the low 16 bits; TakeLogTrailer sign-extends them. -1 is stored as 0xFFFF and returns as
  // -1, but 40000 would return as -25536.
  t.SpeedScaleCode = static_cast<uint16_t>(v.DriveSpeedScaleCode);
  t.RomVersion = v.DriveRomVersion;
  t.SavedExtendedRecord = v.ExtendedRecord;
  return t;
}

bool TakeLogTrailer(std::string_view file, TrailerValues& values) {
  if (file.size() < sizeof(LogTrailer)) return false;
  LogTrailer t;
  std::memcpy(&t, file.data() + file.size() - sizeof t, sizeof t);
  // Nothing in values has been touched before this test, so a failed call leaves them as they
  // were.
  if (t.Mark != kLogTrailerMark) return false;
  if (t.DefinitionKind == 1) values.DriveSpeedScaleCode = static_cast<int16_t>(t.SpeedScaleCode);
  values.DefinitionKind = t.DefinitionKind;
  values.DriveRomVersion = t.RomVersion;
  values.ExtendedRecord = t.SavedExtendedRecord;
  return true;
}

size_t StoredRecordBytes(uint16_t extendedRecord) {
  // The 0 doubles as the "unknown layout" answer that the readers test for. It must not be
  // compared with a data length, since an empty file would match.
  return extendedRecord == 0 ? kShortTraceRecordBytes : extendedRecord == 1 ? kTraceRecordBytes : 0;
}

bool PutLog(int mode, const LogDataSet& d, const LogTrailer& trailer, const LogPieceSink& put) {
  bool recordPut = true;
  if (mode == kLogTraceBack) {
    recordPut = PutRecord(put, d.Record, d.ExtendedRecord);
  } else if (mode == kLogStorage) {
    PutChannels(put, d.Channels);
    // The six numbers take bytes 440 to 463 and the three texts start at 464, 504 and 544, so the
    // record begins at 584.
    const StorageSetup& s = d.Storage;
    for (int32_t v : {s.ChannelCount, s.SampleCount, s.SamplePitchMs, s.TriggerMode, s.TriggerDirection,
                      s.TriggerPosition})
      Put(put, v);
    for (const std::string* t : {&s.TriggerChannelText, &s.TriggerLevelText, &s.PitchText}) PutText(put, *t);
    recordPut = PutRecord(put, d.Record, d.ExtendedRecord);
  } else if (mode == kLogTrend) {
    PutChannels(put, d.Channels);
    const TrendHeader& h = d.Trend;
    // The limited counts, not the header's own, go into the file, so the stored counts agree with
    // the samples that follow.
    const int channels = TrendChannels(h);
    const int samples = TrendSamples(d);
    // The two 16-bit values sit at 444 and 446 between 32-bit ones; the seven values fill bytes
    // 440 to 463.
    Put(put, h.Capacity);
    Put(put, h.ControlMode);
    Put(put, h.ModelIndex);
    Put(put, h.TopSpeed);
    Put(put, h.Poles);
    Put(put, static_cast<int32_t>(channels));
    Put(put, static_cast<int32_t>(samples));
    // One sample a piece: its time, then its words.
    char piece[sizeof(int32_t) + sizeof(TrendSample::Words)];
    // Only the channels in use are stored: 3 channels make a piece of 4 + 6 = 10 bytes. The buffer
    // has room for all ten words, which the limited channel count cannot exceed.
    const size_t pieceBytes = sizeof(int32_t) + 2 * static_cast<size_t>(channels);
    for (int n = 0; n < samples; ++n) {
      const TrendSample& smp = d.Samples[static_cast<size_t>(n)];
      std::memcpy(piece, &smp.TimeMs, sizeof(int32_t));
      std::memcpy(piece + sizeof(int32_t), smp.Words.data(), pieceBytes - sizeof(int32_t));
      put(std::string_view(piece, pieceBytes));
    }
  }
  // The trailer goes out even when the record was refused or the mode matched no branch.
  put(std::string_view(reinterpret_cast<const char*>(&trailer), sizeof trailer));
  return recordPut;
}

LogBytes WriteLog(int mode, const LogDataSet& d, const LogTrailer& trailer) {
  LogBytes b;
  if (mode == kLogTrend) {
    const size_t samples = static_cast<size_t>(TrendSamples(d));
    // For 1000 samples of 4 channels this reserves 464 + 1000 x 12 + 20 = 12484 bytes, and below
    // 10 + 7 + 1000 + 1 = 1018 piece ends.
    b.Bytes.reserve(kTrendHeadBytes + samples * (4 + 2 * static_cast<size_t>(TrendChannels(d.Trend))) + sizeof trailer);
    b.PieceEnds.reserve(kLogChannels + 7 + samples + 1);
  }
  b.FormatError = !PutLog(mode, d, trailer, [&b](std::string_view piece) {
    b.Bytes.append(piece);
    b.PieceEnds.push_back(b.Bytes.size());
  });
  return b;
}

LogReadResult ReadTraceLog(std::string_view file, uint16_t extendedRecord, LogDataSet& out) {
  LogReadResult r;
  if (StoredRecordBytes(extendedRecord) == 0) {
    r.Status = LogReadStatus::kFormatError;
    return r;
  }
  // Read into a local so that a file that is too short leaves out unchanged.
  TraceRecord record;
  if (!GetRecord(file, 0, extendedRecord, record)) {
    r.Status = LogReadStatus::kBroken;
    return r;
  }
  out.Record = record;
  out.ExtendedRecord = extendedRecord;
  return r;
}

LogReadResult ReadStorageLog(std::string_view file, uint16_t extendedRecord, LogDataSet& out) {
  LogReadResult r;
  // This one check covers all the fixed offsets read below, the last text ending at byte 584.
  if (file.size() < kStorageHeadBytes) {
    r.Status = LogReadStatus::kBroken;
    return r;
  }
  StorageSetup s;
  s.ChannelCount = Get<int32_t>(file, 440);
  s.SampleCount = Get<int32_t>(file, 444);
  s.SamplePitchMs = Get<int32_t>(file, 448);
  s.TriggerMode = Get<int32_t>(file, 452);
  s.TriggerDirection = Get<int32_t>(file, 456);
  s.TriggerPosition = Get<int32_t>(file, 460);
  s.TriggerChannelText = GetText(file, 464, kSetupTextWidth);
  s.TriggerLevelText = GetText(file, 504, kSetupTextWidth);
  s.PitchText = GetText(file, 544, kSetupTextWidth);
  // The product is taken in 64 bits because a damaged sample count could overflow 32. With a limit
  // of 1600 words, 4 x 400 passes and 4 x 401 does not.
  const bool shapeOk = s.ChannelCount >= 1 && s.ChannelCount <= kLogChannels && s.SampleCount >= 0 &&
                       int64_t{s.ChannelCount} * s.SampleCount <= kSampleWords;
  TraceRecord record = out.Record;
  const bool formatOk = StoredRecordBytes(extendedRecord) != 0;
  if (!shapeOk || (formatOk && !GetRecord(file, kStorageHeadBytes, extendedRecord, record))) {
    r.Status = LogReadStatus::kBroken;
    return r;
  }
  // From here on out is changed; every check that can end in kBroken has been passed.
  for (int c = 0; c < kLogChannels; ++c)
    std::memcpy(&out.Channels[static_cast<size_t>(c)], file.data() + c * sizeof(ChannelBlock), sizeof(ChannelBlock));
  out.Storage = s;
  if (formatOk) {
    out.Record = record;
    out.ExtendedRecord = extendedRecord;
  } else {
    // The channels and set-up have been taken by now; only the record and its layout value keep
    // their old contents.
    r.Status = LogReadStatus::kFormatError;
  }
  return r;
}

bool LogFitsLayout(std::string_view file, int mode) {
  const size_t data = DataEnd(file);
  switch (mode) {
    case kLogTraceBack:
      return data == StoredRecordBytes(0) || data == StoredRecordBytes(1);
    case kLogStorage:
      // Length alone decides here, 3896 or 3904 bytes. A trend log of 10 channels and 143 samples
      // also has 464 + 143 x 24 = 3896.
      return data == kStorageHeadBytes + StoredRecordBytes(0) || data == kStorageHeadBytes + StoredRecordBytes(1);
    case kLogTrend: {
      if (data < kTrendHeadBytes) return false;
      const int32_t channels = Get<int32_t>(file, 456);
      const int32_t samples = Get<int32_t>(file, 460);
      // The range test must precede the casts below, where a negative count would become a huge
      // size.
      if (channels < 0 || channels > kLogChannels || samples < 0 || samples > kMaxTrendSamples) return false;
      return data == kTrendHeadBytes + static_cast<size_t>(samples) * (4 + 2 * static_cast<size_t>(channels));
    }
    default:
      return false;
  }
}

int LogKindOf(std::string_view file, int mode) {
  // The opened mode is asked first, so a file whose length suits two layouts stays in that mode if
  // it fits.
  if (LogFitsLayout(file, mode)) return mode;
  for (int kind : {kLogTraceBack, kLogStorage, kLogTrend})
    if (kind != mode && LogFitsLayout(file, kind)) return kind;
  return -1;
}

bool TrendModelIndex(std::string_view file, int16_t& modelIndex) {
  if (file.size() < kTrendHeadBytes) return false;
  // The index is handed out unchecked and may be negative; ReadTrendLog refuses such a model.
  modelIndex = Get<int16_t>(file, 446);
  return true;
}

LogReadResult ReadTrendLog(std::string_view file, const TrendLimits& limits, LogDataSet& out) {
  LogReadResult r;
  if (file.size() < kTrendHeadBytes) {
    r.Status = LogReadStatus::kBroken;
    // 0 lies outside the numbered checks, which start at 1, and marks a file too short to check at
    // all.
    r.FailedCheck = 0;
    return r;
  }
  auto fail = [&r](int check, std::string message) {
    // The first failure wins: after a refused model, a bad channel changes neither the message nor
    // FailedCheck.
    if (r.Status != LogReadStatus::kOk) return;
    r.Status = LogReadStatus::kRefused;
    r.FailedCheck = check;
    r.Message = std::move(message);
  };
  const int16_t model = Get<int16_t>(file, 446);
  // 1. The model first, so that the channels belong to it (the caller chose it).
  if (model < 0) fail(kTrendModelFirst, "Machine is abnormal.");
  // 2. The channel loop runs even when the model was refused.
  for (int c = 0; c < kLogChannels; ++c) {
    ChannelBlock block;
    std::memcpy(&block, file.data() + c * sizeof block, sizeof block);
    // With LastChannelDefIndex 20, index 21 still passes and 22 is refused; 255 skips the limit.
    if (block.NameIndex != kNoSignalIndex && block.NameIndex > limits.LastChannelDefIndex + 1) {
      fail(kTrendChannels, "Ch:" + std::to_string(c) + " is abnormal.");
      break;
    }
    // Blocks ahead of a bad one stay in out: a failure at channel 3 leaves channels 0 to 2
    // replaced and ChannelsTaken at 3.
    out.Channels[static_cast<size_t>(c)] = block;
    r.ChannelsTaken = c + 1;
  }
  if (r.Status != LogReadStatus::kOk) return r;
  // A reference into out, so values stored before a later check fails remain there.
  TrendHeader& h = out.Trend;
  // 3. Capacity.
  const int32_t capacity = Get<int32_t>(file, 440);
  if (capacity < 0 || capacity > limits.CapacityLastIndex) {
    fail(kTrendCapacity, "The capacity value is abnormal.");
    return r;
  }
  h.Capacity = capacity;
  // 4. Control mode.
  const int16_t controlMode = Get<int16_t>(file, 444);
  if (controlMode < 0 || controlMode > limits.ModelEntries - 1) {
    fail(kTrendControlMode, "Control mode is abnormal.");
    return r;
  }
  h.ControlMode = controlMode;
  // 5. Model (below 0 was refused by check 1 already).
  h.ModelIndex = model;
  // 6. Top speed: model 9 has none to check; a real value stays.
  int32_t topSpeed = Get<int32_t>(file, 448);
  if (model == 9 && topSpeed <= 0) topSpeed = 1;
  if (topSpeed <= 0) {
    fail(kTrendTopSpeed, "Top speed value is abnormal.");
    return r;
  }
  h.TopSpeed = topSpeed;
  // 7. Poles.
  const int32_t poles = Get<int32_t>(file, 452);
  if (poles < 0) {
    fail(kTrendPoles, "Number of pole is abnormal.");
    return r;
  }
  h.Poles = poles;
  // 8. Channel count.
  const int32_t channels = Get<int32_t>(file, 456);
  if (channels < 0 || channels > kLogChannels) {
    fail(kTrendChannelCount, "Number of channels is abnormal.");
    return r;
  }
  h.ChannelCount = channels;
  // 9. Sample count.
  const int32_t samples = Get<int32_t>(file, 460);
  if (samples < 0 || samples > kMaxTrendSamples) {
    fail(kTrendSampleCount, "Data overrun!");
    return r;
  }
  h.SampleCount = samples;
  // 10. Samples, up to the trailer.
  const size_t end = std::max(DataEnd(file), kTrendHeadBytes);
  // At least 4 even with no channels, so the division below cannot be by zero. The start was
  // raised to the header size because a marked trailer can overlap the header of a very short
  // file, and the subtraction would wrap.
  const size_t each = 4 + 2 * static_cast<size_t>(channels);
  const size_t whole = (end - kTrendHeadBytes) / each;
  // With 2 channels a sample takes 8 bytes; 500 data bytes hold 62 whole ones, and the odd 4 bytes
  // are dropped.
  const int taken = static_cast<int>(std::min<size_t>(whole, static_cast<size_t>(samples)));
  // Replaces all earlier samples; words beyond the channel count stay zero.
  out.Samples.assign(static_cast<size_t>(taken), TrendSample{});
  size_t at = kTrendHeadBytes;
  for (int n = 0; n < taken; ++n, at += each) {
    TrendSample& smp = out.Samples[static_cast<size_t>(n)];
    smp.TimeMs = Get<int32_t>(file, at);
    std::memcpy(smp.Words.data(), file.data() + at + 4, 2 * static_cast<size_t>(channels));
  }
  r.SamplesTaken = taken;
  // Reported after storing, so the whole samples remain usable: with 100 announced and 62 present,
  // Samples holds 62 while Trend.SampleCount stays 100.
  if (taken < samples) fail(kTrendSamples, "Graphic data error");
  return r;
}

}  // namespace kdmon
