/*
 * Prints the selected circuits of ladder programs, with a table for each function block they use.
 * PrintCircuits makes one pCircuit per selection, and its constructor does the printing. For each
 * circuit the engine converts the image into the shared row buffers, the jump option edits them,
 * and the circuit is placed on a page and painted; its tables then flow through the free parts of
 * that page and onto new ones. The position is carried in state_, slotX_, slotY_ and tableRows_,
 * so placing, painting, AfterCircuit and the tables must run in that order.
 */
#include "print/circuitprint.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "circuitfile/blockinfo.h"
#include "circuitfile/circuitengine.h"
#include "circuitfile/drawcircuit.h"
#include "common/cellcode.h"
#include "common/crossref.h"
#include "common/programsettings.h"
#include "painter/glyphtable.h"
#include "painter/printsurface.h"
#include "painter/symbol.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printjobs.h"
#include "print/printpage.h"
#include "print/printstatus.h"

namespace {

pCircuit::ImageHook& Hook() {
  static pCircuit::ImageHook hook;
  return hook;
}

// Origin of the diagram from Print.ini: the text, or the default when empty
// or no number.
float OriginOf(const char* key, float fallback) {
  double v = 0;
  const std::string text = ReadPrintIni("ZuwakuFile", key);
  return ParsePrintReal(text, v) ? static_cast<float>(v) : fallback;
}

bool IsJumpSymbol(unsigned char second) {
  return second == 0x9F || second == 0xA0 || second == 0xD3 || second == 0xD4 || second == 0xA6;
}

int Round(float v) { return static_cast<int>(std::lround(v)); }

// Each range of page width / 100 maps to the cell size below its lower bound.
constexpr std::pair<int, int> kSteps[] = {{96, 88}, {88, 80}, {80, 72}, {72, 64}, {64, 56}, {56, 48}, {48, 44}, {44, 40},
                                          {40, 36}, {36, 32}, {32, 28}, {28, 24}, {24, 22}, {22, 20}, {20, 18}, {18, 16},
                                          {16, 14}, {14, 12}, {12, 10}, {10, 8},  {8, 5},   {5, 3}};

// Blocks looked at in one circuit at most (the argument table is smaller).
constexpr int kMaxBlockIndex = 4096;

pCircuit::BlockHook& Blocks() {
  static pCircuit::BlockHook hook;
  return hook;
}

}  // namespace

void pCircuit::SetImageHookForTest(ImageHook hook) { Hook() = std::move(hook); }
void pCircuit::SetBlockHookForTest(BlockHook hook) { Blocks() = std::move(hook); }

// A width of 4700 gives 47, whose first matching step is {44, 40}, so the cell is 40; widths under
// 500 give 1.
float pCircuit::Unit(int pageWidth) {
  const int w = pageWidth / 100;
  for (auto [from, unit] : kSteps)
    if (w >= from) return static_cast<float>(unit);
  return 1;
}

// The largest cell size of the table that does not exceed pixels: 50 gives 48, and anything under
// 3 gives 1.
float pCircuit::FittingUnit(int pixels) {
  for (const auto& step : kSteps)
    if (step.second <= pixels) return static_cast<float>(step.second);
  return 1;
}

// Prints before it returns, so everything Print relies on is set up first. An index outside the
// selection prints nothing.
pCircuit::pCircuit(PrintDocument& document, const std::vector<CircuitSelection>& selection, int index)
    : doc_(document), surface_(document.Surface()) {
  for (int r = 0; r < kRows; ++r) {
    std::memset(rows_[r], ' ', kRowBytes);
    rowPtr_[r] = rows_[r];
  }
  painter_ = std::make_unique<SYMBOL>(nullptr);
  painter_->FontColor = 0;
  painter_->BackColor = 0xFFFFFF;
  originX_ = OriginOf("Figure_X", 30);
  originY_ = OriginOf("Figure_Y", 5);
  pageWidth_ = static_cast<int>(PrintJob().pageWidth);
  pageHeight_ = static_cast<int>(PrintJob().pageHeight);
  if (pageWidth_ <= 0 || pageHeight_ <= 0) {
    pageWidth_ = surface_.PageSize().width();
    pageHeight_ = surface_.PageSize().height();
  }
  tableUnit_ = unit_ = Unit(pageWidth_);
  // State 5 stands for a program with nothing printed yet and makes PlaceCircuit start a page. The
  // others name the slot for the next table: in portrait 1 is upper right, 2 lower left, 3 lower
  // right and 4 upper left of a new page; in landscape 6 is right and 7 is left on a new page.
  state_ = 5;
  slotX_ = slotY_ = 0;
  lower_ = false;
  surface_.SetPen(1, Qt::black);
  if (index < 0 || index >= static_cast<int>(selection.size())) return;
  const CircuitSelection& s = selection[index];
  Print(s.program, s.first, s.last);
}

