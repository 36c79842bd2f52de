// The inverter change of the open set, after its dialog was executed: the set
// is taken to the capacity, operation mode and ROM version now in [info] with
// its values kept, and every shown value that changed is reported.
#include <QAction>

#include <optional>
#include <string>
#include <vector>

#include "app/console/conmainform.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/shared/programcommon.h"
#include "common/decimaltext.h"
#include "common/plainmessage.h"

namespace {

constexpr int kRows = 500;  // grid rows 0..499
constexpr int kFirstPAreaRow = 400;  // P-area name 0 (parameter 399)
constexpr int kMotorCapacityRow = 13;  // parameter 12
constexpr int kRatedCurrentRow = 15;   // parameter 14
constexpr int kOperationModeOffset = 21;  // L-21
constexpr int kCapacityCodeOffset = 1;    // n-1
constexpr int kMessageSettingsChanged = 76;
constexpr int kMessageSeeMessages = 77;
constexpr int kMenuStateAfterChange = 3;

// Stores value into parameter p of both blocks; true when either changed.
bool StoreInBoth(int p, int32_t value) {
  if (p < 0 || p >= kBlockParameterCount) return false;
  const size_t i = static_cast<size_t>(p);
  const bool changed = Block1Values[i] != value || Block2Values[i] != value;
  Block1Values[i] = value;
  Block2Values[i] = value;
  return changed;
}

}  // namespace

void TConMainForm::ChangeOpenSet() {
  // The values as shown before the change.
  std::vector<std::string> before[2];
  for (int b = 0; b < 2; ++b) {
    before[b].resize(kRows);
    for (int r = 0; r < kRows; ++r) before[b][static_cast<size_t>(r)] = Cell(b + 1, kColSetVal, r);
  }

  bool changed = false;
  const int apply = Info().ReadInteger("info", "Apply", 0);
  if (AreaFirst) changed |= StoreInBoth(AreaFirst[kAreaL] + kOperationModeOffset, apply);

  if (InitParameterSet(SetTarget(), 0, "") != 0) {
    // The selection in [info] does not resolve (the message was shown): the
    // pages stay as they are.
    ConsoleState.ChangeInProgress = false;
    return;
  }
  ShowHeader();

  // The places parameters 12 and 14 had, which the rebuild re-expresses them
  // from; a cell that holds no number gives none (-1: not re-expressed).
  auto places = [this](int row) -> int16_t {
    const std::optional<int> d = StrictDecimal(Cell(1, kColDotpos, row));
    return d && *d >= 0 && *d <= 9 ? static_cast<int16_t>(*d) : int16_t{-1};
  };
  OldMotorCapacityDecimals = places(kMotorCapacityRow);
  OldRatedCurrentDecimals = places(kRatedCurrentRow);

  // The P-area register names live only in the grids, and a rebuild during a
  // change loads none: they are kept over it (a save writes them).
  std::vector<std::string> names[2];
  for (int b = 0; b < 2; ++b)
    for (int r = kFirstPAreaRow; r < kRows; ++r) names[b].push_back(Cell(b + 1, kColSetBand, r));
  ClearGrids();
  BuildParameterPage(ModelSelection.CMode1, 1, 1);
  BuildParameterPage(ModelSelection.CMode2, 2, 1);
  for (int b = 0; b < 2; ++b)
    for (int r = kFirstPAreaRow; r < kRows; ++r)
      if (!Cell(b + 1, kColArea, r).empty()) SetCell(b + 1, kColSetBand, r, names[b][static_cast<size_t>(r - kFirstPAreaRow)]);

  const int cap = Info().ReadInteger("info", "Cap1", 0);
  if (AreaFirst) {
    const int p = AreaFirst[kArean] + kCapacityCodeOffset;
    changed |= StoreInBoth(p, cap);
    for (int b = 1; b <= 2; ++b) {
      SetCell(b, kColIniSet, p + 1, std::to_string(cap));
      SetCell(b, kColSetVal, p + 1, std::to_string(cap));
    }
  }

  std::vector<std::string> lines[2];
  bool listed[2] = {false, false};
  for (int b = 0; b < 2; ++b) {
    std::vector<std::string> codes(kRows), after(kRows);
    for (int r = 0; r < kRows; ++r) {
      codes[static_cast<size_t>(r)] = Cell(b + 1, kColArea, r);
      after[static_cast<size_t>(r)] = Cell(b + 1, kColSetVal, r);
    }
    listed[b] = ListChangedSettings(before[b], codes, after, lines[b]);
  }
  if (listed[0] || listed[1]) {
    ShowPlainMessage(Message(kMessageSeeMessages).c_str());
    AddMemoLine(Message(kMessageSettingsChanged));
    for (int b = 0; b < 2; ++b) {
      if (!listed[b]) continue;
      AddMemoLine("");
      AddMemoLine("[" + FromQ(Item(b == 0 ? "Blk1" : "Blk2")->text()) + "]");
      for (const std::string& line : lines[b]) AddMemoLine(line);
    }
  }
  // A set the change altered asks to be saved before it is closed.
  if (changed || listed[0] || listed[1]) ConsoleState.Modified = true;

  ConsoleState.ChangeInProgress = false;
  ConsoleState.SetOpen = true;
  UpdateConsoleMenus(kMenuStateAfterChange);
}
