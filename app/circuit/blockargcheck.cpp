#include "app/circuit/blockargcheck.h"

#include <algorithm>
#include <cstring>

#include "common/blockargs.h"
#include "common/codetable.h"

std::vector<ArgumentMisfit> MisfitArguments(const ElementContext& block, const std::vector<std::string>& operands) {
  std::vector<ArgumentMisfit> out;
  // The program's own tables stay inside the circuit library: the window reads
  // the installed ones, which hold the same areas, definitions and files.
  const CSTBL table(nullptr);
  FunctionArgument args;
  const int kind = FunctionArgument::KindOfCode(block.code);
  if (kind == 128 || kind == 130) {
    char name[FuncInfRecord::kLabelSize + 1] = {};
    std::memcpy(name, block.label, strnlen(block.label, FuncInfRecord::kLabelSize));
    if (FunctionArgument::IsPlainName(name)) args.LoadSubroutine(name, block.circuit, block.row, block.column, kind);
  }
  unsigned char expected[FunctionArgument::kArgs];
  std::memcpy(expected, args.ArgTypeCodes(block.row, block.column, kind), sizeof expected);
  const int n = std::min<int>(static_cast<int>(operands.size()), FunctionArgument::kArgs);
  for (int i = 0; i < n; ++i) {
    const std::string& name = operands[static_cast<size_t>(i)];
    if (name.empty()) continue;
    const int area = table.FindRegArea(name.c_str());
    if (area < 0) {
      out.push_back({i, true});
      continue;
    }
    const Mm_Nm_T* m = table.MmNmAt(area);
    if (expected[i] != 0xFF && m && expected[i] != m->type) out.push_back({i, false});
  }
  return out;
}
