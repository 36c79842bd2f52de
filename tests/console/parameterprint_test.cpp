// The parameter printout on a recording surface: page furniture and row
// positions in device pixels of a 600 dpi A4 page, rows a page, columns of the
// four page forms, block choices, page numbers, name cuts, the cover page in
// both views, and the page count of a real PDF.
#include <gtest/gtest.h>

#include <QApplication>
#include <QPrinter>
#include <QTemporaryDir>
#include <algorithm>
#include <set>

#include "app/console/parameterprint.h"
#include "app/parampages/pagecontext.h"
#include "painter/printsurface.h"
#include "tests/console/transferfixture.h"
#include "tests/support/pdfpages.h"
#include "tests/support/testenv.h"

namespace {

using Op = RecordingSurface::Op;
using Call = RecordingSurface::Call;

// The using-declaration makes App() public here, so a test that is not built on TransferData can
// still call it.
struct AppAccess : kdtq::test::TransferData {
  using TransferData::App;
};

// 600 dpi A4: 4960 x 7016 pixels on 210 x 297 mm.
constexpr int kW = 4960, kH = 7016;
// The division truncates as X() and Y() of the printout do, and the tests compare pixels exactly.
// 24 mm down is 566.95 pixels and must become 566; rounding to 567 would fail.
int Px(int mm) { return static_cast<int>(int64_t{kW} * mm / 210); }
int Py(int mm) { return static_cast<int>(int64_t{kH} * mm / 297); }
// The same on a landscape page.
int LPx(int mm) { return static_cast<int>(int64_t{kH} * mm / 297); }
// Turning the page swaps the pixel counts along with the millimetres: the width is kH over 297 mm
// and the height is kW over 210 mm.
int LPy(int mm) { return static_cast<int>(int64_t{kW} * mm / 210); }

// The fixture holds two grids, a job that points to them and a surface that records drawing calls.
// A test adjusts the job, sets the ranges with Areas(), calls Print() and then queries the
// recorded calls by page. Row 0 of a grid holds the headings, so area n stands in row n + 1.
class ParameterPrintTest : public ::testing::Test {
 protected:
  ParameterPrintTest() {
    for (ParameterGrid* g : {static_cast<ParameterGrid*>(&grid1), static_cast<ParameterGrid*>(&grid2)}) {
      const char* heads[] = {"Code", "Name", "Range", "Initial", "Dot", "Digits", "Value", "Drive"};
      for (int c = 0; c < kGridColumns; ++c) g->SetCell(c, 0, heads[c]);
    }
    // The areas run from 0 to 498. The prefixes b1- and b2- show which block a printed row came
    // from, and the number shows which area, so the order of the rows can be checked from the text
    // alone.
    for (int n = 0; n < 499; ++n) {
      grid1.SetCell(kColArea, n + 1, "b1-" + std::to_string(n));
      grid2.SetCell(kColArea, n + 1, "b2-" + std::to_string(n));
      grid1.SetCell(kColTitle, n + 1, "Name " + std::to_string(n));
      grid1.SetCell(kColSetVal, n + 1, std::to_string(n * 10));
    }
    // The job keeps pointers, so a cell changed later in a test shows up in the next Print()
    // without setting the job again.
    job.grid1 = &grid1;
    job.grid2 = &grid2;
    job.applicationMode = 1;
    ParameterPrintTexts& t = job.texts;
    t.label1 = "Title:";
    t.edit1 = "Commissioning";
    t.label2 = "Model:";
    t.edit2 = "KdTqB Full";
    t.label6 = "QC No.";
    t.edit6 = "QC-7";
    t.label7 = "1st block:";
    t.edit7 = "V/f";
    t.label9 = "2nd block:";
    t.edit8 = "Vector";
    t.label8 = "Capacity:";
    t.edit9 = "3.7kW";
    t.label10 = "ROM:";
    t.edit10 = "01-A1";
    t.edit11 = "2026/12/14";
    t.edit12 = "Suzuki";
    t.pTitle = "File compare:";
    t.pLabel = "Parameter file comparison";
    t.tab1 = "1st Setting Block";
    t.tab2 = "2nd Setting Block";
  }

  // One area per range given, the same ranges for both blocks.
  void Areas(std::initializer_list<std::pair<int, int>> list) {
    // Starting from empty ranges lets a test call Areas() more than once without the earlier areas
    // staying in the list. First and last are both inclusive, so {0, 44} means 45 rows.
    ranges = {};
    for (auto [f, l] : list) {
      ranges.first1[ranges.count] = ranges.first2[ranges.count] = f;
      ranges.last1[ranges.count] = ranges.last2[ranges.count] = l;
      ++ranges.count;
    }
  }

