#include "ctrllink/linkcodetable.h"

#include <memory>

#include "common/codetable.h"

namespace ctrllink {
namespace {
std::unique_ptr<CSTBL> g_table;
// Set by QVDLLInit: the table is read from the code files at its first use
// (reading them takes longer than the rest of the start of the library).
bool g_wanted = false;
}

void CreateCodeTable() {
  g_table.reset();
  g_wanted = true;
}

void FreeCodeTable() {
  g_table.reset();
  g_wanted = false;
}

CSTBL* CodeTable() {
  if (!g_table && g_wanted) g_table = std::make_unique<CSTBL>(nullptr);
  return g_table.get();
}

int AreaRowCount() {
  const CSTBL* t = CodeTable();
  return t ? t->MmNmCount() : 0;
}

const char* AreaRowName(int row) {
  const CSTBL* t = CodeTable();
  const Mm_Nm_T* r = t ? t->MmNmAt(row) : nullptr;
  return r ? r->m_nm : nullptr;
}

}  // namespace ctrllink
