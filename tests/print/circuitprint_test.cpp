// Circuit diagrams on paper: the cell size, where cells, rails and texts land,
// the glyphs, the page slots of the block tables and the jump option.
#include <algorithm>
#include <cstring>

#include "painter/glyphtable.h"
#include "painter/symbol.h"
#include "platform/text.h"
#include "print/circuitprint.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "tests/print/printfixture.h"
#include "tests/support/circuitfixture.h"

using kdtq::test::ElementRecord;
using kdtq::test::TextRecord;
using Op = RecordingSurface::Op;

namespace {

constexpr int kPageW = 4960, kPageH = 7016;  // A4 portrait at 600 dpi

class CircuitPrint : public PrintTest {
 protected:
  CircuitPrint() {
    WriteProjectTree("Line 3");
    PrintJob().numberBase = 10;
  }
  ~CircuitPrint() override {
    pCircuit::SetImageHookForTest({});
    pCircuit::SetBlockHookForTest({});
  }
  // Prints circuits first..last of a program on the recording.
  void PrintProgram(const std::string& program, int first, int last, bool landscape = false, int pageW = kPageW,
                    int pageH = kPageH) {
    if (landscape)
      OpenRecording(pageH, pageW, true);
    else
      OpenRecording(pageW, pageH);
    PrintDocument doc(surface);
    PrintSelection().circuits = {{program, first, last}};
    pCircuit print(doc, PrintSelection().circuits, 0);
  }
  // The left of cell l - 1 and the top of row k (portrait, upper half).
  static int CellX(int l, int unit = 44) { return unit * l + kPageW / 15 + 30; }
  static int RowY(int k, int slotY = 0, int unit = 44) { return unit * k + (kPageH / 60) * 9 + unit * slotY + 5; }
  std::vector<RecordingSurface::Call> Of(Op op) const {
    std::vector<RecordingSurface::Call> out;
    for (const auto& c : surface.Calls())
      if (c.op == op) out.push_back(c);
    return out;
  }
  const RecordingSurface::Call* TextAt(int x, int y) const {
    for (const auto& c : surface.Calls())
      if (c.op == Op::kText && c.x1 == x && c.y1 == y) return &c;
    return nullptr;
  }
  // A program of n one-line circuits.
  void WriteLines(const std::string& program, int n) {
    std::vector<std::pair<std::string, std::string>> circuits;
    for (int i = 0; i < n; ++i) circuits.push_back({ElementRecord().Line(1, i, i).Bytes(), ""});
    kdtq::test::WriteProgram(home.WorkDir(), program, circuits);
  }
  // One block of one argument in every circuit: each shares its page with
  // its table.
  static void OneBlock() {
    pCircuit::SetBlockHookForTest([](int, int index, FuncInfRecord& info) {
      if (index > 0) return 0;
      info.row = 1, info.column = 10, info.code = 0xEBCB, info.count = 1;
      std::strcpy(info.blockName, "DIF");
      return 1;
    });
  }
  // Five blocks of `arguments` arguments in every circuit.
  static void FiveBlocks(int arguments) {
    pCircuit::SetBlockHookForTest([arguments](int, int index, FuncInfRecord& info) {
      if (index >= 5) return 0;
      info.row = 4;
      info.column = 10;
      info.code = 0xEBCB;
      info.count = arguments;
      std::strcpy(info.blockName, "DIF");
      for (int m = 0; m < FuncInfRecord::kArgs; ++m) {
        std::snprintf(info.labels[m], sizeof info.labels[m], "Arg%d", m);
        std::snprintf(info.names[m], FuncInfRecord::kArgTextSize, "gr%04d", m);
      }
      return 1;
    });
  }
};

}  // namespace

TEST(CircuitPrintUnit, PageWidthsStepDownToTheCellSize) {
  const std::pair<int, int> cases[] = {{4960, 44}, {7016, 56}, {100, 1},   {499, 1},   {500, 3},  {799, 3},
                                       {800, 5},   {1000, 8},  {1200, 10}, {1400, 12}, {1600, 14}, {1800, 16},
                                       {2000, 18}, {2200, 20}, {2400, 22}, {2799, 22}, {2800, 24}, {3200, 28},
                                       {3600, 32}, {4000, 36}, {4400, 40}, {4800, 44}, {5599, 44}, {5600, 48},
                                       {6400, 56}, {7200, 64}, {8000, 72}, {8800, 80}, {9599, 80}, {9600, 88},
                                       {20000, 88}, {0, 1}};
  for (auto [width, unit] : cases) EXPECT_EQ(unit, pCircuit::Unit(width)) << "width " << width;
}

