#include "circuitfile/oldsymbols.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "circuitfile/enginestate.h"
#include "common/codetable.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {

constexpr int kNone = -1;
constexpr int kProgressCode = 15;

// Old instruction code -> code of the previous generation.
constexpr uint8_t kCodePairs[][2] = {
    {0x00, 0x00}, {0x01, 0x03}, {0x02, 0x01}, {0x03, 0x04}, {0x04, 0x02}, {0x05, 0x05}, {0x06, 0x07},
    {0x07, 0x06}, {0x08, 0x0E}, {0x09, 0x0F}, {0x0A, 0x12}, {0x0B, 0x13}, {0x0C, 0x14}, {0x0D, 0x15},
    {0x0E, 0x16}, {0x0F, 0x10}, {0x10, 0x11}, {0x11, 0x17}, {0x12, 0x18}, {0x13, 0x19}, {0x14, 0x23},
    {0x15, 0x24}, {0x16, 0x25}, {0x17, 0x6F}, {0x18, 0x20}, {0x19, 0x21}, {0x1A, 0x22}, {0x1B, 0x26},
    {0x1C, 0x27}, {0x1D, 0x29}, {0x1E, 0x28}, {0x1F, 0x30}, {0x20, 0x2F}, {0x21, 0x1A}, {0x22, 0x1B},
    {0x23, 0x2C}, {0x24, 0x2A}, {0x25, 0x2B}, {0x26, 0x56}, {0x28, 0x2E}, {0x29, 0x1E}, {0x2A, 0x1F},
    {0x2B, 0x1C}, {0x2C, 0x1D}, {0x2D, 0x31}, {0x2E, 0x32}, {0x2F, 0x34}, {0x30, 0x35}, {0x31, 0x33},
    {0x32, 0x3B}, {0x33, 0x3C}, {0x34, 0x3D}, {0x35, 0x3E}, {0x36, 0x36}, {0x37, 0x37}, {0x38, 0x39},
    {0x39, 0x3A}, {0x3A, 0x38}, {0x3B, 0x4E}, {0x3C, 0x4F}, {0x3D, 0x45}, {0x3E, 0x46}, {0x3F, 0x47},
    {0x40, 0x50}, {0x41, 0x51}, {0x42, 0x3F}, {0x43, 0x40}, {0x44, 0x55}, {0x45, 0x52}, {0x46, 0x54},
    {0x47, 0x57}, {0x48, 0x5B}, {0x49, 0x53}, {0x4A, 0x59}, {0x4B, 0x58}, {0x4C, 0x5A}, {0x53, 0x5C},
    {0x54, 0x43}, {0x55, 0x44}, {0x56, 0x41}, {0x57, 0x42}, {0x58, 0x2D}, {0x59, 0x5D}, {0x5B, 0x62},
    {0x5E, 0x6A}, {0x5F, 0x69}, {0x60, 0x68}, {0x61, 0x6D}, {0x62, 0x6C}, {0x63, 0x6B},
};

// Old operand area -> area of the previous generation (explicit pairs).
constexpr uint8_t kAreaPairs[][2] = {
    {0x00, 0x02}, {0x01, 0x03}, {0x02, 0x00}, {0x03, 0x05}, {0x04, 0x06}, {0x05, 0x07}, {0x06, 0x08},
    {0x07, 0x09}, {0x08, 0x0A}, {0x09, 0x0B}, {0x0A, 0x0C}, {0x0B, 0x0D}, {0x0C, 0x0E}, {0x0D, 0x0F},
    {0x0E, 0x10}, {0x0F, 0x11}, {0x10, 0x12}, {0x11, 0x13}, {0x12, 0x14}, {0x13, 0x15}, {0x14, 0x04},
    {0x16, 0x17}, {0x1A, 0x1D}, {0x1B, 0x1E}, {0x1C, 0x1F}, {0x1D, 0x20}, {0x1E, 0x21}, {0x1F, 0x22},
    {0x20, 0x23}, {0x21, 0x24}, {0x22, 0x1B}, {0x23, 0x26}, {0x24, 0x27}, {0x25, 0x28}, {0x26, 0x29},
    {0x27, 0x2A}, {0x28, 0x2B}, {0x29, 0x2C}, {0x2A, 0x2D}, {0x2B, 0x2E}, {0x2C, 0x2F}, {0x2D, 0x31},
    {0x2E, 0x32}, {0x2F, 0x39}, {0x30, 0x34}, {0x31, 0x35}, {0x32, 0x36}, {0x33, 0x37}, {0x34, 0x38},
    {0x35, 0x25}, {0x37, 0x42}, {0x38, 0x43}, {0x39, 0x44}, {0x3C, 0x3B}, {0x3D, 0x3C}, {0x40, 0x46},
    {0x41, 0x47},
};

