/*
 * Turns the bytes of a linker map file into symbols with addresses in two steps: the text is cut
 * into lines of bounded length, then each line is matched against fixed columns. The first line
 * alone decides which layout is read. Lines that do not fit the layout are skipped without an
 * error, so an unsuitable file can give an empty list.
 */
#include "app/monitor/mapfile.h"

#include <algorithm>

#include "platform/cp932scan.h"
#include "platform/text.h"

namespace kdmon {

namespace {

constexpr size_t kPiece = 255;

bool IsHex(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f'); }

// The hexadecimal number starting at column from and ending at the latest at
// column last; false when no digit stands at from.
bool HexAt(const std::string& line, size_t from, size_t last, uint32_t& out) {
  uint32_t v = 0;
  size_t i = from;
  for (; i <= last && i < line.size() && IsHex(line[i]); ++i) {
    char c = line[i];
    // OR with 0x20 folds A-F onto a-f, so 'C' and 'c' both give 12. The callers pass eight columns
    // at most, which just fills 32 bits.
    int d = c <= '9' ? c - '0' : (c | 0x20) - 'a' + 10;
    v = v * 16 + static_cast<uint32_t>(d);
  }
  if (i == from) return false;
  out = v;
  return true;
}

}  // namespace

std::vector<std::string> MapFileLines(std::string_view data) {
  std::vector<std::string> out;
  for (std::string_view line : kdtq::cp932::Lines(data)) {
    if (line.empty()) {
      out.emplace_back();
      continue;
    }
    while (!line.empty()) {
      size_t n = std::min(line.size(), kPiece);
      out.emplace_back(line.substr(0, n));
      line.remove_prefix(n);
    }
  }
  return out;
}

std::vector<MapSymbol> ParseMapLines(const std::vector<std::string>& lines) {
  std::vector<MapSymbol> out;
  if (lines.empty()) return out;
  const bool layoutA = kdtq::cp932::Contains(lines[0], "Optimizing Linkage Editor");
  if (layoutA) {
    // In this layout a name line is followed by the line with its address, so the name is held
    // over for one line.
    bool waiting = false;
    std::string name;
    for (const std::string& line : lines) {
      if (waiting) {
        // Whatever this line holds ends the wait; a short line holds no data.
        waiting = false;
        uint32_t a = 0;
        if (line.size() >= 59 && line.compare(55, 4, "data") == 0 && HexAt(line, 34, 41, a) && !name.empty())
          out.push_back({name, a});
        continue;
      }
      if (line.size() >= 3 && line.compare(0, 3, "  _") == 0) {
        name = line.substr(3);
        waiting = true;
      }
    }
  } else {
    for (const std::string& line : lines) {
      if (line.size() < 96 || line[34] != '_' || line[71] != 'H' || line[92] != 'D') continue;
      uint32_t a = 0;
      if (!HexAt(line, 73, 80, a)) continue;
      size_t end = line.find(' ', 35);
      std::string name = line.substr(35, end == std::string::npos ? std::string::npos : end - 35);
      if (!name.empty()) out.push_back({name, a});
    }
  }
  // Stable, so names that differ only in case keep the order of the file.
  std::stable_sort(out.begin(), out.end(),
                   [](const MapSymbol& a, const MapSymbol& b) { return kdtq::CompareNoCase(a.name, b.name) < 0; });
  return out;
}

}  // namespace kdmon
