#pragma once
// The printout of the console's parameter grids: a cover page with the title,
// date, author, model data and memo, then one ruled table a setting block, area
// by area, 40 rows a page in portrait and 27 in landscape. The same routines
// print the open set (normal view) and a file comparison (compare view); where
// the four page forms differ, a layout table says so (furniture positions,
// column boxes, heading and row x, byte cuts, rows a page).
//
// Every position is whole millimetres from the top-left corner of the printable
// area and becomes device pixels as page pixels x mm / printable mm, truncated.
// Texts are CP932 up to the surface.
#include <array>
#include <string>
#include <vector>

#include <QSize>

class ParameterGrid;
class PrintSurface;
class QPrinter;

// A box that reaches the printable area's right edge.
inline constexpr int kPrintRightEdge = -1;

struct ParameterPrintColumn {
  int gridCol = 0;     // column of the console grid printed here
  int boxLeft = 0;     // column box, mm
  int boxRight = 0;    // mm, or kPrintRightEdge
  int headingX = 0;    // heading text x, mm
  int rowX = 0;        // row text x, mm
  int rowCut = 0;      // row texts keep this many bytes (0: whole)
  int rowCutJ = 0;     // the same while the J area is ticked (0: as rowCut)
  int headingCut = 0;  // the heading keeps this many bytes (0: whole)
  bool file1Mark = false;  // compare view: "(File1)" follows the heading
};

struct ParameterPrintLayout {
  bool landscape = false;
  bool compare = false;
  int left = 15;              // table left edge, mm
  int pageBoxX = 170;         // page-number box from here to the right edge, y 10..15
  int pageTextX = 175;        // page-number text, y 11
  int frameBottomInset = 5;   // the page frame ends this many mm above the page bottom
  int qcBoxX = 150;           // QC box (normal view), y 15..23
  int qcTextX = 152;
  int coverDateX = 165;       // date (y 20) and author (y 25)
  int coverLine1Y = 50;       // cover line i at coverLine1Y + 10 (i - 1)
  int memoLabelY = 125;       // "Memo" at x 40
  int memoBoxTop = 130;       // memo box x 38..160; memo line i at memoBoxTop + 2 + 5 i
  int memoBoxBottom = 250;
  int rowsPerPage = 40;
  std::vector<ParameterPrintColumn> columns;
};

// First and last parameter of area k (0 Fund .. 14 P) in control mode cmode
// (0..3): fields 10 and 11 of the area's definition line. False when the mode
// is unknown, the line is missing or either field is no integer.
bool DefinitionAreaRange(const std::vector<std::string>& cpfLines, int cmode, int k, int& first, int& last);

// One of the four page forms.
const ParameterPrintLayout& ParameterPrintLayoutOf(bool landscape, bool compare);

// The texts of the dialog that the pages print, CP932: each cover line joins a
// label's caption and a field's text with nothing between them.
struct ParameterPrintTexts {
  std::string label1, edit1;    // title
  std::string label2, edit2;    // model and application mode / "File1:" name
  std::string label6, edit6;    // QC number (normal view)
  std::string label7, edit7;    // 1st block control mode / "File2:" name
  std::string label9, edit8;    // 2nd block control mode / "File3:" name
  std::string label8, edit9;    // capacity / "File4:" name
  std::string label10, edit10;  // ROM version (normal view)
  std::string edit11;           // date
  std::string edit12;           // author
  std::vector<std::string> memo;
  std::string pTitle;  // "P_Title": compare view's block header before the tab caption
  std::string pLabel;  // "P_Label": compare view's cover line 3
  std::string tab1, tab2;  // the console's tab captions
};

// First and last parameter number of each ticked area, packed in check-box
// order, for both blocks.
struct ParameterPrintRanges {
  int count = 0;
  std::array<int, 16> first1{}, last1{}, first2{}, last2{};
};

struct ParameterPrintJob {
  ParameterPrintTexts texts;
  const ParameterGrid* grid1 = nullptr;
  const ParameterGrid* grid2 = nullptr;
  int blockChoice = 0;           // 0 both blocks, 1 the 1st only, 2 the 2nd only
  bool hidePageNumbers = false;  // every page-number box stays empty
  bool jAreaTicked = false;      // shortens the names in portrait
  bool compareView = false;
  int applicationMode = 0;       // 0: only the first three areas are printed
  int printableWidthMm = 210;
  int printableHeightMm = 297;
  int thickPen = 5;
  int thinPen = 3;
  std::string fontFamily = "Times New Roman";
};

// The printout on an open-able surface. Landscape chooses the layout; the
// compare view of the job the columns.
class ParameterPrintout {
 public:
  ParameterPrintout(PrintSurface& surface, const ParameterPrintJob& job, bool landscape);

  // The whole printout as one document: 0 printed; -1 the surface refused to
  // begin or to start a page (the document is dropped).
  int PrintParameterPages(const ParameterPrintRanges& ranges);
  void PrintPageFrame(int page);
  void PrintCoverPage();
  void PrintTableHeadings();
  // false when the surface refused a new page.
  bool PrintBlockTable(const int* firsts, const int* lasts, int count);

  const ParameterPrintLayout& Layout() const { return layout_; }
  // Millimetres to device pixels, truncated; kPrintRightEdge is the page's right edge.
  int X(int mm) const;
  int Y(int mm) const;
  // Points to a font's pixel height on this page.
  int FontPixels(int points) const;
  // "PAGE : %2d", or empty while page numbers are hidden.
  static std::string PageNumberText(int page);
  int PageCounter() const { return pageCounter_; }

 private:
  int FrameBottom() const;
  void Text(int xmm, int ymm, const std::string& text);
  void Box(int x1mm, int y1mm, int x2mm, int y2mm);
  bool NewPage();

  PrintSurface& surface_;
  const ParameterPrintJob& job_;
  const ParameterPrintLayout& layout_;
  std::string pageNumber_;
  int pageCounter_ = 0;
  const ParameterGrid* printed_ = nullptr;
  std::string headerLine_;
};

// The printer's printable area in whole millimetres (its page layout's paint
// rectangle, truncated).
QSize PrintableMillimetres(const QPrinter& printer);
