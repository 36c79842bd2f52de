// The trace-back record: its two forms, the check word, and what the window
// shows of it (header texts, model, channels, read-out positions, numbers).
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

#include "app/monitor/generalformat.h"
#include "app/monitor/recordheader.h"
#include "app/monitor/settingslist.h"
#include "app/monitor/tracerecord.h"

using namespace kdmon;

namespace {

TraceRecord Blank() {
  TraceRecord r;
  std::memset(&r, 0, sizeof r);
  return r;
}

// Neighbouring bytes differ by 7 modulo 256, so a part moved by the wrong distance cannot match.
std::vector<uint8_t> Pattern(size_t n) {
  std::vector<uint8_t> v(n);
  for (size_t i = 0; i < n; ++i) v[i] = static_cast<uint8_t>(i * 7 + 3);
  return v;
}

}  // namespace

TEST(TraceRecordForms, WideningInsertsEightZeroBytesAndNarrowingGivesTheShortFormBack) {
  const std::vector<uint8_t> shortForm = Pattern(kShortTraceRecordBytes);
  TraceRecord r = Blank();
  // The short form lies at the start of the record, and widening works in place: the 3220 bytes
  // from offset 92 move up to 100 and end exactly at 3320.
  std::memcpy(RecordBytes(r), shortForm.data(), shortForm.size());
  WidenTraceRecord(r);
  const uint8_t* b = RecordBytes(r);
  EXPECT_EQ(0, std::memcmp(b, shortForm.data(), 92));
  for (int i = 92; i < 100; ++i) EXPECT_EQ(0, b[i]) << i;
  EXPECT_EQ(0, std::memcmp(b + 100, shortForm.data() + 92, kShortTraceRecordBytes - 92));
  // The short form's check word lands on the record's check word.
  EXPECT_EQ(shortForm[3310] | (shortForm[3311] << 8), r.CheckWord);
  // The 0xEE filling would show up any byte that narrowing fails to write.
  std::vector<uint8_t> back(kShortTraceRecordBytes, 0xEE);
  EXPECT_EQ(back.data(), NarrowTraceRecord(back.data(), r));
  EXPECT_EQ(shortForm, back);
}

TEST(TraceRecordForms, WordsAreExchangedAndTheCheckWordMakesTheSumAllOnes) {
  uint8_t piece[] = {0x12, 0x34, 0x56, 0x78, 0x9A};
  // With an odd length the last byte has no partner and stays where it is.
  SwapWordBytes(piece, sizeof piece);
  EXPECT_EQ((std::vector<uint8_t>{0x34, 0x12, 0x78, 0x56, 0x9A}), std::vector<uint8_t>(piece, piece + 5));

  TraceRecord r = Blank();
  const std::vector<uint8_t> p = Pattern(kTraceRecordBytes);
  std::memcpy(RecordBytes(r), p.data(), p.size());
  // The field still holds pattern bytes here. The check below passes only if the calculation
  // leaves the old check word out of the sum.
  r.CheckWord = TraceCheckWord(r);
  EXPECT_TRUE(TraceCheckWordOk(r));
  r.SampleBuffer[700] ^= 0x0100;
  EXPECT_FALSE(TraceCheckWordOk(r));
  // The words are little-endian: the first word of the bytes 01 02 is 0x0201.
  TraceRecord z = Blank();
  RecordBytes(z)[0] = 0x01;
  RecordBytes(z)[1] = 0x02;
  EXPECT_EQ(0x0201, z.PitchWord);
  // 0x0201 is the only word that is not zero, so the check word is 0xFDFE and both add up to
  // 0xFFFF. The cast is needed because ~ works on int and gives a negative number.
  EXPECT_EQ(static_cast<uint16_t>(~0x0201), TraceCheckWord(z));
}

