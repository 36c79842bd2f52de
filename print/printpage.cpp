/*
 * Draws text, rectangles and the page header on the current print surface, converting page-percent
 * positions to device pixels from the page size in the print state. PrintPageHeader ties the parts
 * together: it takes its columns from Print.ini or a built-in table, counts the page, then places
 * title, project name, times and page number through PrintText. The page size must therefore be
 * set before anything is drawn, and a font step stays in force until the next one is set.
 */
#include "print/printpage.h"

#include <cmath>
#include <ctime>
#include <string_view>

#include "circuitfile/projectops.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "common/workfolder.h"
#include "common/commalist.h"
#include "painter/printsurface.h"
#include "platform/cp932scan.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printstate.h"

namespace {

// Pixels stay far inside int whatever a layout file asks for.
int ClampPixel(double v) {
  // std::lround has no defined result for NaN, infinity or values beyond long, so these are dealt
  // with first.
  if (!std::isfinite(v)) return 0;
  if (v > 1e8) return 100000000;
  if (v < -1e8) return -100000000;
  return static_cast<int>(std::lround(v));
}

long long& FixedClock() {
  static long long t = 0;
  return t;
}

// Indexed by PrintFileKind.
const char* const kFileExt[] = {"", ".smb", ".par", ".cmt"};

}  // namespace

int PrintPixelX(double x, bool withOffset) {
  const PrintJobOptions& o = PrintJob();
  // With a page 4958 wide, x = 5 and headerX = 1.5: 4958 * 6.5 / 100 = 322.27, so pixel 322.
  return ClampPixel(o.pageWidth * (x + (withOffset ? o.headerX : 0)) / 100.0);
}

int PrintPixelY(double y, bool withOffset) {
  const PrintJobOptions& o = PrintJob();
  return ClampPixel(o.pageHeight * (y + (withOffset ? o.headerY : 0)) / 110.0);
}

void PrintText(double x, double y, const std::string& text) {
  PrintSurface* s = CurrentPrintSurface();
  if (!s) return;
  // Must come before the pixel conversion, which takes headerX and headerY from the print state.
  ReadHeaderOffsets();
  s->SetBrushClear();
  s->Text(PrintPixelX(x), PrintPixelY(y), text);
}

void PrintTextIndented(double x, double y, const std::string& text, int n) {
  // A negative count is taken as 0; cast to size_t it would ask for a huge string.
  PrintText(x, y, std::string(n > 0 ? static_cast<size_t>(n) : 0, ' ') + text);
}

void PrintRectangle(double x1, double y1, double x2, double y2, int penWidth) {
  PrintSurface* s = CurrentPrintSurface();
  if (!s) return;
  s->SetPen(penWidth, Qt::black);
  s->SetBrushClear();
  s->Rectangle(PrintPixelX(x1, false), PrintPixelY(y1, false), PrintPixelX(x2, false), PrintPixelY(y2, false));
}

int PrintFontHeight(int step) {
  // The product is formed in long long and the division truncates: height 7017 at step 40 gives
  // 280680 / 3388 = 82.
  const long long h = static_cast<long long>(PrintJob().pageHeight);
  return static_cast<int>(h * step / 3388);
}

void SetPrintFontStep(int step) {
  if (PrintSurface* s = CurrentPrintSurface()) s->SetFontHeight(PrintFontHeight(step));
}

const HeaderColumns& BuiltInHeaderColumns(bool landscape) {
  static const HeaderColumns portrait{{5, 18, 20, 30, 40, 65, 88, 77, 8, 10, 20, 3}, 34};
  static const HeaderColumns wide{{5, 11.5, 12, 18, 42, 80, 91, 87, 8, 10, 12, 3}, 42};
  return landscape ? wide : portrait;
}

int ReadHeaderColumns(bool landscape, HeaderColumns& out) {
  const std::string list = ReadPrintIni("ZuwakuFile", landscape ? "YokoCnt" : "TateCnt");
  // The built-in table brings its own title x, so iTate or iYoko is not read in this case.
  if (kdtq::Trim(list).empty()) {
    out = BuiltInHeaderColumns(landscape);
    return 0;
  }
  const std::vector<std::string> items = SplitCommaList(list);
  if (items.size() < 12) return -1;
  // Filled aside so that out stays unchanged when an entry fails to parse; entries after the
  // twelfth are ignored.
  HeaderColumns t;
  for (size_t i = 0; i < 12; ++i)
    if (!ParsePrintReal(items[i], t.entry[i])) return -1;
  t.titleX = ReadPrintIniInt("ZuwakuFile", landscape ? "iYoko" : "iTate");
  out = t;
  return 0;
}

void SetPrintClockForTest(long long unixSeconds) { FixedClock() = unixSeconds; }

std::string PrintDateText(long long unixSeconds) {
  const std::time_t t = static_cast<std::time_t>(unixSeconds);
  std::tm tm{};
  localtime_r(&t, &tm);
  char buf[64];
  std::strftime(buf, sizeof buf, "%m/%d/%Y  %H:%M:%S", &tm);
  return buf;
}

