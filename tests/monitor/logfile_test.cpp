// The monitor's log files as bytes: sizes of the three layouts, round trips,
// the trailer, channel blocks and fixed texts, and what the readers refuse.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "app/monitor/logfiles.h"

using namespace kdmon;

namespace {

// The factor 13 is odd, so i * 13 + seed runs through 256 different byte values before it repeats,
// and a record shifted by a few bytes compares as different. With seed 5, bytes 92..99, which the
// short layout leaves out, are 177, 190 and so on to 255 and 12. None of them is 0, so zeros
// filled in by a reader can be told from kept bytes.
TraceRecord PatternRecord(uint8_t seed) {
  TraceRecord r;
  uint8_t* b = RecordBytes(r);
  for (int i = 0; i < kTraceRecordBytes; ++i) b[i] = static_cast<uint8_t>(i * 13 + seed);
  return r;
}

// A block is 44 bytes: four index bytes, 34 bytes of name and six of zero text. Both texts pass
// through PutFixedText, which cuts what does not fit, so callers may hand in longer ones.
ChannelBlock Block(uint8_t name, const std::string& text, const std::string& zero = "5") {
  ChannelBlock b{};
  b.NameIndex = name;
  b.UnitIndex = 1;
  b.ZeroIndex = 11;
  b.ScaleIndex = 2;
  PutFixedText(b.NameText, kChannelNameWidth, text);
  PutFixedText(b.ZeroText, kChannelZeroWidth, zero);
  return b;
}

// The counts go into Storage unchecked, because the refusal tests need files that name 11 or -1
// channels. Blocks from index channels on are marked as without signal, so ten blocks are filled
// whatever the count is.
LogDataSet StorageSet(int channels, int samples, uint16_t extended) {
  LogDataSet d;
  d.Record = PatternRecord(5);
  d.ExtendedRecord = extended;
  for (int c = 0; c < kLogChannels; ++c) d.Channels[c] = Block(c < channels ? c + 1 : kNoSignalIndex, "Sig" + std::to_string(c));
  d.Storage = {channels, samples, 2, 1, 0, 3, "Ch1", "100", "2"};
  return d;
}

// Time and value identify a sample: sample n lies at 100 * (n + 1) ms and its channel c holds n *
// 10 + c - 7, so sample 1, channel 1 is 4 at 200 ms. Every word is set, but a log stores just the
// first channels of them, which makes a stored sample 4 + 2 * channels bytes long.
LogDataSet TrendSet(int channels, int samples) {
  LogDataSet d;
  for (int c = 0; c < kLogChannels; ++c) d.Channels[c] = Block(c < channels ? c + 1 : kNoSignalIndex, "T" + std::to_string(c));
  d.Trend = {3, 1, 2, 1500, 4, channels, samples};
  for (int n = 0; n < samples; ++n) {
    TrendSample s;
    s.TimeMs = 100 * (n + 1);
    for (int c = 0; c < kLogChannels; ++c) s.Words[c] = static_cast<int16_t>(n * 10 + c - 7);
    d.Samples.push_back(s);
  }
  return d;
}

// Kind 1 makes a reader take the speed code over, and -1 shows whether its sign survives the
// 16-bit field. The saved layout goes into the trailer alone and does not touch a data set.
TrailerValues Trailer(uint16_t saved) { return {1, -1, 0x01A1, saved}; }

// With these limits name indexes up to 50 and the user entry 51 pass, a capacity passes up to 20,
// and a control mode has to stay below 22.
TrendLimits Limits() { return {50, 20, 22}; }

// The length of the record follows d.ExtendedRecord, while saved reaches only the trailer. A
// layout 1 set with saved left at 0 gives 3340 bytes whose trailer names layout 0, so a test that
// depends on the trailer's layout has to pass both alike.
std::string Bytes(int mode, const LogDataSet& d, uint16_t saved = 0) {
  return WriteLog(mode, d, MakeLogTrailer(Trailer(saved))).Bytes;
}

// T decides how many bytes are overwritten. Callers with a plain number name it, as in
// Poke<int16_t>, since an int would also spoil the field behind a two-byte one. The copy is not
// bounds-checked: the file must reach at + sizeof value.
template <class T>
void Poke(std::string& file, size_t at, T value) {
  std::memcpy(file.data() + at, &value, sizeof value);
}

}  // namespace

