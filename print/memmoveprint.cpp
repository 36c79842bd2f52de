/*
 * Prints comma-separated tables of the work folder as seven-column lists. CheckMemoryData fills
 * the slot array that MemoryDataSlot and PrintMemoryMoveLists read, so a group has to be checked
 * before its slots mean anything. A file is read into two parallel grids, the raw fields and the
 * texts to show. Column starts are measured on the shown grid; the printing loop then takes
 * addresses from the raw grid and program columns from the shown one. A stop request is noticed
 * between tables and at page breaks.
 */
#include "print/memmoveprint.h"

#include <algorithm>
#include <array>

#include "common/codetable.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "common/workfolder.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

constexpr size_t kMaxTableBytes = 4u << 20;
// Highest row number on a page. Row r prints at y = 2r + 14, so row 40 stands at 94. On the first
// page the lines begin at row 1, because the table's title takes the place of row 0.
constexpr int kLastRow = 40;
constexpr int kShownColumns = 7;

const char* const kSlotKeys[8] = {"MemMoveTask1-1",   "MemMoveTask1-2",   "MemMoveTask2-1",   "MemMoveTask2-2",
                                  "TraceBackTask1-1", "TraceBackTask1-2", "TraceBackTask2-1", "TraceBackTask2-2"};

std::array<std::string, 8>& Slots() {
  static std::array<std::string, 8> names;
  return names;
}

std::string WorkPath(const std::string& name) {
  return kdtq::path::FindCaseInsensitive(ReadRegStringWorkDir(nullptr, "") + kdtq::path::ToSlash(name));
}

std::vector<std::string> SplitFields(const std::string& line) {
  std::vector<std::string> out;
  for (std::string_view f : kdtq::cp932::Split(line, ',')) out.emplace_back(f);
  return out;
}

}  // namespace

bool MemoryTableHasData(const std::string& path) {
  std::vector<std::string> lines;
  if (!kdtq::path::FileExists(path) || !ReadTextLines(path, lines, kMaxTableBytes, LineEnds::kAnyOfCrLf)) return false;
  if (lines.size() < 2) return false;
  const std::vector<std::string> f = SplitFields(lines[1]);
  return f.size() > 1 && !f[1].empty();
}

bool CheckMemoryData(int group) {
  // The group value is also the index of its first slot, so another number would mix the two
  // groups or run past the eight names.
  if (group != kMemoryMoveSlots && group != kTraceBackSlots) return false;
  bool any = false;
  for (int s = group; s < group + 4; ++s) {
    // Cleared first, so that a file that has gone since the last check leaves no stale name
    // behind.
    Slots()[s].clear();
    const std::string name = kdtq::Trim(MainIniReadString(kProjectFileListSection, kSlotKeys[s], ""));
    if (name.empty() || !MemoryTableHasData(WorkPath(name))) continue;
    Slots()[s] = name;
    any = true;
  }
  return any;
}

const std::string& MemoryDataSlot(int slot) {
  static const std::string none;
  return slot >= 0 && slot < 8 ? Slots()[slot] : none;
}

int MemoryMoveAddressKind(CSTBL& table, const std::string& address, const std::string& program) {
  int kind = table.GetRegKind(address.c_str());
  if (kind == 2) {
    // The limits are those of the program named beside the address, so they are set before each
    // range test.
    table.SetAreaLimitsFor(program.c_str());
    if (!table.IsAddressInRange(address.c_str(), 0, 0)) kind = 4;
  }
  return kind;
}

bool ReadMemoryMoveTable(CSTBL& table, const std::string& fileName, MemoryMoveTable& out) {
  out = MemoryMoveTable{};
  std::vector<std::string> lines;
  const std::string path = WorkPath(fileName);
  if (!kdtq::path::FileExists(path) || !ReadTextLines(path, lines, kMaxTableBytes, LineEnds::kAnyOfCrLf)) return false;
  const std::string cells[5] = {ReadPrintIni("ProjectTree", "MemMoveCell0"), ReadPrintIni("ProjectTree", "MemMoveCell1"),
                                "", "", ReadPrintIni("ProjectTree", "MemMoveCell4")};
  for (size_t n = 0; n < lines.size(); ++n) {
    std::vector<std::string> f = SplitFields(lines[n]);
    std::vector<std::string> shown = f;
    // Columns 2 and 4 are decided by the address to their left. Kinds 2 and 3 keep the program
    // name, kinds 0, 1 and 4 show their MemMoveCell text, and another kind shows nothing. The
    // title line and entries without an address stay as read.
    for (size_t j : {size_t(2), size_t(4)}) {
      if (n == 0 || j >= f.size() || f[j - 1].empty()) continue;
      const int kind = MemoryMoveAddressKind(table, f[j - 1], f[j]);
      if (kind == 2 || kind == 3) continue;
      shown[j] = kind == 0 || kind == 1 || kind == 4 ? cells[kind] : std::string();
    }
    out.fields.push_back(std::move(f));
    out.shown.push_back(std::move(shown));
  }
  return true;
}