pCircuit::~pCircuit() { CircuitProcessingDelete(&engine_); }

float pCircuit::X0() const { return static_cast<float>(pageWidth_ / 15) + originX_; }
// The division comes first and drops the remainder: heights 6600 and 6650 both give 110 * 9 = 990,
// plus the origin from Print.ini.
float pCircuit::Y0() const { return static_cast<float>((pageHeight_ / 60) * 9) + originY_; }

void pCircuit::StartPage() {
  doc_.StartPage();
  PrintPageHeader(kHeaderCircuits, "CircuitList", program_);
}

void pCircuit::Print(const std::string& program, int first, int last) {
  program_ = program;
  engine_ = CircuitProcessingNew(program.c_str(), &circuitCount_, 0);
  if (!engine_) return;
  // The engine is given the row buffers once; each conversion in the loop is then read back from
  // rows_.
  for (int r = 0; r < kRows; ++r) Circuitimbuf_set(engine_, rowPtr_[r], r);
  // Circuits count from 1, and a selection reaching past the program's end is cut to its last
  // circuit.
  last = std::min(last, circuitCount_);
  const std::string caption = ReadPrintIni("FormCaption", "GroupBox1");
  for (int j = std::max(first, 1); j <= last; ++j) {
    SetPrintStatus(caption, program, std::to_string(j) + "/" + std::to_string(last));
    if (!doc_.LetEventsThrough()) break;
    ImConv(engine_, j);
    dechex(engine_, PrintJob().numberBase == 16 ? 16 : 10);
    if (Hook()) Hook()(j, rowPtr_);
    ApplyJumpOption();
    // A circuit with block tables shares the page with them; one without
    // takes the page's width (and, on a portrait page, the whole page).
    const bool tables = HasBlockTables(j);
    // Must be known before painting: the image, the label and the tables all measure in unit_.
    unit_ = tables ? tableUnit_ : WideUnit();
    PlaceCircuit(tables);
    surface_.SetFontHeight(Round(unit_));
    PaintImage();
    if (PrintJob().stop) break;
    // Leaves slotY_ at the half the circuit was painted in, which the label below still needs.
    AfterCircuit(tables);
    // The circuit number two rows above the first image row.
    surface_.SetTextColor(Qt::black);
    surface_.SetFontHeight(Round(unit_));
    const std::string label = ReadPrintIni("CircuitHead", "CircuitNum") + ":" + std::to_string(j);
    surface_.Text(static_cast<int>(X0() - 1.5f * unit_),
                  static_cast<int>(Y0() + unit_ * static_cast<float>(slotY_) - 2 * unit_), label);
    // Comes after the label, because a table may move slotY_ or start another page.
    PrintBlockTables(j);
  }
  CircuitProcessingDelete(&engine_);
}

float pCircuit::WideUnit() const {
  // The diagram from the line numbers (1.5 cells left of its origin) to the
  // end of an output's comment (cell 55), and its 57 rows, inside the page
  // with margins as wide as the diagram's left one; never smaller than the
  // cell of a page with tables.
  const float right = static_cast<float>(pageWidth_ - pageWidth_ / 15) - X0();
  const float bottom = static_cast<float>(pageHeight_ - pageHeight_ / 15) - Y0();
  const int fit = static_cast<int>(std::min(right / kWideCells, bottom / kImageRowsPrinted));
  // Above the table's steps, a whole multiple of the largest glyph (sharp).
  const int glyph = GlyphTable::kBitmapSide;
  // The integer division rounds down to a whole number of glyph sides.
  if (fit > kLargestTableUnit + glyph) return static_cast<float>(fit / glyph * glyph);
  // On a page with hardly any room fit can be zero or negative; FittingUnit then gives 1 and the
  // table unit wins.
  return std::max(tableUnit_, FittingUnit(fit));
}

