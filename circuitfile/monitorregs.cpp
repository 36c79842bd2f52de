// Register lists, name checks, value texts, channel file and display lists of
// the monitor windows.
#include "circuitfile/monitorregs.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "circuitfile/monitorflow.h"
#include "common/workfolder.h"
#include "common/commentfile.h"
#include "common/codetable.h"
#include "common/programsettings.h"
#include "common/numbertext.h"
#include "platform/atomicfile.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

using namespace circuit;

namespace {

constexpr uint32_t kDefaultColours[8] = {0x800080, 0xFF00FF, 0x0000FF, 0x00FFFF,
                                         0x00FF00, 0x008080, 0xFF0000, 0x808080};
constexpr int kMaxLine = 499;
// Equals 57 rows of 9 characters plus the 56 commas between them: 513 + 56 = 569.
constexpr int kDisplayText = 569;

std::string Trimmed(const char* s, size_t max) {
  if (!s) return {};
  return kdtq::Trim(std::string_view(s, strnlen(s, max)));
}

// The checks share one body: lower or upper case, a bound on the area, and the
// range test of name_check3.
int NameCheck(CSTBL* table, char* name, int* code, bool upper, bool rangeCheck) {
  if (code) *code = 0;
  if (!table || !name || !code) return -1;
  std::string s = Trimmed(name, 8);
  if (s.empty()) {
    name[0] = 0;
    // name_check1 and name_check2 accept an empty name with code 0, but name_check3 refuses it,
    // which lets d_set mark a blank row as not in use.
    if (rangeCheck) {
      *code = -1;
      return -1;
    }
    return 0;
  }
  s = upper ? kdtq::cp932::UpperAscii(s) : kdtq::cp932::LowerAscii(s);
  *code = -1;
  const int area = table->FindRegArea(s.c_str());
  // The area bound of 22 applies to name_check2 alone. A length below 3 means that no address
  // digit follows the two area characters.
  if (area < 0 || (upper && area >= 22) || s.size() < 3) return -1;
  uint16_t address = 0;
  // The count parsed must equal the length after the area, so a name with trailing characters that
  // do not parse is refused, not shortened.
  if (ParseHexWord(s.c_str() + 2, &address) != static_cast<int>(s.size() - 2)) return -1;
  const int c = table->MakeRegCode(area, address);
  if (c < 0) return -1;
  // code stays -1 here, so d_set, which looks at code and not at the result, treats an address
  // outside the area like a bad name.
  if (rangeCheck && !table->IsAddressInRange(nullptr, area, address)) return -2;
  *code = c;
  char text[16];
  std::snprintf(text, sizeof text, "%.2s%04X", table->MmNmAt(area)->m_nm, address);
  // Copies 7 bytes, so name needs room for them even if the input was shorter; an address typed as
  // 1F comes back as 001F.
  std::memcpy(name, text, 7);
  return 0;
}

std::string ChannelPath(CSTBL* table, int kind) {
  char work[512] = {};
  ReadRegStringWorkDir(work, nullptr);
  std::string path(work);
  if (kind == 0)
    path += table->ProgramName() + MainIniReadString("DefFile", "TrendSave", "");
  else
    path += std::string("TRACE") + MainIniReadString("DefFile", "TraceSave", "");
  return path;
}

void ResetChannels(MonitorItemRecord* ch) {
  for (int i = 0; i < kChannels; ++i) {
    MonitorItemRecord& c = ch[i];
    // The eight colours repeat, so relay channel 8 starts with the colour of register channel 0.
    c.penColour = kDefaultColours[i % 8];
    c.valueType = 0;
    std::memset(c.name, 0, sizeof c.name);
    c.upper = c.lower = 0;
    c.areaRow = 0;
    std::memset(c.comment, 0, sizeof c.comment);
    c.address = 0;
  }
}

void SetText(char* out, size_t size, const std::string& text) {
  std::memset(out, 0, size);
  std::memcpy(out, text.data(), std::min(text.size(), size - 1));
}

}  // namespace

int MonitorProcessingNew(const char* progPath, CSTBL** table, CommentProcess** comments) {
  if (!progPath || !table) return -1;
  *table = new CSTBL(progPath);
  (*table)->SetAreaLimitsFor(progPath);
  if (comments) *comments = new CommentProcess(progPath, *table);
  return 0;
}

