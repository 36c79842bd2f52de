/*
 * Finds the number of decimal places and the unsigned flag for one parameter of a set file. The
 * record's machine and ROM index select a definition file, its machine and control mode select a
 * row of the family table, and that row gives the line to read and the parameters whose decimals
 * depend on the drive's capacity. CompareRowLookup caches ROM lists, split definition lines and
 * capacity cells, so one object should serve a whole run over many rows. Failures are reported
 * where they are found and come back as -1.
 */
#include "app/console/comparerows.h"

#include "app/console/modeltables.h"
#include "app/parampages/capacitytables.h"
#include "app/parampages/definitionfile.h"
#include "app/parampages/pagedispatch.h"
#include "app/parampages/pageengine.h"
#include "app/parampages/valuetext.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/paths.h"

namespace {

using Reader = CompareCapacityReader;

// Line and field numbers count from 0, so the capacity table's name is the thirteenth field of the
// third line.
constexpr int kCapacityTableNameLine = 2;
constexpr size_t kCapacityTableNameField = 12;
// The bound also keeps capacity + 2 from overflowing an int.
constexpr int kMaxTableCapacityCode = 1 << 20;
constexpr int kFieldCode = 0, kFieldNameJ = 1, kFieldNameE = 2, kFieldRange = 3, kFieldDecimals = 5, kFieldFlags = 7;

}  // namespace

// Built once at the first call and then shared. The lookup takes the first row that matches, so
// the order matters if a machine and mode are ever listed twice.
const std::vector<CompareFamilyRow>& CompareFamilyTable() {
  static const std::vector<CompareFamilyRow> table = [] {
    const std::vector<int> standard = {0, 1, 2, 14, 15, 16, 18};
    // Each entry is first parameter, last parameter, table column: in mode1, parameters 27 and 28
    // take their decimals from column 4, and 29 and 30 from column 3.
    const std::vector<CompareCapacityColumn> mode0 = {{12, 12, 6}, {14, 14, 5}, {27, 27, 4}};
    const std::vector<CompareCapacityColumn> mode1 = {{12, 12, 6}, {14, 14, 5}, {27, 28, 4}, {29, 30, 3}};
    const std::vector<CompareCapacityColumn> mode2 = {{12, 12, 6}, {14, 14, 5}, {27, 27, 4}, {28, 29, 3}};
    const std::vector<CompareCapacityColumn> chopper = {{9, 9, 3}, {14, 14, 5}};
    return std::vector<CompareFamilyRow>{
        {standard, 0, 2, Reader::kCapacityTable, mode0},
        {standard, 1, 509, Reader::kCapacityTable, mode1},
        {standard, 2, 1019, Reader::kCapacityTable, mode2},
        {{4, 12}, 1, 509, Reader::kCapacityTable, mode1},
        {{4, 12}, 2, 1019, Reader::kCapacityTable, mode2},
        {{3, 19, 20}, 0, 2, Reader::kCHCapacityTable, chopper},
        {{3, 19, 20}, 1, 509, Reader::kCHCapacityTable, chopper},
        {{3, 19, 20}, 2, 1019, Reader::kCHCapacityTable, chopper},
        {{8}, 0, 2, Reader::kCapacityTable, {{160, 160, 5}}},
        {{8}, 1, 509, Reader::kNone, {}},
        {{13, 17}, 0, 2, Reader::kNone, {}},
        {{13, 17}, 1, 509, Reader::kNone, {}},
        {{9}, kAnyControlMode, 1019, Reader::kCapacityTable, mode2},
        {{5, 10}, kAnyControlMode, 2, Reader::kTableCell, {{14, 14, 5}}},
        {{11}, kAnyControlMode, 2, Reader::kTableCell, {{17, 17, 5}, {323, 326, 5}}},
        {{6, 7}, kAnyControlMode, -1, Reader::kNone, {}, true},
    };
  }();
  return table;
}