  // The page size in pixels and the printable size in millimetres must turn together, since
  // positions come from their ratio. Returns 0 when the document was printed and -1 when it was
  // dropped.
  int Print(bool landscape = false) {
    // Without clearing, the pages of an earlier Print() in the same test would be counted and
    // searched again.
    surface.Clear();
    surface.SetPageSize(landscape ? QSize(kH, kW) : QSize(kW, kH));
    job.printableWidthMm = landscape ? 297 : 210;
    job.printableHeightMm = landscape ? 210 : 297;
    ParameterPrintout out(surface, job, landscape);
    return out.PrintParameterPages(ranges);
  }

  // The calls keep the order in which they were drawn, and Codes() and RowPositions() rely on that
  // for their top-to-bottom results.
  std::vector<Call> On(int page, Op op) const {
    std::vector<Call> out;
    for (const Call& c : surface.Calls())
      if (c.page == page && c.op == op) out.push_back(c);
    return out;
  }
  // Table rows of a page: their positions (0 at 32 mm).
  std::vector<int> RowPositions(int page, bool landscape = false) const {
    // A row is recognised by its box: the left side on the table edge and the top exactly on a 6
    // mm step from 32 mm, so 38 mm is position 1. The page frame at 15 mm and the heading row at
    // 24 mm fall on no step. The search goes to position 44, beyond the 40 or 27 rows of a page,
    // so that rows drawn too far down are found as well.
    std::vector<int> out;
    const int left = landscape ? LPx(5) : Px(15);
    for (const Call& c : On(page, Op::kRectangle))
      for (int r = 0; r < 45; ++r)
        if (c.x1 == left && c.y1 == (landscape ? LPy(32 + 6 * r) : Py(32 + 6 * r))) out.push_back(r);
    return out;
  }
  // The codes printed on a page, top to bottom.
  std::vector<std::string> Codes(int page, bool landscape = false) const {
    // A code is a text at the x of the code column that starts with "b". The prefix keeps other
    // texts at that x, such as a heading, out of the list.
    std::vector<std::string> out;
    for (const Call& c : On(page, Op::kText))
      if (c.x1 == (landscape ? LPx(8) : Px(20)) && c.text.rfind("b", 0) == 0) out.push_back(c.text);
    return out;
  }
  // Column boxes of a table page (from 24 mm down).
  int ColumnBoxes(int page, bool landscape = false) const {
    int n = 0;
    // The heading row also starts at 24 mm with pen 3, but it ends at 32 mm. Asking for a bottom
    // edge below 100 mm leaves just the tall column boxes.
    for (const Call& c : On(page, Op::kRectangle)) n += c.y1 == (landscape ? LPy(24) : Py(24)) && c.penWidth == 3 &&
                                                      c.y2 > (landscape ? LPy(100) : Py(100));
    return n;
  }
  // The whole text must match, so "PAGE :  1" is not found in a longer text.
  bool HasText(int page, const std::string& text) const {
    for (const Call& c : On(page, Op::kText))
      if (c.text == text) return true;
    return false;
  }

