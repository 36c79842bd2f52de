/*
 * Compares up to four parameter set files and fills the two block grids with their values, one
 * column per file, marking the rows that differ from the first file. RunFileCompare checks the
 * paths, loads each file into a record, takes the area tables and model names from the reference
 * file, and then walks files, parameters and blocks. CompareRowLookup supplies decimals and sign
 * for each value, and ShownValue turns it into the text that is both shown and compared. The
 * reference must come first, since the other columns are judged against its cells. Progress,
 * headings and button states go through the view.
 */
#include "app/console/filecompare.h"

#include <optional>
#include <set>

#include "app/console/comparerows.h"
#include "app/console/consolestate.h"
#include "app/console/modeltables.h"
#include "app/console/parameterset.h"
#include "app/parampages/capacityscaling.h"
#include "app/parampages/valuetext.h"
#include "common/textlines.h"
#include "platform/paths.h"

std::array<std::string, kCompareSlots> CompareFilePaths;

namespace {

// Parameter n is shown in row n + 1, so the last one fills row 499.
constexpr int kLastComparedParameter = 498;  // parameter 499 has no row
constexpr int kJudgeColumn = 7;
constexpr int kFirstValueColumn = 3;
constexpr const char* kUntitledRow = "-";
constexpr const char* kColumnTitles[4] = {"File1", "File2", "File3", "File4"};
constexpr const char* kHeaderLabels[5] = {"File1", "File2", "File3", "File4", ""};

// Shows each distinct box text once per run (a model without a list for a
// control mode would otherwise answer every row with the same box).
class OnceReporter : public PageReporter {
 public:
  // next may be null, and the reporter then swallows everything. Only box texts are filtered; log
  // entries pass through each time.
  explicit OnceReporter(PageReporter* next) : next_(next) {}
  void Show(const std::string& text) override {
    if (next_ && shown_.insert(text).second) next_->Show(text);
  }
  void Log(const std::string& text) override {
    if (next_) next_->Log(text);
  }

 private:
  PageReporter* next_;
  std::set<std::string> shown_;
};

// With memo set the text also goes to the log, as is done for the problems that abort a run.
void ReportMessage(const PageContext& pages, int n, bool memo) {
  const std::string text = ConsoleMessage(pages, n);
  ShowReport(pages, text);
  if (memo) LogReport(pages, text);
}

// The record of a set file; false when the file cannot be read.
bool LoadRecord(const std::string& path, CompareFileRecord& r) {
  SetFileData data;
  // Only an unreadable file fails; with any other read result the record takes whatever data
  // holds.
  if (ReadSetFileData(path, data) == SetFileRead::kUnreadable) return false;
  r.Machine = data.Machine;
  r.CMode1 = data.CMode1;
  r.CMode2 = data.CMode2;
  r.Cap1 = data.Cap1;
  r.ROM = data.ROM;
  r.Values1 = data.block1;
  r.Values2 = data.block2;
  // The file has one list of decimal places for these parameters, so both blocks get the same copy
  // and the run can pick by block as it does for the values.
  for (int i = 0; i < kComparePAreaCount; ++i) {
    r.Dot1[static_cast<size_t>(i)] = static_cast<int16_t>(data.pArea[static_cast<size_t>(i)].Dot);
    r.Dot2[static_cast<size_t>(i)] = r.Dot1[static_cast<size_t>(i)];
  }
  return true;
}

// Turns a position stored in a set file into the key at that place. A position outside the list
// returns false and leaves out untouched.
bool KeyAt(const std::vector<std::string>& list, int position, std::string& out) {
  if (position < 0 || static_cast<size_t>(position) >= list.size()) return false;
  out = list[static_cast<size_t>(position)];
  return true;
}

// The display text of a stored value. Decimals -1 (a capacity table that could
// not give them) show the value without places, as does a count of places no
// text can have.
std::string ShownValue(int32_t value, int decimals, int unsignedFlag) {
  const std::string text = std::to_string(value);
  if (std::optional<std::string> shown = FormatDecimalValue(text, decimals == -1 ? 0 : decimals, unsignedFlag))
    return *shown;
  // Falls back from the requested places to none, and then to the bare number, so the cell gets a
  // text in every case.
  return FormatDecimalValue(text, 0, unsignedFlag).value_or(text);
}

bool CapacityFromParameter301(int machine) { return machine == 8 || machine == 13 || machine == 17; }

}  // namespace

