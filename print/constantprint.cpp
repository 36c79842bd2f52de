/*
 * Prints the constant, set-value and pattern groups of the chosen programs. PrintConstants opens a
 * program's parameters, reads the counts from their head and passes each group with a count to
 * PrintNameValueList or PrintPatternList. Both begin with GroupPage and then keep their own row
 * and column, moving down through NextRow, which breaks the page when the rows run out. The stop
 * flag is tested before a page is begun, so a stopped job opens no further page; PrintConstants
 * tests it again for the next program.
 */
#include "print/constantprint.h"

#include <algorithm>
#include <cstdio>
#include <vector>

#include "common/paramfile.h"
#include "common/paramregister.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "common/workfolder.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

constexpr int kLastRow = 39;

double RowY(int row) { return row * 2 + 14; }

// The number of positions is also the number of items a row: portrait 4, 18 apart, landscape 8, 10
// apart. The orientation is looked up on each call, while the tables are built once.
const std::vector<double>& NameColumns() {
  static const std::vector<double> portrait = {5, 23, 41, 59}, landscape = {5, 15, 25, 35, 45, 55, 65, 75};
  return PrintJob().landscape ? landscape : portrait;
}

// A page of a group: page break (none before the document's first), frame,
// header of type 3 titled by the kind.
void GroupPage(PrintDocument& doc, int kind, const std::string& program) {
  doc.StartPage();
  PrintPageHeader(kHeaderConstants, std::to_string(kind), program);
  // Set after the header so that the rows use the text step whatever font the header left behind.
  SetPrintFontStep(kFontStepText);
}

void GroupStatus(int kind, const std::string& program) {
  SetPrintStatus(ReadPrintIni("FormCaption", "GroupBox3"), program, ReadPrintIni("ConstantHead", std::to_string(kind)));
}

// Moves on to a new row; past the last row a new page (false: stopped).
bool NextRow(PrintDocument& doc, int& row, int kind, const std::string& program) {
  ++row;
  if (row <= kLastRow) return true;
  if (PrintJob().stop) return false;
  GroupPage(doc, kind, program);
  row = 0;
  return true;
}

}  // namespace

void PrintNameValueList(PrintDocument& doc, PrmProc& params, int count, int kind, const std::string& program) {
  if (PrintJob().stop) return;
  GroupPage(doc, kind, program);
  GroupStatus(kind, program);
  const std::vector<double>& columns = NameColumns();
  int row = 0;
  size_t column = 0;
  for (int i = 0; i < count; ++i) {
    // The wrap waits until another item is due, so a list that exactly fills a page opens no empty
    // one: in portrait 160 items take 40 rows of 4, and a 161st starts page two.
    if (column >= columns.size()) {
      column = 0;
      if (!NextRow(doc, row, kind, program)) return;
    }
    char name[kPrmRegisterNameSize + 1] = {};
    char value[kPrmTextSize] = {};
    params.ParamText(kind, i, name, value, 10, 2);
    PrintText(columns[column], RowY(row), std::string(name) + ":" + value);
    ++column;
  }
}

void PrintPatternList(PrintDocument& doc, PrmProc& params, int count, int kind, const std::string& program) {
  if (PrintJob().stop) return;
  GroupPage(doc, kind, program);
  GroupStatus(kind, program);
  const bool landscape = PrintJob().landscape;
  static const double kP[2][4] = {{5, 29, 53, 77}, {5, 21, 37, 53}};
  static const double kQ[2][4] = {{16, 40, 64, 88}, {12, 28, 44, 60}};
  const PrmHead& head = params.Head();
  const uint16_t* points = kind == kPrmKindPi ? head.piGroup : head.prGroup;
  const std::string patternName = ReadPrintIni("ConstantHead", "PatternName");
  const std::string pointNum = ReadPrintIni("ConstantHead", "PointNum");
  int row = 0;
  // The head has room for ten patterns; a larger count is not believed.
  count = std::min(count, kPrmGroups);
  for (int d = 0; d < count; ++d) {
    const int n = points[d];
    if (n == 0) return;
    // The gap after a pattern can carry the row past 39: points ending on row 38 leave 40, which
    // goes to a new page. Ending on 37 leaves 39, so the heading takes the last row and its points
    // start the next page.
    if (row > kLastRow) {
      if (PrintJob().stop) return;
      GroupPage(doc, kind, program);
      row = 0;
    }
    char name[kPrmRegisterNameSize + 1] = {};
    char value[kPrmTextSize] = {};
    ParamRegisterText(&params, kind, d, 0, name, value, 10, 2);
    PrintText(5, RowY(row), patternName + ":" + name + "    " + pointNum + ":" + std::to_string(n));
    if (!NextRow(doc, row, kind, program)) return;
    int column = 0;
    // n counts point pairs, and P and Q alternate in the registers: point 3 reads items 6 and 7.
    for (int v = 0; v < n; ++v) {
      if (column == 4) {
        column = 0;
        if (!NextRow(doc, row, kind, program)) return;
      }
      char label[16];
      ParamRegisterText(&params, kind, d, 2 * v, name, value, 10, 2);
      std::snprintf(label, sizeof label, "P%02d:", v);
      PrintText(kP[landscape][column], RowY(row), label + std::string(value));
      ParamRegisterText(&params, kind, d, 2 * v + 1, name, value, 10, 2);
      std::snprintf(label, sizeof label, "Q%02d:", v);
      PrintText(kQ[landscape][column], RowY(row), label + std::string(value));
      ++column;
    }
    row += 2;
  }
}

void PrintConstants(PrintDocument& doc) {
  ClearPrintStatus();
  const std::string work = ReadRegStringWorkDir(nullptr, "");
  for (const char* key : {"PrintIF1", "PrintIF2"}) {
    const std::string list = MainIniReadString(kProjectFileListSection, key, "");
    if (list.empty() || !kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(work + list))) return;
  }
  for (const std::string& program : PrintSelection().Items(kPrintConstants)) {
    if (PrintJob().stop) return;
    PrmProc params(program.c_str());
    const PrmHead& h = params.Head();
    const std::pair<int, int> lists[] = {{kPrmKindKi, h.ki}, {kPrmKindKr, h.kr}, {kPrmKindTS, h.ts},
                                         {kPrmKindTR, h.tr}, {kPrmKindNP, h.np}};
    // A group without items has to be skipped here, because the list functions start their page
    // before they look at the count.
    for (auto [kind, count] : lists)
      if (count > 0) PrintNameValueList(doc, params, count, kind, program);
    if (h.pi > 0) PrintPatternList(doc, params, h.pi, kPrmKindPi, program);
    if (h.pr > 0) PrintPatternList(doc, params, h.pr, kPrmKindPr, program);
    doc.LetEventsThrough();
  }
}
