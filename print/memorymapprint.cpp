/*
 * Works out how the controller's memory is divided and prints it as an indented list.
 * ReadMemoryMapInputs collects the settings, MemoryMapValues turns them into numbers in a fixed
 * order, and MemoryMapEntries walks the layout tree, handing those numbers to the level-3 lines
 * one after the other. PrintMemoryMap lays the result on pages. The order of the values and the
 * order of the layout lines therefore have to agree. Sums run in 128 bits and are narrowed at the
 * end, and a number that cannot be computed travels through as an empty optional.
 */
#include "print/memorymapprint.h"

#include <cstdint>
#include <cstdio>
#include <limits>

#include "common/commalist.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

using Wide = __int128;

constexpr int kMapRows = 40;

// Narrows a 128-bit result; one outside 64 bits becomes an empty value instead of wrapping.
MemoryMapValue Fit(Wide v) {
  if (v > std::numeric_limits<long long>::max() || v < std::numeric_limits<long long>::min()) return std::nullopt;
  return static_cast<long long>(v);
}

// A number of a configuration list: decimal with an optional sign, or "0x"
// hexadecimal; empty when the text is no number or leaves the 32-bit range.
std::optional<long long> ParseListNumber(const std::string& field) {
  const std::string t = kdtq::Trim(field);
  size_t i = 0;
  bool negative = false;
  if (i < t.size() && (t[i] == '-' || t[i] == '+')) negative = t[i++] == '-';
  int base = 10;
  if (i + 1 < t.size() && t[i] == '0' && (t[i + 1] == 'x' || t[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Catches an empty field, a lone sign and a bare "0x".
  if (i >= t.size()) return std::nullopt;
  long long v = 0;
  for (; i < t.size(); ++i) {
    const char c = t[i];
    int d = -1;
    if (c >= '0' && c <= '9') d = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') d = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') d = c - 'A' + 10;
    if (d < 0) return std::nullopt;
    v = v * base + d;
    // Tested at every digit, so v cannot overflow however long the text is. 4294967295 still
    // passes here and is refused by the signed range below.
    if (v > 0xFFFFFFFFLL) return std::nullopt;
  }
  v = negative ? -v : v;
  if (v < std::numeric_limits<int32_t>::min() || v > std::numeric_limits<int32_t>::max()) return std::nullopt;
  return v;
}

// Field 2 of a comma list and whether the list has it: {0, false} for a list
// of fewer than three fields, empty for a field that is no number.
std::optional<std::pair<long long, bool>> ThirdField(const std::string& list) {
  const std::vector<std::string> f = SplitCommaList(list);
  if (f.size() < 3) return std::pair<long long, bool>(0, false);
  const std::optional<long long> v = ParseListNumber(f[2]);
  if (!v) return std::nullopt;
  return std::pair<long long, bool>(*v, true);
}

std::string ValueText(const MemoryMapValue& v) { return v ? std::to_string(*v) : "?"; }

// The register ranges of kinds 3 and 5 print the low 32 bits, as the drive's
// addresses are.
unsigned Hex(long long v) { return static_cast<unsigned>(static_cast<unsigned long long>(v) & 0xFFFFFFFFu); }

// D: the words of the timer and counter instances, 408 Men + Ten (204 Men + 6)
// + 6 taken to the next multiple of 16 above it (none without Men).
Wide InstanceWords(long long men, long long ten) {
  if (men == 0) return 0;
  const Wide t = Wide(408) * men + Wide(ten) * (Wide(204) * men + 6) + 6;
  Wide floor16 = t / 16;
  // Division truncates toward zero, so a negative t with a remainder needs one less to become the
  // floor.
  if (t % 16 != 0 && t < 0) --floor16;
  // An exact multiple moves up as well: men 1 and ten 1 give t = 408 + 210 + 6 = 624 = 39 * 16 and
  // the result 640, while men 1 and ten 0 give 414 and 416.
  return (floor16 + 1) * 16;
}

}  // namespace


std::array<MemoryMapValue, kMemoryMapValueCount> MemoryMapValues(const MemoryMapInputs& in) {
  // A POU of 0 cannot be divided by. It leaves b, f and g2 empty, with the values built on them,
  // while the rest is still computed.
  const bool pouKnown = in.pou != 0;
  const Wide a = Wide(in.m) / 64;
  const std::optional<Wide> b = pouKnown ? std::optional<Wide>(Wide(in.fm) * 16 / in.pou) : std::nullopt;
  const Wide c = Wide(in.rmax) / 1024;
  const Wide d = InstanceWords(in.men, in.ten);
  // The division drops its remainder before the next step uses e. With rm 1024, rmax 4096 and d
  // 416, e is (16384 - 4096 - 416) / 1024 = 11.
  const Wide e = (Wide(in.rm) * 16 - in.rmax - d) / 1024;
  std::optional<Wide> f;
  // What is left of io after the other areas and 1024 more, in units of 16. With io 65536, a 10, b
  // 2, pou 512, c 4, e 11 and d 416 it is 37472 / 16 = 2342.
  if (b) f = (Wide(in.io) - 1024 * a - *b * in.pou - 1024 * (c + e) - d - 1024) / 16;

  std::optional<Wide> h, s;
  // A short list gives 0 as it stands; rmax and d are taken off just when the list has the field.
  if (auto rm = ThirdField(in.instanceRm)) h = rm->second ? Wide(rm->first) - in.rmax - d : 0;
  if (auto sfm = ThirdField(in.instanceSfm)) s = sfm->first;

  // Maxima of the memory type.
  std::optional<Wide> g1, g2, g3, g4;
  const std::vector<std::string> max = SplitCommaList(in.memMax);
  if (max.size() >= 5) {
    // The list order is not the print order: g2 comes from field 3 and g3 from field 2. A field
    // that is no number takes the default passed beside its index.
    auto field = [&](size_t i, long long def) -> Wide { return ParseListNumber(max[i]).value_or(def); };
    g1 = field(1, 256) * 1024;
    // Rounded down to a multiple of pou: 262144 with a POU of 600 gives 436 * 600 = 261600.
    if (pouKnown) g2 = field(3, 256) * 1024 / in.pou * in.pou;
    g3 = field(2, 254) * 1024;
    g4 = field(4, 1024) * 1024;
  } else {
    g1 = Wide(in.io) / 1024 * 1024;
    if (pouKnown) g2 = Wide(in.io) / in.pou * in.pou;
    g3 = Wide(in.io) / 1024 * 1024;
    g4 = Wide(in.io) / 15;
  }

  auto opt = [](const std::optional<Wide>& v) { return v ? Fit(*v) : std::nullopt; };
  // MemoryMapEntries relies on these positions: the level-3 lines take them in turn from 0, and 18
  // to 21 also go into the level-1 lines.
  return {Fit(a),
          Fit(1024 * a),
          Fit(a),
          opt(b),
          b ? Fit(*b * in.pou) : std::nullopt,
          Fit(in.pou),
          Fit(c),
          Fit(1024 * c),
          Fit(c),
          Fit(e),
          Fit(1024 * e),
          opt(h),
          Fit(in.ten),
          Fit(in.men),
          Fit(d),
          Fit(1024 * (c + e) + d),
          f ? Fit(16 * *f) : std::nullopt,
          opt(s),
          opt(g1),
          opt(g2),
          opt(g3),
          opt(g4)};
}

std::string MemoryMapLineText(int kind, const MemoryMapValue& v, const std::string& text, const std::string& extra) {
  char buf[128];
  switch (kind) {
    case 1:
      return text + " " + ValueText(v) + "KW";
    case 2:
      return ValueText(v) + " " + text;
    case 3: {
      if (!v) return text + " ?";
      // The range is counted from 2, so that value leaves nothing to add. With v = 4, b is 2048
      // and the line ends in G07FFF/g007FF/gr07FE.
      if (*v == 2) return text;
      const Wide b = (Wide(*v) - 2) * 1024;
      const long long bl = static_cast<long long>(b);  // v is at most 64 bits: the low bits are what print
      if (b > 131072)
        std::snprintf(buf, sizeof buf, " G1FFFF/g0%04X/gr%04X", Hex(bl - 1), Hex(bl - 2));
      else
        std::snprintf(buf, sizeof buf, " G%05X/g0%04X/gr%04X", Hex(16 * bl - 1), Hex(bl - 1), Hex(bl - 2));
      return text + buf;
    }
    case 4:
      return text + " " + ValueText(v) + " " + extra;
    case 5: {
      if (!v) return text + " ?";
      // Here the count starts at 0: v = 2 gives b = 2048 and RI7FFF/ri07FF/rr07FE.
      if (*v == 0) return text;
      const Wide b = Wide(*v) * 1024;
      const long long bl = static_cast<long long>(b);
      if (b / 2 > 65536)
        std::snprintf(buf, sizeof buf, " RIFFFF/ri%04X/rr%04X", Hex(bl - 1), Hex(bl - 2));
      else
        std::snprintf(buf, sizeof buf, " RI%04X/ri%04X/rr%04X", Hex(16 * bl - 1), Hex(bl - 1), Hex(bl - 2));
      return text + buf;
    }
    default:
      return text;
  }
}

std::vector<MemoryMapEntry> MemoryMapEntries(const std::array<MemoryMapValue, kMemoryMapValueCount>& values,
                                             const std::string& type, const MemoryMapSectionReader& read) {
  std::vector<MemoryMapEntry> out;
  const auto kinds = read("BoundList");
  const std::array<const MemoryMapValue*, 4> maxima = {&values[18], &values[19], &values[20], &values[21]};
  // Runs on across the sections without a reset, so the values are used up in the order of the
  // whole tree.
  size_t level3 = 0;
  int level1 = 0;
  for (const auto& [k1, s1] : read("Boundary")) {
    ++level1;
    std::string text = s1;
    if (level1 == 1) text = s1 + " " + type;
    else if (level1 - 2 < static_cast<int>(maxima.size())) text = s1 + " " + ValueText(*maxima[level1 - 2]) + "W";
    out.push_back({1, text});
    for (const auto& [k2, s2] : read(s1)) {
      out.push_back({2, s2});
      const auto lines = read(s2);
      for (size_t i = 0; i < lines.size(); ++i, ++level3) {
        const std::string& text = lines[i].second;
        // Lines past the values print their text alone.
        if (level3 >= values.size()) {
          out.push_back({3, text});
          continue;
        }
        int kind = 0;
        // A line without a kind, or with one that is no number, prints its text without the value,
        // but it still uses the value up.
        if (level3 < kinds.size() && !ParsePrintInt(kdtq::Trim(kinds[level3].second), kind)) kind = 0;
        // A kind-4 line takes the next line's text as its extra text.
        std::string extra;
        // Moving i here consumes the next line: it is not printed on its own and takes neither a
        // value nor a kind, as level3 goes up by one for the pair.
        if (kind == 4 && i + 1 < lines.size()) extra = lines[++i].second;
        out.push_back({3, MemoryMapLineText(kind, values[level3], text, extra)});
      }
    }
  }
  return out;
}

bool ReadMemoryMapInputs(MemoryMapInputs& in) {
  const std::string work = ReadRegStringWorkDir(nullptr, "");
  const std::string taskPath = kdtq::path::FindCaseInsensitive(work + "NOLTTASK.ini");
  const std::string labelPath = kdtq::path::FindCaseInsensitive(work + "NOLTLAB.ini");
  const std::string ioDefPath = kdtq::path::FindCaseInsensitive(IniDirPath() + "IODEF.ini");
  if (!kdtq::path::FileExists(taskPath) || !kdtq::path::FileExists(labelPath) || !kdtq::path::FileExists(ioDefPath))
    return false;
  const kdtq::IniFile task(taskPath), label(labelPath), ioDef(ioDefPath);
  in.type = task.ReadString("Boundary", "Type", "");
  in.pou = task.ReadInteger("Boundary", "POU", 512);
  in.rmax = task.ReadInteger("Boundary", "RMax", 4096);
  in.m = task.ReadInteger("Boundary", "M", 0);
  in.fm = task.ReadInteger("Boundary", "FM", 0);
  in.ten = task.ReadInteger("Boundary", "Ten", 0);
  in.men = task.ReadInteger("Boundary", "Men", 0);
  in.rm = task.ReadInteger("Boundary", "RM", 0);
  in.instanceRm = label.ReadString("InstanceMemory", "RM", "");
  in.instanceSfm = label.ReadString("InstanceMemory", "SFM", "");
  // Without a type there is no key to look up. The map is still made, with a memory size of 0 and
  // no list of maxima.
  in.io = in.type.empty() ? 0 : ioDef.ReadInteger("IOOper", in.type, 0);
  in.memMax = in.type.empty() ? "" : MainIniReadString("BoundaryMemMax", in.type.c_str(), "");
  return true;
}

void PrintMemoryMap(PrintDocument& doc) {
  if (PrintJob().stop) return;
  MemoryMapInputs in;
  if (!ReadMemoryMapInputs(in)) return;
  const std::vector<MemoryMapEntry> entries =
      MemoryMapEntries(MemoryMapValues(in), in.type, [](const std::string& s) { return ReadPrintIniSection(s); });
  auto page = [&] {
    doc.StartPage();
    PrintPageHeader(kHeaderSystemDefinition, "Boundary", "");
    SetPrintFontStep(kFontStepText);
  };
  page();
  SetPrintStatus(ReadPrintIni("FormCaption", "GroupBox2"), ReadPrintIni("CheckListBox1", "Boundary"), "");
  int row = 0;
  for (const MemoryMapEntry& e : entries) {
    // Tested before printing: rows 0 to 39 stand at y 14 to 92, and the 41st line opens a new
    // page.
    if (row >= kMapRows) {
      if (PrintJob().stop) return;
      page();
      row = 0;
    }
    // Levels 1, 2 and 3 start at 5, 15 and 25.
    PrintText(e.level * 10 - 5, row * 2 + 14, FitPrintLine(e.text));
    ++row;
  }
}