// Gives the number of the area table for a Machine code: 9 gives 5, and codes not listed, such as
// 1, give 1.
int CompareAreaPair(int machine) {
  switch (machine) {
    case 2: case 14: return 2;
    case 4: case 12: return 3;
    case 8: return 4;
    case 9: return 5;
    case 13: case 17: return 6;
    case 5: return 7;
    case 7: return 8;
    default: return 1;
  }
}

// The refusals come before anything is changed, so a refused run leaves the grids and CompareView
// as they were. A later abort re-enables the buttons but leaves CompareView set and the grids
// cleared or partly filled.
CompareRunEnd RunFileCompare(const std::array<std::string, kCompareSlots>& paths, const PageContext& pages,
                             InfoIni& info, CompareRunView& view) {
  if (paths[0].empty()) {
    ReportMessage(pages, kMessageCompareNoReference, false);
    return CompareRunEnd::kRefused;
  }
  if (paths[1].empty() && paths[2].empty() && paths[3].empty()) {
    ReportMessage(pages, kMessageCompareNoOther, false);
    return CompareRunEnd::kRefused;
  }
  const auto reportMissing = [&pages](const std::string& path) {
    ShowReport(pages, path + "\r\n" + ConsoleMessage(pages, kMessageCompareFileMissing));
  };
  std::array<CompareFileRecord, kCompareSlots> records{};
  // The reference is loaded ahead of the clearing below, so a missing reference file does not wipe
  // the result shown from an earlier run.
  if (!LoadRecord(paths[0], records[0])) {
    reportMissing(paths[0]);
    return CompareRunEnd::kRefused;
  }

  ConsoleState.CompareView = true;
  view.SetButtonsEnabled(false);
  // The judgement column's heading and the closing notice in the console's language.
  std::vector<std::string> texts;
  ReadTextLines(ConsoleTextFile(), texts, kMaxConsoleTextBytes);
  // Early exits from here on must go through this, or the buttons stay disabled.
  const auto abort = [&view] {
    view.SetButtonsEnabled(true);
    return CompareRunEnd::kAborted;
  };
  ParameterGrid* grids[2] = {pages.StringGrid1, pages.StringGrid2};
  for (ParameterGrid* g : grids) {
    if (!g) continue;
    for (int c = 0; c < 4; ++c) g->SetCell(kFirstValueColumn + c, 0, kColumnTitles[c]);
    g->SetCell(kJudgeColumn, 0, ConsoleCaptionOr(texts, "Fc_Judge", "Judge"));
    // A run shows only what it compared: no value or mark of an earlier run.
    for (int row = 1; row <= kLastComparedParameter + 1; ++row)
      for (int c = kFirstValueColumn; c <= kJudgeColumn; ++c) g->SetCell(c, row, "");
  }
  for (int b = 1; b <= 2; ++b) {
    for (int i = 0; i < 5; ++i) view.SetHeaderLabel(b, i, kHeaderLabels[i]);
    // No file name of an earlier run stays above a column this run leaves empty.
    for (int k = 0; k < kCompareSlots; ++k) view.SetHeaderField(b, k, "");
  }

  // Kept apart from the paths because a named file may still fail to load. Its slot then stays
  // empty and the other files keep their columns.
  std::array<bool, kCompareSlots> loaded{};
  for (int k = 0; k < kCompareSlots; ++k) {
    const std::string& path = paths[static_cast<size_t>(k)];
    if (path.empty()) continue;
    CompareFileRecord& r = records[static_cast<size_t>(k)];
    if (k > 0 && !LoadRecord(path, r)) {
      reportMissing(path);
      continue;
    }
    loaded[static_cast<size_t>(k)] = true;
    for (int b = 1; b <= 2; ++b) view.SetHeaderField(b, k, kdtq::path::FileNameOf(path));
    // Only the reference sets the shared area tables and ModelSelection, so the rows of all files
    // are laid out by its model.
    if (k != 0) continue;
    const AreaPair& pair = AreaPairNumber(CompareAreaPair(r.Machine));
    AreaFirst = pair.First.data();
    AreaLast = pair.Last.data();
    ModelSelection.CMode1 = r.CMode1;
    ModelSelection.CMode2 = r.CMode2;
    std::string model, rom;
    if (!KeyAt(info.ReadKeyList("Machine"), r.Machine, model)) {
      ReportMessage(pages, kMessageCompareMachine, true);
      return abort();
    }
    ModelSelection.ModelName = model;
    // The lookup takes two steps: the Machine code is a position among the keys of [Machine], and
    // that key's value names the section whose keys are the ROM versions. The ROM index is a
    // position in that second list.
    const std::string romSection = info.ReadString("Machine", model, "0");
    if (!KeyAt(info.ReadKeyList(romSection), r.ROM, rom)) {
      ReportMessage(pages, kMessageCompareRom, true);
      return abort();
    }
    ModelSelection.RomVersionText = rom;
    if (rom == "0") ReportMessage(pages, kMessageNoModelData, false);
  }

  int units = 0;
  // The reference counts double because its pass steps the progress twice per parameter, once for
  // block 1 and once after both blocks. With two more files the maximum is 500 * (2 + 1 + 1) =
  // 2000.
  for (int k = 0; k < kCompareSlots; ++k)
    if (loaded[static_cast<size_t>(k)]) units += k == 0 ? 2 : 1;
  const int maximum = 500 * units;
  view.SetProgressPosition(0);
  view.SetProgressMaximum(maximum);

  OnceReporter once(pages.Reporter);
  CompareRowLookup lookup(pages, info);
  for (int k = 0; k < kCompareSlots; ++k) {
    if (!loaded[static_cast<size_t>(k)]) continue;
    const CompareFileRecord& r = records[static_cast<size_t>(k)];
    const int i = k;  // the file index of the row lookup
    const int column = kFirstValueColumn + i;
    for (int n = 0; n <= kLastComparedParameter; ++n) {
      for (int b = 1; b <= 2; ++b) {
        int decimals = 0, unsignedFlag = 0;
        // A failed row lookup ends the whole run, not just this row or file.
        if (lookup.Read(r, decimals, unsignedFlag, n, b, i) != 0) return abort();
        const auto& values = b == 1 ? r.Values1 : r.Values2;
        // From this parameter on, the decimal places come from the set file itself and replace
        // what the lookup gave.
        if (n >= kFirstComparePAreaParameter)
          decimals = (b == 1 ? r.Dot1 : r.Dot2)[static_cast<size_t>(n - kFirstComparePAreaParameter)];
        // The parameter that holds the capacity code depends on the machine, and it is read per
        // file and per block, so files of different capacity are each scaled by their own.
        const int capacity = values[CapacityFromParameter301(r.Machine) ? 301 : 341];
        int32_t v = values[static_cast<size_t>(n)];
        // Doubling comes before the comparison: a stored 600 in a large-capacity file matches 1200
        // in a small one. The unsigned multiplication keeps an overflow well defined.
        if (capacity > kLargeCapacityAbove &&
            IsCapacityScaledParameter(0, n, r.Machine, b == 1 ? r.CMode1 : r.CMode2, &once))
          v = static_cast<int32_t>(static_cast<uint32_t>(v) * 2u);  // the low 16 bits are what is shown
        ParameterGrid* g = grids[b - 1];
        if (!g) continue;
        // File index 2 and parameter 10 land in column 5, row 11.
        g->SetCell(column, n + 1, ShownValue(v, decimals, unsignedFlag));
        // The reference is only shown, never judged. For the others the displayed texts are
        // compared, so equal stored numbers with different decimal places count as different.
        if (i == 0) {
          if (b == 1) view.StepProgress();
        } else if (g->Cell(kColTitle, n + 1) != kUntitledRow &&
                   g->Cell(column, n + 1) != g->Cell(kFirstValueColumn, n + 1)) {
          // Nothing removes the mark during the run, so one differing file is enough, whatever the
          // later files hold.
          g->SetCell(kJudgeColumn, n + 1, "@");
        }
      }
      view.StepProgress();
    }
  }
  // The loops make 499 steps per unit against the 500 counted, so the position is set to the end
  // here.
  view.SetProgressPosition(maximum);
  ShowReport(pages, ConsoleCaptionOr(texts, "Fc_Finished", kCompareFinished));
  view.SetButtonsEnabled(true);
  view.EnableGrids();
  return CompareRunEnd::kFinished;
}