  MemoryGrid grid1, grid2;
  ParameterPrintJob job;
  ParameterPrintRanges ranges;
  RecordingSurface surface;
};

TEST_F(ParameterPrintTest, MillimetresBecomeTruncatedPixelsOfThePrintableArea) {
  surface.SetPageSize(QSize(kW, kH));
  ParameterPrintout out(surface, job, false);
  EXPECT_EQ(354, out.X(15));    // 4960 x 15 / 210 = 354.29
  EXPECT_EQ(566, out.Y(24));    // 7016 x 24 / 297 = 566.95
  EXPECT_EQ(4960, out.X(kPrintRightEdge));
  // A point is 1/72 inch, so 11 x 600 / 72 = 91.67 is cut to 91, while 18 points give exactly 150.
  EXPECT_EQ(91, out.FontPixels(11));  // 11 pt at 600 dpi = 91.7 px
  EXPECT_EQ(150, out.FontPixels(18));

  Areas({{0, 2}});
  ASSERT_EQ(0, Print());
  // Page-number box and text, page frame (5 mm above the bottom), first row.
  const std::vector<Call> boxes = On(2, Op::kRectangle);
  // The pen width is part of the match: the outer frame and the page-number box use 5, the boxes
  // inside use 3.
  auto has = [&](int x1, int y1, int x2, int y2, int pen) {
    return std::any_of(boxes.begin(), boxes.end(), [&](const Call& c) {
      return c.x1 == x1 && c.y1 == y1 && c.x2 == x2 && c.y2 == y2 && c.penWidth == pen;
    });
  };
  EXPECT_TRUE(has(Px(170), Py(10), kW, Py(15), 5));
  // The bottom edge is the page height less the pixels of 5 mm, 7016 - 118 = 6898. Converting 292
  // mm directly would truncate to 6897, so the two forms are not interchangeable.
  EXPECT_TRUE(has(Px(15), Py(15), kW, kH - Py(5), 5));
  EXPECT_TRUE(has(Px(15), Py(15), kW, Py(23), 3));   // header band
  EXPECT_TRUE(has(Px(150), Py(15), kW, Py(23), 3));  // QC box
  EXPECT_TRUE(has(Px(15), Py(24), kW, Py(32), 3));   // heading row
  EXPECT_TRUE(has(Px(15), Py(32), kW, Py(38), 3));   // row 0
  // The number is padded to two places, hence the two spaces before 2, and three digits simply
  // take more room. The cover is page 1, so the first table page is 2.
  const Call* page = surface.FindText("PAGE :  2");
  ASSERT_NE(nullptr, page);
  EXPECT_EQ(2, page->page);
  EXPECT_EQ(Px(175), page->x1);
  EXPECT_EQ(Py(11), page->y1);
  const Call* code = surface.FindText("b1-1");
  ASSERT_NE(nullptr, code);
  EXPECT_EQ(Px(20), code->x1);
  // Code b1-1 stands in row 1, whose top is at 38 mm; the text starts 2 mm below it.
  EXPECT_EQ(Py(34 + 6), code->y1);
  EXPECT_EQ(91, code->fontHeight);
  EXPECT_EQ("PAGE : 100", ParameterPrintout::PageNumberText(100));
}

// The compare view adds columns in portrait only; in landscape both views have 8. The rows a page
// depend on the orientation alone. One hundred areas are a multiple of neither 40 nor 27, so the
// last page is always partly filled.
TEST_F(ParameterPrintTest, RowsAPageAndColumnsOfTheFourPageForms) {
  struct Case {
    bool landscape, compare;
    int rows, columns;
  } cases[] = {{false, false, 40, 5}, {false, true, 40, 7}, {true, false, 27, 8}, {true, true, 27, 8}};
  Areas({{0, 99}});
  job.blockChoice = 1;
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "landscape " << c.landscape << " compare " << c.compare);
    job.compareView = c.compare;
    ASSERT_EQ(0, Print(c.landscape));
    // Rounds up: (100 + 39) / 40 = 3 pages in portrait and (100 + 26) / 27 = 4 in landscape. The
    // last page then holds 100 - 80 = 20 or 100 - 81 = 19 rows.
    const int tablePages = (100 + c.rows - 1) / c.rows;
    EXPECT_EQ(1 + tablePages, surface.Pages());
    EXPECT_EQ(static_cast<size_t>(c.rows), RowPositions(2, c.landscape).size());
    EXPECT_EQ(c.columns, ColumnBoxes(2, c.landscape));
    EXPECT_EQ(0, ColumnBoxes(1, c.landscape));  // the cover has none
    EXPECT_EQ(static_cast<size_t>(100 - (tablePages - 1) * c.rows), RowPositions(1 + tablePages, c.landscape).size());
    EXPECT_EQ(c.columns, static_cast<int>(ParameterPrintLayoutOf(c.landscape, c.compare).columns.size()));
  }
}

// Block choice 1 prints the first block, 2 the second and 0 both, one after the other. The cover
// comes in addition each time.
TEST_F(ParameterPrintTest, BlockChoicesAndWhereTheSecondBlockStarts) {
  Areas({{0, 44}});  // 45 rows: two portrait pages a block
  job.blockChoice = 2;
  ASSERT_EQ(0, Print());
  EXPECT_EQ(3, surface.Pages());
  EXPECT_EQ("b2-0", Codes(2).front());
  // The header line joins the model, the label and mode of the block being printed, the capacity
  // and the ROM version with single spaces.
  EXPECT_TRUE(HasText(2, "KdTqB Full 2nd block: Vector 3.7kW 01-A1"));

  job.blockChoice = 1;
  ASSERT_EQ(0, Print());
  EXPECT_EQ(3, surface.Pages());
  for (int p = 1; p <= 3; ++p)
    for (const std::string& code : Codes(p)) EXPECT_EQ(0u, code.rfind("b1-", 0)) << code;
  EXPECT_TRUE(HasText(2, "KdTqB Full 1st block: V/f 3.7kW 01-A1"));

  job.blockChoice = 0;
  ASSERT_EQ(0, Print());
  EXPECT_EQ(5, surface.Pages());
  // Page 2 took areas 0 to 39, so page 3 starts with 40 and holds five rows. The second block does
  // not use the space left there but begins on a new page.
  EXPECT_EQ("b1-40", Codes(3).front());
  EXPECT_EQ("b2-0", Codes(4).front());
  EXPECT_TRUE(HasText(4, "PAGE :  4"));
  EXPECT_TRUE(HasText(5, "PAGE :  5"));
}

