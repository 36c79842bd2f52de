/*
 * Builds the S-record text of a user-program image. ImageText takes its addresses from LayOutImage
 * and hands each block to AppendDataBlock, which cuts it into records that AppendSRecord encodes.
 * The stamp and end record come from ImageTail, so its text has to follow that of ImageText.
 * ReadTimerTable and FillAttributeTable turn INI settings into table contents beforehand, and
 * BuildStamp supplies the bytes for ImageTail. No state is kept between calls, and ImageText
 * relies on the caller having settled with CodeFits that the code stays below the timer tables.
 */
#include "app/compiler/imagefile.h"

#include <cstdio>

#include "app/compiler/hexbytes.h"
#include "platform/inifile.h"

namespace {

constexpr uint32_t kEndAddress = 0x1000;
constexpr size_t kRecordBytes = 16;

// Gives a header word as four bytes, two zero bytes and then the value high byte first: 0x4010
// becomes 00 00 40 10. The braces build the string from single characters, so the zero bytes are
// kept.
std::string Word(uint32_t value) {
  uint8_t pair[2];
  WordToBytePair(value, pair);
  return std::string{'\0', '\0', static_cast<char>(pair[0]), static_cast<char>(pair[1])};
}

// A field of a [CnvSPBcode] value: "0x" hexadecimal, otherwise decimal; 0 when neither.
int32_t AttributeField(const std::string& text) {
  // Needs a digit after the prefix: "0x" alone is taken as decimal and gives 0 because of its x.
  // "0x70" gives 112; a sign or an inner space also gives 0.
  const bool hex = text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X');
  const std::string digits = hex ? text.substr(2) : text;
  if (digits.empty() || digits.size() > 8) return 0;
  int32_t v = 0;
  for (char c : digits) {
    int d;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (hex && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (hex && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    else return 0;
    v = v * (hex ? 16 : 10) + d;
  }
  return v;
}

std::vector<std::string> SplitCommas(const std::string& text) {
  std::vector<std::string> out;
  size_t start = 0;
  for (;;) {
    // Every comma ends a field, so "a,,b" gives three fields, and an empty text gives one empty
    // field. The result is never an empty list.
    const size_t comma = text.find(',', start);
    std::string f = text.substr(start, comma == std::string::npos ? std::string::npos : comma - start);
    while (!f.empty() && f.front() == ' ') f.erase(f.begin());
    while (!f.empty() && f.back() == ' ') f.pop_back();
    out.push_back(f);
    if (comma == std::string::npos) return out;
    start = comma + 1;
  }
}

// The word of a timer table a key names: "0" to "15" written as decimal
// numbers are, -1 for any other key.
int TimerWordIndex(const std::string& key) {
  // A leading zero is refused so that each word has one spelling: "7" gives 7, "07" gives -1, and
  // "16" is turned away by the range test at the end.
  if (key.empty() || key.size() > 2 || (key.size() == 2 && key[0] == '0')) return -1;
  int v = 0;
  for (const char c : key) {
    if (c < '0' || c > '9') return -1;
    v = v * 10 + (c - '0');
  }
  return v < 16 ? v : -1;
}

}  // namespace

void WordToBytePair(unsigned value, uint8_t out[2]) {
  char text[16];
  std::snprintf(text, sizeof text, "%04X", value);
  out[0] = static_cast<uint8_t>(HexPairValue(text[0], text[1]));
  out[1] = static_cast<uint8_t>(HexPairValue(text[2], text[3]));
}

// One record appended to out: "S", its type, the count, address, data and
// checksum bytes in hexadecimal, CR LF.
void AppendSRecord(std::string& out, char type, uint32_t address, std::string_view data) {
  // The count byte covers address, data and checksum, so an S3 record can hold at most 250 data
  // bytes. The checksum is the complement of the low byte of the sum over count, address and data.
  // For S7 at 0x1000 the count is 5, the sum 0x05 + 0x10 = 0x15 and the checksum 0xEA.
  const int addressBytes = type == '0' ? 2 : 4;
  const size_t count = static_cast<size_t>(addressBytes) + data.size() + 1;
  out += 'S';
  out += type;
  unsigned sum = 0;
  auto put = [&](uint8_t b) {
    sum += b;
    AppendHexByte(out, b);
  };
  put(static_cast<uint8_t>(count));
  for (int i = addressBytes - 1; i >= 0; --i) put(static_cast<uint8_t>((address >> (8 * i)) & 0xFF));
  for (char c : data) put(static_cast<uint8_t>(c));
  AppendHexByte(out, static_cast<uint8_t>(~sum & 0xFF));
  out += "\r\n";
}

std::string SRecord(char type, uint32_t address, std::string_view data) {
  std::string line;
  AppendSRecord(line, type, address, data);
  return line;
}

// Forty bytes at 0x4000 become records at 0x4000 and 0x4010 with 16 bytes each and one at 0x4020
// with 8.
void AppendDataBlock(std::string& out, uint32_t address, std::string_view bytes) {
  for (size_t at = 0; at < bytes.size(); at += kRecordBytes)
    AppendSRecord(out, '3', address + static_cast<uint32_t>(at), bytes.substr(at, kRecordBytes));
}

std::array<uint8_t, 4> BuildStamp(const std::tm& t) {
  const unsigned second2 = static_cast<unsigned>(t.tm_sec) / 2;
  const unsigned minute = static_cast<unsigned>(t.tm_min);
  // The year counts from 1980 while tm_year counts from 1900, and tm_mon starts at 0, hence the
  // corrections. Year, month and day take 7, 4 and 5 bits.
  const unsigned date = static_cast<unsigned>(t.tm_year + 1900 - 1980) * 512 + static_cast<unsigned>(t.tm_mon + 1) * 32 +
                        static_cast<unsigned>(t.tm_mday);
  // At 10:30:44 this is 10 * 2048 + 30 * 32 + 22 = 0x53D6, so the third byte is 0x53. The fourth
  // is built separately: (30 & 3) << 6 gives 0x80, and 22 >> 1 adds 11, which makes 0x8B.
  const unsigned time = static_cast<unsigned>(t.tm_hour) * 2048 + minute * 32 + second2;
  return {static_cast<uint8_t>(date >> 8), static_cast<uint8_t>(date), static_cast<uint8_t>(time >> 8),
          static_cast<uint8_t>(((minute & 3) << 6) | (second2 >> 1))};
}

uint32_t StampValue(const std::array<uint8_t, 4>& s) {
  return (uint32_t{s[0]} << 24) | (uint32_t{s[1]} << 16) | (uint32_t{s[2]} << 8) | s[3];
}

ImageLayout LayOutImage(size_t archiveSize, size_t labelSize) {
  ImageLayout l;
  const uint64_t label = kArchiveStart + archiveSize + (archiveSize % 2);
  // The 2 is room for the block's own address, which ImageText appends to the label bytes; both
  // places must agree. An archive of 5 bytes and 7 label bytes put the label block at 0x4006 and
  // the code at 0x400F, rounded up to 0x4010.
  const uint64_t code = label + labelSize + 2;
  l.labelStart = static_cast<uint32_t>(label);
  l.codeStart = static_cast<uint32_t>(code + (code % 2));
  return l;
}

// The sum is formed in 64 bits so that a large size cannot wrap round and seem to fit. From
// 0x4010, 0x3F1B bytes are accepted and one more is refused.
bool CodeFits(uint32_t codeStart, size_t codeSize) { return uint64_t{codeStart} + codeSize <= kCodeEnd; }

bool ReadTimerTable(const kdtq::IniFile& rlyAdd, const char* section, std::array<uint16_t, 16>& words) {
  words.fill(0);
  // The section read once: its keys "0" to "15" give the words, the others
  // are no word's.
  const auto values = rlyAdd.ReadSectionValues(section);
  if (values.empty()) return false;
  for (const auto& [key, value] : values)
    if (const int k = TimerWordIndex(key); k >= 0)
      words[static_cast<size_t>(k)] = static_cast<uint16_t>(kdtq::IniFile::IntegerOf(value, 0));
  return true;
}

void FillAttributeTable(PAreaRecords& table, const std::vector<std::string>& groupLines,
                        const kdtq::IniFile* opcode) {
  // Records that no valid group line names keep these values, given in the order Dot, Drive, Unit,
  // Keta.
  table.fill(PAreaRecord{0, 1, 0, 5});
  for (const std::string& line : groupLines) {
    const std::vector<std::string> bytes = SplitCommas(line);
    // Lines without two leading two-character fields are passed over, as are those out of range
    // below. If two lines name the same number, the later one wins.
    if (bytes.size() < 2 || bytes[0].size() != 2 || bytes[1].size() != 2) continue;
    const int first = HexPairValue(bytes[0][0], bytes[0][1]);
    const int number = HexPairValue(bytes[1][0], bytes[1][1]);
    if (first < 0x70 || first > 0x7F || number < 0 || number >= kPAreaCount) continue;
    const std::string def = "0x70,1,0x00,0,5";
    const std::string value = opcode ? opcode->ReadString("CnvSPBcode", std::to_string(first - 0x70), def) : def;
    std::vector<std::string> f = SplitCommas(value);
    // A value with too few fields is filled up with empty ones, which AttributeField reads as 0,
    // not as the defaults. The first field is not used.
    f.resize(5);
    PAreaRecord& r = table[static_cast<size_t>(number)];
    r.Drive = AttributeField(f[1]);
    r.Unit = AttributeField(f[2]);
    r.Dot = AttributeField(f[3]);
    r.Keta = AttributeField(f[4]);
  }
}

std::string ImageText(const UserProgramImage& img) {
  std::string out;
  std::string name = img.fileName.substr(0, 8);
  // The S0 record has a fixed eight name bytes: longer names are cut, shorter ones filled with
  // zero bytes.
  name.resize(8, '\0');
  AppendSRecord(out, '0', 0, name);
  const ImageLayout l = LayOutImage(img.archive.size(), img.labelComments.size());
  AppendDataBlock(out, kArchiveStart, img.archive);
  std::string label = img.labelComments;
  uint8_t start[2];
  WordToBytePair(l.labelStart, start);
  label += static_cast<char>(start[0]);
  label += static_cast<char>(start[1]);
  AppendDataBlock(out, l.labelStart, label);
  AppendDataBlock(out, l.codeStart, std::string_view(reinterpret_cast<const char*>(img.code.data()), img.code.size()));
  auto timers = [&](uint32_t at, const std::array<uint16_t, 16>& words) {
    std::string bytes;
    // Only the two low bytes of Word are wanted here, so 16 words make 32 bytes and TS_Buf ends
    // exactly where TR_Buf begins.
    for (uint16_t w : words) bytes += Word(w).substr(2);
    AppendDataBlock(out, at, bytes);
  };
  if (img.hasTs) timers(kTsBufStart, img.tsBuf);
  if (img.hasTr) timers(kTrBufStart, img.trBuf);
  AppendDataBlock(out, kAttributeStart,
                  std::string_view(reinterpret_cast<const char*>(img.attributes.data()), img.attributes.size()));
  // The operand-group room is counted in the sizes but takes no space in the image, so it is taken
  // off. With code at 0x4010, sizeH 0x200 and allowH 0x40, the low-speed part starts at 0x41D0.
  const uint32_t lowStart = l.codeStart + static_cast<uint32_t>(img.sizeH - img.allowH);
  const uint32_t spbStart = lowStart + static_cast<uint32_t>(img.sizeL - img.allowL);
  // A periodFactor of 1 gives a last scan byte of 5, and 2 gives 10. Values below 1 count as 1.
  const int shift = img.periodFactor > 1 ? img.periodFactor - 1 : 0;
  const std::string scan{'\0', static_cast<char>(img.divisions & 7), '\0', static_cast<char>((5 << shift) & 0xFF)};
  AppendSRecord(out, '3', kHeaderStart, Word(l.codeStart));
  AppendSRecord(out, '3', kHeaderStart + 4, Word(lowStart));
  AppendSRecord(out, '3', kHeaderStart + 8, Word(spbStart));
  AppendSRecord(out, '3', kHeaderStart + 12, scan);
  return out;
}

std::string ImageTail(const std::array<uint8_t, 4>& stamp) {
  return SRecord('3', kStampAddress, std::string_view(reinterpret_cast<const char*>(stamp.data()), stamp.size())) +
         SRecord('7', kEndAddress, {});
}
