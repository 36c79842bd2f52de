/*
 * Loads, holds and writes one program's parameter values, and converts single values to and from
 * text. Construction takes default counts from the INI file, sizes the arrays for them and then
 * reads the parameter file over that state. A file's head passes through the area table, whose
 * setter enlarges the arrays before it raises the head's counts. Reading and writing walk the same
 * block list and so agree on the layout. The text methods bound an index by the head's count.
 */
#include "common/paramfile.h"

#include <cctype>
#include <cerrno>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/workfolder.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "common/numbertext.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

// The value blocks of the file in their order: a name for write errors, the
// head count, the array and its element size.
struct Block {
  const char* name;
  uint16_t count;
  void* data;
  size_t elem;
};

// The order here is the file's layout for reading and writing alike, so moving an entry changes
// the format. The pointers go stale when an array is swapped or reassigned: build the list after
// the last size change.
std::vector<Block> Blocks(PrmProc& p, const PrmHead& h) {
  std::vector<Block> b = {{"ki", h.ki, p.ki.data(), 2},
                          {"kr", h.kr, p.kr.data(), 4},
                          {"TS", h.ts, p.ts.data(), 4},
                          {"TR", h.tr, p.tr.data(), 4},
                          {"NP", h.np, p.np.data(), 2}};
  for (int g = 0; g < kPrmGroups; ++g) b.push_back({"pi", h.piGroup[g], p.piGroup[g].data(), kPrmPiEntry});
  for (int g = 0; g < kPrmGroups; ++g) b.push_back({"pi", h.prGroup[g], p.prGroup[g].data(), kPrmPrEntry});
  return b;
}

// Makes the array hold at least `count` elements when count exceeds the head's
// count: a zeroed array of count elements with the old values at its start.
template <typename V>
void Grow(V& values, int32_t count, uint16_t headCount) {
  // Must run before the head's count is raised, since that count says how many old values are
  // kept. With a head count of 16 and a new count of 20, elements 0 to 15 are copied and 16 to 19
  // are zero.
  if (count <= headCount) return;
  V grown(static_cast<size_t>(count));
  size_t keep = std::min(values.size(), static_cast<size_t>(headCount));
  std::copy(values.begin(), values.begin() + static_cast<long>(keep), grown.begin());
  values.swap(grown);
}

void GrowBytes(std::vector<uint8_t>& values, int32_t count, uint16_t headCount, size_t elem) {
  if (count <= headCount) return;
  std::vector<uint8_t> grown(static_cast<size_t>(count) * elem);
  size_t keep = std::min(values.size(), static_cast<size_t>(headCount) * elem);
  std::copy(values.begin(), values.begin() + static_cast<long>(keep), grown.begin());
  values.swap(grown);
}

int32_t RoundEven(int32_t v) { return v + (v & 1); }

// Counts are 16-bit in the file; a table value outside that range is cut to it.
uint16_t Count(int32_t v) { return static_cast<uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v)); }

int ReadDefault(const kdtq::IniFile* ini, const char* key, int def) {
  if (!ini) return def;
  int v = ini->ReadInteger("Default", key, def);
  return v < 0 || v > 0xFFFF ? def : v;
}

// Whole text as a decimal integer (blanks around it allowed); false when it is
// not a number.
bool ParseLongText(const std::string& text, long long* out) {
  std::string t = kdtq::Trim(text);
  if (t.empty()) return false;
  // strtoll sets errno on overflow but does not clear it, hence the reset. The test of *end
  // refuses trailing characters, as in "12x".
  errno = 0;
  char* end = nullptr;
  long long v = std::strtoll(t.c_str(), &end, 10);
  if (errno != 0 || !end || *end != 0) return false;
  *out = v;
  return true;
}

// The characters before 'H' as hexadecimal; false when they are not 1 to 8 hex digits.
bool ParseHexBeforeH(const std::string& text, size_t h, uint32_t* out) {
  // The text from the H on is dropped without a check, so "1FH" and "1FH2" both give 31.
  std::string part = kdtq::Trim(text.substr(0, h));
  if (part.empty() || part.size() > 8) return false;
  std::vector<char> buf(part.begin(), part.end());
  buf.push_back(0);
  return ParseHexLong(buf.data(), out) == static_cast<int>(part.size());
}

