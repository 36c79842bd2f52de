/*
 * Draws the parameter printout on a PrintSurface: a cover page, then a table for each chosen
 * setting block. PrintParameterPages drives the run and sets printed_ and headerLine_ for a block
 * before PrintBlockTable, which repeats the frame and headings on each new page. Positions come in
 * millimetres from one of four layouts and pass through X and Y to become pixels. A surface that
 * refuses a page stops the run, and the document is aborted.
 */
#include "app/console/parameterprint.h"

#include <QPrinter>
#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <optional>

#include "app/console/consolestate.h"
#include "app/parampages/pagecontext.h"
#include "common/commalist.h"
#include "common/decimaltext.h"
#include "painter/printsurface.h"
#include "platform/cp932scan.h"

namespace {

// A marker, not a length: X turns it into the full page width. Y has no such case, so it belongs
// in horizontal positions.
constexpr int R = kPrintRightEdge;

// The four page forms. Columns: grid column, box left and right, heading x,
// row x, row cut, row cut with the J area ticked, heading cut, "(File1)".
ParameterPrintLayout MakePortrait(bool compare) {
  // Only the columns are set here; the other positions keep the defaults of ParameterPrintLayout,
  // which are the portrait ones.
  ParameterPrintLayout l;
  l.compare = compare;
  if (!compare)
    l.columns = {
        {kColArea, 15, 32, 20, 20, 0, 0, 0, false},
        {kColTitle, 32, 93, 50, 35, 31, 27, 0, false},
        {kColSetBand, 93, 165, 100, 95, 40, 0, 0, false},
        {kColIniSet, 165, 183, 167, 167, 0, 0, 6, false},
        {kColSetVal, 183, R, 186, 187, 0, 0, 0, false},
    };
  else
    l.columns = {
        {kColArea, 15, 35, 20, 20, 0, 0, 0, false},
        {kColTitle, 35, 105, 50, 37, 33, 27, 0, true},
        {3, 105, 125, 110, 110, 0, 0, 0, false},
        {4, 125, 145, 130, 130, 0, 0, 0, false},
        {5, 145, 165, 150, 150, 0, 0, 0, false},
        {6, 165, 185, 170, 170, 0, 0, 0, false},
        {7, 185, R, 188, 190, 0, 0, 0, false},
    };
  return l;
}

// Replaces the portrait defaults for the wider, lower page. In both column lists a box starts
// where the one before it ends, so moving an edge means changing two entries.
ParameterPrintLayout MakeLandscape(bool compare) {
  ParameterPrintLayout l;
  l.landscape = true;
  l.compare = compare;
  l.left = 5;
  l.pageBoxX = 260;
  l.pageTextX = 265;
  l.frameBottomInset = 0;
  l.qcBoxX = 238;
  l.qcTextX = 239;
  l.coverDateX = 252;
  l.coverLine1Y = 40;
  l.memoLabelY = 115;
  l.memoBoxTop = 120;
  l.memoBoxBottom = 190;
  l.rowsPerPage = 27;
  if (!compare)
    l.columns = {
        {kColArea, 5, 21, 8, 8, 0, 0, 0, false},
        {kColTitle, 21, 113, 40, 23, 0, 0, 0, false},
        {kColSetBand, 113, 187, 120, 115, 40, 0, 0, false},
        {kColIniSet, 187, 202, 188, 189, 0, 0, 6, false},
        {kColDotpos, 202, 224, 203, 204, 0, 0, 0, false},
        {kColYukou, 224, 252, 225, 227, 0, 0, 0, false},
        {kColSetVal, 252, 267, 253, 254, 0, 0, 0, false},
        {kColDriveSet, 267, R, 268, 272, 0, 0, 0, false},
    };
  else
    l.columns = {
        {kColArea, 5, 21, 8, 8, 0, 0, 0, false},
        {kColTitle, 21, 113, 40, 23, 0, 0, 0, true},
        {kColSetBand, 113, 197, 120, 115, 40, 0, 0, false},
        {3, 197, 217, 201, 201, 0, 0, 0, false},
        {4, 217, 235, 220, 220, 0, 0, 0, false},
        {5, 235, 254, 238, 238, 0, 0, 0, false},
        {6, 254, 273, 257, 257, 0, 0, 0, false},
        {7, 273, R, 276, 276, 0, 0, 0, false},
    };
  return l;
}

// The first n bytes, moved back to a character boundary (0: whole).
std::string Cut(const std::string& text, int n) {
  // A text that already fits is returned here, so CutPoint is asked only about a position inside
  // the text.
  if (n <= 0 || text.size() <= static_cast<size_t>(n)) return text;
  return text.substr(0, kdtq::cp932::CutPoint(text, static_cast<size_t>(n)));
}

// Parameter numbers that have a grid row (rows 1..499).
constexpr int kLastParameter = kGridRows - 2;

// Font sizes of the printout, points.
constexpr int kPageNumberPoints = 10;
constexpr int kTextPoints = 11;
constexpr int kCoverLinePoints = 18;

}  // namespace