// A trace-back log is a record of 3312 or 3320 bytes and a trailer of 20. A storage log puts 584
// bytes in front of that. A trend log is 464 + samples * (4 + 2 * channels) + 20 bytes, so two
// channels and three samples give 464 + 24 + 20 = 508.
TEST(LogFileLayout, SizesOfTheThreeLayouts) {
  EXPECT_EQ(3332u, Bytes(kLogTraceBack, StorageSet(2, 3, 0)).size());
  EXPECT_EQ(3340u, Bytes(kLogTraceBack, StorageSet(2, 3, 1)).size());
  EXPECT_EQ(3916u, Bytes(kLogStorage, StorageSet(2, 3, 0)).size());
  EXPECT_EQ(3924u, Bytes(kLogStorage, StorageSet(2, 3, 1)).size());
  EXPECT_EQ(508u, Bytes(kLogTrend, TrendSet(2, 3)).size());
  EXPECT_EQ(464u + 16384u * 24u + 20u, Bytes(kLogTrend, TrendSet(10, 16384)).size());
  EXPECT_EQ(484u, Bytes(kLogTrend, TrendSet(0, 0)).size());
}

TEST(LogFileLayout, FieldsSitAtTheirOffsetsAndEveryWriteIsAPiece) {
  const LogDataSet d = TrendSet(2, 3);
  const LogBytes b = WriteLog(kLogTrend, d, MakeLogTrailer(Trailer(1)));
  // Ten blocks, seven header values, three samples, the trailer.
  ASSERT_EQ(21u, b.PieceEnds.size());
  // PieceEnds holds running totals, not lengths. Ten blocks of 44 bytes end at 440, and the seven
  // header values, five of four bytes and two of two, add 24 and end at 464.
  EXPECT_EQ(440u, b.PieceEnds[9]);
  EXPECT_EQ(464u, b.PieceEnds[16]);
  EXPECT_EQ(b.Bytes.size(), b.PieceEnds.back());
  int32_t v;
  std::memcpy(&v, b.Bytes.data() + 448, 4);
  EXPECT_EQ(1500, v);
  std::memcpy(&v, b.Bytes.data() + 464 + 8, 4);  // second sample's time
  EXPECT_EQ(200, v);
  int16_t w;
  std::memcpy(&w, b.Bytes.data() + 464 + 8 + 4 + 2, 2);  // its channel 1
  EXPECT_EQ(10 + 1 - 7, w);
  const std::string tail = b.Bytes.substr(b.Bytes.size() - 20);
  // The length is given because the literal contains zero bytes. Behind the mark A5 5A stand four
  // 16-bit words, low byte first: kind 1, speed code -1 as FF FF, 0x01A1 and layout 1. Ten zeros
  // fill the trailer up to 20 bytes.
  EXPECT_EQ(std::string("\xA5\x5A\x01\x00\xFF\xFF\xA1\x01\x01\x00", 10) + std::string(10, '\0'), tail);

  const LogDataSet s = StorageSet(3, 100, 0);
  const std::string st = Bytes(kLogStorage, s);
  EXPECT_EQ(std::string("Ch1\0\0", 5), st.substr(464, 5));
  EXPECT_EQ(std::string("100"), st.substr(504, 3));
  std::memcpy(&v, st.data() + 444, 4);
  EXPECT_EQ(100, v);
  // The short record from 584 on: bytes 0..91 then 100.. of the record.
  EXPECT_EQ(0, std::memcmp(st.data() + 584, RecordBytes(s.Record), 92));
  EXPECT_EQ(0, std::memcmp(st.data() + 584 + 92, RecordBytes(s.Record) + 100, kTraceRecordBytes - 100));
}

