/*
 * Converts old circuit records in place into newer element codes and lengths. MakeOldConvState
 * prepares register images and constants; ConvertCircuitRecord then walks a record element by
 * element, simulating loads and stores on that state before it rewrites each element. The
 * simulated values let block operands that name a register or constant become fixed addresses. The
 * state is not reset between calls, so a value stored in one record affects later ones, and the
 * order of the calls matters. ConvertMessageTexts works without this state.
 */
#include "circuitfile/oldimport.h"

#include "common/lebytes.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "circuitfile/enginestate.h"
#include "circuitfile/oldsymbols.h"
#include "common/workfolder.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/messages.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "platform/atomicfile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kProgressCode = 15;
constexpr uint8_t kAreaMi = ';';
constexpr uint8_t kAreaMr = '<';
constexpr uint8_t kAreaKi = 'F';
constexpr uint8_t kAreaKr = 'G';
constexpr uint8_t kAreaFixed = 4;
constexpr int kMaxVariableEntries = 13;

int16_t GetI16(const uint8_t* p) { return static_cast<int16_t>(GetLe16(p)); }
void PutI16(uint8_t* p, int v) { PutLe16(p, static_cast<uint16_t>(v)); }
float GetF32(const uint8_t* p) {
  float f;
  std::memcpy(&f, p, 4);
  return f;
}

// Table entries by an index from a record: an index outside the table reads 0.
template <typename T>
T At(const std::vector<T>& t, int i) {
  return i >= 0 && i < static_cast<int>(t.size()) ? t[i] : T{};
}
int Trunc(float v) {
  if (!std::isfinite(v)) return 0;
  return static_cast<int>(std::clamp<double>(std::trunc(v), -2147483648.0, 2147483647.0));
}

// The running value follows loads and stores of the element at e (row n).
void AccumulatorStep(int n, const uint8_t* e, OldConvState& st) {
  const uint8_t area = e[4];
  const int i = GetI16(e + 6);
  float& acc = st.accumulator;
  // n is the row in the code table, not the code byte. Row 76 with constant 5 sets the value to 5,
  // and row 16 with area kAreaMi and index 3 then stores mi[3] = 5. Rows not listed reset the
  // value to 0.
  switch (n) {
    case 14:
      acc = area == kAreaKi ? At(st.ki, i) : area == kAreaMi ? At(st.mi, i) : 0;
      break;
    case 16:
      if (area == kAreaMi) {
        // The store keeps the low 16 bits, so 40000 becomes -25536.
        if (i >= 0 && i < static_cast<int>(st.mi.size())) st.mi[i] = static_cast<int16_t>(Trunc(acc));
      } else {
        acc = 0;
      }
      break;
    case 51:
      acc = area == kAreaKr ? At(st.kr, i) : area == kAreaMr ? At(st.mr, i) : 0;
      break;
    case 56:
      if (area == kAreaMr) {
        if (i >= 0 && i < static_cast<int>(st.mr.size())) st.mr[i] = acc;
      } else {
        acc = 0;
      }
      break;
    case 76: acc = GetLe16(e + 4); break;
    case 77: acc = GetF32(e + 4); break;
    case 38: case 80: acc += 1; break;
    case 39: case 81: acc -= 1; break;
    default: acc = 0; break;
  }
}

void SetFixed(uint8_t* entry, int value) {
  entry[0] = kAreaFixed;
  entry[1] = 0;
  PutI16(entry + 2, value);
}

