/*
 * Turns the loaded definition lines into one block's grid rows and stored values. BuildBlockPage
 * checks the mode and runs a BlockBuilder, which first reads the area lines for the parameter
 * ranges and then builds row after row. The row in work lives in ctx.PageRow, and each step
 * changes what the one before left there, so the order of format, capacity values, default,
 * storing and scaling decides the result. Failures travel up as a Malformed value, which either
 * Run or BuildBlockPage puts into a box. The speed decimals pass needs the finished rows, and
 * P-area names are loaded last.
 */
#include "app/parampages/pageengine.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>

#include "app/parampages/capacityscaling.h"
#include "app/parampages/capacitytables.h"
#include "app/parampages/definitionfile.h"
#include "app/parampages/pareanames.h"
#include "app/parampages/speeddecimals.h"
#include "app/parampages/valuetext.h"
#include "common/messages.h"
#include "common/programsettings.h"

namespace {

constexpr int kFirstPAreaParameter = 399;
// Areas from this index on count as hidden while Apply is 0.
constexpr int kFirstEasyHiddenArea = 3;
constexpr int kMotorCapacityParameter = 12;
constexpr int kRatedCurrentParameter = 14;
// Keeps the rescaling product within int64: 2147483647 times 10^9 is about 2.1e18, below the limit
// of about 9.2e18.
constexpr int kMaxRescaleDecimals = 9;

// The failure of one row: the line that holds it and the code known so far.
struct Malformed {
  // Zero-based index into CpfLines; MalformedLineText adds one for display.
  int line;
  std::string code;
  // The box to show instead of the line's (a capacity cell that is no number).
  std::string box = {};
};

// How a block build ended.
enum class BlockEnd {
  kBuilt,
  kMalformed,  // no P-area names; the engine's caller shows the line
  kEnded,      // the family ended the block at a capacity cell without value
  kGuarded,    // the guard caught a failure and showed the row's code
};

// Meant for a single Run, since ended_ and written_ are not reset. The constructor indexes
// family.modes with the mode, so that must be checked beforehand, and the context and family must
// outlive the builder, which holds both by reference.
class BlockBuilder {
 public:
  BlockBuilder(PageContext& ctx, const FamilySpec& family, int mode, int block, int source, int apply)
      : ctx_(ctx), spec_(family.modes[static_cast<size_t>(mode)]), family_(family), mode_(mode), block_(block),
        source_(source), apply_(apply), base_(LineBase(mode)) {}

  BlockEnd Run();
  const Malformed& failure() const { return failure_; }

 private:
  std::optional<Malformed> ReadAreaLines();
  std::optional<Malformed> BuildRow(int area, int n);
  // The capacity table's decimal places (and defaults) of a special row;
  // `special` tells whether the row is one.
  std::optional<Malformed> CapacityDefaults(int n, const Malformed& bad, bool& special);
  // The cut-down form's capacity cells of a special row, through ReadTableCell.
  std::optional<Malformed> TableCellDefaults(int n, const Malformed& bad);
  // The row's default text in its own format; false when it is no number.
  bool NormaliseDefault();
  // The steps of a cut-down row after its title pass; false in `shown` when
  // the Easy filter leaves the row out.
  std::optional<Malformed> CutDownSteps(int n, bool hidden, const Malformed& bad, bool& shown);
  // Stores the default (source 0), scales and writes the row.
  std::optional<Malformed> StoreScaleAndWrite(int n, bool hidden, const Malformed& bad);
  // A capacity cell of the row's code as the family reads it; nullopt (and
  // `failure` set) when the cell is no number.
  std::optional<int> CapacityCell(int column, const Malformed& bad, std::optional<Malformed>& failure,
                                  std::string* raw = nullptr);
  // Parameters 12 and 14 of a carried set keep their magnitude; true when rescaled.
  bool RescaleCarried(int n, int32_t& stored);
  std::optional<Malformed> SpeedDecimalsPass();
  // Reports a capacity cell without value; false when the family ends the block there.
  bool ReportMissingValue(int n);
  std::optional<std::string> FixedDefaultText(int n) const;