const char* const kMathNames[] = {" SIN  ", " COS  ", " TAN  ", " ASIN ", " ACOS ", " ATAN "};

int MapOldCode(int c) {
  for (const auto& p : kCodePairs)
    if (p[0] == c) return p[1];
  return kNone;
}

uint8_t MapOldArea(int a) {
  for (const auto& p : kAreaPairs)
    if (p[0] == a) return p[1];
  if (a >= 0x42 && a <= 0x4A) return static_cast<uint8_t>(a + 6);
  if (a >= 0x4B && a <= 0x53) return static_cast<uint8_t>(a + 7);
  if (a >= 0x54 && a <= 0x56) return static_cast<uint8_t>(a + 8);
  return 0xFF;
}

bool InRange(int v, int lo, int hi) { return v >= lo && v <= hi; }

// Element length of an old code: 4, 7 or 10; 0 for a code that ends the record.
int OldLength(int c) {
  if (InRange(c, 0x29, 0x2A) || InRange(c, 0x54, 0x55)) return 10;
  if (c == 0x06 || InRange(c, 0x14, 0x16) || InRange(c, 0x1B, 0x20) || InRange(c, 0x24, 0x25) ||
      InRange(c, 0x3B, 0x3C) || InRange(c, 0x40, 0x41) || InRange(c, 0x45, 0x46) || c == 0x49 ||
      InRange(c, 0x4D, 0x52) || InRange(c, 0x5C, 0x5D))
    return 4;
  if (InRange(c, 0x00, 0x05) || InRange(c, 0x07, 0x13) || InRange(c, 0x17, 0x1A) || InRange(c, 0x21, 0x23) ||
      InRange(c, 0x26, 0x28) || InRange(c, 0x2B, 0x3A) || InRange(c, 0x3D, 0x3F) || InRange(c, 0x42, 0x44) ||
      InRange(c, 0x47, 0x48) || InRange(c, 0x4A, 0x4C) || c == 0x53 || InRange(c, 0x56, 0x5B) ||
      InRange(c, 0x5E, 0x63))
    return 7;
  return 0;
}

// New codes whose operand becomes a load element of its own.
bool SplitsOperand(int c) {
  return InRange(c, 0x12, 0x1B) || InRange(c, 0x20, 0x22) || InRange(c, 0x3B, 0x40) || InRange(c, 0x45, 0x47);
}

// Mapped code accepted for an element of the given old length (or kNone).
int AcceptedCode(int oldCode, int len, const CSTBL* table) {
  const int c = MapOldCode(oldCode);
  if (c == kNone) return kNone;
  if (SplitsOperand(c) || c == 0x62 || len == 10) return c;
  const CodeSym* row = table ? table->CodeSymAt(c) : nullptr;
  if (!row) return kNone;
  if ((len == 4 && row->opl == 4) || (len == 7 && row->opl == 8)) return c;
  return kNone;
}

// Load code for an operand of old area a; kNone when the area has none.
int LoadCode(int a, int mode) {
  if (a == 0x1C || a == 0x20) return 0x32;
  if (a == 0x1D || a == 0x21) return 0x35;
  if (a == 0x3D || a == 0x41 || a == 0x56) return 0x33;
  if (a == 0x1A || a == 0x1E || InRange(a, 0x22, 0x3C) || a == 0x40 || a == 0x55) return mode == 2 ? 0x0E : 0x31;
  if (a == 0x1B || a == 0x1F) return mode == 2 ? 0x0F : 0x34;
  return kNone;
}

