/*
 * Reads two files of the work folder, the task file for the scan periods and the tree file for the
 * lines, and prints nothing unless both are there. Each tree line loses its tabs, passes through
 * ProjectTreeLineText together with the line before it, and is placed by depth, column offset and
 * row.
 */
#include "print/projecttreeprint.h"

#include <vector>

#include "common/programsettings.h"
#include "common/textlines.h"
#include "common/workfolder.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

constexpr size_t kMaxTreeBytes = 4u << 20;
constexpr int kLastRow = 39;
constexpr int kMaxDepth = 2;
constexpr double kColumnStep = 25;
constexpr double kLastColumn = 50;

}  // namespace

std::string ProjectTreeLineText(const std::string& line, const std::string& previous, int task1Period,
                                int task2Period) {
  // The comparisons are exact and use the texts of Print.ini. After the Task1 line a period of 10
  // adds a blank, 10 and the unit text.
  if (line != ReadPrintIni("ProjectTree", "ScanTime")) return line;
  int period = 0;
  if (previous == ReadPrintIni("ProjectTree", "Task1")) period = task1Period;
  else if (previous == ReadPrintIni("ProjectTree", "Task2")) period = task2Period;
  else return line;
  return line + " " + std::to_string(period) + ReadPrintIni("ProjectTree", "Ms");
}

void PrintProjectTree(PrintDocument& doc) {
  if (PrintJob().stop) return;
  // Without the main INI both names read empty.
  const std::string taskName = kdtq::Trim(MainIniReadString(kProjectFileListSection, "TaskFile", ""));
  const std::string treeName = kdtq::Trim(MainIniReadString(kProjectFileListSection, "NewProject", ""));
  const std::string work = ReadRegStringWorkDir(nullptr, "");
  const std::string taskPath = kdtq::path::FindCaseInsensitive(work + kdtq::path::ToSlash(taskName));
  const std::string treePath = kdtq::path::FindCaseInsensitive(work + kdtq::path::ToSlash(treeName));
  std::vector<std::string> lines;
  if (taskName.empty() || treeName.empty() || !kdtq::path::FileExists(taskPath) || !kdtq::path::FileExists(treePath) ||
      !ReadTextLines(treePath, lines, kMaxTreeBytes, LineEnds::kAnyOfCrLf))
    return;
  const kdtq::IniFile task(taskPath);
  const int period1 = task.ReadInteger("Task1", "Period", 0);
  const int period2 = task.ReadInteger("Task2", "Period", 0);

  SetPrintStatus(ReadPrintIni("FormCaption", "GroupBox2"), ReadPrintIni("CheckListBox1", "ProjectTree"), "");
  auto page = [&] {
    doc.StartPage();
    PrintPageHeader(kHeaderSystemDefinition, "ProjectTree", "");
  };
  page();
  int row = 0;
  double offset = 0;
  std::string previous;
  // A copy, because stripping the tabs changes the line.
  for (std::string line : lines) {
    const int depth = StripLeadingTabs(line);
    const std::string text = ProjectTreeLineText(line, previous, period1, period2);
    // Set before the depth test, so lines too deep to print still count as the previous line.
    previous = line;
    if (depth > kMaxDepth) continue;
    // Tested before printing, so a tree that ends on row 39 starts no empty column or page. In
    // landscape the offset goes 0, 25, 50 before a new page.
    if (row > kLastRow) {
      row = 0;
      if (PrintJob().landscape && offset < kLastColumn) {
        offset += kColumnStep;
      } else {
        if (PrintJob().stop) return;
        page();
        offset = 0;
      }
    }
    PrintText(depth * 5 + offset + 5, row * 2 + 14, FitPrintLine(text));
    ++row;
  }
}
