/*
 * Carries out the debugger's commands on single registers: it reads a point and turns it into
 * text, checks typed names and values, and writes prepared items to the controller. For a write,
 * name_check puts the binary address into the item and may be followed by ParseValue, which needs
 * the row it found; WriteMonitorList then packs the items into lists. Reads go through ReadPoint,
 * which uses one 8-byte buffer for request and reply.
 */
#include "ctrllink/debugcmd.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <string>

#include "common/numbertext.h"
#include "common/textcopy.h"
#include "common/lebytes.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/loader.h"
#include "ctrllink/noltcodeproc.h"
#include "ctrllink/qvdll.h"
#include "ctrllink/regareas.h"

namespace ctrllink {
namespace {

// Row 99 counts as real only for typed values: ParseValue stores it as a four-byte float, while
// MonitorRead takes it as a two-byte word.
bool IsRealRow(int row, bool parsing) {
  switch (row) {
    case 28: case 60: case 61: case 63: case 65: case 71: case 97: return true;
    case 99: return parsing;
    default: return false;
  }
}
bool IsLongRow(int row) { return row == 31 || row == 32 || row == 35 || row == 36; }

// Trimmed copy of text, at most size - 1 characters.
void TrimmedCopy(char* out, const char* text, size_t size) {
  CopyText(out, text ? text : "", static_cast<int>(size));
  CheckNumberText(out, 0);
}

}  // namespace

IECBinAddress ItemAddress(const MonitorItemRecord& item) {
  IECBinAddress a;
  // The address is copied as bytes at a fixed offset, so no reference to a possibly unaligned
  // field of the record is formed.
  std::memcpy(&a, reinterpret_cast<const uint8_t*>(&item) + kMonitorItemBinAddressAt, sizeof a);
  return a;
}

void SetItemAddress(MonitorItemRecord& item, const IECBinAddress& a) {
  std::memcpy(reinterpret_cast<uint8_t*>(&item) + kMonitorItemBinAddressAt, &a, sizeof a);
}

int ReadPoint(const IECBinAddress& a, int valueBytes, uint8_t reply[8]) {
  std::memset(reply, 0, 8);
  PutLe16(reply, 1);
  std::memcpy(reply + 2, &a, sizeof a);
  int32_t got = 0;
  int r = LinkCommand(kCmdReadPoint, reply, 8, reply, 8, nullptr, nullptr, nullptr, &got);
  // The value starts at offset 4, so a contact needs 5 reply bytes, a word 6 and a long or real
  // value 8. A shorter reply would leave part of the value undefined for the caller.
  if (r == 0 && got < 4 + valueBytes) r = kLoaderBadReply;
  ReportLoaderError(kCmdReadPoint, r, false);
  return r;
}

}  // namespace ctrllink

using namespace ctrllink;

int setten_condition(const char* name, const char* program, const char* instance) {
  if (!name || std::strlen(name) < 3) return -1;
  const char q = name[2];
  // X, Y or Z in the third place marks an index-qualified name, which has no contact state of its
  // own here.
  if (q == 'X' || q == 'Y' || q == 'Z') return -1;
  IECBinAddress a;
  if (!NoltLabToIECBin(name, &a, program, instance)) return -1;
  uint8_t reply[8];
  // A contact whose state could not be read has none.
  if (ReadPoint(a, 1, reply) != 0) return -1;
  return reply[4] & 1;
}