// NP and ki texts: "xxxxH" hexadecimal or a decimal integer.
bool ParseIntegerText(const char* text, bool* hex, long long* out) {
  std::string t = text ? text : "";
  size_t h = kdtq::cp932::Find(t, 'H');
  *hex = h != kdtq::cp932::npos;
  if (*hex) {
    uint32_t v = 0;
    if (!ParseHexBeforeH(t, h, &v)) return false;
    *out = v;
    return true;
  }
  return ParseLongText(t, out);
}

// Counts of a new program: main INI [Default] key, head field, built-in default.
struct DefaultKey {
  const char* key;
  uint16_t PrmHead::*field;
  int def;
};
const DefaultKey kDefaults[] = {
    {"B0_UseMark", &PrmHead::b0, 0}, {"LS_UseMark", &PrmHead::ls, 16}, {"US_UseMark", &PrmHead::us, 16},
    {"DS_UseMark", &PrmHead::ds, 8}, {"TS_UseMark", &PrmHead::ts, 16}, {"TR_UseMark", &PrmHead::tr, 16},
    {"NP_UseMark", &PrmHead::np, 0}, {"mi_UseMark", &PrmHead::mi, 0},  {"mr_UseMark", &PrmHead::mr, 0},
    {"KI_UseMark", &PrmHead::ki, 0}, {"KR_UseMark", &PrmHead::kr, 0},  {"PI_UseMark", &PrmHead::pi, 0},
    {"PR_UseMark", &PrmHead::pr, 0},
};

}  // namespace

PrmProc::PrmProc(const char* progPath) {
  workDir_ = ReadRegStringWorkDir(nullptr, "");
  progName_ = progPath ? progPath : "";
  std::vector<char> par(static_cast<size_t>(FileNameCreateSize(progName_.c_str(), ".par")));
  FileNameCreateCopy(par.data(), progName_.c_str(), ".par");
  parPath_ = par.data();

  std::unique_ptr<kdtq::IniFile> ini(OpenMainIni());
  for (const auto& k : kDefaults) defaultHead_.*k.field = static_cast<uint16_t>(ReadDefault(ini.get(), k.key, k.def));

  // The arrays must have their default sizes before the reload, because ReadFile leaves them as
  // they are when there is no file.
  head_ = defaultHead_;
  HeadToAreaTable(head_);
  AllocateArrays();
  Reload();
}

void PrmProc::HeadToAreaTable(const PrmHead& h) {
  area_ = PrmAreaTable{};
  area_.B0 = h.b0;
  area_.LS = h.ls;
  area_.US = h.us;
  area_.DS = h.ds;
  area_.TS = h.ts;
  area_.TR = h.tr;
  area_.NP = h.np;
  area_.mi = h.mi;
  area_.mr = h.mr;
  area_.ki = h.ki;
  area_.kr = h.kr;
  area_.PI = h.pi;
  area_.PR = h.pr;
  for (int g = 0; g < kPrmGroups; ++g) {
    area_.piGroups[g] = h.piGroup[g];
    area_.prGroups[g] = h.prGroup[g];
  }
}

// Rounds and cuts counts in the caller's table, then enlarges each array against the old head
// count before storing the new one. Storing first would make Grow see no increase and leave the
// array too short for the head.
void PrmProc::SetAreaTable(PrmAreaTable& t) {
  for (int32_t* c : {&t.B0, &t.LS, &t.US, &t.DS, &t.mi, &t.NP, &t.ki}) *c = RoundEven(*c);
  // Counts are 16-bit in the head: the arrays are sized for what the head says.
  for (int32_t* c : {&t.TS, &t.TR, &t.NP, &t.ki, &t.kr}) *c = Count(*c);
  for (int g = 0; g < kPrmGroups; ++g) {
    t.piGroups[g] = Count(t.piGroups[g]);
    t.prGroups[g] = Count(t.prGroups[g]);
  }
  head_.b0 = Count(t.B0);
  head_.ls = Count(t.LS);
  head_.us = Count(t.US);
  head_.ds = Count(t.DS);
  head_.mi = Count(t.mi);
  head_.mr = Count(t.mr);
  Grow(ki, t.ki, head_.ki);
  head_.ki = Count(t.ki);
  Grow(kr, t.kr, head_.kr);
  head_.kr = Count(t.kr);
  Grow(ts, t.TS, head_.ts);
  head_.ts = Count(t.TS);
  Grow(tr, t.TR, head_.tr);
  head_.tr = Count(t.TR);
  Grow(np, t.NP, head_.np);
  head_.np = Count(t.NP);
  for (int g = 0; g < kPrmGroups; ++g) {
    GrowBytes(piGroup[g], t.piGroups[g], head_.piGroup[g], kPrmPiEntry);
    head_.piGroup[g] = Count(t.piGroups[g]);
    GrowBytes(prGroup[g], t.prGroups[g], head_.prGroup[g], kPrmPrEntry);
    head_.prGroup[g] = Count(t.prGroups[g]);
  }
  head_.pi = Count(t.PI);
  head_.pr = Count(t.PR);
  if (&t != &area_) area_ = t;
}