void MonitorProcessingDelete(CSTBL** table, CommentProcess** comments) {
  if (!table) return;
  // Comments go first because that object was built on the table's pointer.
  if (comments) {
    delete *comments;
    *comments = nullptr;
  }
  delete *table;
  *table = nullptr;
}

int CmtGet(CommentProcess* comments, const char* name, char* out) {
  if (!comments || !name || !out) return -1;
  return comments->GetComment(name, out);
}

// Resolves names to monitor addresses and gives equal addresses one shared item: if names 0 and 2
// resolve to the same address and name 1 to another, their slots are 0, 1, 0. A name without an
// address ends as an empty buffer with slot -1.
int r_set(CSTBL* table, char** names, int* slotOfName, int* addresses, MonitorItemRecord* items) {
  if (!table || !names || !slotOfName || !addresses || !items) return -1;
  std::fill(addresses, addresses + kSlotCount, 0);
  std::fill(slotOfName, slotOfName + kSlotCount, 0);
  for (int i = 0; i < kMonitorItemCount; ++i) {
    std::memset(items[i].value, 0, sizeof items[i].value);
    items[i].inUse = 0;
    items[i].read = 0;
  }
  for (int n = 0; n < kMonitorNames; ++n) {
    slotOfName[n] = -1;
    if (!names[n]) continue;
    char five[8] = {};
    // The first five characters are saved before the buffer is cleared, because the rewritten name
    // is built from them with a 0 appended.
    std::memcpy(five, names[n], strnlen(names[n], 5));
    std::memset(names[n], 0, kMonitorNameBytes);
    char key[8];
    std::memcpy(key, five, sizeof key);
    int address = 0;
    if (!five[0] || table->GetRelayMonitorAddress(key, &address) != 0) continue;
    std::snprintf(names[n], kMonitorNameBytes, "%s0", five);
    int at = -1;
    // Used items are searched for the address before a free one is taken; otherwise a repeated
    // relay would occupy two items. Both loops stop at 231, the size of addresses, although 310
    // items are cleared above.
    for (int i = 0; i < kSlotCount && at < 0; ++i)
      if (items[i].inUse && addresses[i] == address) at = i;
    for (int i = 0; i < kSlotCount && at < 0; ++i)
      if (!items[i].inUse) at = i;
    if (at < 0) continue;  // the list is full: nothing is written past it
    addresses[at] = address;
    items[at].inUse = 1;
    items[at].read = 1;
    slotOfName[n] = at;
  }
  return kMonitorNames;
}

int d_set(CSTBL* table, char** names, int* counts, int* codes, MonitorItemRecord* items) {
  if (!table || !names || !counts || !codes || !items) return -1;
  for (int n = 0; n < kMonitorNames; ++n) {
    MonitorItemRecord& item = items[n];
    std::memset(item.value, 0, sizeof item.value);
    counts[n] = 0;
    codes[n] = -1;
    item.inUse = 0;
    item.read = 1;
    item.byteCount = 0;
    if (!names[n]) continue;
    int code = -1;
    // Runs before the counts because it rewrites the name in its canonical form, which the lookups
    // below then use.
    name_check3(table, names[n], &code);
    codes[n] = code;
    item.inUse = code != -1;
    counts[n] = std::min(table->RegCountToEnd(names[n]), 16);
    // Two bytes per register, doubled for kind 2 with letter R, then cut to the value area: a
    // count of 10 gives 20 bytes, or 40 cut to 32 when doubled.
    int bytes = 2 * resis_max(table, names[n]);
    if (table->GetRegKind(names[n]) == 2 && table->RegTypeLetter(names[n])[0] == 'R') bytes *= 2;
    item.byteCount = std::min(bytes, kValueBytes);
  }
  return 0;
}

int resis_adr(CSTBL* table, const char* name, int* address) {
  if (!table || !name || !address) return -1;
  char key[8] = {};
  std::memcpy(key, name, strnlen(name, 6));
  return table->GetRelayMonitorAddress(key, address);
}

// Adds checks in front of RegCountToEnd: a name over six characters, an unknown area, an
// unreadable address or one outside the area gives 0, and d_set then asks for 0 bytes.
int resis_max(CSTBL* table, char* name) {
  if (!table || !name || strnlen(name, 8) > 6) return 0;
  const int area = table->FindRegArea(name);
  uint16_t address = 0;
  if (area < 0 || ParseHexWord(name + 2, &address) <= 0) return 0;
  if (!table->IsAddressInRange(nullptr, area, address)) return 0;
  return table->RegCountToEnd(name);
}

