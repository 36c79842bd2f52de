#include "app/circuit/blockargcheck.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cstring>

#include "common/blockargs.h"
#include "common/codetable.h"
#include "common/intformat.h"
#include "common/messages.h"

namespace {

using TypeCodes = std::array<unsigned char, FunctionArgument::kArgs>;

// The value type each argument of the block asks for (the area table's type
// code; 0xFF: any).
TypeCodes ExpectedTypes(const ElementContext& block) {
  FunctionArgument args;
  const int kind = FunctionArgument::KindOfCode(block.code);
  if (kind == 128 || kind == 130) {
    char name[FuncInfRecord::kLabelSize + 1] = {};
    std::memcpy(name, block.label, strnlen(block.label, FuncInfRecord::kLabelSize));
    if (FunctionArgument::IsPlainName(name)) args.LoadSubroutine(name, block.circuit, block.row, block.column, kind);
  }
  TypeCodes expected;
  std::memcpy(expected.data(), args.ArgTypeCodes(block.row, block.column, kind), expected.size());
  return expected;
}

}  // namespace

std::vector<ArgumentMisfit> MisfitArguments(const ElementContext& block, const std::vector<std::string>& operands) {
  std::vector<ArgumentMisfit> out;
  // The program's own tables stay inside the circuit library: the window reads
  // the installed ones, which hold the same areas, definitions and files.
  const CSTBL table(nullptr);
  const TypeCodes expected = ExpectedTypes(block);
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

std::string TakenOperandsText(const ElementContext& block, int index, const std::string& label) {
  if (index < 0 || index >= FunctionArgument::kArgs) return std::string();
  const unsigned char type = ExpectedTypes(block)[static_cast<size_t>(index)];
  const char* key = type == 0 ? "FuncWinTakes0" : type == 1 ? "FuncWinTakes1" : type == 3 ? "FuncWinTakes3" : nullptr;
  if (!key) return std::string();
  // The areas an operand of that type can be written in and read or written
  // through (not the circuit numbers of jumps), in the table's order; a run of
  // numbered groups of one letter (f0, f1, ..., f9) as its first and last.
  const CSTBL table(nullptr);
  std::vector<std::string> names;
  for (int i = 0; i < table.MmNmCount(); ++i) {
    const Mm_Nm_T* m = table.MmNmAt(i);
    if (m->useb && m->rw && m->type == type) names.emplace_back(m->m_nm, strnlen(m->m_nm, sizeof m->m_nm));
  }
  auto numbered = [](const std::string& a, const std::string& b) {
    return a.size() == 2 && b.size() == 2 && a[0] == b[0] && std::isdigit(static_cast<unsigned char>(a[1])) &&
           b[1] == a[1] + 1;
  };
  std::string areas;
  for (size_t i = 0; i < names.size();) {
    size_t last = i;
    while (last + 1 < names.size() && numbered(names[last], names[last + 1])) ++last;
    if (!areas.empty()) areas += ", ";
    areas += names[i];
    if (last > i) areas += (last > i + 1 ? "-" : ", ") + names[last];
    i = last + 1;
  }
  return FormatTextArgs(LookupMsgText(key), {TextArg::Text(label.c_str()), TextArg::Text(areas.c_str())});
}