void PrintUpdateTime(int kind, const std::string& name, double labelX, double dateX) {
  const std::string projectFile = ReadRegString("ProjectFile", nullptr, "");
  if (projectFile.empty()) return;
  const std::string file = kdtq::path::ToSlash(projectFile);
  // The saved copy is looked for in a folder next to the project file that carries its base name.
  const std::string projectDir = kdtq::path::WithTrailingSep(kdtq::path::DirOf(file)) +
                                 kdtq::path::BaseNameOf(file) + "/";
  const std::string ext = (kind >= 1 && kind <= 3) ? kFileExt[kind] : "";
  const std::string workFile = std::string(ReadRegStringWorkDir(nullptr, "")) + name + ext;
  const std::string savedFile = projectDir + name + ext;
  if (!kdtq::path::FileExists(workFile) || !kdtq::path::FileExists(savedFile)) return;
  // A non-zero comparison dates the line by the work copy, zero by the saved copy.
  const std::string& dated = FileCompar(workFile.c_str(), savedFile.c_str()) != 0 ? workFile : savedFile;
  const int64_t mtime = kdtq::path::ModifiedTime(dated);
  PrintText(dateX, 10, PrintDateText(mtime) + " ");
  PrintText(labelX, 10, ReadPrintIni("HeadrPrint", "UpdateTime"));
}

void PrintPageHeader(int type, const std::string& titleKey, const std::string& name) {
  const std::string workDir = ReadRegStringWorkDir(nullptr, "");
  const std::string treeFile = workDir + MainIniReadString("ProjectFileList", "NewProject", "");
  std::vector<std::string> treeLines;
  // Both this return and the throw below come before the page is counted, so a page without a
  // header uses up no number.
  if (!kdtq::path::FileExists(treeFile) || !ReadTextLines(treeFile, treeLines, 16u << 20, LineEnds::kAnyOfCrLf))
    return;
  HeaderColumns cols;
  if (ReadHeaderColumns(PrintJob().landscape, cols) != 0)
    throw PrintJobError("the header column table of Print.ini is not twelve numbers");
  const auto& e = cols.entry;
  ++PrintJob().pageCounter;

  // The title section of this header type: the value of the type-th [HeadFile] key.
  std::string title;
  // The key's value names the section that holds the titles: type 1 uses the first entry's value.
  // A type beyond the list leaves the title empty.
  const auto heads = ReadPrintIniSection("HeadFile");
  if (type >= 1 && static_cast<size_t>(type) <= heads.size())
    title = ReadPrintIni(heads[static_cast<size_t>(type) - 1].second, titleKey);

  SetPrintFontStep(kFontStepText);
  PrintText(e[0], e[8], ReadPrintIni("HeadrPrint", "ProjectName"));
  PrintText(e[10], e[8], treeLines.empty() ? std::string() : treeLines.front());
  PrintText(e[5], e[8], ReadPrintIni("HeadrPrint", "PrintTime"));
  // A fixed clock of 0 means the real time.
  const long long now = FixedClock() ? FixedClock() : static_cast<long long>(std::time(nullptr));
  const std::string date = PrintDateText(now);
  PrintText(e[7], e[8], date);
  const std::string page = "PAGE : " + std::to_string(PrintJob().pageCounter);
  // Pads the page number to end level with the date, counted in characters: the date has 20 and
  // "PAGE : 7" has 8, so 12 blanks go in front.
  const int pad = date.size() > page.size() ? static_cast<int>(date.size() - page.size()) : 0;
  PrintTextIndented(e[7], 6, page, pad);

  if (type == kHeaderSystemDefinition) {
    // Here name is the complete file name, so no extension is added, and no program line is
    // printed.
    PrintUpdateTime(kPrintFileNone, name, e[5], e[7]);
  } else if (type >= kHeaderCircuits && type <= kHeaderComments) {
    PrintText(e[0], e[9], ReadPrintIni("HeadrPrint", "ProgName"));
    PrintText(e[10], e[9], name);
    // Circuits and the cross reference both date the ".smb" file.
    const int kind = type == kHeaderConstants ? kPrintFilePar : type == kHeaderComments ? kPrintFileCmt : kPrintFileSmb;
    PrintUpdateTime(kind, name, e[5], e[7]);
  }
  SetPrintFontStep(kFontStepTitle);
  // Circuit titles start at a table column; the other types use the separate title x.
  PrintText(type == kHeaderCircuits ? e[4] : cols.titleX, e[11], title);
  // Puts the text height back for whatever the job prints below the header.
  SetPrintFontStep(kFontStepText);
}

// Tabs past the sixth stay in the text: eight leading tabs leave two and return 6.
int StripLeadingTabs(std::string& text) {
  size_t n = 0;
  while (n < 6 && n < text.size() && text[n] == '\t') ++n;
  text.erase(0, n);
  return static_cast<int>(n);
}

std::string FitPrintLine(std::string text) {
  // A two-byte character that would straddle the limit is dropped whole, so the result can be 98
  // bytes long.
  text.resize(kdtq::cp932::CutPoint(text, kPrintLineBytes));
  return text;
}