  PageContext& ctx_;
  const FamilyModeSpec& spec_;
  const FamilySpec& family_;
  // base_ is the mode's first line in CpfLines. Parameter n is at base_ + n and area i at base_ +
  // i, so the first kAreaCount lines do double duty: the low fields describe a parameter, fields
  // 10 and 11 an area's range.
  const int mode_, block_, source_, apply_, base_;
  int capacity_ = 0;
  bool english_ = false;
  // Set when a capacity cell without value ends the block. CapacityDefaults returns nullopt in
  // that case too, so its callers must test this flag as well.
  bool ended_ = false;
  // Inclusive parameter ranges by area; they stay zero for a block other than 1 or 2.
  std::array<int32_t, kAreaCount> first_{}, last_{};
  // Grid rows (n + 1) this build has written, handed to the speed decimals pass.
  WrittenRows written_;
  Malformed failure_{0, {}};
};

// The cut-down steps of a block (empty: the full template).
const std::vector<RowStep>& CutDownOf(const FamilyModeSpec& spec, int block) {
  // An empty block 2 list means block 1's steps, not the full template.
  return block == 2 && !spec.cutDown.block2.empty() ? spec.cutDown.block2 : spec.cutDown.block1;
}

Malformed MalformedAt(int line, const std::vector<std::string>& fields) {
  return Malformed{line, fields.empty() ? std::string() : fields[0]};
}

// A missing field and one that is no number both give nullopt, so callers need a single test.
std::optional<int> FieldNumber(const std::vector<std::string>& fields, size_t i) {
  return i < fields.size() ? StrictDecimal(fields[i]) : std::nullopt;
}

BlockEnd BlockBuilder::Run() {
  // The [info] keys and the language flag do not change during a build: read once.
  capacity_ = InfoInteger(ctx_, "Cap1", 0);
  english_ = UseEnglishTexts();
  // A bad area line ends the build even for a guarded family, because without ranges there is
  // nothing to walk.
  if (std::optional<Malformed> bad = ReadAreaLines()) {
    failure_ = *bad;
    return BlockEnd::kMalformed;
  }
  BlockEnd end = BlockEnd::kBuilt;
  if (block_ == 1 || block_ == 2) {
    std::optional<Malformed> bad;
    // An area whose last parameter is below its first builds no row. A failure stops both loops,
    // but rows already built keep their cells and stored values.
    for (int a = 0; a < kAreaCount && !ended_ && !bad; ++a)
      for (int n = first_[static_cast<size_t>(a)]; n <= last_[static_cast<size_t>(a)] && !ended_ && !bad; ++n)
        bad = BuildRow(a, n);
    // The missing value has been reported by now; the speed decimals pass and the P-area names are
    // skipped.
    if (ended_) return BlockEnd::kEnded;
    if (!bad) bad = SpeedDecimalsPass();
    if (bad) {
      failure_ = *bad;
      // Only a guarded walk goes on from here to the names. It shows the bare code of the row, or
      // the line's text when no code is known.
      if (!family_.guardedWalk) return BlockEnd::kMalformed;
      ShowReport(ctx_, bad->code.empty() ? MalformedLineText(bad->line, "") : bad->code);
      end = BlockEnd::kGuarded;
    }
  }
  // A new set loads names only with project formats, an opened one whenever no change is in
  // progress. Title passes, drive reads and carried sets load none.
  if (source_ == 0 && ctx_.ApplyProjectFormats == 1)
    LoadPAreaNames(ctx_, 0);
  else if (source_ == 1 && !ctx_.ChangeInProgress)
    LoadPAreaNames(ctx_, 1);
  return end;
}

std::optional<Malformed> BlockBuilder::ReadAreaLines() {
  for (int i = 0; i < kAreaCount; ++i) {
    const int line = base_ + i;
    const std::vector<std::string> fields = DefinitionFields(ctx_.CpfLines, line);
    // The first line has its own minimum because it also names the capacity table, in field 12.
    if (fields.size() < (i == 0 ? kFirstLineFields : kAreaLineFields)) return MalformedAt(line, fields);
    if (block_ == 1 || block_ == 2) {
      const std::optional<int> first = FieldNumber(fields, 10), last = FieldNumber(fields, 11);
      // BuildRow's n comes from these ranges and indexes the value block without a further check,
      // so the bounds are enforced here.
      if (!first || !last || *first < 0 || *first > kLastRowParameter || *last < 0 || *last > kLastRowParameter)
        return MalformedAt(line, fields);
      first_[static_cast<size_t>(i)] = *first;
      last_[static_cast<size_t>(i)] = *last;
    } else {
      const std::string text = ConsoleMessage(ctx_, spec_.badBlockMessage);
      ShowReport(ctx_, text);
      LogReport(ctx_, text);
    }
    if (i == 0) ctx_.CapacityTableFile = fields[12];
  }
  // The ranges reach the context only after all area lines have passed; a malformed line leaves
  // the earlier ones in place.
  if (block_ == 1) {
    ctx_.AreaFirst1 = first_;
    ctx_.AreaLast1 = last_;
  } else if (block_ == 2) {
    ctx_.AreaFirst2 = first_;
    ctx_.AreaLast2 = last_;
  }
  return std::nullopt;
}

// The text ends in the parameter number, such as "[14]". Both kinds of family report; the result
// only tells whether the block goes on.
bool BlockBuilder::ReportMissingValue(int n) {
  const std::string text = ConsoleMessage(ctx_, kMessageCapacityValueMissing) + "[" + std::to_string(n) + "]";
  ShowReport(ctx_, text);
  LogReport(ctx_, text);
  return spec_.missingValue == MissingCapacityValue::kReportAndGoOn;
}

// The failure keeps the row's line and code but carries a box naming table, capacity and column,
// which BuildBlockPage prefers to the line's text. `raw` is written only on success.
std::optional<int> BlockBuilder::CapacityCell(int column, const Malformed& bad, std::optional<Malformed>& failure,
                                              std::string* raw) {
  std::optional<std::string> text;
  if (family_.wholeNumberCells)
    text = ReadCHCapacityTableCell(ctx_, ctx_.CapacityTableFile, capacity_, column);
  else
    text = ReadCapacityTableCell(ctx_, ctx_.CapacityTableFile, capacity_, column);
  const std::optional<int> value = text ? StrictDecimal(*text) : std::nullopt;
  if (!value) {
    failure = bad;
    failure->box = CapacityCellText(ctx_.CapacityTableFile, capacity_, column, bad.code);
    return std::nullopt;
  }
  if (raw) *raw = *text;
  return value;
}

// Applies each entry of the specials that covers n and this block, in list order, so a later match
// overrides an earlier one. Decimals are settled before the default because the default is
// formatted with them.
std::optional<Malformed> BlockBuilder::CapacityDefaults(int n, const Malformed& bad, bool& special) {
  PageRowData& row = ctx_.PageRow;
  special = false;
  std::optional<Malformed> failed;
  for (const SpecialParameter& s : spec_.specials) {
    if (n < s.first || n > s.last || (s.onlyBlock != 0 && s.onlyBlock != block_)) continue;
    special = true;
    if (s.decimalsColumn != kFromDefinitionFile) {
      const std::optional<int> decimals = CapacityCell(s.decimalsColumn, bad, failed);
      if (!decimals) return failed;
      row.Decimals = *decimals;
    }
    // Decimals of -1 mark a capacity for which the table has no value.
    bool missing = row.Decimals == -1;
    std::optional<int64_t> value;
    // The default comes from the definition line here, must be a whole number, and is formatted
    // with the decimals just settled.
    if (s.defaultColumn == kWholeLineDefault) {
      const std::optional<int> whole = StrictDecimal(row.Default);
      if (!whole) return bad;
      value = *whole;
    } else if (s.defaultColumn != kNoCapacityDefault) {
      std::string raw;
      const std::optional<int> cell = CapacityCell(s.defaultColumn, bad, failed, &raw);
      if (!cell) return failed;
      if (s.defaultCellChecked && raw == "-1") missing = true;
      value = *cell;
      if (s.divisorColumn != kNoDivisor) {
        const std::optional<int> divisor = CapacityCell(s.divisorColumn, bad, failed);
        if (!divisor) return failed;
        if (*divisor == 0) {
          // No quotient: the row goes on as with a cell without value.
          missing = true;
          value = -1;
        } else {
          // Multiplying by ten first keeps one decimal of the quotient: cells 75 and 20 give 750 /
          // 20 = 37, the rest being cut off. The product is formed in 64 bits and then held to the
          // int32 range.
          value = std::clamp<int64_t>(*value * 10 / *divisor, std::numeric_limits<int32_t>::min(),
                                      std::numeric_limits<int32_t>::max());
        }
      }
    }
    // If the family goes on, a value that was read, even -1, is still formatted as the default
    // below.
    if (missing && !ReportMissingValue(n)) {
      ended_ = true;
      return std::nullopt;
    }
    if (value) {
      const std::optional<std::string> text = FormatDecimalValue(std::to_string(*value), row.Decimals, row.Unsigned);
      if (!text) return bad;
      row.Default = *text;
    }
  }
  return std::nullopt;
}

// The first entry for n decides. The text is a bare whole number that does not pass through the
// row's decimals here; block 1 takes its control mode from CMode1, block 2 from CMode2.
std::optional<std::string> BlockBuilder::FixedDefaultText(int n) const {
  for (const FixedDefault& f : spec_.fixedDefaults) {
    if (f.parameter != n) continue;
    switch (f.value) {
      case FixedValue::kApplyArgument:
        return std::to_string(apply_);
      case FixedValue::kBlockControlMode:
        return std::to_string(InfoInteger(ctx_, block_ == 1 ? "CMode1" : "CMode2", 0));
      case FixedValue::kCapacityCode:
        return std::to_string(capacity_);
      case FixedValue::kServedControlMode:
        return std::to_string(mode_);
    }
  }
  return std::nullopt;
}

// Converts the stored integer from the old decimal places to the row's new ones. 150 with one
// place (15.0) becomes 1500 with two and 15 with none; going down cuts digits off, so 155 also
// becomes 15.
bool BlockBuilder::RescaleCarried(int n, int32_t& stored) {
  if (!(source_ == 1 && ctx_.ChangeInProgress && (n == kMotorCapacityParameter || n == kRatedCurrentParameter)))
    return false;
  const int decimals = ctx_.PageRow.Decimals;
  const int old = n == kMotorCapacityParameter ? ctx_.OldMotorCapacityDecimals : ctx_.OldRatedCurrentDecimals;
  // Places outside 0..9 leave the value alone and return false, so the caller keeps the text that
  // scaling produced.
  if (old < 0 || old > kMaxRescaleDecimals || decimals < 0 || decimals > kMaxRescaleDecimals) return false;
  int64_t v = stored;
  for (int d = old; d < decimals; ++d) v *= 10;
  for (int d = decimals; d < old; ++d) v /= 10;
  if (v > std::numeric_limits<int32_t>::max()) v = std::numeric_limits<int32_t>::max();
  if (v < std::numeric_limits<int32_t>::min()) v = std::numeric_limits<int32_t>::min();
  stored = static_cast<int32_t>(v);
  return true;
}

std::optional<Malformed> BlockBuilder::BuildRow(int area, int n) {
  const int line = base_ + n;
  const std::vector<std::string> f = DefinitionFields(ctx_.CpfLines, line);
  if (f.size() < kParameterLineFields) return MalformedAt(line, f);
  PageRowData& row = ctx_.PageRow;
  // Clears what the previous row left, since the steps below do not set every field on every path.
  row = PageRowData{};
  row.Code = f[0];
  row.NameJ = f[1];
  row.NameE = f[2];
  row.Range = f[3];
  row.Default = f[4];
  const Malformed bad{line, row.Code};
  const bool hidden = ctx_.Apply == 0 && area >= kFirstEasyHiddenArea;
  // Leaving this early means the row's default is not stored either, unlike a hidden row that
  // reaches StoreScaleAndWrite.
  if (hidden && block_ == 2 && family_.block2EasyFilterFirst) return std::nullopt;

  // Some families take the table's decimal places before anything else.
  bool special = false;
  // `special` then keeps field 5 of the line from overwriting the decimals below; a P-area record
  // still can.
  if (family_.capacityBeforeFormat) {
    if (std::optional<Malformed> failed = CapacityDefaults(n, bad, special)) return failed;
    if (ended_) return std::nullopt;
  }

  // Display format.
  const bool pArea = n >= kFirstPAreaParameter;
  const PAreaRecord* record =
      pArea && ctx_.PAreaTable ? &(*ctx_.PAreaTable)[static_cast<size_t>(n - kFirstPAreaParameter)] : nullptr;
  // For a new set with project formats, or a carried set, the attribute table replaces the line's
  // decimals and digits, which are then not even parsed.
  if (record && ((source_ == 0 && ctx_.ApplyProjectFormats == 1) || (source_ == 1 && ctx_.ChangeInProgress))) {
    row.Decimals = record->Dot;
    row.Digits = record->Keta;
    // KdTqR in mode 1 names block 2 here. With ProjectNotApplied at 0 the record's decimals stay.
    if (source_ == 1 && block_ == spec_.plainCarriedPAreaBlock && ctx_.ProjectNotApplied) row.Decimals = 0;
  } else {
    const std::optional<int> digits = FieldNumber(f, 6);
    if (!digits) return bad;
    row.Digits = *digits;
    if (!special) {
      const std::optional<int> decimals = FieldNumber(f, 5);
      if (!decimals) return bad;
      row.Decimals = *decimals;
    }
  }
  const std::optional<int> flags = FieldNumber(f, 7);
  if (!flags) return bad;
  row.Unsigned = UnsignedFlagOf(*flags);
  row.Drive = DriveFlagOf(*flags);
  // For an opened set or a drive read the record has the last word, over the line and the capacity
  // table. Its Drive of 1 becomes the 16 that is later shown as "OK".
  if (record && ((source_ == 1 && !ctx_.ChangeInProgress) || source_ == 3)) {
    row.Decimals = record->Dot;
    row.Drive = record->Drive * 16;
    row.Digits = record->Keta;
  }

  ParameterGrid* grid = ctx_.Grid(block_);
  // A title pass stores nothing and touches one cell per row. Hidden rows get an empty title,
  // which clears one left by a full mode build.
  if (source_ == 2) {
    if (hidden) row.NameJ = row.NameE = "";
    if (grid) grid->SetCell(kColTitle, n + 1, english_ ? row.NameE : row.NameJ);
    return std::nullopt;
  }

  if (!CutDownOf(spec_, block_).empty()) {
    bool shown = true;
    if (std::optional<Malformed> failed = CutDownSteps(n, hidden, bad, shown)) return failed;
    // `hidden` goes in as false because the step list has already decided: rows dropped by
    // kEasyFilter never get here, and a list without that step writes them all.
    return shown ? StoreScaleAndWrite(n, false, bad) : std::nullopt;
  }

  if (!family_.capacityBeforeFormat) {
    if (std::optional<Malformed> failed = CapacityDefaults(n, bad, special)) return failed;
    if (ended_) return std::nullopt;
  }

  // The default in the row's own format, unless a fixed default takes its place.
  const std::optional<std::string> fixed = FixedDefaultText(n);
  // Where a fixed default replaces the line's, the line's text is not parsed, so it need not be a
  // number.
  if (!(fixed && family_.fixedDefaultReplacesLine) && !NormaliseDefault()) return bad;
  if (fixed) row.Default = *fixed;
  return StoreScaleAndWrite(n, hidden, bad);
}

// Takes the text to an integer and back, so row.Decimals and row.Unsigned must be settled first.
// On false the default is unchanged.
bool BlockBuilder::NormaliseDefault() {
  PageRowData& row = ctx_.PageRow;
  const std::optional<int> def = DecimalTextToInt(row.Default);
  if (!def) return false;
  const std::optional<std::string> normalised = FormatDecimalValue(std::to_string(*def), row.Decimals, row.Unsigned);
  if (!normalised) return false;
  row.Default = *normalised;
  return true;
}

std::optional<Malformed> BlockBuilder::TableCellDefaults(int n, const Malformed& bad) {
  PageRowData& row = ctx_.PageRow;
  // Past the headings; a code too large for that reads as a missing line.
  const int line = capacity_ <= std::numeric_limits<int>::max() - 2 ? capacity_ + 2 : -1;
  const std::string& table = ctx_.CapacityTableFile;
  for (const SpecialParameter& s : spec_.specials) {
    if (n < s.first || n > s.last) continue;
    if (s.decimalsColumn != kFromDefinitionFile) {
      const std::optional<int> decimals = StrictDecimal(ReadTableCell(ctx_, table, line, s.decimalsColumn));
      if (!decimals) return bad;
      row.Decimals = *decimals;
    }
    if (s.defaultColumn != kNoCapacityDefault) row.Default = ReadTableCell(ctx_, table, line, s.defaultColumn);
    if (spec_.cutDown.normaliseCells && !NormaliseDefault()) return bad;
  }
  return std::nullopt;
}

// The family's list sets the order, and the order matters. KdTqR normalises, puts in fixed
// defaults, filters and then reads capacity cells, so a cell overrides the line's default and a
// filtered row never reads the table.
std::optional<Malformed> BlockBuilder::CutDownSteps(int n, bool hidden, const Malformed& bad, bool& shown) {
  for (RowStep step : CutDownOf(spec_, block_)) {
    switch (step) {
      case RowStep::kNormaliseDefault:
        if (!NormaliseDefault()) return bad;
        break;
      case RowStep::kFixedDefaults:
        if (const std::optional<std::string> fixed = FixedDefaultText(n)) ctx_.PageRow.Default = *fixed;
        break;
      case RowStep::kEasyFilter:
        if (hidden) {
          shown = false;
          return std::nullopt;
        }
        break;
      case RowStep::kCapacityDefaults:
        if (std::optional<Malformed> failed = TableCellDefaults(n, bad)) return failed;
        break;
    }
  }
  return std::nullopt;
}

std::optional<Malformed> BlockBuilder::StoreScaleAndWrite(int n, bool hidden, const Malformed& bad) {
  PageRowData& row = ctx_.PageRow;
  PageBlockValues* values = ctx_.BlockValues(block_);
  if (!values) return bad;
  // A reference into the open set's own values: rescaling and storing below change the set
  // directly.
  int32_t& stored = (*values)[static_cast<size_t>(n)];
  std::string valueText;
  // Here the converted value is in the block before ApplyCapacityScaling runs; with kAfterScaling
  // it is converted afterwards and replaces the text.
  if (spec_.rescale == CarriedRescale::kBeforeStoring) RescaleCarried(n, stored);
  if (source_ == 0) {
    const std::optional<int> v = DecimalTextToInt(row.Default);
    if (!v) return bad;
    stored = *v;
  }
  // Hidden rows leave only after storing, so a new set built in easy mode still holds defaults for
  // parameters it does not show.
  if (hidden) return std::nullopt;

  if (!ApplyCapacityScaling(ctx_, block_, source_, capacity_, n, row.Default, row.Decimals, row.Unsigned, valueText))
    return bad;
  if (spec_.rescale == CarriedRescale::kAfterScaling && RescaleCarried(n, stored)) {
    const std::optional<std::string> text = FormatDecimalValue(std::to_string(stored), row.Decimals, row.Unsigned);
    if (!text) return bad;
    valueText = *text;
  }

  if (ParameterGrid* grid = ctx_.Grid(block_)) {
    const int r = n + 1;
    grid->SetCell(kColArea, r, row.Code);
    grid->SetCell(kColTitle, r, english_ ? row.NameE : row.NameJ);
    grid->SetCell(kColSetBand, r, row.Range);
    grid->SetCell(kColIniSet, r, row.Default);
    grid->SetCell(kColDotpos, r, std::to_string(row.Decimals));
    grid->SetCell(kColYukou, r, std::to_string(row.Digits));
    grid->SetCell(kColSetVal, r, source_ == 0 ? row.Default : valueText);
    grid->SetCell(kColDriveSet, r, row.Drive == 16 ? "OK" : "NG");
    written_.set(static_cast<size_t>(r));
  }
  return std::nullopt;
}

// Only sources 1 and 3 get this pass. Without block 1 values the count is taken as 0, and a bad
// cell is the one outcome treated as a failure.
std::optional<Malformed> BlockBuilder::SpeedDecimalsPass() {
  if (!spec_.speedDecimalsPass || (source_ != 1 && source_ != 3)) return std::nullopt;
  // Block 1's count serves both blocks.
  const int32_t count = ctx_.Block1Values ? (*ctx_.Block1Values)[kSpeedDecimalsParameter] : 0;
  int badParameter = 0;
  if (SpeedChangeDot(ctx_, static_cast<int16_t>(count), static_cast<int16_t>(block_), kSpeedDecimalsAfterBuild,
                     &written_, &badParameter) == kSpeedDecimalsBadCell)
    // In a guarded walk the box names the row built last.
    return Malformed{base_ + badParameter, family_.guardedWalk ? ctx_.PageRow.Code : std::string()};
  return std::nullopt;
}

}  // namespace

