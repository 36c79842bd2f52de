// The cell painter on a page surface: the printed circuit diagram.
#include <QColor>
#include <string>

#include "painter/glyphtable.h"
#include "painter/printsurface.h"
#include "painter/symbol.h"
#include "painter/symbolrows.h"

namespace {
// Adding 3 before the second modulo keeps negative rows right: row -2 gives -2, then 1, so it
// matches just as rows 1, 4 and 7 do.
bool IsElementRow(int row) { return ((row % 3) + 3) % 3 == 1; }

// Cell texts in the fixed-pitch cell font of a height; the surface's font comes
// back afterwards.
class CellFont {
 public:
  // The old family and height are read in the initializer list, before SetFont replaces them. The
  // black text colour set here is not put back by the destructor.
  CellFont(PrintSurface& s, int height) : s_(s), family_(s.FontFamily()), height_(s.FontHeight()) {
    s_.SetFont(CellFontFamily(), height);
    s_.SetTextColor(Qt::black);
  }
  ~CellFont() { s_.SetFont(family_, height_); }

 private:
  PrintSurface& s_;
  std::string family_;
  int height_;
};
// Every set pixel of a glyph as a black square of `side`, `scale` apart.
void FillGlyph(PrintSurface& surface, const uint16_t* bits, float x, float y, int scale, int side) {
  for (int c = 0; c < GlyphTable::kBitmapSide; ++c)
    for (int r = 0; r < GlyphTable::kBitmapSide; ++r)
      if (GlyphPixel(bits, c, r))
        surface.FillSquare(TruncCoordinate(x + static_cast<float>(scale * c)),
                           TruncCoordinate(y + static_cast<float>(scale * r)), side, Qt::black);
}

}  // namespace

// Returns the tag from SizeTag even when nothing is drawn: for a blank, a symbol with a tag of 96
// or more, or a glyph that isn't found.
int SYMBOL::DrawSymbolOnSurface(PrintSurface& surface, uint16_t code, float x, float y, int size) {
  const int g = SizeTag(size);
  if (code == 0x2020) return g;
  if (IsSymbolCode(code)) {
    if (g >= 96) return g;
    // A tag of 48 takes scale 2 and the table for 24. Squares of side 2 overlap by one at scale 1,
    // just touch at scale 2, and at scale 4 side 3 leaves a gap of one.
    const int scale = g <= 24 ? 1 : g <= 48 ? 2 : 4;
    const int side = scale == 4 ? 3 : 2;
    const GlyphTable* table = SharedGlyphTable(g / scale);
    if (const uint16_t* bits = table ? table->Find(code) : nullptr) FillGlyph(surface, bits, x, y, scale, side);
    return g;
  }
  DrawCellText(surface, code, x, y, g);
  return g;
}

void SYMBOL::DrawLargeCellOnSurface(PrintSurface& surface, uint16_t code, float x, float y, int size) {
  // A size below the bitmap side would make the scale below zero dots wide, so it draws nothing,
  // text included.
  if (code == 0x2020 || size < GlyphTable::kBitmapSide) return;
  if (!IsSymbolCode(code)) {
    DrawCellText(surface, code, x, y, size);
    return;
  }
  const int scale = size / GlyphTable::kBitmapSide;
  const GlyphTable* table = SharedGlyphTable(GlyphTable::kBitmapSide);
  if (const uint16_t* bits = table ? table->Find(code) : nullptr) FillGlyph(surface, bits, x, y, scale, scale);
}

void SYMBOL::DrawCellText(PrintSurface& surface, uint16_t code, float x, float y, int height) {
  const auto first = static_cast<unsigned char>(code >> 8), second = static_cast<unsigned char>(code & 0xFF);
  const CellFont font(surface, height);
  const int x0 = TruncCoordinate(x), y0 = TruncCoordinate(y);
  // A valid pair goes out as one character; otherwise each byte is drawn alone in its own half of
  // the cell.
  if (IsLeadByte(first) && IsTrailByte(second)) {
    surface.Text(x0, y0, std::string{static_cast<char>(first), static_cast<char>(second)});
    return;
  }
  // Blanks and control bytes show nothing.
  if (first > 0x20) surface.Text(x0, y0, std::string(1, static_cast<char>(first)));
  if (second > 0x20)
    surface.Text(TruncCoordinate(x + static_cast<float>(height / 2)), y0, std::string(1, static_cast<char>(second)));
}

void SYMBOL::DrawSymbolOnCanvas(PrintSurface& surface, float x, float y, int column, int row, int size) {
  if (column != 1 && column != 49) return;
  surface.SetPen(1, Qt::black);
  const int h = size / 2;
  // With x = 0, y = 0 and size 24 the upright is at 13, and an element row adds a line at height
  // 12 from 13 to 24.
  const int mid = TruncCoordinate(x + static_cast<float>(h + 1));
  surface.Line(mid, TruncCoordinate(y), mid, TruncCoordinate(y + static_cast<float>(size)));
  if (column == 1 && IsElementRow(row)) {
    const int a = (size == 24 || size == 48) ? 0 : 1;
    const int sy = TruncCoordinate(y + static_cast<float>(h - a));
    surface.Line(mid, sy, TruncCoordinate(x + static_cast<float>(size)), sy);
  }
}

void SYMBOL::DrawRowTexts(PrintSurface& surface, const char* rowText, float x, float y, int size, int firstCell) {
  if (!rowText) return;
  const CellFont font(surface, size);
  const int start = 2 * (firstCell > 0 ? firstCell : 0);
  ForEachRowWord(rowText, firstCell, start + 118, workRow_, [&](int first, const char* word, int length) {
    // The offset counts from the start of the row, not from firstCell: byte 20 at size 24 lies 240
    // right of x. A word that would start left of 0 is dropped whole.
    const float o = static_cast<float>(first * size / 2);
    if (x + o >= 0) surface.Text(TruncCoordinate(x + o), TruncCoordinate(y), std::string(word, length));
  });
}
