// Editing in the console's grids: the value column's key, selection, wheel and
// mouse handlers of TConMainForm (one handler for both grids, by block), the
// one-shot input commands, and the rules they share.
#include "app/console/gridediting.h"

#include <QAction>
#include <QFrame>
#include <QPalette>
#include <QTabWidget>
#include <QTableWidget>

#include "app/console/conmainform.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/console/parametertransfer.h"
#include "app/console/writemodeform.h"
#include "app/shared/programcommon.h"
#include "app/parampages/capacityscaling.h"
#include "app/parampages/valuetext.h"
#include "common/decimaltext.h"
#include "common/plainmessage.h"
#include "platform/cp932scan.h"

namespace {

// Row r shows parameter r - 1, so the handlers' range 1 to 499 covers parameters 0 to 498; row 0
// fails their checks.
constexpr int kLastRow = 499;
constexpr size_t kLongValueText = 6;  // bytes; a longer text is reported (console message 55)
constexpr int kMessageValueTooLong = 55;
constexpr int kMessageOneShotOff = 3;
constexpr int kMessageChanged = 34;

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

}  // namespace

// The order of the tests decides. An arrow wins over a numeric text, so leaving with an arrow
// drops what was typed without storing it. With default "5", Enter on "12" commits, Enter on "abc"
// redisplays, a letter key on "12" gives kNone and on an empty text kStray.
GridKeyAction ClassifyGridKey(int key, const std::string& setValText, const std::string& iniSetText) {
  const bool enter = key == kGridKeyEnter;
  const bool arrow = key >= kGridKeyLeft && key <= kGridKeyDown;
  // Just the first characters count: "12x" with default "0" is numeric here, and judging the rest
  // is left to the commit.
  const bool numeric = (!setValText.empty() && setValText[0] == '-') ||
                       (!iniSetText.empty() && iniSetText[0] == '-') ||
                       (!setValText.empty() && IsDigit(setValText[0]) && !iniSetText.empty() && IsDigit(iniSetText[0]));
  if (!enter && !numeric && !arrow) return GridKeyAction::kStray;
  if (arrow || (enter && !numeric)) return GridKeyAction::kRedisplay;
  if (enter && numeric) return GridKeyAction::kCommit;
  return GridKeyAction::kNone;
}

// With no decimal places, a stored 20000 that is doubled becomes 40000, shown as 40000 when
// unsigned and as -25536 when signed. The multiplication is done unsigned because signed overflow
// is undefined.
std::optional<std::string> StoredValueDisplayText(int32_t stored, int decimals, int unsignedFlag, bool doubled) {
  // Only the low 16 bits are shown: doubling modulo 2^32 keeps them exact.
  const int32_t shown = doubled ? static_cast<int32_t>(static_cast<uint32_t>(stored) * 2u) : stored;
  return FormatDecimalValue(std::to_string(shown), decimals, unsignedFlag);
}

// Offsets count from nFirst. With area n at 100..120, block 1 of code 8 locks 100 to 102 and takes
// input from 103; codes 13 and 17 lock 100 and 101. Parameters outside the area are not restricted
// by this rule.
bool GridRowReadOnly(int block, int machine, int parameter, int nFirst, int nLast) {
  if (parameter < nFirst || parameter > nLast) return false;
  if (block != 1) return true;
  if (machine == 8) return parameter <= nFirst + 2;
  if (machine == 13 || machine == 17) return parameter <= nFirst + 1;
  return true;
}

// Both ends of an area belong to it; an entry whose first exceeds its last matches nothing.
bool InSharedArea(int parameter, const int32_t* areaFirst, const int32_t* areaLast) {
  if (!areaFirst || !areaLast) return false;
  for (int a : {kAreac, kAreaG, kAreaJ, kAreaL, kAreaP})
    if (areaFirst[a] <= parameter && parameter <= areaLast[a]) return true;
  return false;
}

// ---- the window's handlers ----------------------------------------------------------------

int TConMainForm::BlockControlMode(int block) { return Info().ReadInteger("info", block == 1 ? "CMode1" : "CMode2", 0); }

