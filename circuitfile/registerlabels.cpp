/*
 * Checks the arguments of the exported label calls and passes them on to a code table, which does
 * the lookup and storing.
 */
#include "circuitfile/registerlabels.h"

#include "common/codetable.h"
#include "circuitfile/modelparts.h"

namespace {
// A given model wins: table is then ignored, even when the model has none.
CSTBL* TableOf(S_ANALYS* model, CSTBL* table) { return model ? PartsOfModel(model).table : table; }
}  // namespace

int GetRegLabel(S_ANALYS* model, CSTBL* table, const char* regName, char* dest, int destSize, const char* progPath) {
  CSTBL* t = TableOf(model, table);
  if (!t || !regName || !dest || destSize <= 0) return -1;
  return t->GetRegLabel(regName, dest, destSize, progPath);
}

int AddRegLabel(S_ANALYS* model, CSTBL* table, const char* regName, const char* label) {
  CSTBL* t = TableOf(model, table);
  if (!t || !regName) return -1;
  return t->AddRegLabel(regName, label ? label : "");
}