void UpdateMode(int c, int* mode) {
  if (c == 0x0E || c == 0x0F) *mode = 2;
  if (InRange(c, 0x31, 0x35)) *mode = 4;
}

// Cell of an operand element: from its value for areas 0x54..0x56, else the
// instruction's cell moved down one ladder line and dCol columns left.
void OperandCell(int area, unsigned value, int row, int col, int dCol, uint8_t* outRow, uint8_t* outCol) {
  if (InRange(area, 0x54, 0x56)) {
    *outRow = static_cast<uint8_t>((value / 13) * 3 + 1);
    *outCol = static_cast<uint8_t>((value % 13) * 4 + 2);
  } else {
    *outRow = static_cast<uint8_t>(row + 3);
    *outCol = static_cast<uint8_t>(col - dCol);
  }
}

class Out {
 public:
  explicit Out(uint8_t* b) : b_(b) {}
  void Put(std::initializer_list<int> bytes) {
    for (int v : bytes) b_[n_++] = static_cast<uint8_t>(v);
  }
  int size() const { return n_; }

 private:
  uint8_t* b_;
  int n_ = 0;
};

}  // namespace

int ConvertOldSymRecord(const uint8_t* rec, const CSTBL* table, uint8_t* out) {
  std::memset(out, 0, kSfileRecordMax);
  Out o(out);
  int mode = 0;
  int p = 0;
  // An old record holds at most 83 elements, each growing to at most 16 bytes:
  // the output always fits the 8192-byte record.
  while (p < kOldSymRecord) {
    if (rec[p] == '*') {
      p += 15;
      continue;
    }
    if (rec[p] != 'L' || p + 4 > kOldSymRecord) break;
    const int row = rec[p + 1], col = rec[p + 2], code = rec[p + 3];
    const int len = OldLength(code);
    if (len == 0 || p + len > kOldSymRecord) break;
    const uint8_t* e = rec + p;
    p += len;
    if (len == 4 && InRange(code, 0x4D, 0x52)) {
      o.Put({'L', row, col, mode == 2 ? 0x5E : 0x5F, 0});
      for (const char* s = kMathNames[code - 0x4D]; *s; ++s) o.Put({*s});
      continue;
    }
    const int c = AcceptedCode(code, len, table);
    if (c == kNone) continue;  // dropped whole
    if (len == 4) {
      o.Put({'L', row, col, c});
      UpdateMode(c, &mode);
    } else if (len == 7) {
      const int area = e[4];
      const unsigned value = e[5] | (e[6] << 8);
      if (c == 0x62)
        o.Put({'L', row, col, c, e[5], e[6]});
      else
        o.Put({'L', row, col, c, MapOldArea(area), 0, e[5], e[6]});
      UpdateMode(c, &mode);
      if (SplitsOperand(c)) {
        uint8_t* load = out + o.size() - 8;
        OperandCell(area, value, row, col, 4, &load[1], &load[2]);
        const int lc = LoadCode(area, mode);
        load[3] = static_cast<uint8_t>(lc == kNone ? c : lc);
        o.Put({'L', row, col, c});
      }
    } else {
      const int area2 = e[7];
      const unsigned value2 = e[8] | (e[9] << 8);
      uint8_t lr = 0, lcol = 0;
      OperandCell(area2, value2, row, col, 8, &lr, &lcol);
      const int lc = LoadCode(area2, mode);
      // An operand area without a load code keeps the instruction's code, as
      // the one-operand split does.
      o.Put({'L', lr, lcol, lc == kNone ? c : lc, MapOldArea(area2), 0, e[8], e[9]});
      o.Put({'L', row, col, c, MapOldArea(e[4]), 0, e[5], e[6]});
      UpdateMode(c, &mode);
    }
  }
  return o.size();
}