// Null means that the machine is not listed for this mode: machine 4 has rows for modes 1 and 2
// only, so mode 0 finds nothing.
const CompareFamilyRow* CompareFamilyRowOf(int machine, int mode) {
  for (const CompareFamilyRow& row : CompareFamilyTable()) {
    if (row.mode != kAnyControlMode && row.mode != mode) continue;
    for (int m : row.machines)
      if (m == machine) return &row;
  }
  return nullptr;
}

// The language is read once here, so a later change of the setting does not reach this object.
CompareRowLookup::CompareRowLookup(const PageContext& ctx, InfoIni& info)
    : ctx_(ctx), info_(info), english_(UseEnglishTexts()) {}

// Shows and logs the message. The fixed -1 lets callers write return Fail(...).
int CompareRowLookup::Fail(int message) {
  const std::string text = ConsoleMessage(ctx_, message);
  ShowReport(ctx_, text);
  LogReport(ctx_, text);
  return -1;
}

// A definition file that lacks a line or field, or holds a number that is
// none: message 37, and the file and line in the memo.
int CompareRowLookup::Malformed(Definition& d, int line) {
  Fail(kMessageCompareDefinition);
  // The first field is added to the memo line when the line exists; a line of -1 gives null and
  // therefore an empty text.
  const std::vector<std::string>* f = Fields(d, line);
  LogReport(ctx_, d.path + ": " + MalformedLineText(line, f && !f->empty() ? (*f)[0] : std::string()));
  return -1;
}

CompareRowLookup::Definition& CompareRowLookup::DefinitionOf(const std::string& model, const std::string& rom) {
  // A missing file is remembered too, so later rows fail without touching the disk again.
  auto [it, added] = definitions_.try_emplace({model, rom});
  Definition& d = it->second;
  if (!added) return d;
  d.path = DefinitionFilePath(ctx_.ProgramDir, model, rom);
  d.found = !d.path.empty() && kdtq::path::FileExists(d.path) &&
            ReadTextLines(d.path, d.lines, kMaxDefinitionFileBytes, LineEnds::kAnyOfCrLf);
  if (!d.found) d.lines.clear();
  // One empty slot per line, filled when Fields first needs it. The lines must be final before
  // this, as the two vectors share their index.
  d.fields.resize(d.lines.size());
  return d;
}

// Null for a line outside the file. Otherwise the pointer leads into the cache and remains usable
// while the fields vector is not resized.
const std::vector<std::string>* CompareRowLookup::Fields(Definition& d, int line) {
  if (line < 0 || static_cast<size_t>(line) >= d.lines.size()) return nullptr;
  auto& slot = d.fields[static_cast<size_t>(line)];
  if (!slot) slot = DefinitionFields(d.lines, line);
  return &*slot;
}

int CompareRowLookup::CapacityDecimals(Reader reader, const std::string& table, int capacity, int column) {
  // The reader is part of the key because the same table, capacity and column may give another
  // cell through another reader.
  const auto key = std::make_tuple(static_cast<int>(reader), table, capacity, column);
  if (auto it = capacityCells_.find(key); it != capacityCells_.end()) return it->second;
  std::optional<int> value;
  switch (reader) {
    case Reader::kCapacityTable: value = StrictDecimal(ReadCapacityTableCell(ctx_, table, capacity, column)); break;
    case Reader::kCHCapacityTable:
      if (std::optional<std::string> cell = ReadCHCapacityTableCell(ctx_, table, capacity, column))
        value = StrictDecimal(*cell);
      break;
    case Reader::kTableCell: {
      // A capacity code far beyond any table names no line of it.
      const int line = capacity >= 0 && capacity < kMaxTableCapacityCode ? capacity + 2 : -1;
      value = StrictDecimal(ReadTableCell(ctx_, table, line, column));
      break;
    }
    case Reader::kNone: break;
  }
  // A cell the table cannot give (the reader has reported a missing table) or
  // that is no number: no decimal places.
  const int decimals = value.value_or(-1);
  // Failed lookups are stored as -1 as well, so a bad cell is read only once.
  capacityCells_.emplace(key, decimals);
  return decimals;
}

