/*
 * Interprets ROM version tables given as comma-separated lines. ParseRomVersionList turns each
 * line from the third on into a series of groups with nine versions apiece, marking the ones not
 * offered; RomConversionOfLines treats its lines as a two-way table and looks up one pair of
 * versions. The functions keep no state, so they can be called in any order.
 */
#include "app/console/romversions.h"

#include <optional>

#include "common/commalist.h"
#include "platform/cp932scan.h"

namespace {

constexpr int kMaxGroups = 6;
const char* const kGroupNames[kMaxGroups] = {"A", "B", "C", "D", "E", "F"};
const char* const kKdPlxGroupNames[kMaxGroups] = {"00", "01", "02", "03", "04", "05"};

// A plain decimal number of at most four digits; nothing else matches a version.
std::optional<int> DecimalOf(const std::string& text) {
  // The length limit keeps the sum far inside int. "05" equals 5, while a sign or a blank makes
  // the text match nothing.
  if (text.empty() || text.size() > 4) return std::nullopt;
  int v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    v = v * 10 + (c - '0');
  }
  return v;
}

std::string Prefix(const std::string& version) { return version.substr(0, 4); }

// The label without its third character (whole characters; a label of fewer
// than three characters stays as it is).
std::string ShownLabel(const std::string& label) {
  // "ABCD" becomes "ABD". Stepping with Next keeps a double-byte character from being cut in half.
  const size_t second = kdtq::cp932::Next(label, 0);
  const size_t third = second < label.size() ? kdtq::cp932::Next(label, second) : label.size();
  if (third >= label.size()) return label;
  return label.substr(0, third) + label.substr(kdtq::cp932::Next(label, third));
}

}  // namespace

std::string RomVersionListFileOf(int machine) {
  static const char* const kFiles[21] = {
      "KdTqApopup.csv",  "KdTqBpopup.csv",  "KdTqCpopup.csv",    "KdTqCHpopup.csv", "SVTqpopup.csv",
      "KdTqTexpopup.csv", nullptr,          nullptr,             "KdTqGpopup.csv",  "DCTqpopup.csv",
      "EMSpopup.csv",    "DCPpopup.csv",    "SDTqpopup.csv",     "KdTqRpopup.csv",  "KdTqCATpopup.csv",
      "KdMvApopup.csv",  "NPlxpopup.csv",   "NPlxRpopup.csv",    "KdPlxpopup.csv",  "NPlxCHDpopup.csv",
      "NPlxCHUpopup.csv"};
  // Codes 6 and 7 have no list and give an empty name, like codes outside the table.
  if (machine < 0 || machine > 20 || !kFiles[machine]) return std::string();
  return kFiles[machine];
}

std::vector<RomVersionSeries> ParseRomVersionList(const std::vector<std::string>& lines, bool kdplxNames) {
  std::vector<RomVersionSeries> out;
  const char* const* names = kdplxNames ? kKdPlxGroupNames : kGroupNames;
  for (size_t i = 2; i < lines.size(); ++i) {
    // The limit of one label and six groups keeps names[j - 1] inside its array.
    const std::vector<std::string> cells = SplitCommaList(lines[i], 1 + kMaxGroups);
    RomVersionSeries series;
    const std::string label = cells.empty() ? std::string() : cells[0];
    series.caption = ShownLabel(label);
    for (size_t j = 1; j < cells.size(); ++j) {
      const std::vector<std::string> elements = SplitCommaList(cells[j], 100);
      RomVersionGroup group;
      group.caption = names[j - 1];
      // A lone "10" disables the whole group; next to other elements it does not.
      group.enabled = !(elements.size() == 1 && elements[0] == "10");
      // Refused numbers count only in ascending order: the position moves on
      // only when the version it names is reached.
      size_t p = 0;
      const bool allOffered = !elements.empty() && elements[0] == "0";
      for (int q = 1; q <= 9; ++q) {
        RomVersionItem& item = group.versions[q - 1];
        item.caption = std::to_string(q);
        item.version = series.caption + "-" + group.caption + item.caption;
        // "2,5" disables versions 2 and 5. "5,2" disables just 5, because q has already passed 2
        // when that element's turn comes.
        if (!allOffered && p < elements.size() && DecimalOf(elements[p]) == q) {
          item.enabled = false;
          ++p;
        }
      }
      series.groups.push_back(std::move(group));
    }
    out.push_back(std::move(series));
  }
  return out;
}

int RomConversionOfLines(const std::vector<std::string>& lines, const std::string& previousVersion,
                         const std::string& newVersion) {
  // Versions that agree in their first four characters are treated as the same.
  const std::string old4 = Prefix(previousVersion), new4 = Prefix(newVersion);
  std::vector<std::vector<std::string>> rows;
  rows.reserve(lines.size());
  for (const std::string& line : lines) rows.push_back(SplitCommaList(line));
  auto rowOf = [&rows](const std::string& name) -> const std::vector<std::string>* {
    for (const auto& r : rows)
      if (!r.empty() && r[0] == name) return &r;
    return nullptr;
  };
  auto columnOf = [&rows](const std::string& name) -> std::optional<size_t> {
    // Column names stand in the second line, row names in the first cell of each line.
    if (rows.size() < 2) return std::nullopt;
    for (size_t j = 0; j < rows[1].size(); ++j)
      if (rows[1][j] == name) return j;
    return std::nullopt;
  };
  std::optional<std::string> cell;
  const std::vector<std::string>* oldRow = rowOf(old4);
  if (oldRow) {
    const std::optional<size_t> j = columnOf(new4);
    // The old version's row is tried first; when it has no cell for the new version, the pair is
    // looked up with row and column exchanged.
    if (j && *j < oldRow->size()) {
      cell = (*oldRow)[*j];
    } else {
      const std::optional<size_t> k = columnOf(old4);
      const std::vector<std::string>* newRow = rowOf(new4);
      if (k && newRow && *k < newRow->size()) cell = (*newRow)[*k];
    }
  }
  // A pair that is not found gives 0, as does any cell other than "0".
  return cell && *cell == "0" ? -1 : 0;
}