namespace {

// Reads a whole old file when it holds at least minSize bytes. A file that is
// there but cannot be read shows the error box; false in every failure.
bool ReadOldFile(const std::string& path, size_t minSize, std::string* data) {
  const int64_t size = kdtq::path::FileSize(path);
  if (size < static_cast<int64_t>(minSize)) return false;
  if (!kdtq::ReadWholeFile(path, *data) || data->size() < minSize) {
    ShowErrorBox("Sym_Msg20");
    return false;
  }
  return true;
}

unsigned U16(const std::string& d, size_t at) {
  return static_cast<uint8_t>(d[at]) | (static_cast<uint8_t>(d[at + 1]) << 8);
}

// Text entries of circuit n from a ".mes" image; the record length.
int MessageRecord(const std::string& mes, int n, uint8_t* out) {
  std::memset(out, 0, kSfileRecordMax);
  if (mes.size() < kOldMesIndexBytes) return 0;
  const size_t records = (mes.size() - kOldMesIndexBytes) / kOldMesRecord;
  size_t first = 0;
  for (int k = 0; k < kOldSymSlots; ++k) {
    const unsigned no = U16(mes, k * 4), count = U16(mes, k * 4 + 2);
    if (static_cast<int>(no) != n) {
      first += count;
      continue;
    }
    int len = 0;
    // Counts are checked against the records the file holds and the size of
    // the output record; what does not fit is left out.
    for (size_t r = first; r < first + count && r < records; ++r) {
      const char* m = mes.data() + kOldMesIndexBytes + r * kOldMesRecord;
      const size_t textLen = strnlen(m + 3, 12);
      if (len + 3 + static_cast<int>(textLen) > kSfileRecordMax) break;
      out[len++] = static_cast<uint8_t>(m[1]);
      out[len++] = static_cast<uint8_t>(m[2]);
      std::memcpy(out + len, m + 3, textLen);
      len += static_cast<int>(textLen) + 1;
    }
    return len;
  }
  return 0;
}

std::string BesideSource(const std::string& base, const char* ext) {
  return kdtq::path::FindCaseInsensitive(base + ext);
}

}  // namespace

int ConvertSymMesTo(const std::string& symPath, const std::string& outBase) {
  const std::string src = kdtq::path::ToSlash(symPath);
  const std::string base = src.size() > 4 ? src.substr(0, src.size() - 4) : src;
  const std::string smb = outBase + ".smb", msg = outBase + ".msg";
  kdtq::path::RemoveFile(smb);
  kdtq::path::RemoveFile(msg);

  std::string sym, mes;
  int highest = 0;
  if (ReadOldFile(BesideSource(base, ".sym"), kOldSymIndexBytes, &sym))
    for (int s = 0; s < kOldSymSlots; ++s) highest = std::max<int>(highest, U16(sym, s * 2));
  if (!ReadOldFile(BesideSource(base, ".mes"), kOldMesIndexBytes, &mes)) mes.clear();

  CSTBL table;
  std::vector<uint8_t> out(kSfileRecordMax);
  char text[64];
  int rc = 0;
  for (int i = 1; i <= highest; ++i) {
    std::snprintf(text, sizeof text, "u-Nolt2->u-NoltH %d/%d", i, highest);
    NoltProgress(text, kProgressCode);
    int slot = -1;
    for (int s = 0; s < kOldSymSlots; ++s)
      if (static_cast<int>(U16(sym, s * 2)) == i) slot = s;
    const size_t at = kOldSymDataStart + static_cast<size_t>(slot) * kOldSymRecord;
    // A number no slot holds, or a slot beyond the file's end, gives no circuit.
    if (slot < 0 || sym.size() < 1024 || at + kOldSymRecord > sym.size()) continue;
    const int len = ConvertOldSymRecord(reinterpret_cast<const uint8_t*>(sym.data() + at), &table, out.data());
    if (sfilewrite(smb.c_str(), i, len, out.data(), 1) != 0) rc = -1;
    const int mlen = MessageRecord(mes, i, out.data());
    if (mlen > 0 && sfilewrite(msg.c_str(), i, mlen, out.data(), 0) != 0) rc = -1;
  }
  const uint8_t closing[8] = {'L', 1, 2, 0x70, 'L', 1, 54, 0x64};
  if (sfilewrite(smb.c_str(), highest + 1, 8, closing, 1) != 0) rc = -1;
  NoltProgress("", kProgressCode);
  return rc;
}