void PrmProc::ReadFile(const char* path) {
  std::string file = kdtq::path::ChangeExt(path ? path : "", ".par");
  // Read at every drawing, usually there: whether it is there is asked of the
  // system only when some file changed.
  whole_ = true;
  // A missing file still counts as whole: the present counts and values stay, and saving them
  // loses nothing.
  if (!kdtq::path::FileExists(file)) return;
  std::string bytes;
  if (!kdtq::ReadWholeFile(file, bytes) || bytes.size() < static_cast<size_t>(kPrmHeadSize)) {
    // Too few bytes can mean an empty file or a failed read. Only a size of 0 on disk as well
    // makes it the former.
    whole_ = bytes.empty() && kdtq::path::FileSize(file) == 0;
    return;
  }
  PrmHead fileHead;
  std::memcpy(&fileHead, bytes.data(), sizeof fileHead);
  if (fileHead.format != kPrmFormat) {
    whole_ = false;
    return;
  }
  HeadToAreaTable(fileHead);
  SetAreaTable(area_);
  size_t pos = kPrmHeadSize;
  for (const Block& b : Blocks(*this, head_)) {
    if (b.count == 0) continue;
    size_t len = static_cast<size_t>(b.count) * b.elem;
    // A block that is not there in full is zeroed whole. pos still advances, so the blocks after
    // it become zeros too. With 8 ki values, ki takes bytes 98 to 113 and kr starts at 114.
    if (pos + len <= bytes.size()) {
      std::memcpy(b.data, bytes.data() + pos, len);
    } else {
      std::memset(b.data, 0, len);
    }
    pos += len;
  }
}

int PrmProc::WriteFile(const char* path) {
  std::string file = path ? path : "";
  // A bare name gets the .par extension and workDir_ directly before it, so workDir_ must end with
  // its own separator. A path with a folder is used as given.
  if (kdtq::path::DirOf(kdtq::path::ToSlash(file)).empty())
    file = workDir_ + kdtq::path::ChangeExt(file, ".par");
  // The new file replaces the old one only when it is complete.
  if (!kdtq::AtomicWriteFile(file, FileBytes())) {
    ShowPlainMessage("FileWrite Error!");
    return -1;
  }
  return 0;
}

std::string PrmProc::FileBytes() {
  // A copy, so that head_ stays unchanged. The format is set here because head_ takes only counts
  // from a file, and ReadFile refuses a head with another format.
  PrmHead h = head_;
  h.format = kPrmFormat;
  h.version = static_cast<int16_t>(ReadRegInt("Version", 0));
  std::string bytes(reinterpret_cast<const char*>(&h), sizeof h);
  for (const Block& b : Blocks(*this, h))
    if (b.count != 0) bytes.append(static_cast<const char*>(b.data), static_cast<size_t>(b.count) * b.elem);
  return bytes;
}