// The line is found at the mode's offset plus the area index. The outputs are written only after
// both fields have parsed, so on false the caller's values are unchanged.
bool DefinitionAreaRange(const std::vector<std::string>& cpfLines, int cmode, int k, int& first, int& last) {
  if (cmode < 0 || cmode > 3 || k < 0 || k > 14) return false;
  const size_t at = static_cast<size_t>(CpfModeLineOffset(cmode) + k);
  if (at >= cpfLines.size()) return false;
  const std::vector<std::string> fields = SplitCommaList(cpfLines[at], 12);
  if (fields.size() < 12) return false;
  const std::optional<int> f = StrictDecimal(fields[10]), l = StrictDecimal(fields[11]);
  if (!f || !l) return false;
  first = *f;
  last = *l;
  return true;
}

// The array order must match the index: 2 for landscape plus 1 for compare, so landscape compare
// is entry 3. The layouts are built on the first call and stay until the program ends, which lets
// a printout keep a reference.
const ParameterPrintLayout& ParameterPrintLayoutOf(bool landscape, bool compare) {
  static const ParameterPrintLayout kLayouts[4] = {MakePortrait(false), MakePortrait(true), MakeLandscape(false),
                                                   MakeLandscape(true)};
  return kLayouts[(landscape ? 2 : 0) + (compare ? 1 : 0)];
}

// The surface and the job are held by reference and must outlive the printout.
ParameterPrintout::ParameterPrintout(PrintSurface& surface, const ParameterPrintJob& job, bool landscape)
    : surface_(surface), job_(job), layout_(ParameterPrintLayoutOf(landscape, job.compareView)) {}

// The product is taken in 64 bits before the division, so large page sizes don't overflow. With
// 1000 pixels for 210 mm, 15 mm gives 15000 / 210 = 71. The lower bound of 1 prevents a division
// by zero.
int ParameterPrintout::X(int mm) const {
  const int64_t width = surface_.PageSize().width();
  if (mm == kPrintRightEdge) return static_cast<int>(width);
  return static_cast<int>(width * mm / std::max(1, job_.printableWidthMm));
}

int ParameterPrintout::Y(int mm) const {
  const int64_t height = surface_.PageSize().height();
  return static_cast<int>(height * mm / std::max(1, job_.printableHeightMm));
}

int ParameterPrintout::FontPixels(int points) const {
  // points / 72 inch at the page's vertical resolution (pixels per 25.4 mm).
  const int64_t height = surface_.PageSize().height();
  // 25.4 / 72 is written as 254 / 720 to stay in integers. For 2970 pixels over 297 mm, 10 points
  // give 7543800 / 213840 = 35 pixels. The result is at least 1.
  return std::max(1, static_cast<int>(height * points * 254 / (int64_t{720} * std::max(1, job_.printableHeightMm))));
}

// The number is padded to two places, so page 3 has an extra space before the digit; longer
// numbers simply widen the text.
std::string ParameterPrintout::PageNumberText(int page) {
  char text[32];
  std::snprintf(text, sizeof text, "PAGE : %2d", page);
  return text;
}

// The result is already in pixels and must not go through Y again.
int ParameterPrintout::FrameBottom() const {
  return surface_.PageSize().height() - Y(layout_.frameBottomInset);
}

void ParameterPrintout::Text(int xmm, int ymm, const std::string& text) {
  if (!text.empty()) surface_.Text(X(xmm), Y(ymm), text);
}

void ParameterPrintout::Box(int x1mm, int y1mm, int x2mm, int y2mm) {
  surface_.Rectangle(X(x1mm), Y(y1mm), X(x2mm), Y(y2mm));
}