// The page break comes as soon as the last position of a page is filled, whether or not another
// row follows. A block of exactly 40 or 27 rows therefore ends with a page that has headings and
// column boxes but no rows.
TEST_F(ParameterPrintTest, AFullLastPageLeavesAnEmptyTablePage) {
  for (bool landscape : {false, true}) {
    SCOPED_TRACE(landscape);
    const int rows = landscape ? 27 : 40;
    Areas({{0, rows - 1}});
    job.blockChoice = 0;
    ASSERT_EQ(0, Print(landscape));
    // Cover, block 1 full, block 1 empty page, block 2 full, block 2 empty page.
    EXPECT_EQ(5, surface.Pages());
    EXPECT_TRUE(RowPositions(3, landscape).empty());
    EXPECT_GT(ColumnBoxes(3, landscape), 0);
    EXPECT_TRUE(HasText(3, "Code"));  // headings
    EXPECT_EQ("b2-0", Codes(4, landscape).front());
  }
}

// The separating row counts as a position but draws no box, which is why it shows up as a missing
// number in RowPositions().
TEST_F(ParameterPrintTest, AreasAreSeparatedByOneRowAlsoAfterAPageBreak) {
  job.blockChoice = 1;
  Areas({{0, 9}, {10, 49}, {50, 52}});
  ASSERT_EQ(0, Print());
  std::vector<int> rows = RowPositions(2);
  // 10 rows, a gap at 10, 29 rows of the second area to position 39.
  EXPECT_EQ(39u, rows.size());
  EXPECT_EQ(std::find(rows.begin(), rows.end(), 10), rows.end());
  // Page 3: the rest of the second area at 0..10, the gap at 11, the third from 12.
  rows = RowPositions(3);
  // Of the 40 rows in the second area 29 fit on page 2, which leaves 11 at positions 0 to 10.
  // Element 11 is then the first row of the third area, at position 12 because 11 is the gap.
  EXPECT_EQ(11 + 3u, rows.size());
  EXPECT_EQ(12, rows[11]);

  // An area that begins on a fresh page keeps its separating row at 0.
  Areas({{0, 39}, {40, 41}});
  ASSERT_EQ(0, Print());
  // The first area ends exactly at the foot of page 2, so the separating row moves to position 0
  // of page 3 and the two rows follow at 1 and 2.
  EXPECT_EQ((std::vector<int>{1, 2}), RowPositions(3));
  // The first area of a block starts at 0 on its page.
  EXPECT_EQ(0, RowPositions(2).front());
}

// Application mode 0 stops after three areas however many the ranges hold, in both views. Mode 1
// with the same ranges prints all five, which shows that the cut comes from the mode and not from
// the ranges.
TEST_F(ParameterPrintTest, EasyModePrintsOnlyTheFirstThreeAreas) {
  job.blockChoice = 1;
  Areas({{0, 0}, {10, 10}, {50, 50}, {80, 80}, {399, 399}});
  for (bool compare : {false, true}) {
    job.compareView = compare;
    job.applicationMode = 0;
    ASSERT_EQ(0, Print());
    EXPECT_EQ((std::vector<std::string>{"b1-0", "b1-10", "b1-50"}), Codes(2));
    job.applicationMode = 1;
    ASSERT_EQ(0, Print());
    EXPECT_EQ(5u, Codes(2).size());
  }
}