// Other modes return 0 without touching anything. The index is held against the head's count, not
// the array's size, because an array may be longer than its count.
int PrmProc::ValueText(int kind, int index, char* text, int mode) {
  if (mode != 1 && mode != 2) return 0;
  if (!text || index < 0) return -1;
  int count;
  switch (kind) {
    case kPrmKindTS: count = head_.ts; break;
    case kPrmKindTR: count = head_.tr; break;
    case kPrmKindNP: count = head_.np; break;
    case kPrmKindKi: count = head_.ki; break;
    case kPrmKindKr: count = head_.kr; break;
    default: return -1;
  }
  if (index >= count) return -1;
  const size_t i = static_cast<size_t>(index);
  if (mode == 2) {
    char real[7];
    switch (kind) {
      case kPrmKindTS: return FormatTimerText(ts[i], text);
      case kPrmKindTR: return FormatTimerText(tr[i], text);
      case kPrmKindNP: kdtq::FormatBounded(text, kPrmTextSize, "%6u", static_cast<unsigned>(np[i])); return 0;
      case kPrmKindKi: kdtq::FormatBounded(text, kPrmTextSize, "%6d", static_cast<int>(ki[i])); return 0;
      default:
        // The text has six characters at most, so a value with more digits does not come back
        // exactly when its text is entered again.
        FormatRealText(real, kr[i]);
        kdtq::FormatBounded(text, kPrmTextSize, "%s", real);
        return 0;
    }
  }
  bool hex = false;
  long long v = 0;
  switch (kind) {
    case kPrmKindTS:
    case kPrmKindTR: {
      float f = 0;
      ParseTimerText(text, &f);
      (kind == kPrmKindTS ? ts : tr)[i] = f;
      return 0;
    }
    case kPrmKindNP:
      if (!ParseIntegerText(text, &hex, &v) || v < 0 || v > 0xFFFF) return -1;
      np[i] = static_cast<uint16_t>(v);
      return 0;
    case kPrmKindKi:
      if (!ParseIntegerText(text, &hex, &v)) return -1;
      // Hexadecimal input is a 16-bit pattern, decimal input a signed number: FFFFH is stored as
      // -1, while 65535 is refused.
      if (hex ? v >= 0x10000 : (v < -32768 || v > 32767)) return -1;
      ki[i] = static_cast<int16_t>(static_cast<uint16_t>(v));
      return 0;
    default:
      kr[i] = static_cast<float>(std::atof(text));
      return 0;
  }
}

int PrmProc::ParamText(int kind, int index, char* nameOut, char* valueText, int radix, int flags) {
  const char* fmt;
  switch (kind) {
    case kPrmKindTS: fmt = "TS%04X"; break;
    case kPrmKindTR: fmt = "TR%04X"; break;
    case kPrmKindNP: fmt = "NP%04X"; break;
    case kPrmKindKi: fmt = "ki%04X"; break;
    case kPrmKindKr: fmt = "kr%04X"; break;
    default: fmt = "??%04X"; break;
  }
  int result = 0;
  if (flags & 2) {
    char work[kPrmTextSize] = {};
    if (ValueText(kind, index, work, 2) != 0) {
      if (nameOut) kdtq::FormatBounded(nameOut, 7, "ERROR");
      if (valueText) kdtq::FormatBounded(valueText, kPrmTextSize, "ERROR");
      result = -1;
    } else {
      if (nameOut) kdtq::FormatBounded(nameOut, 7, fmt, static_cast<unsigned>(index));
      if ((kind == kPrmKindKi || kind == kPrmKindNP) && radix == 16) {
        char hex[7];
        // The cast keeps the 16 bits: an NP of 65535 becomes -1, which has the pattern FFFF.
        FormatWordText(static_cast<int16_t>(std::atoi(work)), 0, hex);
        kdtq::FormatBounded(work, sizeof work, "%.6s", hex);
      }
      // Called to trim the padding blanks of %6u and %6d; the result is not used.
      CheckNumberText(work, 0);
      if (valueText) kdtq::FormatBounded(valueText, kPrmTextSize, "%s", work);
    }
  }
  if (flags & 1) {
    int r = ValueText(kind, index, valueText, 1);
    if (nameOut) kdtq::FormatBounded(nameOut, 7, fmt, static_cast<unsigned>(index));
    if (r != 0) {
      if (valueText) valueText[0] = 0;
      result = -1;
    }
  }
  return result;
}