TEST_F(CircuitPrint, CellsRailsAndLineNumbersLandOnTheGrid) {
  WriteLines("MAIN", 1);
  OneBlock();
  pCircuit::SetImageHookForTest([](int, char** rows) {
    std::memcpy(rows[3] + 2 * 9, "AB", 2);                        // text-above row, cell 9
    std::memcpy(rows[7] + 2 * 20, kdtq::Utf8ToCp932("ポ").data(), 2);  // element row: one character
    std::memcpy(rows[5] + 2 * 2, "CD", 2);                        // text-below rows print words only
  });
  PrintProgram("MAIN", 1, 1);
  const auto* ab = TextAt(CellX(10), RowY(3));
  ASSERT_NE(nullptr, ab);
  EXPECT_EQ("A", ab->text);
  EXPECT_EQ(44, ab->fontHeight);
  ASSERT_NE(nullptr, TextAt(CellX(10) + 22, RowY(3)));
  EXPECT_EQ("B", TextAt(CellX(10) + 22, RowY(3))->text);
  const auto* po = TextAt(CellX(21), RowY(7));
  ASSERT_NE(nullptr, po);
  EXPECT_EQ(kdtq::Utf8ToCp932("ポ"), po->text);
  // The word "CD" of the text-below row, half a cell a byte from cell 0.
  const auto* cd = TextAt(CellX(1) + 4 * 22, RowY(5));
  ASSERT_NE(nullptr, cd);
  EXPECT_EQ("CD", cd->text);
  // Line numbers left of the diagram on element rows.
  ASSERT_NE(nullptr, TextAt(kPageW / 15 - 66 + 30, RowY(1)));
  EXPECT_EQ("1", TextAt(kPageW / 15 - 66 + 30, RowY(1))->text);
  EXPECT_EQ("19", TextAt(kPageW / 15 - 66 + 30, RowY(55))->text);
  // Rails: columns 1 and 49 down every row; the left one has its stub on element rows.
  const int left = 0 * 44 + kPageW / 15 + 30 + 22 + 1, right = 48 * 44 + kPageW / 15 + 30 + 22 + 1;
  int leftDown = 0, rightDown = 0, stubs = 0;
  for (const auto& l : Of(Op::kLine)) {
    if (l.x1 == left && l.x2 == left && l.y2 - l.y1 == 44) ++leftDown;
    if (l.x1 == right && l.x2 == right && l.y2 - l.y1 == 44) ++rightDown;
    if (l.x1 == left && l.y1 == l.y2 && l.x2 == kPageW / 15 + 30 + 44) ++stubs;
  }
  EXPECT_EQ(57, leftDown);
  EXPECT_EQ(57, rightDown);
  EXPECT_EQ(19, stubs);
  // The circuit number two rows above the first row.
  const auto* number = surface.FindText("Circuit:1");
  ASSERT_NE(nullptr, number);
  EXPECT_EQ(kPageW / 15 - 66 + 30, number->x1);
  EXPECT_EQ(RowY(0) - 88, number->y1);
}