// Chooses the page and half for the next circuit from where the previous circuit's tables ended.
void pCircuit::PlaceCircuit(bool tables) {
  const bool landscape = PrintJob().landscape;
  if (!tables) {
    // The whole width: a page of its own (the first circuit of a program
    // breaks the page only when the document has one already).
    StartPage();
    lower_ = false;
    slotY_ = 0;
    return;
  }
  if (state_ == 5) {
    // The first circuit of the program: a new page (none before the document's first).
    StartPage();
    lower_ = false;
  } else if (!landscape && (state_ == 1 || state_ == 4)) {
    // In states 1 and 4 the tables have used only the upper half, so the lower one is free. In
    // states 2 and 3 they have reached the lower half, and the circuit needs a new page.
    lower_ = true;
  } else {
    StartPage();
    lower_ = false;
  }
  if (landscape) lower_ = false;
  slotY_ = lower_ ? kLowerHalf : 0;
}

// Points the first table at the column to the right of the circuit just painted.
void pCircuit::AfterCircuit(bool tables) {
  // State 3 makes PlaceCircuit start a page even if the next circuit has tables, as the wide
  // diagram covers both halves.
  if (!tables && !PrintJob().landscape) {
    // The page is full: the next circuit starts a new one.
    state_ = 3;
    slotX_ = kTableColumn, slotY_ = 0;
  } else if (PrintJob().landscape) {
    state_ = 6;
    slotX_ = kTableColumn, slotY_ = 0;
  } else if (!lower_) {
    state_ = 1;
    slotX_ = kTableColumn, slotY_ = 0;
  } else {
    state_ = 3;
    slotX_ = kTableColumn, slotY_ = kLowerHalf;
  }
  tableRows_ = 0;
}

// Moves on by one slot when the arguments would pass kTableRows; an exact fit stays. Portrait runs
// 1, 2, 3, new page, 4, 1 and so on; landscape alternates between 6 and, on a new page, 7. The row
// count restarts with each move.
void pCircuit::MoveTableSlot(int arguments) {
  if (tableRows_ + arguments <= kTableRows) return;
  switch (state_) {
    case 1:
      state_ = 2, slotX_ = 0, slotY_ = kLowerHalf;
      break;
    case 2:
      state_ = 3, slotX_ = kTableColumn, slotY_ = kLowerHalf;
      break;
    case 3:
      StartPage();
      state_ = 4, slotX_ = 0, slotY_ = 0;
      break;
    case 4:
      state_ = 1, slotX_ = kTableColumn, slotY_ = 0;
      break;
    case 6:
      StartPage();
      state_ = 7, slotX_ = 0, slotY_ = 0;
      break;
    case 7:
      state_ = 6, slotX_ = kTableColumn, slotY_ = 0;
      break;
    default:
      break;
  }
  tableRows_ = 0;
}

// Rewrites the text under jump symbols in the row buffers, so it has to run between the conversion
// and the painting. Options other than 1 and 2 leave the image alone.
void pCircuit::ApplyJumpOption() {
  const int option = PrintJob().jumpOption;
  if (option != 1 && option != 2) return;
  // Each line of the diagram takes three rows: operand, symbol, and the text below. The loops
  // visit the symbol rows 1, 4 to 55 and every fourth cell.
  for (int r = 1; r <= 55; r += 3) {
    for (int c = 1; c <= 45; c += 4) {
      const auto* row = reinterpret_cast<const unsigned char*>(rows_[r]);
      if (row[2 * c] != 0xEB || !IsJumpSymbol(row[2 * c + 1])) continue;
      // The operand is three cells wide and starts one cell left of the symbol: for c = 5 the
      // symbol is at bytes 10 and 11, the operand at 8 to 13.
      char* above = rows_[r - 1] + 2 * (c - 1);
      if (above[0] == 'k') continue;
      char* below = rows_[r + 1] + 2 * (c - 1);
      std::memset(below, ' ', 6);
      // Option 2 stops at the blanked text, as does symbol 0xA6 under either option; the rest get
      // a location written in.
      if (option != 1 || row[2 * c + 1] == 0xA6) continue;
      // Where the operand above the contact is set: its first set location
      // ("cccc-ll(S)") without the first digit.
      char name[7] = {};
      std::memcpy(name, above, 6);
      // Trailing blanks are cut for the search; the seventh byte stays zero, so a full six-byte
      // name is still terminated.
      for (int i = 5; i >= 0 && (name[i] == ' ' || name[i] == 0); --i) name[i] = 0;
      if (name[0] == 0) continue;
      // Built at the first symbol that needs it and reused for the program's later circuits.
      if (!cross_) cross_ = std::make_unique<CrossReference>(program_.c_str(), nullptr, 0, engine_->table.get(),
                                                             engine_->comments.get());
      if (cross_->Search(name, 2) == 0 && cross_->Count() > 0) {
        const char* location = cross_->LocationTextAt(0);
        const size_t n = std::min<size_t>(std::strlen(location), 7);
        // From "0012-05(S)" this copies "012-05", exactly the six bytes blanked above.
        if (n > 1) std::memcpy(below, location + 1, std::min<size_t>(n - 1, 6));
      }
    }
  }
}

