#pragma once
// The ROM versions a model offers and the ROM changes an open set may make.
//
// A model's ROM version list (ofiles/<list>.csv) has two heading lines, then
// one line per series: the series label, then up to six group cells. A group
// cell lists the versions 1..9 of the group that cannot be chosen: "10" alone
// locks the whole group, a first element "0" (or an empty cell) offers all
// nine, otherwise the numbers in ascending order are refused. A version text is
// the shown label, "-", the group name and the version number ("01-A1").
//
// A model's ROM conversion table (ofiles/<[CnvRCX] value>) names its columns in
// line 1 and its rows by their first cell, both by version prefix (the first
// four characters of a version text); "0" in the cell of a pair refuses that
// change.
#include <array>
#include <string>
#include <vector>

// The list file of a Machine code; "" for a code without one.
std::string RomVersionListFileOf(int machine);

struct RomVersionItem {
  std::string caption;  // "1" .. "9"
  std::string version;  // "01-A1"
  bool enabled = true;
};
struct RomVersionGroup {
  std::string caption;  // "A".."F", or "00".."05" in the KdPlx list
  bool enabled = true;
  std::array<RomVersionItem, 9> versions;
};
struct RomVersionSeries {
  std::string caption;  // the label without its third character
  std::vector<RomVersionGroup> groups;
};

// The series of a list file's lines (the first two are headings). Cells past
// the sixth group are ignored. kdplxNames: groups named "00".."05".
std::vector<RomVersionSeries> ParseRomVersionList(const std::vector<std::string>& lines, bool kdplxNames);

// 0 when the table's lines allow a change from previousVersion to newVersion
// (also when the table does not hold the pair), -1 when its cell is "0". The
// row of the old prefix is looked up first with the column of the new one;
// when that column is missing, the column of the old prefix with the row of
// the new one.
int RomConversionOfLines(const std::vector<std::string>& lines, const std::string& previousVersion,
                         const std::string& newVersion);