TEST(LogFileRoundTrip, EachModeReadsBackToTheSameBytes) {
  for (uint16_t ext : {0, 1}) {
    SCOPED_TRACE(ext);
    const LogDataSet d = StorageSet(4, 400, ext);
    // Trace-back: a short record comes back with zeros in 92..99, a long one unchanged.
    const std::string trc = Bytes(kLogTraceBack, d, ext);
    LogDataSet t;
    ASSERT_EQ(LogReadStatus::kOk, ReadTraceLog(trc, ext, t).Status);
    TraceRecord expect = d.Record;
    if (ext == 0) std::memset(RecordBytes(expect) + 92, 0, 8);
    EXPECT_EQ(0, std::memcmp(&expect, &t.Record, sizeof expect));
    // Writing goes by t.ExtendedRecord, so with ext 1 the bytes can match only if the reader has
    // stored the layout in the data set as well as the record.
    EXPECT_EQ(trc, Bytes(kLogTraceBack, t, ext));

    const std::string str = Bytes(kLogStorage, d, ext);
    LogDataSet s;
    ASSERT_EQ(LogReadStatus::kOk, ReadStorageLog(str, ext, s).Status);
    EXPECT_EQ(0, std::memcmp(&expect, &s.Record, sizeof expect));
    EXPECT_EQ("Ch1", s.Storage.TriggerChannelText);
    EXPECT_EQ(3, s.Storage.TriggerPosition);
    EXPECT_EQ(str, Bytes(kLogStorage, s, ext));
  }
  const LogDataSet d = TrendSet(10, 1000);
  const std::string tre = Bytes(kLogTrend, d);
  LogDataSet t;
  const LogReadResult r = ReadTrendLog(tre, Limits(), t);
  ASSERT_EQ(LogReadStatus::kOk, r.Status) << r.Message;
  EXPECT_EQ(1000, r.SamplesTaken);
  EXPECT_EQ(tre, Bytes(kLogTrend, t));
}

TEST(LogFileTrailer, MarkKindAndLayoutWord) {
  // The same v runs through all the steps below, so their order matters: the last step expects the
  // speed code -1 that the kind 1 file left there, not the 5 set here nor the 2 in its own
  // trailer.
  TrailerValues v{2, 5, 0x0102, 1};
  // A file without the mark keeps every value.
  std::string noMark(40, '\x11');
  EXPECT_FALSE(TakeLogTrailer(noMark, v));
  EXPECT_FALSE(TakeLogTrailer(std::string(19, '\0'), v));
  EXPECT_EQ(2, v.DefinitionKind);
  EXPECT_EQ(5, v.DriveSpeedScaleCode);
  EXPECT_EQ(0x0102, v.DriveRomVersion);
  EXPECT_EQ(1, v.ExtendedRecord);
  // Kind 1 takes the speed code, sign-extended.
  const std::string kind1 = Bytes(kLogTrend, TrendSet(1, 1), 0);
  ASSERT_TRUE(TakeLogTrailer(kind1, v));
  EXPECT_EQ(1, v.DefinitionKind);
  EXPECT_EQ(-1, v.DriveSpeedScaleCode);
  EXPECT_EQ(0x01A1, v.DriveRomVersion);
  EXPECT_EQ(0, v.ExtendedRecord);
  // Any other kind leaves the speed code.
  const LogTrailer kind3 = MakeLogTrailer({3, 2, 0x0777, 1});
  const std::string file = WriteLog(kLogTrend, TrendSet(1, 1), kind3).Bytes;
  ASSERT_TRUE(TakeLogTrailer(file, v));
  EXPECT_EQ(3, v.DefinitionKind);
  EXPECT_EQ(-1, v.DriveSpeedScaleCode);
  EXPECT_EQ(0x0777, v.DriveRomVersion);
  EXPECT_EQ(1, v.ExtendedRecord);
}

TEST(LogFileChannelBlocks, FixedTextsAreCutWithoutTerminatorAndReadUpToTheFirstZero) {
  const std::string name34(34, 'N');
  const std::string zero6 = "123456";
  ChannelBlock b = Block(3, name34 + "tail", zero6 + "7");
  EXPECT_EQ(name34, GetFixedText(b.NameText, kChannelNameWidth));
  EXPECT_EQ(zero6, GetFixedText(b.ZeroText, kChannelZeroWidth));
  // A name of 34 characters fills its field to the last byte and leaves no room for a zero. Such a
  // field must be read with its width, never as a C string.
  EXPECT_EQ('N', b.NameText[33]);
  // Filler behind the terminator has no meaning.
  char field[kChannelNameWidth];
  std::memset(field, 'x', sizeof field);
  // Fifteen bytes are the 14 characters and one zero. The 19 bytes behind them keep their 'x',
  // which a reader that trims only at the end of the field would return.
  std::memcpy(field, "Speed/0000A010\0", 15);
  EXPECT_EQ("Speed/0000A010", GetFixedText(field, sizeof field));
  // Written zero-filled: the block's bytes as stored.
  ChannelBlock s = Block(51, "Speed/0000A010", "-10");
  // Comparing the object's raw bytes works because the block has no padding: 4 + 34 + 6 = 44. The
  // index bytes come in the order name 51, unit 1, zero 11, scale 2.
  const std::string raw(reinterpret_cast<const char*>(&s), sizeof s);
  EXPECT_EQ(std::string("\x33\x01\x0B\x02Speed/0000A010", 18) + std::string(20, '\0') + std::string("-10\0\0\0", 6),
            raw);
}

