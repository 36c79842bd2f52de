#include "print/registerprint.h"

#include <algorithm>
#include <utility>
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

constexpr size_t kMaxListBytes = 1u << 20;
constexpr int kLastRow = 39;

std::string LabelFileName() { return kdtq::Trim(MainIniReadString(kProjectFileListSection, "RegLabel", "")); }

std::string WorkPath(const std::string& name) {
  return kdtq::path::FindCaseInsensitive(ReadRegStringWorkDir(nullptr, "") + kdtq::path::ToSlash(name));
}

// The programs of the three program lists, in list order.
std::vector<std::string> ListedPrograms() {
  std::vector<std::string> out;
  for (const char* key : {"PrintIF1", "PrintIF2", "PrintIF3"}) {
    const std::string list = kdtq::Trim(MainIniReadString(kProjectFileListSection, key, ""));
    std::vector<std::string> lines;
    if (list.empty() || !ReadTextLines(WorkPath(list), lines, kMaxListBytes, LineEnds::kAnyOfCrLf)) continue;
    for (const std::string& line : lines)
      if (!kdtq::Trim(line).empty()) out.push_back(kdtq::Trim(line));
  }
  return out;
}

// Writes the lists row by row: a page of its own with frame and header when
// a row passes the last one.
class RegisterPages {
 public:
  RegisterPages(PrintDocument& doc, std::string labelFile) : doc_(doc), labelFile_(std::move(labelFile)) {
    // At least one column a row, and no column left of the page.
    columns_ = std::max(1, ReadPrintIniInt("RegComment", "Count1"));
    width_ = ReadPrintIniInt("RegComment", "Count2");
  }
  // A new page at row 0 (false: stopped).
  bool Page() {
    if (PrintJob().stop) return false;
    doc_.StartPage();
    PrintPageHeader(kHeaderSystemDefinition, "Register", labelFile_);
    row_ = 0;
    return true;
  }
  // Moves down n rows; past the last row a new page (false: stopped).
  bool Down(int n) {
    row_ += n;
    return row_ <= kLastRow || Page();
  }
  int Row() const { return row_; }
  void SetRow(int row) { row_ = row; }
  // "[heading]" on the current row.
  void Heading(const std::string& text) { PrintText(5, Y(), FitPrintLine("[" + text + "]")); }
  // The labels with a value, `columns` a row, from the next row on; ends on the
  // last row printed (false: stopped).
  bool Labels(const std::vector<std::pair<std::string, std::string>>& labels) {
    int column = columns_;
    for (const auto& [reg, label] : labels) {
      if (label.empty()) continue;
      if (column >= columns_) {
        if (!Down(1)) return false;
        column = 0;
      }
      PrintText(static_cast<double>(width_) * column + 5, Y(), FitPrintLine(reg + ":" + label));
      ++column;
    }
    return true;
  }

 private:
  double Y() const { return row_ * 2 + 14; }
  PrintDocument& doc_;
  std::string labelFile_;
  int columns_ = 1;
  int width_ = 0;
  int row_ = 0;
};

}  // namespace

bool RegisterLabelFileExists() {
  const std::string name = LabelFileName();
  return !name.empty() && kdtq::path::FileExists(WorkPath(name));
}

void PrintRegisterLists(PrintDocument& doc) {
  if (PrintJob().stop || !RegisterLabelFileExists()) return;
  const std::string name = LabelFileName();
  const kdtq::IniFile labels(WorkPath(name));
  const std::string groupBox = ReadPrintIni("FormCaption", "GroupBox2");
  RegisterPages pages(doc, name);

  const auto global = labels.ReadSectionValues("GLOBAL");
  if (!global.empty()) {
    SetPrintStatus(groupBox, ReadPrintIni("RegComment", "GLOBAL"), "");
    if (!pages.Page()) return;
    pages.Heading(ReadPrintIni("RegComment", "GLOBAL"));
    if (!pages.Labels(global)) return;
    if (pages.Row() < kLastRow) pages.SetRow(pages.Row() + 2);
    else if (!pages.Page()) return;
  } else if (!pages.Page()) {
    return;
  }
  for (const std::string& program : ListedPrograms()) {
    if (PrintJob().stop) return;
    SetPrintStatus(groupBox, "LOCAL" + program, "");
    const auto local = labels.ReadSectionValues("LOCAL" + program);
    if (local.empty()) continue;
    if (pages.Row() > kLastRow && !pages.Page()) return;
    pages.Heading(program);
    if (!pages.Labels(local)) return;
    pages.SetRow(pages.Row() + 2);  // the next heading breaks the page when it must
    doc.LetEventsThrough();
  }
}