// Builds the text from the block's value array rather than from the cell, which is why
// redisplaying undoes typing. Gives nullopt without an information file or for a row outside the
// array; a places cell that is no integer counts as 0 places.
std::optional<std::string> TConMainForm::StoredValueText(int block, int row) {
  const int parameter = row - 1;
  if (!info_ || parameter < 0 || parameter >= kBlockParameterCount) return std::nullopt;
  const std::optional<int> decimals = StrictDecimal(Cell(block, kColDotpos, row));
  const int machine = Info().ReadInteger("info", "Machine", 0);
  const int cmode = BlockControlMode(block);
  // Cap1 decides for both blocks, while the control mode passed along is the block's own.
  const bool doubled = Info().ReadInteger("info", "Cap1", 0) > kLargeCapacityAbove &&
                       IsCapacityScaledParameter(0, parameter, machine, cmode, Pages().Reporter);
  const BlockValues& values = block == 1 ? Block1Values : Block2Values;
  return StoredValueDisplayText(values[static_cast<size_t>(parameter)], decimals.value_or(0),
                                UnsignedParameterFlag(CpfLines, cmode, parameter) ? 1 : 0, doubled);
}

// When no text can be formed, the cell keeps what it holds.
void TConMainForm::ShowStoredValue(int block, int row) {
  if (std::optional<std::string> text = StoredValueText(block, row)) SetCell(block, kColSetVal, row, *text);
}

bool TConMainForm::RowReadOnly(int block, int row) {
  // A row whose places or digits are no integer was not written by a page: it takes no input.
  if (!StrictDecimal(Cell(block, kColDotpos, row)) || !StrictDecimal(Cell(block, kColYukou, row))) return true;
  if (!AreaFirst || !AreaLast) return true;
  return GridRowReadOnly(block, Info().ReadInteger("info", "Machine", 0), row - 1, AreaFirst[kArean], AreaLast[kArean]);
}

// Runs the key through ClassifyGridKey and acts on the verdict. Typed text reaches the value array
// through kCommit alone; the other paths leave the array as it was.
void TConMainForm::GridKeyDown(int block, int key) {
  // Cleared on each key, so the next cell move sees the verdict on the last key pressed. The row
  // is noted before the early returns, so it can also be 0.
  NonNumericEntry = false;
  const int col = CurrentCol(block), row = CurrentRow(block);
  (block == 1 ? LastKeyRow1 : LastKeyRow2) = row;
  if (col != kColSetVal || row < 1 || row > kLastRow) return;
  if (ConsoleState.CompareView) {
    Grid(block)->setEditTriggers(QAbstractItemView::NoEditTriggers);
    return;
  }
  // An empty area cell marks a row without a parameter; anything typed there is wiped.
  if (Cell(block, kColArea, row).empty()) {
    SetCell(block, kColSetVal, row, "");
    return;
  }
  const std::string text = Cell(block, kColSetVal, row);
  // The message does not stop the key: "-12.345" has 7 bytes, is reported, and still goes on to be
  // classified.
  if (text.size() > kLongValueText) ShowMessage(kMessageValueTooLong, true);
  switch (ClassifyGridKey(key, text, Cell(block, kColIniSet, row))) {
    case GridKeyAction::kNone:
      return;
    case GridKeyAction::kStray:
      NonNumericEntry = true;
      return;
    case GridKeyAction::kRedisplay:
      ShowStoredValue(block, row);
      return;
    case GridKeyAction::kCommit:
      break;
  }
  // Read-only rows are caught here, at the commit; until then the editor accepts typing in them.
  if (RowReadOnly(block, row)) {
    ShowStoredValue(block, row);
    return;
  }
  TransferTarget target = ConsoleTransferTarget(this);
  const int decimals = StrictDecimal(Cell(block, kColDotpos, row)).value_or(0);
  const int result = CommitParameterValue(target, row, text, decimals, block, ConsoleState.TransferMode);
  // Redisplay comes before the result is looked at, so the cell shows the stored value even when
  // the commit did not return 1.
  ShowStoredValue(block, row);
  if (result != 1) return;
  ConsoleState.Modified = true;
  if (!InSharedArea(row - 1, AreaFirst, AreaLast)) return;
  // The value exists once for both blocks: the other block shows and holds it too.
  const int other = block == 1 ? 2 : 1;
  SetCell(other, kColSetVal, row, Cell(block, kColSetVal, row));
  BlockValues& to = other == 1 ? Block1Values : Block2Values;
  const BlockValues& from = block == 1 ? Block1Values : Block2Values;
  // The number must follow the text: with the cell alone copied, the next redisplay in the other
  // block would bring back its old value.
  to[static_cast<size_t>(row - 1)] = from[static_cast<size_t>(row - 1)];
  AddMemoLine(FromQ(PageControl1->tabText(other - 1)) + " " + Cell(other, kColArea, row) + Message(kMessageChanged));
}