TEST_F(CircuitPrint, GlyphsScaleFromTheirTableAndUnknownCellsPrintNothing) {
  OpenRecording(kPageW, kPageH);
  PrintDocument doc(surface);
  pCircuit painter(doc, {}, 0);
  // Glyph of code EBCB in table 22: pixels (0, 0) and (3, 5).
  std::string rec(74, '\0');
  rec[0] = static_cast<char>(0xEB), rec[1] = static_cast<char>(0xCB);  // first byte low
  auto setBit = [&](int n) { rec[2 + 2 * (n / 16) + (n % 16) / 8] |= static_cast<char>(1 << (n % 8)); };
  setBit(0);
  setBit(3 * 24 + 5);
  SharedGlyphTable(22)->Load(rec.data(), rec.size());
  SharedGlyphTable(24)->Load(rec.data(), rec.size());
  surface.Clear();
  painter.PaintCell(0xEBCB, 100, 200, 44);
  auto squares = Of(Op::kFillSquare);
  ASSERT_EQ(2u, squares.size());
  EXPECT_EQ(100, squares[0].x1);
  EXPECT_EQ(200, squares[0].y1);
  EXPECT_EQ(2, squares[0].x2);  // side 2 at scale 2
  EXPECT_EQ(106, squares[1].x1);
  EXPECT_EQ(210, squares[1].y1);
  surface.Clear();
  painter.PaintCell(0xEBCB, 100, 200, 22);  // one to one
  squares = Of(Op::kFillSquare);
  ASSERT_EQ(2u, squares.size());
  EXPECT_EQ(103, squares[1].x1);
  EXPECT_EQ(205, squares[1].y1);
  surface.Clear();
  painter.PaintCell(0xEBCB, 100, 200, 90);  // scale 4 from table 22, side 3
  squares = Of(Op::kFillSquare);
  ASSERT_EQ(2u, squares.size());
  EXPECT_EQ(3, squares[1].x2);
  EXPECT_EQ(112, squares[1].x1);
  surface.Clear();
  // A cell above the table's steps in the diagram: the table of 24 drawn
  // 144 / 24 = 6 times as large; a text cell at the cell's height.
  surface.Clear();
  painter.PaintImageCell(0xEBCB, 100, 200, 144);
  squares = Of(Op::kFillSquare);
  ASSERT_EQ(2u, squares.size());
  EXPECT_EQ(6, squares[1].x2);
  EXPECT_EQ(100 + 6 * 3, squares[1].x1);
  EXPECT_EQ(200 + 6 * 5, squares[1].y1);
  surface.Clear();
  painter.PaintImageCell(0x4142, 100, 200, 144);
  ASSERT_EQ(2u, Of(Op::kText).size());
  EXPECT_EQ(100 + 72, Of(Op::kText)[1].x1);
  EXPECT_EQ(144, Of(Op::kText)[1].fontHeight);
  surface.Clear();
  painter.PaintCell(0xEBCB, 100, 200, 96);
  painter.PaintCell(0x2020, 100, 200, 44);
  painter.PaintCell(0xEBCC, 100, 200, 44);  // not in the table
  EXPECT_TRUE(surface.Calls().empty());
  painter.PaintCell(0x8342, 100, 200, 44);  // lead and trail byte: one character
  ASSERT_EQ(1u, Of(Op::kText).size());
  EXPECT_EQ("\x83\x42", Of(Op::kText)[0].text);
  SharedGlyphTable(22)->Clear();
  SharedGlyphTable(24)->Clear();
}

TEST_F(CircuitPrint, OneCircuitTakesTheUpperHalfWithItsTableToTheRight) {
  WriteLines("MAIN", 1);
  FiveBlocks(2);
  pCircuit::SetBlockHookForTest([](int, int index, FuncInfRecord& info) {
    if (index > 0) return 0;
    info.row = 4, info.column = 10, info.code = 0xEBCB, info.count = 2;
    std::strcpy(info.blockName, "DIF");
    std::strcpy(info.labels[0], "Input");
    std::strcpy(info.names[0], "gr0001");
    std::strcpy(info.values[1], "1234");
    return 1;
  });
  PrintProgram("MAIN", 1, 1);
  EXPECT_EQ(1, surface.Pages());
  const int x0 = 56 * 44 + kPageW / 15 + 44 + 30, y0 = RowY(0);
  const auto* heading = surface.FindText("0001-02");
  ASSERT_NE(nullptr, heading);
  EXPECT_EQ(x0 + 88, heading->x1);
  EXPECT_EQ(y0 + 22, heading->y1);
  EXPECT_EQ(x0 + 7 * 44, surface.FindText("DIF")->x1);
  EXPECT_EQ(x0 + 26 * 44, surface.FindText("LabelName")->x1);
  EXPECT_EQ(x0 + 1430, surface.FindText("Value")->x1);
  EXPECT_EQ(y0 + 2 * 44, surface.FindText("Input")->y1);
  EXPECT_EQ(x0 + 26 * 44, surface.FindText("gr0001")->x1);
  EXPECT_EQ(y0 + 3 * 44, surface.FindText("1234")->y1);
  const auto frames = Of(Op::kRectangle);
  ASSERT_EQ(1u, frames.size());
  EXPECT_EQ(3, frames[0].penWidth);
  EXPECT_EQ(x0 - 22, frames[0].x1);
  EXPECT_EQ(y0, frames[0].y1);
  EXPECT_EQ(x0 + 38 * 44, frames[0].x2);
  EXPECT_EQ(y0 + 4 * 44, frames[0].y2);
}