int ParseTimerText(const char* text, float* out) {
  if (out) *out = 0;
  if (!text || !out) return 0;
  std::string t = text;
  // The unit letters of the first six characters in either case.
  const size_t head = kdtq::cp932::CutPoint(t, 6);
  // In "01h30m15.5s" the h and m are raised and count as units, while the s stays small and atof
  // stops at it: 3600 + 1800 + 15.5 = 5415.5.
  t = kdtq::cp932::UpperAscii(t.substr(0, head)) + t.substr(head);
  double total = 0;
  size_t pos = 0;
  size_t h = kdtq::cp932::Find(t, 'H');
  if (h != kdtq::cp932::npos) {
    // atol drops fractions, so "1.5H" is 3600 seconds; only the seconds may have decimals.
    total += 3600.0 * std::atol(t.substr(0, h).c_str());
    pos = h + 1;
  }
  size_t m = kdtq::cp932::Find(t, 'M', pos);
  if (m != kdtq::cp932::npos) {
    total += 60.0 * std::atol(t.substr(pos, m - pos).c_str());
    pos = m + 1;
  }
  // What follows the last unit is seconds, with or without an S: "2M5" gives 120 + 5 = 125, and
  // "1H" leaves nothing to read.
  if (pos < t.size()) {
    size_t s = kdtq::cp932::Find(t, 'S', pos);
    total += std::atof(t.substr(pos, s == kdtq::cp932::npos ? std::string::npos : s - pos).c_str());
  }
  *out = static_cast<float>(total);
  return 0;
}

int FormatTimerText(double x, char* out) {
  if (!out) return 0;
  out[0] = 0;
  // NaN is let in here and then fails the > 0.009 test, so it shows as 00.00S like zero and
  // negative values.
  if (std::isnan(x) || x < 0.01) {
    if (!(x > 0.009)) {
      kdtq::FormatBounded(out, kPrmTextSize, "00.00S");
      return 0;
    }
    // At 0.013 the hundredths below come out as 1, which gives 00.01S.
    x = 0.013;
  }
  // Hours beyond 32 bits (or an infinite value) have no text.
  if (x >= 4294967295.0 * 3600.0) {
    kdtq::FormatBounded(out, kPrmTextSize, "******");
    return 0;
  }
  std::string s;
  char part[kPrmTextSize];
  const unsigned h = static_cast<unsigned>(x / 3600);
  if (x >= 3600) {
    kdtq::FormatBounded(part, sizeof part, "%02uH", h);
    s += part;
  }
  const unsigned m = static_cast<unsigned>((x - 3600.0 * h) / 60);
  // Tested on x and not on m, so minutes follow hours even when zero: 3600 gives 01H00M. With
  // 5415.5, h is 1, m is 30 and rest is 15.5, giving 01H30M15.50S.
  if (x >= 60) {
    kdtq::FormatBounded(part, sizeof part, "%02uM", m);
    s += part;
  }
  const float rest = static_cast<float>(x - 3600.0 * h - 60.0 * m);
  const unsigned whole = static_cast<unsigned>(rest);
  // Decimals appear only if the truncated hundredths are not zero: a rest of 15.004 gives 1500 and
  // thus 15S. A rest below 0.01 adds no seconds part.
  if (static_cast<long>(100 * rest) % 100 != 0) {
    char real[7];
    FormatRealText(real, rest);
    const char* dot = kdtq::cp932::FindChar(real, '.');
    char digits[3] = {'0', '0', 0};
    for (int i = 0; dot && i < 2 && dot[1 + i]; ++i) digits[i] = dot[1 + i];
    kdtq::FormatBounded(part, sizeof part, "%02u.%sS", whole, digits);
    s += part;
  } else if (whole != 0) {
    kdtq::FormatBounded(part, sizeof part, "%02uS", whole);
    s += part;
  }
  kdtq::FormatBounded(out, kPrmTextSize, "%s", s.c_str());
  return 0;
}

bool ReadPrmAreaTable(const char* progPath, PrmAreaTable* out) {
  if (!out) return false;
  PrmProc p(progPath);
  *out = p.AreaTable();
  return true;
}

// head_ must hold its final counts before this call, and the old values are lost. Group arrays are
// sized in bytes: 3 PI entries take 12.
void PrmProc::AllocateArrays() {
  ki.assign(head_.ki, 0);
  kr.assign(head_.kr, 0.0f);
  ts.assign(head_.ts, 0.0f);
  tr.assign(head_.tr, 0.0f);
  np.assign(head_.np, 0);
  for (int g = 0; g < kPrmGroups; ++g) {
    piGroup[g].assign(static_cast<size_t>(head_.piGroup[g]) * kPrmPiEntry, 0);
    prGroup[g].assign(static_cast<size_t>(head_.prGroup[g]) * kPrmPrEntry, 0);
  }
}