// Rewrites the operand entries (count of them at entries) for a new block code.
void ConvertOperands(int code, uint8_t* entries, int count, const OldConvState& st) {
  auto entry = [&](int j) { return entries + 4 * j; };
  auto move = [&](int to, int from, int n) {  // entries to.. take from.. (within count)
    // Runs from the last entry down so that overlapping entries are copied before they are
    // overwritten. With count 5, move(2, 1, 4) shifts three entries and drops the old last one.
    for (int k = n - 1; k >= 0; --k)
      if (to + k < count && from + k < count) std::memcpy(entry(to + k), entry(from + k), 4);
  };
  if (count < 1) return;
  if (code == 113) {
    if (count > 1) std::memcpy(entry(0), entry(1), 4);
    return;
  }
  // Entry 0 names the register or constant whose simulated value v goes into the fixed address;
  // another area leaves the entries unchanged. A register without an earlier simulated store gives
  // v = 0.
  const uint8_t area = entry(0)[0];
  const int i = GetI16(entry(0) + 2);
  int v;
  if (area == kAreaMi) v = At(st.mi, i);
  else if (area == kAreaMr) v = Trunc(At(st.mr, i));
  else if (area == kAreaKi) v = At(st.ki, i);
  else if (area == kAreaKr) v = Trunc(At(st.kr, i));
  else return;
  switch (code) {
    case 114: SetFixed(entry(0), v + 3328); break;
    case 115:
      move(2, 1, 4);
      // One operand becomes two: v = 1 gives 3841 and 3585, followed by the old entries from 1 on.
      SetFixed(entry(0), v + 3840);
      if (count > 1) SetFixed(entry(1), v + 3584);
      break;
    case 116: SetFixed(entry(0), v + 2048); break;
    case 117: SetFixed(entry(0), v + 3072); break;
    case 119: SetFixed(entry(0), v + 1280); break;
    case 120:
      move(3, 1, 5);
      // v = 2 gives 1298, 1314 and 1330 in the first three entries.
      for (int k = 0; k < 3 && k < count; ++k) SetFixed(entry(k), v + 1296 + 16 * k);
      break;
    case 121: SetFixed(entry(0), v + 1536); break;
    case 122: SetFixed(entry(0), v + 1792); break;
    case 123: SetFixed(entry(0), v + 1344); break;
    default: break;
  }
}

struct NamedCode {
  const char* name;
  int code;
};
constexpr NamedCode kBlockNames[] = {{" AVRG ", 118}, {" FILT ", 119}, {" PIDF ", 120}, {" LAGF ", 121},
                                     {" DREY ", 122}, {" PULS ", 123}, {" XPTN ", 124}, {" LIMT ", 125},
                                     {" HYST ", 126}};

}  // namespace

OldConvState MakeOldConvState(const PrmProc& prm) {
  OldConvState st;
  st.mi.assign(std::max(0, prm.AreaTable().mi), 0);
  st.mr.assign(std::max(0, prm.AreaTable().mr), 0.0f);
  // Constants are copied up to the smaller of the list and the area size; At reads 0 beyond that.
  st.ki.assign(prm.ki.begin(), prm.ki.begin() + std::min<size_t>(prm.ki.size(), std::max(0, prm.AreaTable().ki)));
  st.kr.assign(prm.kr.begin(), prm.kr.begin() + std::min<size_t>(prm.kr.size(), std::max(0, prm.AreaTable().kr)));
  return st;
}