std::vector<double> MemoryMoveColumnStarts(const MemoryMoveTable& t, int pageWidth, int pageHeight) {
  // Width of one byte in percent of the page; the bracket is an integer division. A page 4500 wide
  // and 3388 high gives 45 * 45 / 4500 = 0.45, so a longest text of 10 bytes moves the next column
  // by 4.5.
  const double charWidth = pageWidth > 0 ? (pageHeight * 45 / 3388) * 45.0 / pageWidth : 0;
  std::vector<double> starts(kShownColumns + 1, 0);
  for (int k = 0; k < kShownColumns; ++k) {
    size_t longest = 0;
    for (const auto& line : t.shown)
      if (static_cast<size_t>(k) < line.size()) longest = std::max(longest, line[k].size());
    starts[k + 1] = starts[k] + longest * charWidth;
  }
  starts.pop_back();
  return starts;
}

void PrintMemoryMoveList(PrintDocument& doc, const std::string& fileName) {
  if (PrintJob().stop) return;
  CSTBL table;
  MemoryMoveTable t;
  if (!ReadMemoryMoveTable(table, fileName, t)) return;
  // Title, title key and status text (the title may hold blanks).
  std::vector<std::string> head = SplitFields(ReadPrintIni("ProjectTree", fileName));
  head.resize(std::max<size_t>(head.size(), 3));
  const std::string title = FitPrintLine(kdtq::Trim(head[0]));
  const std::string titleKey = kdtq::Trim(head[1]);
  const std::string status = kdtq::Trim(head[2]);
  const std::vector<double> x = MemoryMoveColumnStarts(t, PrintJob().pageWidth, PrintJob().pageHeight);
  SetPrintStatus(ReadPrintIni("FormCaption", "GroupBox2"), status, "");

  auto page = [&] {
    doc.StartPage();
    PrintPageHeader(kHeaderSystemDefinition, titleKey, title);
    SetPrintFontStep(kFontStepList);
  };
  int row = 0;
  for (size_t n = 0; n < t.fields.size(); ++n) {
    if (n == 0) {
      page();
      PrintText(5, 14, "[" + title + "]");
    }
    // The row goes up before the test. After a break it is 0 and this line prints at the top, so
    // later pages hold rows 0 to 40.
    if (++row > kLastRow) {
      if (PrintJob().stop) return;
      page();
      row = 0;
    }
    const std::vector<std::string>& f = t.fields[n];
    const std::vector<std::string>& shown = t.shown[n];
    const double y = row * 2 + 14;
    for (size_t j : {size_t(0), size_t(5), size_t(6)})
      if (j < f.size()) PrintText(x[j] + 5, y, FitPrintLine(f[j]));
    for (size_t j : {size_t(1), size_t(3)}) {
      // An empty address drops the program column beside it too.
      if (j >= f.size() || f[j].empty()) continue;
      PrintText(x[j] + 5, y, FitPrintLine(f[j]));
      if (j + 1 < f.size()) PrintText(x[j + 1] + 5, y, FitPrintLine(n == 0 ? f[j + 1] : shown[j + 1]));
    }
  }
}

void PrintMemoryMoveLists(PrintDocument& doc, int group) {
  if (!CheckMemoryData(group)) return;
  for (int s = group; s < group + 4; ++s) {
    if (PrintJob().stop) return;
    if (!MemoryDataSlot(s).empty()) PrintMemoryMoveList(doc, MemoryDataSlot(s));
    doc.LetEventsThrough();
  }
}