TEST_F(ParameterPrintTest, HiddenPageNumbersLeaveEveryBoxEmpty) {
  Areas({{0, 44}});
  job.hidePageNumbers = true;
  ASSERT_EQ(0, Print());
  EXPECT_EQ(5, surface.Pages());
  for (const Call& c : surface.Texts()) EXPECT_EQ(std::string::npos, c.text.find("PAGE")) << c.text;
  // Hiding the numbers removes the text alone: the box at 170 mm must still be drawn on every
  // page, including the cover.
  for (int p = 1; p <= 5; ++p) {
    bool box = false;
    for (const Call& c : On(p, Op::kRectangle)) box |= c.x1 == Px(170) && c.y1 == Py(10);
    EXPECT_TRUE(box) << p;
  }
  job.hidePageNumbers = false;
  ASSERT_EQ(0, Print());
  EXPECT_TRUE(HasText(1, "PAGE :  1"));
}

// The width allowed for a name depends on the page form: 31 bytes in portrait, 33 in the portrait
// compare view, and 27 in either one when jAreaTicked is set. Landscape prints all 40 bytes, with
// the flag set or not.
TEST_F(ParameterPrintTest, NamesAreCutOnCharacterBoundariesInPortraitOnly) {
  const std::string name40 = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmn";
  ASSERT_EQ(40u, name40.size());
  grid1.SetCell(kColTitle, 1, name40);
  // 30 single bytes, then a double-byte character across byte 31.
  const std::string wide = std::string(30, 'x') + kdtq::test::Sjis("速度") + "tail";
  // The first 30 bytes are single characters and the next character takes bytes 31 and 32, so a
  // plain cut at 31 would leave half of it.
  grid1.SetCell(kColTitle, 2, wide);
  job.blockChoice = 1;
  Areas({{0, 1}});
  struct Case {
    bool landscape, compare, j;
    size_t bytes;
  } cases[] = {{false, false, false, 31}, {false, true, false, 33}, {false, false, true, 27},
               {false, true, true, 27},   {true, false, false, 40}, {true, true, true, 40}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.landscape << c.compare << c.j);
    job.compareView = c.compare;
    job.jAreaTicked = c.j;
    ASSERT_EQ(0, Print(c.landscape));
    EXPECT_NE(nullptr, surface.FindText(name40.substr(0, c.bytes)));
  }
  // Byte 31 would split the first kanji: the cut keeps 30 bytes.
  job.compareView = false;
  // The last case of the loop left both switches on, and the limit of 31 bytes holds only with
  // both off.
  job.jAreaTicked = false;
  ASSERT_EQ(0, Print());
  EXPECT_NE(nullptr, surface.FindText(std::string(30, 'x')));
}

// Each cover line is a label and its value joined without a space, in 18 point type, which is 150
// pixels. The lines are 10 mm apart from 50 mm down, each with an underline 7 mm below its top.
TEST_F(ParameterPrintTest, CoverPageOfTheOpenSet) {
  for (int i = 0; i < 30; ++i) job.texts.memo.push_back("memo " + std::to_string(i));
  Areas({{0, 0}});
  ASSERT_EQ(0, Print());
  const std::vector<std::pair<std::string, int>> lines = {
      {"Title:Commissioning", 50}, {"Model:KdTqB Full", 60}, {"QC No.QC-7", 70}, {"1st block:V/f", 80},
      {"2nd block:Vector", 90},    {"Capacity:3.7kW", 100},  {"ROM:01-A1", 110}};
  for (const auto& [text, y] : lines) {
    const Call* c = surface.FindText(text);
    ASSERT_NE(nullptr, c) << text;
    EXPECT_EQ(1, c->page);
    EXPECT_EQ(Px(40), c->x1);
    EXPECT_EQ(Py(y), c->y1);
    EXPECT_EQ(150, c->fontHeight);
  }
  // Underlines: line 1 to 170 mm, the others to 145 mm.
  const std::vector<Call> underlines = On(1, Op::kLine);
  ASSERT_EQ(7u, underlines.size());
  EXPECT_EQ(Px(170), underlines[0].x2);
  EXPECT_EQ(Py(57), underlines[0].y1);
  EXPECT_EQ(Px(145), underlines[6].x2);
  EXPECT_EQ(Px(165), surface.FindText("2026/12/14")->x1);
  EXPECT_EQ(Py(25), surface.FindText("Suzuki")->y1);
  // Memo lines at 5 mm from 132 mm, on below the box (which ends at 250 mm).
  EXPECT_EQ(Py(132), surface.FindText("memo 0")->y1);
  EXPECT_EQ(Py(132 + 5 * 29), surface.FindText("memo 29")->y1);
  EXPECT_GT(surface.FindText("memo 29")->y1, Py(250));
}