int ConvertCircuitRecord(const CSTBL& table, const FunctionArgument& args, uint8_t* record, OldConvState& state) {
  constexpr int kMax = kSfileRecordMax;
  if (record[0] != 'L') return kOldRecordBad;
  // The converted record is built apart, so a record that would grow too long
  // is reported whole instead of being cut inside an element.
  std::vector<uint8_t> out;
  out.reserve(kMax);
  int p = 0;
  while (p < kMax && record[p] != 0) {
    if (p + 4 > kMax) return kOldRecordBad;
    uint8_t e[8] = {};
    std::memcpy(e, record + p, std::min(8, kMax - p));
    const int n = table.RowOfCode(e[3]);
    const CodeSym* cs = n >= 0 ? table.CodeSymAt(n) : nullptr;
    if (!cs) return kOldRecordBad;
    // Has to run before ConvertOperands below, which reads the state this step updates.
    AccumulatorStep(n, e, state);
    uint8_t col = e[2];
    if (cs->CodeInf == 0x40 && col == 54) col = 86;
    if (n >= 100 && n <= 102) col = 86;
    else if (n >= 104 && n <= 106) col = 82;
    else if (cs->opl == 8 && (e[4] == 0x5C || e[4] == 0x5D || e[4] == 0x5E)) {
      const int fixed = (e[1] / 3) * 21 + col / 4;
      // Patched in record, not in e, because the output is copied from record: e[1] = 6 and col =
      // 8 give 2 * 21 + 2 = 44.
      if (p + 8 <= kMax) PutI16(record + p + 6, fixed);
    }
    const size_t at = out.size();
    const int code = e[3];
    int inLen;
    // Chosen by code, unlike the cases by table row: 88 to 92 become 113 to 117. The 8-byte
    // element holds one start index, expanded to f consecutive operands: index 10 with f = 3 gives
    // 10, 11, 12 and a length of 11 + 12 = 23.
    if (code >= 88 && code <= 92) {
      inLen = 8;
      const int newCode = 113 + (code - 88);
      const FunctionDefinition* def = args.DefinitionOf(newCode);
      const int f = def ? std::clamp(static_cast<int>(def->count), 0, FunctionArgument::kArgs) : 0;
      if (p + inLen > kMax) return kOldRecordBad;
      const uint8_t* src = record + p;
      out.insert(out.end(), {'L', src[1], col, static_cast<uint8_t>(newCode), static_cast<uint8_t>(f)});
      out.insert(out.end(), 6, 0);
      for (int j = 0; j < f; ++j) {
        const int v = GetI16(src + 6) + j;
        out.insert(out.end(), {src[4], src[5], static_cast<uint8_t>(v & 0xFF), static_cast<uint8_t>((v >> 8) & 0xFF)});
      }
      if (out.size() <= static_cast<size_t>(kMax)) ConvertOperands(newCode, out.data() + at + 11, f, state);
    } else if (n >= 94 && n <= 97) {
      const int f = e[4];
      // Old operands take 3 bytes and new ones 4, the added byte being 0: f = 2 reads 17 bytes and
      // writes 19.
      inLen = 11 + 3 * f;
      if (f > kMaxVariableEntries || p + inLen > kMax) return kOldRecordBad;
      const uint8_t* src = record + p;
      if (n == 96 || n == 97) col = 82;
      int newCode = n == 94 ? 127 : n == 96 ? 129 : n == 95 ? 128 : 130;
      uint8_t name[6];
      std::memcpy(name, src + 5, 6);
      // A name found in the table gets its own code and is zeroed; another name is kept with code
      // 128 or 130.
      if (n == 95 || n == 97) {
        for (const auto& b : kBlockNames)
          if (std::memcmp(name, b.name, 6) == 0) {
            newCode = b.code;
            std::memset(name, 0, 6);
            break;
          }
      }
      out.insert(out.end(), {'L', src[1], col, static_cast<uint8_t>(newCode), static_cast<uint8_t>(f)});
      out.insert(out.end(), name, name + 6);
      for (int j = 0; j < f; ++j) {
        const uint8_t* en = src + 11 + 3 * j;
        out.insert(out.end(), {en[0], 0, en[1], en[2]});
      }
      if (out.size() <= static_cast<size_t>(kMax)) ConvertOperands(newCode, out.data() + at + 11, f, state);
    } else {
      inLen = cs->opl;
      // The low half of e[4] is the operand count here, so 0x23 adds 4 * 3 = 12 bytes.
      if (n >= 113 && n <= 130) inLen += 4 * (e[4] & 0x0F);
      // A length of 0 would leave p where it is, and the loop would not end.
      if (inLen <= 0 || p + inLen > kMax) return kOldRecordBad;
      out.insert(out.end(), record + p, record + p + inLen);
      out[at + 2] = col;
    }
    if (out.size() > static_cast<size_t>(kMax)) return kOldRecordTooLong;
    p += inLen;
  }
  // Clearing first leaves zeros behind a shorter result, which end a later walk over the elements.
  std::memset(record, 0, kMax);
  std::memcpy(record, out.data(), out.size());
  return static_cast<int>(out.size());
}

// An entry is two bytes and a zero-ended text; two zero bytes end the list. A second byte of 64
// becomes 96, and 230 is held at 255. Running this twice shifts the byte twice.
int ConvertMessageTexts(uint8_t* record) {
  constexpr int kMax = kSfileRecordMax;
  int p = 0;
  while (p + 1 < kMax && (record[p] != 0 || record[p + 1] != 0)) {
    if (record[p + 1] >= 64) record[p + 1] = static_cast<uint8_t>(std::min(255, record[p + 1] + 32));
    p += 2;
    while (p < kMax && record[p] != 0) ++p;
    ++p;
  }
  int end = kMax;
  while (end > 0 && record[end - 1] == 0) --end;
  return end;
}
