/*
 * Picks the family description for a machine code and control mode and starts the build of one
 * block. BuildParameterPage refreshes Apply, loads the definition file into CpfLines, settles the
 * machine code and only then looks up the family. The lines have to be in the context before
 * BuildBlockPage runs, as the engine reads its rows from there.
 */
#include "app/parampages/pagedispatch.h"

#include <initializer_list>

#include "app/parampages/definitionfile.h"
#include "app/parampages/families.h"
#include "app/parampages/pageengine.h"
#include "common/textlines.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kMachineKdTqB = 1;
constexpr int kMachineEms = 10;
constexpr int kFirstEmsRom = 105;
constexpr int kLastEmsRom = 113;

// `modes` is indexed by control mode 0 to 2; `family` is called only once a row has matched.
struct DispatchRow {
  std::initializer_list<int> machines;
  const FamilySpec* (*family)();
  bool modes[3];
};

// In the order the dispatch tests them; at most one row serves a code and mode.
const DispatchRow kDispatch[] = {
    {{0, 1, 6, 7, 15, 16, 18}, [] { return &KdTqBFamily(); }, {true, true, true}},
    {{3, 19, 20}, [] { return &KdTqCHFamily(); }, {true, true, true}},
    {{2, 14}, [] { return &KdTqCFamily(); }, {false, true, true}},
    {{4, 12}, [] { return &SVTqFamily(); }, {false, true, true}},
    {{5}, [] { return &TexFamily(); }, {true, false, false}},
    {{8}, [] { return &KdTqGFamily(); }, {true, true, false}},
    {{9}, [] { return &DCFamily(); }, {false, false, true}},
    {{10}, [] { return &EmsFamily(); }, {true, false, false}},
    {{11}, [] { return &DCPTqFamily(); }, {true, false, false}},
    {{13, 17}, [] { return &KdTqRFamily(); }, {true, true, false}},
};

bool SafeChar(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '(' || c == ')' ||
         c == '_' || c == '.' || c == '-';
}

}  // namespace

const FamilySpec* PageFamilyOf(int machineCode, int mode) {
  if (mode < 0 || mode > 2) return nullptr;
  for (const DispatchRow& row : kDispatch)
    for (int m : row.machines)
      if (m == machineCode && row.modes[mode]) {
        // Both the table's flag and the description's own `served` must be set; otherwise the
        // caller gets null.
        const FamilySpec* f = row.family();
        return f && f->modes[static_cast<size_t>(mode)].served ? f : nullptr;
      }
  return nullptr;
}

bool DefinitionNamePartIsSafe(const std::string& part) {
  for (char c : part)
    if (!SafeChar(c)) return false;
  return part.find("..") == std::string::npos;
}

std::string DefinitionFilePath(const std::string& programDir, const std::string& model, const std::string& rom) {
  // One empty part is allowed. A slash in either part fails the test, so the joined name adds no
  // directory below pfiles/.
  if ((model.empty() && rom.empty()) || !DefinitionNamePartIsSafe(model) || !DefinitionNamePartIsSafe(rom)) return {};
  return kdtq::path::FindCaseInsensitive(kdtq::path::WithTrailingSep(programDir) + "pfiles/" + model + rom + ".cpf");
}

int BuildParameterPage(PageContext& ctx, int mode, int block, int source) {
  ctx.Apply = InfoInteger(ctx, "Apply", 0);
  const std::string path = DefinitionFilePath(ctx.ProgramDir, ctx.ModelName, ctx.RomVersionText);
  // Reading into a local list leaves CpfLines as it was when the read fails.
  std::vector<std::string> lines;
  if (path.empty() || !kdtq::path::FileExists(path) ||
      !ReadTextLines(path, lines, kMaxDefinitionFileBytes, LineEnds::kAnyOfCrLf)) {
    const std::string text = ConsoleMessage(ctx, kMessageDefinitionFileMissing);
    ShowReport(ctx, text);
    LogReport(ctx, text);
    return -1;
  }
  ctx.CpfLines = std::move(lines);
  const int rom = InfoInteger(ctx, "ROM", -1);
  // The new code stays in the context after the call. A missing ROM key reads as -1 and changes
  // nothing.
  if (ctx.MachineCode == kMachineKdTqB && rom >= kFirstEmsRom && rom <= kLastEmsRom) ctx.MachineCode = kMachineEms;
  const FamilySpec* family = PageFamilyOf(ctx.MachineCode, mode);
  if (!family) {
    ShowReport(ctx, kdtq::Utf8ToCp932(kNoPageBuilderText));
    return -1;
  }
  return BuildBlockPage(ctx, *family, mode, block, source, ctx.Apply);
}