// The compare view puts pLabel at 70 mm, where the normal view has the QC number, and leaves out
// the ROM line, so six underlines remain instead of seven. Its table pages are headed by pTitle
// and the tab name of the block instead of the model line.
TEST_F(ParameterPrintTest, ComparePagesTakeTheirOwnTexts) {
  job.compareView = true;
  job.blockChoice = 0;
  job.texts.label2 = "File1:";
  job.texts.edit2 = "a.cds";
  job.texts.label7 = "File2:";
  job.texts.edit7 = "b.cds";
  grid1.SetCell(3, 0, "File1");
  Areas({{0, 0}});
  ASSERT_EQ(0, Print());
  const Call* line3 = surface.FindText("Parameter file comparison");
  ASSERT_NE(nullptr, line3);
  EXPECT_EQ(Py(70), line3->y1);
  EXPECT_EQ(nullptr, surface.FindText("ROM:01-A1"));
  EXPECT_EQ(nullptr, surface.FindText("QC No.QC-7"));
  EXPECT_EQ(6u, On(1, Op::kLine).size());
  EXPECT_TRUE(HasText(2, "Name(File1)"));
  EXPECT_TRUE(HasText(2, "File1"));
  EXPECT_TRUE(HasText(2, "File compare:1st Setting Block"));
  EXPECT_TRUE(HasText(3, "File compare:2nd Setting Block"));
  for (const Call& c : On(2, Op::kRectangle)) EXPECT_FALSE(c.x1 == Px(150) && c.y1 == Py(15)) << "QC box";
  // Normal view: the initial-value heading is cut to 6 bytes.
  job.compareView = false;
  grid1.SetCell(kColIniSet, 0, "Initial value");
  ASSERT_EQ(0, Print());
  EXPECT_TRUE(HasText(2, "Initia"));
}

TEST_F(ParameterPrintTest, RangesBeyondTheGridPrintOnlyItsRows) {
  job.blockChoice = 1;
  // The ranges are clipped to the grid: the first becomes 490 to 498, nine rows, and the second 0
  // to 1, two rows. With the gap that is 12 positions on a single table page. Without the
  // clipping, the first range alone would run to about a million rows.
  Areas({{490, 1000000}, {-5, 1}});
  ASSERT_EQ(0, Print());
  EXPECT_EQ(2, surface.Pages());  // 9 + gap + 2 rows
  EXPECT_EQ("b1-498", Codes(2)[8]);
}

// The first page needs no NewPage(), so the refusal comes at the step from the cover to the table.
// Printing must then return -1 and abort the document as its last call, with nothing drawn after
// it.
TEST_F(ParameterPrintTest, APrinterThatRefusesAPageDropsTheDocument) {
  struct Refusing : RecordingSurface {
    bool NewPage() override { return false; }
  } refusing;
  Areas({{0, 5}});
  refusing.SetPageSize(QSize(kW, kH));
  // Print() always draws on the fixture's own surface, so this printout is built by hand.
  ParameterPrintout out(refusing, job, false);
  EXPECT_EQ(-1, out.PrintParameterPages(ranges));
  EXPECT_EQ(Op::kAbort, refusing.Calls().back().op);
}

TEST_F(ParameterPrintTest, TwoBlocksToPdfGiveTheirPages) {
  // Qt needs an application object before a QPrinter is created, so this call has to come first.
  AppAccess::App();
  QTemporaryDir dir;
  const QString file = dir.filePath("params.pdf");
  QPrinter printer(QPrinter::HighResolution);
  printer.setOutputFormat(QPrinter::PdfFormat);
  printer.setOutputFileName(file);
  printer.setResolution(600);
  printer.setPageOrientation(QPageLayout::Portrait);
  // The printable size depends on the orientation set above, so it is read only once the printer
  // is fully set up.
  const QSize mm = PrintableMillimetres(printer);
  EXPECT_GT(mm.width(), 150);
  job.printableWidthMm = mm.width();
  job.printableHeightMm = mm.height();
  Areas({{0, 9}, {10, 49}, {399, 498}});  // 10 + 1 + 40 + 1 + 100 = 152 positions: 4 pages a block
  PrinterSurface pdf(printer);
  ParameterPrintout out(pdf, job, false);
  ASSERT_EQ(0, out.PrintParameterPages(ranges));
  // The printer surface still exists when the file is read, so the document must be complete by
  // the time PrintParameterPages() returns.
  EXPECT_EQ(1 + 4 + 4, kdtq::test::PdfPageCount(file.toStdString()));
}

}  // namespace