TEST(TraceRecordChannels, CountStopsAtTheFirstZeroAddressAndSamplesFitTheBuffer) {
  TraceRecord r = Blank();
  EXPECT_EQ(0, RecordChannelCount(r));
  EXPECT_EQ(0, RecordSampleCount(r, 0)) << "no channel: no samples, no division";
  SplitWords(0x00FF4000, r.ChannelAddress[0]);
  SplitWords(0x00010000, r.ChannelAddress[1]);  // only the high word set
  SplitWords(0x00FF4004, r.ChannelAddress[2]);
  SplitWords(0x00FF4006, r.ChannelAddress[4]);  // after the zero: not counted
  // Channels 0 to 2 count, the empty channel 3 ends the count and channel 4 is ignored. Channel 1
  // shows that both halves of the address are tested.
  EXPECT_EQ(3, RecordChannelCount(r));
  EXPECT_EQ(0x00010000u, JoinWords(r.ChannelAddress[1]));
  for (int k = 0; k < 10; ++k) SplitWords(0x100 + k, r.ChannelAddress[k]);
  EXPECT_EQ(10, RecordChannelCount(r));

  // The results fit (length - 16) / channels + 1, for example 1584 / 10 + 1 = 159. Lengths that
  // are too large are cut to what the 1600 sample words hold, 1600 / 3 = 533 for three channels,
  // and negative ones give 0.
  struct Case {
    int dataLength, channels, samples;
  } cases[] = {{1600, 10, 159}, {1600, 4, 397}, {1600, 1, 1585}, {16, 3, 1}, {0, 10, 0},
               {-32768, 2, 0}, {32767, 10, 160}, {32767, 3, 533}, {32767, 1, 1600}};
  for (const Case& c : cases) {
    r.DataLength = static_cast<int16_t>(c.dataLength);
    const int n = RecordSampleCount(r, c.channels);
    EXPECT_EQ(c.samples, n) << c.dataLength << " / " << c.channels;
    EXPECT_LE(n * c.channels, kSampleWords);
  }
}

TEST(TraceRecordHeader, TextsOfTheHeaderFields) {
  TraceRecord r = Blank();
  // Month and day are the high and low byte, 3 and 14, shown without leading zeros. The time word
  // is split the same way.
  r.DateWord = 0x030E;
  r.TimeWord = 0x0905;
  r.RomVersion = 0x01A1;
  r.RunTime = 1234;
  r.Counter = 65535;
  // The pitch is the high byte, 0x0A = 10 ms. The low byte does not appear in the text.
  r.PitchWord = 0x0A03;
  r.SamplesAfterTrigger = 40;
  SplitWords(0x12AB00FF, r.ExtFault[0]);
  SplitWords(0x1, r.ExtFault[3]);
  r.ModeWord = 0x0012;  // control mode 2, set block 1
  RecordHeaderTexts t = HeaderTexts(r, 159);
  EXPECT_EQ("3/14", t.date);
  EXPECT_EQ("9:5", t.time);
  EXPECT_EQ("01-A1", t.rom);
  EXPECT_EQ("1234 hour", t.runTime);
  EXPECT_EQ("65535", t.counter);
  EXPECT_EQ("10 ms", t.pitch);
  EXPECT_EQ("119%", t.triggerPoint) << "samples minus word 6, shown with % as it stands";
  EXPECT_EQ("12AB00FF", t.extFault[0]);
  EXPECT_EQ("00000000", t.extFault[1]);
  EXPECT_EQ("00000001", t.extFault[3]);
  EXPECT_EQ(2, RecordControlMode(r));
  EXPECT_EQ(1, RecordSetBlock(r));
  EXPECT_EQ("No.2", t.setBlock);

  r.ModelCode = 0x0200;
  // Model 0x0200 shows its ROM version in decimal. Read as hex like the others, 123 would give
  // "00-7B".
  r.RomVersion = 123;
  EXPECT_EQ("00-123", HeaderTexts(r, 0).rom);
  // 0xC8 is 200, but a signed byte would make it -56.
  r.PitchWord = 0xC800;
  EXPECT_EQ("200 ms", HeaderTexts(r, 0).pitch) << "the pitch byte is unsigned";
  for (uint16_t mode : {0x0020, 0x0030}) {
    r.ModeWord = mode;
    EXPECT_EQ("", HeaderTexts(r, 0).setBlock) << "set blocks 2 and 3 have no text";
  }
  // Set block 0 is shown as No.1, so the text is one above the stored number.
  r.ModeWord = 0;
  EXPECT_EQ("No.1", HeaderTexts(r, 0).setBlock);

  EXPECT_TRUE(ShowsExtendedFaults(0x0100));
  EXPECT_TRUE(ShowsExtendedFaults(0x0103));
  for (uint16_t code : {0x0000, 0x0001, 0x0101, 0x0104, 0x0200}) EXPECT_FALSE(ShowsExtendedFaults(code)) << code;
}