int name_check1(CSTBL* table, char* name, int* code) { return NameCheck(table, name, code, false, false); }
int name_check2(CSTBL* table, char* name, int* code) { return NameCheck(table, name, code, true, false); }
int name_check3(CSTBL* table, char* name, int* code) { return NameCheck(table, name, code, false, true); }

int GetRegStr(int format, int flags, int item, int word, char* out, MonitorItemRecord* items) {
  if (!out) return -1;
  // Format 0 is a separate service: it trims the text already in out, in place, and does not look
  // at items.
  if (format == 0) {
    std::string t = Trimmed(out, 64);
    std::memcpy(out, t.c_str(), t.size() + 1);
    return 0;
  }
  out[0] = 0;
  if (!items || item < 0 || item >= kMonitorItemCount || word < 0) return -1;
  const MonitorItemRecord& it = items[item];
  const bool valid = it.valid != 0;
  std::string text;
  char buf[16] = {};
  auto word16 = [&](int w) {
    int16_t v;
    std::memcpy(&v, it.value + 2 * w, 2);
    return v;
  };
  auto word32 = [&](int w) {
    int32_t v;
    std::memcpy(&v, it.value + 2 * w, 4);
    return v;
  };
  switch (format) {
    case 'r': {
      // For r, word counts 4-byte values, so 0 to 7 are allowed and word 1 reads bytes 4 to 7; the
      // other formats count 16-bit words.
      if (word >= kValueBytes / 4) return -1;
      float f;
      std::memcpy(&f, it.value + 4 * word, 4);
      if (valid) FormatRealText8(buf, f);
      text = valid ? buf : "????????";
      break;
    }
    case 'u':
      if (word >= kValueBytes / 2) return -1;
      if (valid) FormatWordText(word16(word), 0, buf);
      text = valid ? std::string(buf).substr(0, 4) : "????";
      break;
    case 'v':
    case 'w':
      if (word + 1 >= kValueBytes / 2) return -1;
      // A 32-bit value covers an even word and the odd one after it: word 2 shows bytes 4 to 7,
      // and word 3 gives empty text with result 0. Word 15 is already refused above, since word +
      // 1 reaches 16.
      if (word & 1) break;
      if (valid) FormatLongText(word32(word), format == 'v' ? 0 : flags, buf);
      if (format == 'v')
        text = valid ? std::string(buf).substr(0, 9) : "?????????";
      else
        text = valid ? std::string(buf) : "??????????";
      break;
    default:
      if (word >= kValueBytes / 2) return -1;
      if (valid) FormatWordText(word16(word), flags, buf);
      text = valid ? buf : "??????";
      break;
  }
  text = kdtq::Trim(text);
  std::memcpy(out, text.c_str(), text.size() + 1);
  return 0;
}

int fread_name(CSTBL* table, int kind, MonitorItemRecord* channels) {
  if (!table || !channels || (kind != 0 && kind != 1)) return -1;
  // Defaults come first because a missing file or too few fields still returns 0, and the caller
  // then works with empty channels.
  ResetChannels(channels);
  std::string data;
  if (!kdtq::ReadWholeFile(ChannelPath(table, kind), data)) return 0;
  std::string line = data.substr(0, kdtq::cp932::FindAny(data, "\r\n"));
  line.resize(kdtq::cp932::CutPoint(line, kMaxLine));
  std::vector<std::string> fields;
  size_t start = 0;
  // A field counts when a semicolon closes it; text after the last semicolon is dropped.
  for (size_t at; (at = kdtq::cp932::Find(line, ';', start)) != kdtq::cp932::npos; start = at + 1)
    fields.push_back(line.substr(start, at - start));
  if (fields.size() < 16) return 0;  // too few fields: the line is not read
  for (int ch = 0; ch < kChannels; ++ch) {
    MonitorItemRecord& c = channels[ch];
    // Fields are cut by position: 6 characters of name, then for channels 0 to 7 the upper and
    // lower limits of 6 each, then the comment. A register comment thus starts at offset 18, a
    // relay comment at offset 6.
    const std::string& f = fields[ch];
    if (f.empty()) continue;
    char name[8] = {};
    SetText(name, sizeof name, kdtq::Trim(f.substr(0, 6)));
    std::string rest = f.size() > 6 ? f.substr(6) : std::string();
    if (ch < 8) {
      c.upper = static_cast<float>(std::atof(kdtq::Trim(rest.substr(0, std::min<size_t>(6, rest.size()))).c_str()));
      rest = rest.size() > 6 ? rest.substr(6) : std::string();
      c.lower = static_cast<float>(std::atof(kdtq::Trim(rest.substr(0, std::min<size_t>(6, rest.size()))).c_str()));
      rest = rest.size() > 6 ? rest.substr(6) : std::string();
    }
    SetText(c.comment, 17, rest);
    int code = 0;
    const int r = ch < 8 ? name_check1(table, name, &code) : name_check2(table, name, &code);
    if (r != 0) {
      // A name that fails the check loses its limits too, but the comment already stored stays.
      std::memset(c.name, 0, sizeof c.name);
      c.upper = c.lower = 0;
      continue;
    }
    std::memcpy(c.name, name, 7);
    c.driveAddress = static_cast<uint32_t>(code);
  }
  for (int ch = 0; ch < kChannels && 16 + ch < static_cast<int>(fields.size()); ++ch) {
    const std::string t = kdtq::Trim(fields[16 + ch]);
    char* end = nullptr;
    const unsigned long v = std::strtoul(t.c_str(), &end, 10);
    // The whole field must be a decimal number up to 0xFFFFFF, otherwise the default colour stays:
    // 255 gives red, 16777216 is ignored.
    if (!t.empty() && end && *end == 0 && v <= 0xFFFFFF) channels[ch].penColour = static_cast<uint32_t>(v);
  }
  return 0;
}