void pCircuit::PaintCell(uint16_t code, float x, float y, int size) {
  painter_->DrawSymbolOnSurface(surface_, code, x, y, size);
}

void pCircuit::PaintImageCell(uint16_t code, float x, float y, int size) {
  if (size > kLargestTableUnit)
    painter_->DrawLargeCellOnSurface(surface_, code, x, y, size);
  else
    PaintCell(code, x, y, size);
}

// Paints the 57 image rows in groups of three, using k % 3 to decide which cells count as symbols
// and which as text. Cell l is read from byte 2 * (l - 1) and drawn l units right of X0, so the
// buffer's first cell lies at cell0.
void pCircuit::PaintImage() {
  const int size = Round(unit_);
  const float slotTop = Y0() + unit_ * static_cast<float>(slotY_);
  const float cell0 = unit_ + X0();
  for (int k = 0; k <= 56; ++k) {
    if (PrintJob().stop) return;
    const int kind = k % 3;
    const float y = unit_ * static_cast<float>(k) + slotTop;
    for (int l = 1; l <= 50; ++l) {
      const float x = unit_ * static_cast<float>(l) + X0();
      const uint16_t code = ReadCellCode(rows_[k], 2 * (l - 1));
      if ((kind == 0 && l < 48) || (kind == 1 && l <= 48)) PaintImageCell(code, x, y, size);
      // The third row of a group holds mostly text, so only real symbol codes are painted here;
      // DrawRowTexts handles the row as text.
      if (kind == 2 && l <= 40 && SYMBOL::IsSymbolCode(code)) PaintImageCell(code, x, y, size);
      if (l == 1 || l == 49)
        painter_->DrawSymbolPlain(surface_, unit_ * static_cast<float>(l - 1) + X0(), y, l, k, size);
      if (kind == 1 && l == 1) {
        surface_.SetTextColor(Qt::black);
        surface_.SetFontHeight(size);
        // The line number stands beside the middle row of its group: k = 4 gives 2, and k = 55
        // gives 19.
        surface_.Text(static_cast<int>(X0() - 1.5f * unit_), static_cast<int>(y), std::to_string(k / 3 + 1));
      }
      if (kind != 2 && l == 49) painter_->DrawRowTexts(surface_, rows_[k], cell0, y, size, 48);
      if (kind == 2 && l == 1) painter_->DrawRowTexts(surface_, rows_[k], cell0, y, size, 0);
    }
  }
}

// Reads block number index of the circuit: 1 for one with a table, 0 for one to pass over, -1 at
// the end of the blocks. The names and values in info point into this object's own buffers, so the
// next call overwrites them and a table must be printed before another block is read.
int pCircuit::ReadBlock(int circuit, int index, FuncInfRecord& info) {
  const int base = PrintJob().numberBase == 16 ? 16 : 10;
  std::memset(&info, 0, sizeof info);
  std::memset(labelText_, 0, sizeof labelText_);
  std::memset(valueText_, 0, sizeof valueText_);
  for (int m = 0; m < FuncInfRecord::kArgs; ++m) {
    info.names[m] = labelText_[m];
    info.values[m] = valueText_[m];
  }
  const int found = Blocks() ? Blocks()(circuit, index, info)
                             : FuncInfGetIndex(index, &info, engine_, rowPtr_, base, program_.c_str(), nullptr);
  if (found == 1) return 1;
  // Row and column still at the zeros set above mean that nothing was found at this index.
  return info.row == 0 && info.column == 0 ? -1 : 0;
}

// Passes over entries giving 0 until a table or the end turns up, reading the same sequence as
// PrintBlockTables, so the page layout agrees with what is printed later.
bool pCircuit::HasBlockTables(int circuit) {
  FuncInfRecord info;
  for (int i = 0; i < kMaxBlockIndex; ++i) {
    const int found = ReadBlock(circuit, i, info);
    if (found != 0) return found == 1;
  }
  return false;
}