TEST(LogFileRecords, ShortFilesAndUnknownLayoutsAreRefused) {
  const LogDataSet d = StorageSet(2, 3, 1);
  std::string trc = Bytes(kLogTraceBack, d, 1);
  LogDataSet out = StorageSet(1, 1, 0);
  const TraceRecord before = out.Record;
  // A long record needs 3320 bytes: the trailer cut off and one byte more fails.
  EXPECT_EQ(LogReadStatus::kBroken, ReadTraceLog(std::string_view(trc).substr(0, 3319), 1, out).Status);
  EXPECT_EQ(LogReadStatus::kOk, ReadTraceLog(std::string_view(trc).substr(0, 3320), 1, out).Status);
  out.Record = before;
  // The short layout lacks eight bytes, so it needs 3320 - 8 = 3312, and 3311 is one too few.
  EXPECT_EQ(LogReadStatus::kBroken, ReadTraceLog(std::string_view(trc).substr(0, 3311), 0, out).Status);
  EXPECT_EQ(LogReadStatus::kFormatError, ReadTraceLog(trc, 2, out).Status);
  EXPECT_EQ(0, std::memcmp(&before, &out.Record, sizeof before)) << "a refused record leaves the shown one";
  // Writing with an unknown layout: no record, the trailer still.
  const LogBytes bad = WriteLog(kLogTraceBack, StorageSet(2, 3, 7), MakeLogTrailer(Trailer(7)));
  EXPECT_TRUE(bad.FormatError);
  EXPECT_EQ(20u, bad.Bytes.size());
}

TEST(LogFileStorage, ShapesOutsideTheSampleAreaAreRefusedAndNothingIsTaken) {
  // The sample area holds 1600 words, so 10 x 160, 8 x 200 and 2 x 800 just fit and 1 x 1601 does
  // not. The pair -1 x -1600 also multiplies to 1600 and must still be refused, so the counts have
  // to be checked one by one and not just by their product. No samples at all is allowed, no
  // channels is not.
  struct Case {
    int channels, samples;
    bool ok;
  } cases[] = {{0, 10, false}, {11, 10, false}, {10, 160, true}, {8, 200, true},
               {1, 1601, false}, {2, 800, true}, {-1, -1600, false}, {1, -1, false}, {1, 0, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.channels) + "x" + std::to_string(c.samples));
    const std::string file = Bytes(kLogStorage, StorageSet(c.channels, c.samples, 0));
    // The target starts with 3 channels, a count that no case uses, so a 3 after a refusal proves
    // that nothing was taken.
    LogDataSet out = StorageSet(3, 7, 1);
    const LogReadResult r = ReadStorageLog(file, 0, out);
    EXPECT_EQ(c.ok ? LogReadStatus::kOk : LogReadStatus::kBroken, r.Status);
    EXPECT_EQ(c.ok ? c.channels : 3, out.Storage.ChannelCount);
  }
  // A cut record.
  const std::string file = Bytes(kLogStorage, StorageSet(2, 3, 1), 1);
  LogDataSet out = StorageSet(3, 7, 0);
  EXPECT_EQ(LogReadStatus::kBroken, ReadStorageLog(std::string_view(file).substr(0, 584 + 3319), 1, out).Status);
  EXPECT_EQ(LogReadStatus::kBroken, ReadStorageLog(std::string_view(file).substr(0, 583), 1, out).Status);
  EXPECT_EQ(7, out.Storage.SampleCount);
}

