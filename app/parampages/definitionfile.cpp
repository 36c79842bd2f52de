/*
 * Finds a mode's block and splits a line into fields; test LineBase for -1 before adding a
 * parameter number, since -1 + 5 gives index 4, a line of mode 0.
 */
#include "app/parampages/definitionfile.h"

#include "common/commalist.h"

int LineBase(int mode) {
  switch (mode) {
    case 0: return 2;
    case 1: return 509;
    case 2: return 1019;
    default: return -1;
  }
}

std::vector<std::string> DefinitionFields(const std::vector<std::string>& lines, int index) {
  if (index < 0 || static_cast<size_t>(index) >= lines.size()) return {};
  return SplitCommaList(lines[static_cast<size_t>(index)]);
}