const char* MonitorRead(const char* name, int format, const char* program, const char* instance) {
  static char text[50];
  std::memset(text, 0, sizeof text);
  const int row = FindArea(name, false);
  if (row < 0) return text;
  // A contact whose state comes back as -1 is not given up: it falls through to the register read
  // below and may still yield a number.
  if (row < kBitAreaRows) {
    const int state = setten_condition(name, program, instance);
    if (state >= 0) {
      CopyText(text, state ? "ON" : "OFF", sizeof text);
      return text;
    }
  }
  IECBinAddress a;
  if (!NoltLabToIECBin(name, &a, program, instance)) return text;
  const bool real = IsRealRow(row, false);
  const bool wide = real || IsLongRow(row);
  uint8_t reply[8];
  if (ReadPoint(a, wide ? 4 : 2, reply) != 0) return text;
  const uint8_t* v = reply + 4;
  char buf[16] = {};
  if (real) {
    float f;
    const uint32_t bits = GetLe32(v);
    std::memcpy(&f, &bits, sizeof f);
    FormatRealText(buf, f);
  } else if (IsLongRow(row)) {
    // Rows 32 and 36 are shown in hexadecimal whatever format asks for; the other long rows follow
    // format. Rows 30 and 34 play the same part among the words.
    const bool hex = row == 32 || row == 36 || format == 16;
    FormatLongText(static_cast<int32_t>(GetLe32(v)), hex ? 2 : 1, buf);
  } else {
    const bool hex = row == 30 || row == 34 || format == 16;
    // The word is taken as signed, so the bytes FF FF are passed on as -1.
    FormatWordText(static_cast<int16_t>(GetLe16(v)), hex ? 2 : 1, buf);
  }
  CopyText(text, buf, sizeof text);
  CheckNumberText(text, 0);  // display text without the padding blanks
  return text;
}

int name_check(char* name, int* row, int* address, MonitorItemRecord* item, const char* program,
               const char* instance) {
  if (!name || !row || !address || !item) return -1;
  *row = AreaCount();
  if (!name[0]) return 0;
  const size_t len = strnlen(name, 64);
  // Two characters of area name and one to four digits give the limits 3 and 6.
  if (len < 3 || len > 6) return -1;
  int found = -1;
  AreaRow a;
  // The loop ends at the first match without loading another row, so a still holds the matching
  // row when its max is tested below.
  for (int r = 0; r < std::min(AreaCount(), 139) && found < 0; ++r) {
    if (r != kAreaCircuitNumber && AreaAt(r, &a) && a.name.size() == 2 && a.name[0] == name[0] &&
        a.name[1] == name[1])
      found = r;
  }
  if (found < 0) return -1;
  // The address: one to four hexadecimal digits and nothing else.
  uint16_t at = 0;
  // The parser must consume the whole rest of the name: for a name of five characters it has to
  // return 3, otherwise a stray character follows the digits.
  if (ParseHexWord(name + 2, &at) != static_cast<int>(len - 2)) return -1;
  // max is itself a valid address; an area with max 0 or less accepts none.
  if (a.max <= 0 || a.max < at) return -1;
  *row = found;
  *address = at;
  // Needs 7 bytes: two letters, four digits and the terminator. The name, row and address are
  // already changed if the conversion below then refuses the name.
  FormatRegName(found, at, name, 7);
  IECBinAddress bin;
  if (!NoltLabToIECBin(name, &bin, program, instance)) return -1;
  SetItemAddress(*item, bin);
  return 0;
}