bool ParameterPrintout::NewPage() { return surface_.NewPage(); }

// Pen, brush and font are set before Begin. If Begin fails there is no document to drop, so it
// returns without Abort; later page failures go through Abort.
int ParameterPrintout::PrintParameterPages(const ParameterPrintRanges& ranges) {
  surface_.SetPen(job_.thickPen, Qt::black);
  surface_.SetBrushClear();
  surface_.SetFont(job_.fontFamily, FontPixels(kPageNumberPoints));
  // PrintPageFrame fills this text only when page numbers are shown, so clearing it here keeps the
  // boxes empty for a whole run with hidden numbers.
  pageNumber_.clear();
  pageCounter_ = 1;
  if (!surface_.Begin()) return -1;
  PrintPageFrame(1);
  PrintCoverPage();
  bool ok = NewPage();
  pageCounter_ = 2;
  // The range arrays hold 16 entries; the clamp keeps the table loop inside them.
  const int count = std::clamp(ranges.count, 0, 16);
  const int choice = job_.blockChoice;
  const std::string blank = " ";
  const ParameterPrintTexts& t = job_.texts;
  if (ok && (choice == 0 || choice == 1)) {
    // Grid and header line must be in place before PrintBlockTable, because PrintTableHeadings
    // reads them on each page.
    printed_ = job_.grid1;
    headerLine_ = job_.compareView ? t.pTitle + t.tab1
                                   : t.edit2 + blank + t.label7 + blank + t.edit7 + blank + t.edit9 + blank + t.edit10;
    ok = PrintBlockTable(ranges.first1.data(), ranges.last1.data(), count);
  }
  if (ok && (choice == 0 || choice == 2)) {
    // When only block 2 is printed, the page opened after the cover is still unused, so a further
    // page is needed only after block 1's table.
    if (choice == 0) {
      ok = NewPage();
      ++pageCounter_;
    }
    printed_ = job_.grid2;
    headerLine_ = job_.compareView ? t.pTitle + t.tab2
                                   : t.edit2 + blank + t.label9 + blank + t.edit8 + blank + t.edit9 + blank + t.edit10;
    if (ok) ok = PrintBlockTable(ranges.first2.data(), ranges.last2.data(), count);
  }
  if (!ok) {
    surface_.Abort();
    return -1;
  }
  return surface_.End() ? 0 : -1;
}

// Draws the number box and the outer frame with the thick pen. The cover stops there; table pages
// also get the column boxes, which run to the frame's bottom however few rows follow, and the thin
// pen stays set.
void ParameterPrintout::PrintPageFrame(int page) {
  surface_.SetPen(job_.thickPen, Qt::black);
  surface_.SetFontHeight(FontPixels(kPageNumberPoints));
  Box(layout_.pageBoxX, 10, R, 15);
  if (!job_.hidePageNumbers) pageNumber_ = PageNumberText(page);
  Text(layout_.pageTextX, 11, pageNumber_);
  surface_.Rectangle(X(layout_.left), Y(15), X(R), FrameBottom());
  if (page == 1) return;
  surface_.SetPen(job_.thinPen, Qt::black);
  for (const ParameterPrintColumn& c : layout_.columns)
    surface_.Rectangle(X(c.boxLeft), Y(24), X(c.boxRight), FrameBottom());
}

void ParameterPrintout::PrintCoverPage() {
  const ParameterPrintTexts& t = job_.texts;
  surface_.SetFontHeight(FontPixels(kTextPoints));
  surface_.SetPen(job_.thinPen, Qt::black);
  Text(layout_.coverDateX, 20, t.edit11);
  Text(layout_.coverDateX, 25, t.edit12);
  // Compare view puts pLabel in the third place, so the lines after it keep their height on the
  // page.
  std::vector<std::string> lines = {t.label1 + t.edit1,
                                    t.label2 + t.edit2,
                                    job_.compareView ? t.pLabel : t.label6 + t.edit6,
                                    t.label7 + t.edit7,
                                    t.label9 + t.edit8,
                                    t.label8 + t.edit9};
  if (!job_.compareView) lines.push_back(t.label10 + t.edit10);
  surface_.SetFontHeight(FontPixels(kCoverLinePoints));
  for (size_t i = 0; i < lines.size(); ++i) {
    // In portrait the seventh line is at 50 + 60 = 110 mm and its rule at 117, still above the
    // memo label at 125.
    const int y = layout_.coverLine1Y + 10 * static_cast<int>(i);
    Text(40, y, lines[i]);
    surface_.Line(X(40), Y(y + 7), X(i == 0 ? 170 : 145), Y(y + 7));
  }
  surface_.SetFontHeight(FontPixels(kTextPoints));
  Text(40, layout_.memoLabelY, "Memo");
  Box(38, layout_.memoBoxTop, 160, layout_.memoBoxBottom);
  for (size_t i = 0; i < t.memo.size(); ++i) Text(40, layout_.memoBoxTop + 2 + 5 * static_cast<int>(i), t.memo[i]);
}