TEST(LogFileTrend, ChecksInTheirOrder) {
  // Each case damages one field of a good log. The 16385 samples are named in a file that holds
  // three, so their message also shows that the count is checked before the samples are read;
  // otherwise the data would run out first.
  struct Case {
    const char* what;
    size_t at;
    int32_t value;
    int size;  // bytes of the value (2 or 4), 0: cut the last sample
    const char* message;
    int failed;
  } cases[] = {
      {"16385 samples", 460, 16385, 4, "Data overrun!", kTrendSampleCount},
      {"11 channels", 456, 11, 4, "Number of channels is abnormal.", kTrendChannelCount},
      {"-1 channels", 456, -1, 4, "Number of channels is abnormal.", kTrendChannelCount},
      {"cut last sample", 0, 0, 0, "Graphic data error", kTrendSamples},
      {"model -1", 446, -1, 2, "Machine is abnormal.", kTrendModelFirst},
      {"capacity past CAPSTR", 440, 21, 4, "The capacity value is abnormal.", kTrendCapacity},
      {"capacity -1", 440, -1, 4, "The capacity value is abnormal.", kTrendCapacity},
      {"control mode = entries", 444, 22, 2, "Control mode is abnormal.", kTrendControlMode},
      {"top speed 0", 448, 0, 4, "Top speed value is abnormal.", kTrendTopSpeed},
      {"poles -1", 452, -1, 4, "Number of pole is abnormal.", kTrendPoles},
      {"name index 52 past the user entry", 3 * 44, 52, 1, "Ch:3 is abnormal.", kTrendChannels},
      {"name index 255: no signal", 3 * 44, 255, 1, "", kTrendAllPassed},
      {"name index 51: the user entry", 3 * 44, 51, 1, "", kTrendAllPassed},
      {"capacity at the last CAPSTR field", 440, 20, 4, "", kTrendAllPassed},
      {"zero poles", 452, 0, 4, "", kTrendAllPassed},
  };
  const std::string good = Bytes(kLogTrend, TrendSet(2, 3));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string file = good;
    // The width has to match the field: control mode and model are two bytes each at 444 and 446,
    // and a four-byte write to the first would change the second too.
    if (c.size == 4) Poke<int32_t>(file, c.at, c.value);
    if (c.size == 2) Poke<int16_t>(file, c.at, static_cast<int16_t>(c.value));
    if (c.size == 1) file[c.at] = static_cast<char>(c.value);
    // The 20 trailer bytes still follow the three that remain of the sample. The refusal shows
    // that the reader does not use them to complete it.
    if (c.size == 0) file.erase(464 + 2 * 8 + 3, 5);  // the last sample loses 5 of its 8 bytes
    LogDataSet out;
    const LogReadResult r = ReadTrendLog(file, Limits(), out);
    EXPECT_EQ(c.message, r.Message);
    EXPECT_EQ(c.failed, r.FailedCheck);
    EXPECT_EQ(*c.message ? LogReadStatus::kRefused : LogReadStatus::kOk, r.Status);
  }
}

TEST(LogFileTrend, WhatARefusedLogLeavesTaken) {
  // A model below 0 still restores every channel; nothing after it is taken.
  std::string file = Bytes(kLogTrend, TrendSet(2, 3));
  // In the file the capacity stands at 440, before the model at 446. It is still 77 afterwards, so
  // position in the file does not decide what is taken before a check fails.
  Poke<int16_t>(file, 446, -1);
  LogDataSet out;
  out.Trend.Capacity = 77;
  LogReadResult r = ReadTrendLog(file, Limits(), out);
  EXPECT_EQ(10, r.ChannelsTaken);
  EXPECT_EQ("T1", GetFixedText(out.Channels[1].NameText, kChannelNameWidth));
  EXPECT_EQ(77, out.Trend.Capacity);
  // A bad channel ends the loop there.
  file = Bytes(kLogTrend, TrendSet(2, 3));
  // Byte 4 * 44 is the name index of the fifth block, called Ch:4 because channels count from 0.
  // The count of 4 stands for channels 0..3, which were taken before it.
  file[4 * 44] = 60;
  r = ReadTrendLog(file, Limits(), out);
  EXPECT_EQ("Ch:4 is abnormal.", r.Message);
  EXPECT_EQ(4, r.ChannelsTaken);
  // A cut sample keeps the header values and the whole samples.
  file = Bytes(kLogTrend, TrendSet(2, 3));
  // Size - 21 is the last byte before the trailer, so the third sample keeps seven of its eight
  // bytes. SampleCount stays at the 3 of the header while Samples holds 2, and code that uses a
  // refused set must not index by the header's count.
  file.erase(file.size() - 21, 1);
  r = ReadTrendLog(file, Limits(), out);
  EXPECT_EQ(2, r.SamplesTaken);
  EXPECT_EQ(3, out.Trend.SampleCount);
  EXPECT_EQ(1500, out.Trend.TopSpeed);
  ASSERT_EQ(2u, out.Samples.size());
  EXPECT_EQ(200, out.Samples[1].TimeMs);
}