// Index 401 with code "P01" ends in "402 (P01)"; an empty code drops the brackets.
std::string MalformedLineText(int lineIndex, const std::string& code) {
  std::string text;
  GetMsgText(text, "PageErr1");
  text += " " + std::to_string(lineIndex + 1);
  if (!code.empty()) text += " (" + code + ")";
  return text;
}

// Capacity 5 and column 17 appear as "5 [17]" after the table name and the capacity word.
std::string CapacityCellText(const std::string& table, int capacity, int column, const std::string& code) {
  std::string text, capacityWord;
  GetMsgText(text, "PageErr2");
  GetMsgText(capacityWord, "PageErr3");
  text += " " + table + " " + capacityWord + " " + std::to_string(capacity) + " [" + std::to_string(column) + "]";
  if (!code.empty()) text += " (" + code + ")";
  return text;
}

int BuildBlockPage(PageContext& ctx, const FamilySpec& family, int mode, int block, int source, int apply) {
  // LineBase must be tested first: a negative result rejects the mode before it is used as an
  // index here and in the builder's constructor.
  if (LineBase(mode) < 0 || !family.modes[static_cast<size_t>(mode)].served) return -1;
  BlockBuilder builder(ctx, family, mode, block, source, apply);
  switch (builder.Run()) {
    case BlockEnd::kBuilt:
      return 0;
    case BlockEnd::kMalformed:
      ShowReport(ctx, builder.failure().box.empty() ? MalformedLineText(builder.failure().line, builder.failure().code)
                                                    : builder.failure().box);
      return -1;
    case BlockEnd::kEnded:
    // Both ends have already shown their own report during the run, so no second box follows.
    case BlockEnd::kGuarded:
      return -1;
  }
  return -1;
}
