#pragma once
// The rows of a project compare's result as four texts each.
#include <string>
#include <vector>

#include "dialogs/comparecolumns.h"

namespace kdtq::test {

using CompareRow = std::vector<std::string>;

inline std::vector<CompareRow> CompareRows(const CompareColumns& columns) {
  std::vector<CompareRow> out;
  for (int r = 0; r < columns.RowCount(); ++r)
    out.push_back({columns.Text(0, r), columns.Text(1, r), columns.Text(2, r), columns.Text(3, r)});
  return out;
}

}  // namespace kdtq::test