// A division is ten samples: a pitch of 25 ms gives 250 ms, shown as 0.25 s. Without a pitch there
// is no time scale, and the division is given as ten points.
TEST(TraceRecordHeader, HorizontalScaleFromThePitch) {
  struct Case {
    int pitch;
    const char* item;
    const char* caption;
  } cases[] = {{10, "0.1", "Horiz. sec/div"}, {1, "0.01", "Horiz. sec/div"}, {25, "0.25", "Horiz. sec/div"},
               {255, "2.55", "Horiz. sec/div"}, {0, "10", "Horiz. Point/div"}};
  for (const Case& c : cases) {
    EXPECT_EQ(c.item, HorizontalScaleItem(c.pitch)) << c.pitch;
    EXPECT_EQ(c.caption, HorizontalScaleCaption(c.pitch)) << c.pitch;
  }
}

// Codes 0 and 1 need the capacity to tell the models apart: 43 is still KdTqB, 44 is KdTqA, and 80
// or -1 gives no text. An "E1" ROM decides before the capacity does for code 1, but leaves code 2
// alone. The generation moves KdTqCH from entry 3 to 4.
TEST(TraceRecordModel, ModelCodesGiveTheirTextAndEntry) {
  struct Case {
    uint16_t code;
    int capacity;
    const char* rom;
    int generation;
    const char* text;  // null: the field keeps its text
    int entry;
  } cases[] = {
      {0x0001, 50, "01-A1", 0, "KdTqA", 0},   {0x0001, 10, "01-A1", 0, "KdTqB", 0},
      {0x0000, 43, "01-A1", 0, "KdTqB", 0},   {0x0000, 44, "01-A1", 0, "KdTqA", 0},
      {0x0001, 80, "01-A1", 0, nullptr, 0},   {0x0001, -1, "01-A1", 0, nullptr, 0},
      {0x0001, 80, "E1-A1", 0, "KdTqEMS", 0}, {0x0001, 20, "E1-A1", 0, "KdTqEMS", 0},
      {0x0002, 0, "01-A1", 0, "KdTqC", 1},    {0x0003, 0, "01-A1", 0, "KdTqR", 2},
      {0x0004, 0, "01-A1", 0, "KdTqCH", 3},   {0x0004, 0, "31-A5", 1, "KdTqCH", 4},
      {0x0007, 0, "01-A1", 0, "KdTqD", 7},    {0x0008, 0, "01-A1", 0, "Orvel", 8},
      {0x000B, 0, "01-A1", 0, "DCPTq", 12},   {0x000E, 0, "01-A1", 0, "KdMvA", 15},
      {0x0100, 0, "01-A1", 0, "NPlx", 16},    {0x0103, 0, "01-A1", 0, "NPlxR", 17},
      {0x0104, 0, "01-A1", 0, "NPlxCHd", 19}, {0x0105, 0, "01-A1", 0, "NPlxCHu", 20},
      {0x0200, 0, "00-123", 0, "KdPlx", 18},  {0x0002, 0, "E1-A1", 0, "KdTqC", 1},
  };
  for (const Case& c : cases) {
    RecordModel m = RecordModelOf(c.code, c.capacity, c.rom, c.generation);
    EXPECT_EQ(c.entry, m.entry) << std::hex << c.code << " " << std::dec << c.capacity;
    if (c.text) {
      ASSERT_TRUE(m.text.has_value()) << std::hex << c.code;
      EXPECT_EQ(c.text, *m.text);
    } else {
      EXPECT_FALSE(m.text.has_value()) << std::hex << c.code;
    }
    // Entry 11 belongs to no record code: code 0x000B goes to entry 12.
    EXPECT_NE(11, m.entry);
  }
}