TEST(LogFileTrend, TopSpeedOfModelNineAndFullRing) {
  // For model 9 a top speed of 0 or below is replaced by 1 and the log is accepted. The model 2
  // log in ChecksInTheirOrder is refused for the same 0.
  for (int32_t top : {0, -5, 1200}) {
    std::string file = Bytes(kLogTrend, TrendSet(2, 3));
    Poke<int16_t>(file, 446, 9);
    Poke<int32_t>(file, 448, top);
    LogDataSet out;
    ASSERT_EQ(LogReadStatus::kOk, ReadTrendLog(file, Limits(), out).Status) << top;
    EXPECT_EQ(top > 0 ? top : 1, out.Trend.TopSpeed);
  }
  const std::string full = Bytes(kLogTrend, TrendSet(1, kMaxTrendSamples));
  LogDataSet out;
  const LogReadResult r = ReadTrendLog(full, Limits(), out);
  EXPECT_EQ(LogReadStatus::kOk, r.Status);
  EXPECT_EQ(kMaxTrendSamples, r.SamplesTaken);
  // A file without its trailer is read to its end.
  LogDataSet bare;
  EXPECT_EQ(LogReadStatus::kOk,
            ReadTrendLog(std::string_view(full).substr(0, full.size() - 20), Limits(), bare).Status);
  // Shorter than the header: broken.
  EXPECT_EQ(LogReadStatus::kBroken, ReadTrendLog(std::string_view(full).substr(0, 463), Limits(), bare).Status);
}

TEST(LogFileKind, EachLogIsTheKindItsLayoutFitsWhateverTheMode) {
  const struct {
    const char* what;
    int kind;
    std::string file;
  } logs[] = {
      {"short trace-back", kLogTraceBack, Bytes(kLogTraceBack, StorageSet(3, 10, 0))},
      {"long trace-back", kLogTraceBack, Bytes(kLogTraceBack, StorageSet(3, 10, 1), 1)},
      {"trace-back without trailer", kLogTraceBack, Bytes(kLogTraceBack, StorageSet(3, 10, 0)).substr(0, 3312)},
      {"short storage", kLogStorage, Bytes(kLogStorage, StorageSet(3, 10, 0))},
      {"long storage", kLogStorage, Bytes(kLogStorage, StorageSet(3, 10, 1), 1)},
      {"trend", kLogTrend, Bytes(kLogTrend, TrendSet(3, 40))},
      {"trend without samples", kLogTrend, Bytes(kLogTrend, TrendSet(0, 0))},
      {"full trend", kLogTrend, Bytes(kLogTrend, TrendSet(10, kMaxTrendSamples))},
  };
  // The mode is passed in but must not sway the answer: the kind is the same in all three modes,
  // and LogFitsLayout is true just for the mode that equals it.
  for (const auto& log : logs)
    for (int mode : {kLogTraceBack, kLogStorage, kLogTrend}) {
      SCOPED_TRACE(std::string(log.what) + " in mode " + std::to_string(mode));
      EXPECT_EQ(log.kind, LogKindOf(log.file, mode));
      EXPECT_EQ(log.kind == mode, LogFitsLayout(log.file, mode));
    }
  // Damaged logs fit no layout: a byte short or over, a trend whose header
  // counts other samples, a file shorter than any header.
  std::string trend = Bytes(kLogTrend, TrendSet(3, 40));
  std::string counted = trend;
  Poke(counted, 460, int32_t{41});
  std::string trace = Bytes(kLogTraceBack, StorageSet(3, 10, 0));
  // A trend sample of three channels takes ten bytes, so 40 of them end at 864 and a header that
  // counts 41 asks for ten more than there are. The first and third files lose one byte in front
  // of an intact trailer, and the fourth has one byte more than a short record without trailer.
  for (const std::string& file : {trend.substr(0, trend.size() - 21) + trend.substr(trend.size() - 20), counted,
                                  trace.substr(0, 3311) + trace.substr(trace.size() - 20), trace.substr(0, 3313),
                                  std::string(100, '\0')})
    for (int mode : {kLogTraceBack, kLogStorage, kLogTrend}) EXPECT_EQ(-1, LogKindOf(file, mode)) << file.size();
}
