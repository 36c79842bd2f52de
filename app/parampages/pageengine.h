#pragma once
// The one page builder: fills a setting block's grid from the loaded parameter
// definition file (ctx.CpfLines) for a model family described as data. Every
// family is a FamilySpec; the engine runs the same steps for all of them:
// area lines, then per parameter of each area its line, display format,
// title-only pass, capacity defaults, normalised default, fixed defaults,
// carried-value rescaling, stored default, Easy-mode filter, capacity scaling
// and the row, and at the end the speed decimal places and the P-area names.
// Where a family departs from that order or reacts otherwise to a failure, its
// description says so by the named fields below; the smaller families run a
// cut-down form (CutDownForm) with their own order of the steps before the
// default is stored.
#include <array>
#include <string>
#include <vector>

#include "app/parampages/pagecontext.h"

// A capacity-table column given by the definition file's field 5 instead.
inline constexpr int kFromDefinitionFile = -1;
// No default from the capacity table: the line's default stays and is shown
// with the table's decimal places.
inline constexpr int kNoCapacityDefault = -1;
// The line's default read as a whole number (one with a point fails the row)
// and shown with the table's decimal places.
inline constexpr int kWholeLineDefault = -2;
// No divisor: the default is the default column's cell itself.
inline constexpr int kNoDivisor = 0;

// A parameter (or a run of them) whose decimal places and default come from
// the model's capacity table.
struct SpecialParameter {
  int first, last;
  int decimalsColumn;  // or kFromDefinitionFile
  int defaultColumn;   // or kNoCapacityDefault, kWholeLineDefault
  // The default is the default column's cell x 10 / this column's cell,
  // truncated toward zero; a divisor of 0 counts as a cell without value and
  // the default is then -1.
  int divisorColumn = kNoDivisor;
  // Whether a default cell "-1" is reported; decimal places of -1 always are.
  bool defaultCellChecked = true;
  // The one block (1 or 2) the row applies in; 0 for both.
  int onlyBlock = 0;
};

// What a family does when a capacity cell has no value ("-1"): both report it
// (message 52 with "[n]"); ending the block leaves the rows from there on as
// they were, runs neither the speed pass nor the P-area names and makes the
// build answer -1.
enum class MissingCapacityValue { kReportAndGoOn, kReportAndEndBlock };

// The default text of a parameter that does not come from its line.
enum class FixedValue {
  kApplyArgument,     // 0 Easy mode, 1 Full mode
  kBlockControlMode,  // [info] CMode1 for block 1, CMode2 for block 2
  kCapacityCode,      // [info] Cap1
  kServedControlMode, // the control mode the page is built for
};
struct FixedDefault {
  int parameter;
  FixedValue value;
};

// When parameters 12 and 14 of a set carried over a change are rescaled to
// keep their magnitude as their decimal places move.
enum class CarriedRescale {
  kNone,
  kBeforeStoring,  // before the default is stored, for every row
  kAfterScaling,   // after the capacity scaling, only for the rows shown; its value text replaces the scaled one
};

// The steps of a row in a cut-down family, between the title pass and the
// capacity scaling, in the order the family runs them.
enum class RowStep { kNormaliseDefault, kFixedDefaults, kEasyFilter, kCapacityDefaults };

// The cut-down form of the builder: capacity cells come through ReadTableCell
// (line capacity code + 2) and are taken as they stand, a failing one as "-1"
// with that reader's box only; the steps before the default is stored run in
// the order given for the block, so a row the Easy filter leaves out stores no
// default; nothing carried is rescaled.
struct CutDownForm {
  std::vector<RowStep> block1, block2;
  // Each capacity default is normalised with the row's decimal places as it is read.
  bool normaliseCells = false;
};

struct FamilyModeSpec {
  bool served = false;
  // Console message shown (box and memo) for each area line when the block is neither 1 nor 2.
  int badBlockMessage = 49;
  std::vector<SpecialParameter> specials;
  MissingCapacityValue missingValue = MissingCapacityValue::kReportAndGoOn;
  std::vector<FixedDefault> fixedDefaults;
  CarriedRescale rescale = CarriedRescale::kNone;
  // After the walk of a page from a set file or a drive read (sources 1 and
  // 3): the speed parameters take block 1's value of 342 as decimal places.
  bool speedDecimalsPass = false;
  // The cut-down form (no steps: the full template).
  CutDownForm cutDown;
  // The block (0: none) whose P-area rows, re-paged from a carried set while
  // the project is not applied, show no decimal places.
  int plainCarriedPAreaBlock = 0;
};

struct FamilySpec {
  const char* name = "";
  // A failure of a row or of the speed pass ends the walk with one box naming
  // the row's code; the P-area names still load and the build answers -1.
  // Without it such a failure ends the build at once with a box naming the line.
  bool guardedWalk = false;
  // The capacity table's decimal places are read right after a line is split,
  // for every source (the title-only pass included), before the display format;
  // a special row then reads its digits and flags from its line but never field 5.
  bool capacityBeforeFormat = false;
  // A fixed default takes the place of the line's default, which is not read;
  // otherwise the line's default is normalised first and then replaced.
  bool fixedDefaultReplacesLine = false;
  // Every capacity cell is read as a whole number written plainly ("007" is
  // "7"); a cell that is none fails the row with a box naming the table.
  bool wholeNumberCells = false;
  // In block 2, Easy mode hides the rows of areas 3 on before anything else:
  // no title, no stored default, for every source.
  bool block2EasyFilterFirst = false;
  std::array<FamilyModeSpec, 3> modes{};
};

// Console message of a capacity cell without a value ("[n]" follows).
inline constexpr int kMessageCapacityValueMissing = 52;

// Builds the block's page for control mode `mode`. 0 when the page was built
// (also after the bad-block reports); -1 when a line of the definition file is
// malformed (too few fields, a number that is not one, an area bound outside
// 0..498, no block for the mode) or a capacity cell is no number: one box names
// the line and its code (or, in a guarded walk, the row's code), the rows
// written so far stay, and no P-area names are loaded outside a guarded walk.
// -1 too when the family ends the block at a capacity cell without value.
int BuildBlockPage(PageContext& ctx, const FamilySpec& family, int mode, int block, int source, int apply);

// The box text of a capacity cell that is no number: the table, the capacity
// code, the column and the row's code.
std::string CapacityCellText(const std::string& table, int capacity, int column, const std::string& code);

// The box text of a malformed definition line (line counted from 1 as an
// editor shows it).
std::string MalformedLineText(int lineIndex, const std::string& code);
