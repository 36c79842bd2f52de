#include "ctrllink/regareas.h"

#include <cstdio>
#include <cstring>

#include "ctrllink/codetable.h"

namespace ctrllink {
namespace {

const std::vector<AreaRow>* g_testRows = nullptr;

// The library's code table, read row by row.
std::vector<AreaRow>& TableRows() {
  static std::vector<AreaRow> rows;
  rows.clear();
  const int n = ctrllink::AreaRowCount();
  for (int i = 0; i < n; ++i) {
    char nm[3] = {};
    AreaRow r;
    if (AreaRowName(i, nm)) r.name = nm;
    rows.push_back(r);
  }
  return rows;
}

const std::vector<AreaRow>& Rows() { return g_testRows ? *g_testRows : TableRows(); }

}  // namespace

void SetAreaRowsForTest(const std::vector<AreaRow>* rows) { g_testRows = rows; }

int AreaCount() { return static_cast<int>(Rows().size()); }

const AreaRow* AreaAt(int row) {
  const auto& rows = Rows();
  if (row < 0 || row >= static_cast<int>(rows.size())) return nullptr;
  return &rows[static_cast<size_t>(row)];
}

int FindArea(const char* name, bool writable) {
  if (!name || !name[0] || !name[1]) return -1;
  const auto& rows = Rows();
  for (size_t i = 0; i < rows.size(); ++i) {
    const AreaRow& r = rows[i];
    if (r.name.size() == 2 && r.name[0] == name[0] && r.name[1] == name[1] && (!writable || r.useb))
      return static_cast<int>(i);
  }
  return -1;
}

const char* AreaTypeLetter(int type) {
  static const char* const kLetters[] = {"B", "I", "W", "R", "U", "V"};
  return type >= 0 && type < 6 ? kLetters[type] : "N";
}

const char* RegTypeLetter(const char* name, int* row) {
  int r = FindArea(name, true);
  if (r < 0) return "N";
  if (row) *row = r;
  return AreaTypeLetter(AreaAt(r)->type);
}

bool FormatRegName(int area, unsigned address, char* out, size_t size) {
  if (size) out[0] = 0;
  const AreaRow* r = AreaAt(area);
  if (!r || size == 0) return false;
  std::snprintf(out, size, "%2s%04X", r->name.c_str(), address & 0xFFFF);
  return true;
}

}  // namespace ctrllink
