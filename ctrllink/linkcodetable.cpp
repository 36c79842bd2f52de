#include "ctrllink/linkcodetable.h"

#include <memory>

#include "common/codetable.h"

namespace ctrllink {
namespace {
std::unique_ptr<CSTBL> g_table;
}

void CreateCodeTable() { g_table = std::make_unique<CSTBL>(nullptr); }
void FreeCodeTable() { g_table.reset(); }
CSTBL* CodeTable() { return g_table.get(); }
int AreaRowCount() { return g_table ? g_table->MmNmCount() : 0; }

const char* AreaRowName(int row) {
  const Mm_Nm_T* r = g_table ? g_table->MmNmAt(row) : nullptr;
  return r ? r->m_nm : nullptr;
}

}  // namespace ctrllink