// The two outputs are written only after every check has passed; on -1 they keep the caller's
// values.
int CompareRowLookup::Read(const CompareFileRecord& record, int& decimals, int& unsignedFlag, int n, int block,
                           int fileIndex) {
  // The model and its ROM-version list from the model table.
  if (record.Machine < 0 || record.Machine >= kModelCount) return Fail(kMessageCompareMachine);
  const ModelTableRow& model = ModelRowOf(record.Machine);
  auto [lists, added] = romLists_.try_emplace(model.RomSection);
  // Read only when the section is new; machines that share a section share the list.
  if (added) lists->second = info_.ReadKeyList(model.RomSection);
  const std::vector<std::string>& roms = lists->second;
  if (record.ROM < 0 || static_cast<size_t>(record.ROM) >= roms.size()) return Fail(kMessageCompareRom);

  Definition& d = DefinitionOf(model.Model, roms[static_cast<size_t>(record.ROM)]);
  if (!d.found) return Fail(kMessageCompareDefinition);
  // The name is taken from the file once and kept with the definition for the later rows.
  if (d.table.empty()) {
    const std::vector<std::string>* first = Fields(d, kCapacityTableNameLine);
    if (!first || first->size() <= kCapacityTableNameField) return Malformed(d, kCapacityTableNameLine);
    d.table = (*first)[kCapacityTableNameField];
  }

  const int mode = block == 1 ? record.CMode1 : record.CMode2;
  const CompareFamilyRow* row = CompareFamilyRowOf(record.Machine, mode);
  // This case has its own message and is shown without being logged, unlike those that go through
  // Fail.
  if (row && row->unreadable) {
    ShowReport(ctx_, kCompareCapacityDataUnfound);
    return -1;
  }
  if (!row) return Fail(kMessageCompareControlMode);
  if (n < 0 || n >= kCompareParameterCount) return Malformed(d, -1);
  const int line = row->base + n;
  const std::vector<std::string>* f = Fields(d, line);
  if (!f || f->size() < kParameterLineFields) return Malformed(d, line);

  std::optional<int> places;
  // A capacity cell takes precedence over the definition line. Even a failed lookup sets places,
  // to -1, so the fallback below applies only to parameters outside all column ranges. Cap1 is
  // used for both blocks.
  for (const CompareCapacityColumn& c : row->columns)
    if (n >= c.first && n <= c.last) places = CapacityDecimals(row->reader, d.table, record.Cap1, c.column);
  if (!places) places = StrictDecimal((*f)[kFieldDecimals]);
  const std::optional<int> flags = StrictDecimal((*f)[kFieldFlags]);
  if (!places || !flags) return Malformed(d, line);

  // Only the first file labels the rows, since all files share them. Row n + 1 leaves grid row 0
  // free.
  if (fileIndex == 0) {
    if (ParameterGrid* grid = ctx_.Grid(block == 1 ? 1 : 2)) {
      grid->SetCell(kColArea, n + 1, (*f)[kFieldCode]);
      grid->SetCell(kColTitle, n + 1, (*f)[english_ ? kFieldNameE : kFieldNameJ]);
      grid->SetCell(kColSetBand, n + 1, (*f)[kFieldRange]);
    }
  }
  decimals = *places;
  unsignedFlag = UnsignedFlagOf(*flags);
  return 0;
}

// For a single row: the lookup and its caches last for this call only, so repeated calls read the
// files again.
int ReadCompareRowAttributes(const PageContext& ctx, InfoIni& info, const CompareFileRecord& record, int& decimals,
                             int& unsignedFlag, int n, int block, int fileIndex) {
  CompareRowLookup lookup(ctx, info);
  return lookup.Read(record, decimals, unsignedFlag, n, block, fileIndex);
}
