/*
 * Finds register areas by row or by two-character name and turns them into type letters and
 * register names. Rows come from the library's code table unless test rows are installed, which
 * then take precedence in every lookup. AreaCount sets the valid range that AreaAt and
 * FormatRegName check before touching a row. With neither source the count is 0, so lookups fail
 * instead of reaching a null table.
 */
#include "ctrllink/regareas.h"

#include <cstdio>
#include <cstring>

#include "common/codetable.h"
#include "ctrllink/linkcodetable.h"

namespace ctrllink {
namespace {

const std::vector<AreaRow>* g_testRows = nullptr;

// Only two characters count, so a register name such as TS0010 matches row TS; a row with a
// shorter name never matches.
bool NameMatches(const char* rowName, const char* name) {
  return rowName[0] == name[0] && rowName[1] == name[1] && rowName[0] && rowName[1];
}

}  // namespace

// Only the pointer is kept, so the vector must outlive its use here.
void SetAreaRowsForTest(const std::vector<AreaRow>* rows) { g_testRows = rows; }

int AreaCount() {
  if (g_testRows) return static_cast<int>(g_testRows->size());
  const CSTBL* t = CodeTable();
  return t ? t->MmNmCount() : 0;
}

bool AreaAt(int row, AreaRow* out) {
  if (row < 0 || row >= AreaCount()) return false;
  if (g_testRows) {
    *out = (*g_testRows)[static_cast<size_t>(row)];
    return true;
  }
  const Mm_Nm_T* r = CodeTable()->MmNmAt(row);
  if (!r) return false;
  // The length is bounded by the field size because a name may fill it without a terminator.
  out->name.assign(r->m_nm, strnlen(r->m_nm, sizeof r->m_nm));
  out->max = r->max;
  out->useb = r->useb != 0;
  out->type = r->type;
  return true;
}

int FindArea(const char* name, bool writable) {
  if (!name || !name[0] || !name[1]) return -1;
  // Writable lookups in the real table use its own search; the loop below serves test rows and
  // lookups that accept any row.
  if (!g_testRows && writable) return CodeTable() ? CodeTable()->FindRegArea(name) : -1;
  const int n = AreaCount();
  AreaRow r;
  for (int i = 0; i < n; ++i)
    if (AreaAt(i, &r) && NameMatches(r.name.c_str(), name) && (!writable || r.useb)) return i;
  return -1;
}

const char* AreaTypeLetter(int type) {
  static const char* const kLetters[] = {"B", "I", "W", "R", "U", "V"};
  return type >= 0 && type < 6 ? kLetters[type] : "N";
}

const char* RegTypeLetter(const char* name, int* row) {
  const int r = FindArea(name, true);
  AreaRow a;
  if (r < 0 || !AreaAt(r, &a)) return "N";
  if (row) *row = r;
  return AreaTypeLetter(a.type);
}

bool FormatRegName(int area, unsigned address, char* out, size_t size) {
  if (size) out[0] = 0;
  if (size == 0 || area < 0 || area >= AreaCount()) return false;
  if (!g_testRows) {
    CodeTable()->FormatRegName(area, static_cast<int>(address & 0xFFFF), out, size);
    // The table's formatter result is judged by the text: out was emptied above, so empty still
    // means failure.
    return out[0] != 0;
  }
  std::snprintf(out, size, "%2s%04X", (*g_testRows)[static_cast<size_t>(area)].name.c_str(), address & 0xFFFF);
  return true;
}

}  // namespace ctrllink