void ParameterPrintout::PrintTableHeadings() {
  surface_.SetFontHeight(FontPixels(kTextPoints));
  surface_.SetPen(job_.thinPen, Qt::black);
  Box(layout_.left, 15, R, 23);
  Text(20, 17, headerLine_);
  Box(layout_.left, 24, R, 32);
  // The QC box lies over the right end of the header band drawn above.
  if (!job_.compareView) {
    Box(layout_.qcBoxX, 15, R, 23);
    Text(layout_.qcTextX, 17, job_.texts.label6 + job_.texts.edit6);
  }
  // Without a grid the bands and header line are still drawn, but there are no column headings to
  // read.
  if (!printed_) return;
  for (const ParameterPrintColumn& c : layout_.columns) {
    // Row 0 of the grid holds the headings. The cut comes before the mark is added, so "(File1)"
    // is never shortened.
    std::string heading = Cut(printed_->Cell(c.gridCol, 0), c.headingCut);
    if (c.file1Mark) heading += "(File1)";
    Text(c.headingX, 27, heading);
  }
}

// firsts and lasts must hold at least count entries. r is the row on the current page and carries
// over from one area to the next, so areas share pages.
bool ParameterPrintout::PrintBlockTable(const int* firsts, const int* lasts, int count) {
  surface_.SetFontHeight(FontPixels(kPageNumberPoints));
  PrintPageFrame(pageCounter_);
  // The rows below set no pen or font of their own and print with what this call leaves, so it has
  // to follow PrintPageFrame, which sets another font height.
  PrintTableHeadings();
  int r = 0;
  for (int k = 0; k < count; ++k) {
    // k counts the ranges handed in, not the areas of the definition, so this stops after the
    // first three ranges.
    if (job_.applicationMode == 0 && k == 3) break;
    // Leaves one blank row between two areas.
    if (k > 0) ++r;
    // Only parameters that have a grid row: a range from a damaged definition
    // line prints what it covers of them instead of thousands of empty rows.
    const int first = std::max(firsts[k], 0);
    const int last = std::min(lasts[k], kLastParameter);
    for (int n = first; n <= last; ++n) {
      // Rows are 6 mm high and start under the heading band at 32 mm. The 40th portrait row (r =
      // 39) covers 266 to 272 mm.
      surface_.Rectangle(X(layout_.left), Y(32 + 6 * r), X(R), Y(38 + 6 * r));
      for (const ParameterPrintColumn& c : layout_.columns) {
        // A rowCutJ of 0 means the column has no separate limit. The portrait title column keeps
        // 31 bytes, or 27 with the J area ticked.
        const int cut = job_.jAreaTicked && c.rowCutJ ? c.rowCutJ : c.rowCut;
        // Parameter n is in grid row n + 1 because row 0 holds the headings.
        if (printed_) Text(c.rowX, 34 + 6 * r, Cut(printed_->Cell(c.gridCol, n + 1), cut));
      }
      // The blank row between areas can raise r to the limit before a row is drawn, so r may pass
      // the limit here and a test for equality would miss the page turn.
      if (++r >= layout_.rowsPerPage) {
        ++pageCounter_;
        if (!NewPage()) return false;
        PrintPageFrame(pageCounter_);
        PrintTableHeadings();
        r = 0;
      }
    }
  }
  return true;
}

// The paint rectangle excludes the margins and follows the page orientation, so orientation and
// margins must be set on the printer before this is called. A width of 203.9 mm gives 203.
QSize PrintableMillimetres(const QPrinter& printer) {
  const QRectF r = printer.pageLayout().paintRect(QPageLayout::Millimeter);
  return QSize(static_cast<int>(r.width()), static_cast<int>(r.height()));
}