TEST(TraceRecordChannels, ControllerRegistersAndChannelDefinitions) {
  SettingsList defs;
  defs.SetText(
      "PLCADRS=00FF4300\n"
      "CH00=Output frequency,Hz,5\n"
      "CH05=Fault flag 1,Bit,12,OC,OV,UV,OH,OL,GF,PG,EEP,CPU,FU,OS,EXT,COM,PHL,BRK,TR\n"
      "CH06=Aux word,bit,4\n"
      "CH21=Speed feedback,r/min,3\n"
      "CH07=Short\n"
      "CH08=Bad group,A,x1\n"
      "CH09=Short flags,Bit,12,F0,F1\n"
      "CH0A=Out of table,A,25\n");
  const uint32_t plc = 0x00FF4300;
  ChannelDef d;
  // Set beforehand to show that filling in the definition does not write the address.
  d.Address = 0x1234;
  std::string name;
  std::vector<std::string> notes;

  // Registers are two bytes apart, so offset 6 is number 3. The number follows "t0000" without
  // padding, which makes number 11 at offset 22 "t000011".
  RecordChannelDef(plc + 6, 0, 0, defs, plc, d, name, notes);
  EXPECT_EQ("t00003", name);
  EXPECT_EQ("%", d.UnitText);
  EXPECT_EQ(11, d.ScaleGroup);
  EXPECT_EQ("B15", d.BitNames[15]);
  EXPECT_EQ(0x1234u, d.Address) << "the address is left as it is";
  RecordChannelDef(plc + 22, 1, 0, defs, plc, d, name, notes);
  EXPECT_EQ("t000011", name);
  RecordChannelDef(plc, 1, 0, defs, plc, d, name, notes);
  EXPECT_EQ("t00000", name);
  // Beyond the twelve registers: the "CH" key of the record channel.
  RecordChannelDef(plc + 24, 0, 0, defs, plc, d, name, notes);
  EXPECT_EQ("Output frequency", name);
  EXPECT_EQ("Hz", d.UnitText);
  EXPECT_EQ(5, d.ScaleGroup);
  EXPECT_EQ("B0", d.BitNames[0]);
  EXPECT_TRUE(notes.empty());

  // This address lies below the controller base, so the definition comes from the key: "CH",
  // control mode, then channel, here CH05.
  RecordChannelDef(0x00FF4000, 5, 0, defs, plc, d, name, notes);
  EXPECT_EQ("Fault flag 1", name);
  EXPECT_EQ("", d.UnitText) << "exactly \"Bit\" is a flag word";
  EXPECT_EQ("OC", d.BitNames[0]);
  EXPECT_EQ("TR", d.BitNames[15]);
  // In lower case "bit" is an ordinary unit. The same d is used again, so the default bit names
  // must replace those left by CH05.
  RecordChannelDef(0x00FF4000, 6, 0, defs, plc, d, name, notes);
  EXPECT_EQ("bit", d.UnitText);
  EXPECT_EQ("B3", d.BitNames[3]);
  RecordChannelDef(0x00FF4000, 1, 2, defs, plc, d, name, notes);
  EXPECT_EQ("Speed feedback", name) << "key CH21: control mode 2, channel 1";
  EXPECT_TRUE(notes.empty());

  // Faults of the definition file: missing fields are empty, a bad group is 0,
  // each with a note.
  RecordChannelDef(0x00FF4000, 7, 0, defs, plc, d, name, notes);
  EXPECT_EQ("Short", name);
  EXPECT_EQ("", d.UnitText);
  EXPECT_EQ(0, d.ScaleGroup);
  EXPECT_EQ(2u, notes.size()) << "short value, empty group";
  // Notes are added to the list and never cleared by the call, so each count needs an empty list.
  notes.clear();
  RecordChannelDef(0x00FF4000, 8, 0, defs, plc, d, name, notes);
  EXPECT_EQ(0, d.ScaleGroup);
  ASSERT_EQ(1u, notes.size());
  EXPECT_NE(std::string::npos, notes[0].find("CH08=x1"));
  notes.clear();
  // Names missing from a flag word stay empty instead of falling back to "B2" and so on, and all
  // of them together give one note.
  RecordChannelDef(0x00FF4000, 9, 0, defs, plc, d, name, notes);
  EXPECT_EQ("F1", d.BitNames[1]);
  EXPECT_EQ("", d.BitNames[2]);
  EXPECT_EQ(1u, notes.size());
  notes.clear();
  RecordChannelDef(0x00FF4000, 0xA, 0, defs, plc, d, name, notes);
  EXPECT_EQ(0, d.ScaleGroup) << "a group outside the table";
  EXPECT_EQ(1u, notes.size());
  notes.clear();
  RecordChannelDef(0x00FF4000, 3, 0, defs, plc, d, name, notes);
  EXPECT_EQ("", name) << "a missing key gives an empty name";
  // Without a controller base no channel is a controller register.
  notes.clear();
  // The same address and channel as the first call, which gave "t00003". Now CH00 is used.
  RecordChannelDef(plc + 6, 0, 0, defs, std::nullopt, d, name, notes);
  EXPECT_EQ("Output frequency", name);
}