TEST_F(CircuitPrint, TwentyArgumentTablesFlowThroughTheSlotsOfThePage) {
  WriteLines("MAIN", 2);
  FiveBlocks(20);
  PrintProgram("MAIN", 1, 2);
  // Headings of circuit 1: upper right twice, lower left twice, lower right.
  std::vector<RecordingSurface::Call> headings;
  for (const auto& t : Of(Op::kText))
    if (t.text == "0001-02") headings.push_back(t);
  ASSERT_EQ(5u, headings.size());
  const int right = 56 * 44 + kPageW / 15 + 44 + 30 + 88, left = kPageW / 15 + 44 + 30 + 88;
  const std::pair<int, int> at[] = {{right, RowY(0)}, {right, RowY(23)}, {left, RowY(0, 63)},
                                    {left, RowY(23, 63)}, {right, RowY(0, 63)}};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(at[i].first, headings[i].x1) << i;
    EXPECT_EQ(at[i].second + 22, headings[i].y1) << i;
    EXPECT_EQ(1, headings[i].page) << i;
  }
  // The next circuit starts a new page, upper half.
  const auto* second = surface.FindText("Circuit:2");
  ASSERT_NE(nullptr, second);
  EXPECT_EQ(2, second->page);
  EXPECT_EQ(RowY(0) - 88, second->y1);
}

TEST_F(CircuitPrint, TwoCircuitsShareAPortraitPageAndLandscapeTakesOne) {
  WriteLines("MAIN", 3);
  OneBlock();
  PrintProgram("MAIN", 1, 3);
  EXPECT_EQ(2, surface.Pages());
  EXPECT_EQ(1, surface.FindText("Circuit:2")->page);
  EXPECT_EQ(RowY(0, 63) - 88, surface.FindText("Circuit:2")->y1);
  EXPECT_EQ(2, surface.FindText("Circuit:3")->page);
  surface.End();
  surface.Clear();
  PrintJob().figureFrame = 16;
  PrintProgram("MAIN", 1, 3, true);
  EXPECT_EQ(3, surface.Pages());
  const int unit = 56;
  EXPECT_EQ(3, surface.FindText("Circuit:3")->page);
  EXPECT_EQ(unit * 0 + (kPageW / 60) * 9 + 5 - 2 * unit, surface.FindText("Circuit:3")->y1);
}

// A circuit without block tables is printed across the page, larger, on a page
// of its own; one with tables keeps its half beside them. Portrait: the width
// bounds the cell (72 at 600 dpi, 144 at 1200 dpi); landscape: the height (64).
TEST_F(CircuitPrint, ACircuitWithoutTablesIsPrintedAcrossThePage) {
  WriteLines("MAIN", 3);
  // Circuit 2 has a block; 1 and 3 have none. An output's comment of 12
  // characters stands right of the rail.
  pCircuit::SetBlockHookForTest([](int circuit, int index, FuncInfRecord& info) {
    if (circuit != 2 || index > 0) return 0;
    info.row = 1, info.column = 10, info.code = 0xEBCB, info.count = 1;
    std::strcpy(info.blockName, "DIF");
    return 1;
  });
  pCircuit::SetImageHookForTest([](int, char** rows) { std::memcpy(rows[1] + 96, "PUMP-RUNNING", 12); });
  struct Case {
    bool landscape;
    int width, height, unit;
  } cases[] = {{false, kPageW, kPageH, 72}, {true, kPageH, kPageW, 64}, {false, 9917, 14033, 144}};
  for (const Case& c : cases) {
    surface.Clear();
    PrintProgram("MAIN", 1, 3, c.landscape, c.landscape ? c.height : c.width, c.landscape ? c.width : c.height);
    const std::string side = (c.landscape ? "landscape " : "portrait ") + std::to_string(c.width);
    EXPECT_EQ(3, surface.Pages()) << side;
    const int x0 = c.width / 15 + 30, y0 = (c.height / 60) * 9 + 5;
    for (int circuit : {1, 3}) {
      const auto* number = surface.FindText("Circuit:" + std::to_string(circuit));
      ASSERT_NE(nullptr, number) << side;
      EXPECT_EQ(circuit, number->page) << side;
      EXPECT_EQ(c.unit, number->fontHeight) << side;
      EXPECT_EQ(y0 - 2 * c.unit, number->y1) << side;
    }
    // Everything of circuits 1 and 3 inside the page's margins; their right
    // rail and the comment beyond it reach far into the page.
    int right = 0, bottom = 0, rail = 0;
    for (const auto& call : surface.Calls()) {
      if (call.page == 2 || call.page == 0) continue;
      if (call.op == Op::kText && call.y1 >= y0) {
        if (call.text == "PUMP-RUNNING") {
          EXPECT_EQ(x0 + c.unit + 48 * c.unit, call.x1) << side;
          right = std::max(right, call.x1 + 12 * c.unit / 2);
        }
        bottom = std::max(bottom, call.y1 + c.unit);
      }
      if (call.op == Op::kLine && call.x1 == call.x2) {
        rail = std::max(rail, call.x1);
        bottom = std::max(bottom, call.y2);
      }
    }
    EXPECT_EQ(x0 + 48 * c.unit + c.unit / 2 + 1, rail) << side;
    EXPECT_LE(right, c.width - c.width / 15) << side;
    EXPECT_LE(bottom, c.height - c.height / 15) << side;
    if (!c.landscape) EXPECT_GT(right, c.width * 3 / 4) << side;
    if (c.landscape) EXPECT_GT(bottom, c.height * 3 / 4) << side;
    // Circuit 2 beside its table, on a page of its own, at the page's cell.
    const auto* second = surface.FindText("Circuit:2");
    ASSERT_NE(nullptr, second) << side;
    EXPECT_EQ(2, second->page) << side;
    EXPECT_EQ(pCircuit::Unit(c.width), second->fontHeight) << side;
    surface.End();
  }
}