int fwrite_name(CSTBL* table, int kind, MonitorItemRecord* channels) {
  if (!table || !channels || (kind != 0 && kind != 1)) return -1;
  std::string line;
  for (int ch = 0; ch < kChannels; ++ch) {
    const MonitorItemRecord& c = channels[ch];
    const std::string name = Trimmed(c.name, 6);
    // A channel without a name writes just the semicolon, so 16 fields still precede the colours
    // and fread_name finds colour ch at field 16 + ch.
    if (!name.empty()) {
      char pad[8];
      std::snprintf(pad, sizeof pad, "%-6s", name.c_str());
      line += pad;
      if (ch < 8) {
        for (float v : {c.upper, c.lower}) {
          char num[7] = {};
          FormatRealText(num, v);
          std::snprintf(pad, sizeof pad, "%6.6s", num);
          line += pad;
        }
      }
      line += Trimmed(c.comment, 16);
    }
    line += ';';
  }
  for (int ch = 0; ch < kChannels; ++ch) line += std::to_string(channels[ch].penColour) + ';';
  line += "\r\n";
  return kdtq::AtomicWriteFile(ChannelPath(table, kind), line) ? 0 : -1;
}

int GetDisplayBefore(const char* prefix, const char* suffix, char** rows) {
  if (!prefix || !suffix || !rows) return -1;
  if (!UserIniObject()) OpenUserIni();
  const std::string key = std::string(prefix) + suffix;
  const std::string value = UserIniReadString(key.c_str(), "");
  int n = 0;
  size_t start = 0;
  // Empty parts count as rows, so "a,,b" returns 3, and a null row buffer is counted while its
  // text is skipped. An empty value returns 0 and leaves the rows untouched.
  while (n < kMonitorNames && start <= value.size() && !value.empty()) {
    size_t at = kdtq::cp932::Find(value, ',', start);
    if (at == kdtq::cp932::npos) at = value.size();
    if (rows[n]) SetText(rows[n], kMonitorNameBytes, kdtq::Trim(value.substr(start, at - start)));
    ++n;
    start = at + 1;
  }
  return n;
}

int SetDisplayNow(const char* prefix, const char* suffix, char** rows) {
  if (!prefix || !suffix || !rows) return -1;
  std::string text;
  int n = 0;
  // The first null or empty row ends the list, so rows after a gap are not saved.
  for (; n < kMonitorNames && rows[n] && rows[n][0]; ++n) {
    const std::string row(rows[n], strnlen(rows[n], kMonitorNameBytes));
    // The comma is counted too; a row that would pass the bound is left out whole, along with
    // those after it.
    if (text.size() + row.size() + (n ? 1 : 0) > kDisplayText) break;
    if (n) text += ',';
    text += row;
  }
  if (!UserIniObject()) OpenUserIni();
  const std::string key = std::string(prefix) + suffix;
  UserIniWriteString(key.c_str(), text.c_str());
  return n;
}