// Returning false refuses the move, which keeps the cursor in one column: the value column, or
// kColDriveSet in compare view.
bool TConMainForm::GridSelectCell(int block, int col, int row) {
  (void)row;
  if (col != (ConsoleState.CompareView ? kColDriveSet : kColSetVal)) return false;
  if (NonNumericEntry) {
    // The text typed over a stray key is thrown away.
    const int last = block == 1 ? LastKeyRow1 : LastKeyRow2;
    // The range check is needed because the remembered row may be the header or not yet a data
    // row.
    if (last >= 1 && last <= kLastRow && !Cell(block, kColArea, last).empty()) ShowStoredValue(block, last);
  }
  return true;
}

// Turning the wheel discards text that was typed but not committed: the stored value is put back,
// or the current cell is emptied if the row has no parameter.
void TConMainForm::GridMouseWheel(int block) {
  if (ConsoleState.CompareView) return;
  const int col = CurrentCol(block), row = CurrentRow(block);
  if (row < 1 || row > kLastRow) return;
  if (Cell(block, kColArea, row).empty())
    SetCell(block, col, row, "");
  else if (col == kColSetVal)
    ShowStoredValue(block, row);
}

// Restores the edit triggers that GridKeyDown switches off in compare view; without this the grid
// would stay closed to typing afterwards.
void TConMainForm::GridMouseDown(int block) {
  if (CurrentCol(block) == kColSetVal && !ConsoleState.CompareView)
    Grid(block)->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::EditKeyPressed |
                                 QAbstractItemView::DoubleClicked);
}

void TConMainForm::GridSetEditText(int block, int col, int row, const std::string&) {
  if (ConsoleState.CompareView) SetCell(block, col, row, "");
}

// ---- one-shot input -----------------------------------------------------------------------

void TConMainForm::SetMarker(QFrame* panel, bool red) {
  // A default palette sets no colours of its own, so without red the panel falls back to its
  // inherited look.
  QPalette p;
  if (red) p.setColor(QPalette::Window, QColor(255, 0, 0));
  panel->setPalette(p);
}

// Mode 'o' is what GridKeyDown hands to CommitParameterValue from now on. One grid is left enabled
// so that input can go to the chosen block alone; EndOneShotInput undoes this state.
void TConMainForm::OneShotBlockClick(int block) {
  ConsoleState.TransferMode = 'o';
  // The block's caption and the command's, joined as the language writes them.
  std::string text = CaptionOf("OneShotNotice");
  // The fallback joins both captions without a space.
  if (text.empty()) text = "%1%2";
  kdtq::cp932::ReplaceFirst(text, "%1", FromQ(PageControl1->tabText(block - 1).trimmed()));
  kdtq::cp932::ReplaceFirst(text, "%2", FromQ(Item("BlkChg")->text()));
  ShowPlainMessage(text.c_str());
  AddMemoLine(text);
  Item("Blk1")->setChecked(block == 1);
  Item("Blk2")->setChecked(block == 2);
  Item("OneIn1")->setEnabled(true);
  Item("Write1")->setEnabled(true);
  Grid(block)->setEnabled(true);
  Grid(block == 1 ? 2 : 1)->setEnabled(false);
  SetMarker(Panel9, block == 1);
  SetMarker(Panel10, block == 2);
}

void TConMainForm::OneIn1Click() { EndOneShotInput(true); }

// Returns to mode 'w' with both grids open and both markers off. The notice goes to a message box
// when box is set, otherwise to the memo.
void TConMainForm::EndOneShotInput(bool box) {
  StringGrid1->setEnabled(true);
  StringGrid2->setEnabled(true);
  if (box)
    ShowMessage(kMessageOneShotOff, true);
  else
    AddMemoLine(Message(kMessageOneShotOff));
  Item("Write1")->setEnabled(true);
  ConsoleState.TransferMode = 'w';
  SetMarker(Panel9, false);
  SetMarker(Panel10, false);
  Item("BlkChg")->setEnabled(true);
  Item("Blk1")->setChecked(false);
  Item("Blk2")->setChecked(false);
  Item("OneIn1")->setEnabled(false);
}

// Block 1 or 2 starts one-shot input and any other number ends it. The hooks capture nothing and
// receive the window with each call.
void InstallGridEditingHooks() {
  Hooks().oneShot = [](TConMainForm* w, int block) {
    if (block == 1 || block == 2)
      w->OneShotBlockClick(block);
    else
      w->OneIn1Click();
  };
  Hooks().changeOpenSet = [](TConMainForm* w) { w->ChangeOpenSet(); };
}