// The row decides how the text is read: real, then integer, then contact. Empty or blank text
// returns 0 and leaves the item untouched, so a caller that needs a value must test for text
// itself.
int ParseValue(const char* text, int* row, int address, MonitorItemRecord* item) {
  (void)address;
  if (!text || !text[0]) return 0;
  if (!row || !item) return -1;
  char buf[kMonitorItemTextBytes + 12];
  TrimmedCopy(buf, text, sizeof buf);
  if (!buf[0]) return 0;
  uint8_t* v = item->value;
  if (*row >= kBitAreaRows && IsRealRow(*row, true)) {
    item->valueType = kValueReal;
    // Here -1 from CheckNumberText is the accepting result; any other value refuses the text.
    if (CheckNumberText(buf, 4) != -1) return -1;
    const float f = std::strtof(buf, nullptr);
    uint32_t bits;
    std::memcpy(&bits, &f, sizeof bits);
    PutLe32(v, bits);
    return 0;
  }
  if (*row >= kBitAreaRows) {
    item->valueType = kValueInteger;
    if (CheckNumberText(buf, 2) != -1) return -1;
    const size_t len = std::strlen(buf);
    const bool hex = buf[len - 1] == 'H' || buf[len - 1] == 'h';
    const bool wide = IsLongRow(*row);
    int64_t value;
    if (hex) {
      buf[len - 1] = 0;
      uint32_t x = 0;
      // The suffix has been removed, so all remaining characters must be hexadecimal digits: "1FH"
      // has length 3 and must parse as 2 digits. A word register also refuses anything above FFFF.
      if (ParseHexLong(buf, &x) != static_cast<int>(len - 1) || (!wide && x > 0xFFFF)) return -1;
      value = x;
    } else {
      errno = 0;
      char* end = nullptr;
      value = std::strtoll(buf, &end, 10);
      // A value the register cannot hold is refused rather than cut.
      const int64_t lo = wide ? INT32_MIN : INT16_MIN, hi = wide ? UINT32_MAX : UINT16_MAX;
      // Signed and unsigned spellings are both accepted: a word takes -32768 to 65535, and -1 and
      // 65535 store the same two bytes. errno catches numbers beyond 64 bits.
      if (errno || !end || *end || value < lo || value > hi) return -1;
    }
    if (wide)
      PutLe32(v, static_cast<uint32_t>(value));
    else
      PutLe16(v, static_cast<uint16_t>(value));
    return 0;
  }
  item->valueType = kValueInteger;
  if (strncasecmp(buf, "ON", 2) == 0) {
    PutLe16(v, 1);
    return 0;
  }
  if (strncasecmp(buf, "OFF", 3) == 0) {
    PutLe16(v, 0);
    return 0;
  }
  // The text is not parsed here and the value bytes stay as they are; 0 means only that the row
  // now names the set area, and the caller must parse the set value afterwards.
  switch (*row) {
    case kAreaTimerStart: *row = kAreaTimerSet; item->valueType = kValueReal; return 0;
    case kAreaRetentiveStart: *row = kAreaRetentiveSet; item->valueType = kValueReal; return 0;
    case kAreaCounterInput: *row = kAreaCounterSet; item->valueType = kValueInteger; return 0;
    default: return -1;
  }
}

// Sends the valid items within one session whose token is passed to each command. 100 valid items
// go out as lists of 49, 49 and 2. After a failed list the rest is not sent, but lists already
// accepted stay written.
bool WriteMonitorList(MonitorItemRecord* items, int count) {
  if (!items || count < 0) return false;
  if (!Link()) return false;
  int32_t token = 0;
  RunLoaderSession(kCmdSessionBegin, &token);
  bool ok = true;
  LoaderWriteList list{};
  auto flush = [&] {
    if (list.count == 0) return;
    const int n = list.count;
    // The length covers just the used entries: 3 entries make 32 bytes.
    int r = LinkCommand(kCmdWriteList, reinterpret_cast<const uint8_t*>(&list), 10 * n + 2, nullptr, 0, &token);
    ReportLoaderError(kCmdWriteWords, r, false);
    if (r != 0) ok = false;
    list = LoaderWriteList{};
  };
  for (int i = 0; i < count && ok; ++i) {
    if (!items[i].valid) continue;
    LoaderWriteEntry& e = list.entries[list.count++];
    e.address = ItemAddress(items[i]);
    std::memcpy(e.value, items[i].value, 4);
    // Flushing as soon as the list is full keeps the next entry index inside the array.
    if (list.count == kWriteListMax) flush();
  }
  if (ok) flush();
  // Runs after a failed list too, so a session that was begun is also ended.
  RunLoaderSession(kCmdSessionEnd, &token);
  return ok;
}

int SmbUpdate(const char* file, const char* program, const char* ext, int page) {
  CodeProc* engine = Engine();
  return engine ? engine->PageDownload(file, program, ext, page) : kLoaderLinkLost;
}