TEST(TraceRecordReadout, WordIndexWrapsOnceAndTrendSlotCountsBackFromTheHead) {
  // 5 + 30 + 158 * 10 = 1615, less the 1590 words in use gives 25. One wrap is all that is done:
  // with a ring start of 60000 the index is still too large and becomes -1.
  EXPECT_EQ(25, ReadoutWordIndex(5, 30, 158, 10, 159));
  EXPECT_EQ(35, ReadoutWordIndex(5, 30, 0, 10, 159));
  EXPECT_EQ(0, ReadoutWordIndex(0, 0, 0, 1, 1));
  EXPECT_EQ(-1, ReadoutWordIndex(0, 0, 0, 0, 0)) << "no samples";
  EXPECT_EQ(-1, ReadoutWordIndex(5, 60000, 158, 10, 159)) << "a ring start of a damaged record";
  EXPECT_EQ(-1, ReadoutWordIndex(-1, 0, 0, 10, 159));

  // With -1 the slot is counted from the head: 5 - 100 = -95, plus the 16384 slots is 16289. A
  // slot that is given, as in the third case, is returned as it is.
  EXPECT_EQ(16289, TrendReadoutSlot(-1, 5, 99, 0));
  EXPECT_EQ(4, TrendReadoutSlot(-1, 5, 99, 99));
  EXPECT_EQ(16383, TrendReadoutSlot(16383, 5, 99, 0));

  std::vector<int32_t> times(5, -7);
  FillSampleTimes(times, 3, 10);
  EXPECT_EQ((std::vector<int32_t>{10, 20, 30, -7, -7}), times);
  // Nine samples are asked for but only the five places there are get filled. A pitch of 0 counts
  // in steps of 1000.
  FillSampleTimes(times, 9, 0);
  EXPECT_EQ((std::vector<int32_t>{1000, 2000, 3000, 4000, 5000}), times);
}

// The form is chosen after rounding: 99999.7 becomes 100000, which needs six digits and so turns
// into 1E+05. Small values stay fixed down to 0.00001, where printf's %G would already use an
// exponent. Trailing zeros are dropped, and a negative zero loses its sign.
TEST(GeneralFormat, SignificantDigitsFixedAndScientific) {
  struct Case {
    double value;
    int digits;
    const char* text;
  } cases[] = {
      {0, 5, "0"},          {-0.0, 5, "0"},          {1, 5, "1"},             {-1.5, 5, "-1.5"},
      {12345, 5, "12345"},  {123456, 5, "1.2346E+05"}, {99999.7, 5, "1E+05"},  {1234.56789, 5, "1234.6"},
      {0.1, 5, "0.1"},      {0.00001, 5, "0.00001"},  {0.0000099, 5, "9.9E-06"}, {-0.000001234, 5, "-1.234E-06"},
      {1.234, 6, "1.234"},  {1234 * 0.001, 6, "1.234"}, {0.75, 5, "0.75"},     {1e20, 5, "1E+20"},
      {1e-100, 5, "1E-100"}, {2.5, 15, "2.5"},        {10, 15, "10"},          {0.1 * 3, 15, "0.3"},
      {123456789012, 15, "123456789012"}, {-32768 * 0.75, 5, "-24576"}, {65535, 5, "65535"},
      {100000, 5, "1E+05"}, {0.000012345, 5, "0.000012345"},
  };
  for (const Case& c : cases) EXPECT_EQ(c.text, FormatGeneral(c.value, c.digits)) << c.value << " @" << c.digits;
  EXPECT_EQ("NAN", FormatGeneral(std::nan(""), 5));
  EXPECT_EQ("-INF", FormatGeneral(-std::numeric_limits<double>::infinity(), 5));
}