TEST_F(CircuitPrint, JumpOptionBlanksOrWritesWhereTheContactIsSet) {
  // YR0010 is set in circuit 3, line 4.
  kdtq::test::WriteProgram(home.WorkDir(), "MAIN",
                           {{ElementRecord().Line(1, 1, 1).Bytes(), ""},
                            {ElementRecord().Line(1, 2, 2).Bytes(), ""},
                            {ElementRecord().Line(10, 3, 0x10).Bytes(), ""}});
  // A contact at row 4, column 5; the operand above, a text below.
  pCircuit::SetImageHookForTest([](int circuit, char** rows) {
    if (circuit != 1) return;
    rows[4][10] = static_cast<char>(0xEB), rows[4][11] = static_cast<char>(0x9F);
    std::memcpy(rows[3] + 8, "YR0010", 6);
    std::memcpy(rows[5] + 8, "ABCDEF", 6);
    // A contact on a constant keeps its text.
    rows[4][42] = static_cast<char>(0xEB), rows[4][43] = static_cast<char>(0xA0);
    std::memcpy(rows[3] + 40, "ki0001", 6);
    std::memcpy(rows[5] + 40, "KEEPME", 6);
    // A contact whose operand is never set.
    rows[7][10] = static_cast<char>(0xEB), rows[7][11] = static_cast<char>(0xD3);
    std::memcpy(rows[6] + 8, "MR00FF", 6);
    std::memcpy(rows[8] + 8, "GHIJKL", 6);
  });
  OneBlock();
  struct Case {
    int option;
    bool abcdef, keep, ghijkl, location;
  } cases[] = {{0, true, true, true, false}, {2, false, true, false, false}, {1, false, true, false, true}};
  for (const Case& c : cases) {
    surface.Clear();
    PrintJob().jumpOption = c.option;
    PrintProgram("MAIN", 1, 1);
    EXPECT_EQ(c.abcdef, surface.FindText("ABCDEF") != nullptr) << c.option;
    EXPECT_EQ(c.keep, surface.FindText("KEEPME") != nullptr) << c.option;
    EXPECT_EQ(c.ghijkl, surface.FindText("GHIJKL") != nullptr) << c.option;
    const auto* at = surface.FindText("003-04");
    EXPECT_EQ(c.location, at != nullptr) << c.option;
    if (at) EXPECT_EQ(CellX(1) + 8 * 22, at->x1);
    surface.End();
  }
}

TEST_F(CircuitPrint, StopEndsBeforeTheNextCircuit) {
  WriteLines("MAIN", 4);
  pCircuit::SetImageHookForTest([](int circuit, char**) {
    if (circuit == 2) PrintJob().stop = true;
  });
  PrintProgram("MAIN", 1, 4);
  EXPECT_NE(nullptr, surface.FindText("Circuit:1"));
  EXPECT_EQ(nullptr, surface.FindText("Circuit:2"));
  EXPECT_EQ(nullptr, surface.FindText("Circuit:3"));
}