void pCircuit::PrintBlockTables(int circuit) {
  for (int i = 0; i < kMaxBlockIndex; ++i) {
    if (PrintJob().stop) return;
    FuncInfRecord info;
    const int found = ReadBlock(circuit, i, info);
    if (found < 0) return;
    if (found == 1) PrintBlockTable(circuit, info);
  }
}

void pCircuit::PrintBlockTable(int circuit, const FuncInfRecord& info) {
  const int n = std::clamp(info.count, 0, static_cast<int>(FuncInfRecord::kArgs));
  // May change the page, the slot and tableRows_, so the table's origin is worked out only
  // afterwards.
  MoveTableSlot(n);
  const float u = unit_;
  const float x0 = static_cast<float>(slotX_) * u + X0() + u;
  const float y0 = static_cast<float>(slotY_) * u + Y0() + static_cast<float>(tableRows_) * u;
  const auto at = [](float v) { return static_cast<int>(v); };
  const auto text = [&](float x, float y, const char* s, size_t limit) {
    // The length is limited because a field filled to its last byte may have no terminating zero.
    surface_.Text(at(x), at(y), std::string(s, strnlen(s, limit)));
  };
  surface_.SetTextColor(Qt::black);
  surface_.SetFontHeight(Round(u));
  const bool english = UseEnglishTexts();
  char place[32];
  // Gives the same line number as the diagram's margin: circuit 12, row 7 becomes "0012-03".
  std::snprintf(place, sizeof place, "%04d-%02d", circuit, info.row / 3 + 1);
  surface_.Text(at(x0 + 2 * u), at(y0 + 0.5f * u), place);
  text(x0 + 7 * u, y0 + 0.5f * u, info.blockName, sizeof info.blockName);
  surface_.Text(at(x0 + 26 * u), at(y0 + 0.5f * u), english ? "LabelName" : kdtq::Utf8ToCp932("ラベル名"));
  surface_.Text(at(x0 + 32.5f * u), at(y0 + 0.5f * u), english ? "Value" : kdtq::Utf8ToCp932("値"));
  PaintCell(info.code, x0, y0 + 0.5f * u, Round(u));
  // Set again so that the argument rows do not depend on what painting the symbol left behind.
  surface_.SetTextColor(Qt::black);
  surface_.SetFontHeight(Round(u));
  for (int m = 0; m < n; ++m) {
    // Two rows of heading come first, so argument 0 starts two units below the table's top.
    const float y = y0 + static_cast<float>(m + 2) * u;
    text(x0 + 2 * u, y, info.labels[m], sizeof info.labels[m]);
    text(x0 + 26 * u, y, labelText_[m], sizeof labelText_[m]);
    text(x0 + 32.5f * u, y, valueText_[m], sizeof valueText_[m]);
    surface_.SetPen(1, Qt::black);
    surface_.Line(at(x0 - 0.5f * u), at(y), at(x0 + 38 * u), at(y));
  }
  surface_.SetPen(3, Qt::black);
  // The frame is drawn over finished text, which a filled rectangle would cover.
  surface_.SetBrushClear();
  const float bottom = y0 + static_cast<float>(n + 2) * u;
  surface_.Rectangle(at(x0 - 0.5f * u), at(y0), at(x0 + 38 * u), at(bottom));
  surface_.SetPen(1, Qt::black);
  // The first two dividers split only the heading; the two after them run down through the
  // arguments.
  surface_.Line(at(x0 + 1.5f * u), at(y0), at(x0 + 1.5f * u), at(y0 + 2 * u));
  surface_.Line(at(x0 + 6.5f * u), at(y0), at(x0 + 6.5f * u), at(y0 + 2 * u));
  surface_.Line(at(x0 + 25.5f * u), at(y0), at(x0 + 25.5f * u), at(bottom));
  surface_.Line(at(x0 + 32 * u), at(y0), at(x0 + 32 * u), at(bottom));
  // Two heading rows, the arguments and one row of space: 5 arguments take 8 rows, with the frame
  // ending after 7.
  tableRows_ += n + 3;
}

void PrintCircuits(PrintDocument& document) {
  ClearPrintStatus();
  const std::vector<CircuitSelection> selection = PrintSelection().circuits;
  // A new pCircuit per selection starts in state 5 again, so each program begins on its own page.
  for (int i = 0; i < static_cast<int>(selection.size()) && !PrintJob().stop; ++i) pCircuit print(document, selection, i);
  // Whatever is printed next on this surface starts with a clear brush and black text.
  if (PrintSurface* s = CurrentPrintSurface()) {
    s->SetBrushClear();
    s->SetTextColor(Qt::black);
  }
}
