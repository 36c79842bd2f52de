#pragma once
// The painter of circuit cells. Every cell the user sees (circuit window, element
// palettes, dialogs, paper) is drawn by it from the twelve glyph tables
// Symtbl<n>.dat of the INI folder.
//
// The instances made without a canvas own the tables: the first loads them and
// the last one destroyed frees them (the program keeps one for its lifetime, a
// printout makes its own), and every instance draws symbols from them. An instance made with a canvas keeps
// nothing of it but its font name, so the canvas is passed on every call. A
// canvas is a QPainter on a widget, an image or a printer; a null canvas draws
// nothing.
//
// Cell codes are the program's form, lead byte high (common/cellcode.h): bytes
// EB A2 are 0xEBA2.
#include <QColor>

#include <cstdint>
#include <string>

class QPainter;
class PrintSurface;

// The drawing size tag of a requested cell size: the largest of 1, 3, 5, 8, 10,
// ..., 24, 28, 32, ..., 48, 56, 64, ..., 96 not above it; a size below 1 or of
// 96 and above gives 96. Tags up to 24 draw their table pixel for pixel, 28..48
// the table of tag / 2 in 2 x 2 blocks, 56..96 the table of tag / 4 in 4 x 4.
int SizeTag(int size);

// The clip rows of range editing, one set for the whole process: a range copied
// in one circuit window can be pasted in another.
inline constexpr int kClipRows = 58;
inline constexpr int kClipRowBytes = 118;
char* ClipBufferRow(int row);  // null outside 0..57
void ClearClipBuffer();

class SYMBOL {
 public:
  // Range operations of ClipRange.
  static constexpr int kCut = 7;
  static constexpr int kCopy = 8;
  static constexpr int kPaste = 9;
  // A circuit image row.
  static constexpr int kRowBytes = 150;

  // canvas null: the table owner (loads the tables from the registry's IniDir).
  // Both read the four colours from the user INI file, section [Save].
  explicit SYMBOL(QPainter* canvas);
  ~SYMBOL();
  SYMBOL(const SYMBOL&) = delete;
  SYMBOL& operator=(const SYMBOL&) = delete;

  // Font name (fixed pitch), font colour FontColor, pen CurcuitColor, brush
  // colour BackColor with a clear brush.
  void PrepareCanvas(QPainter* canvas);

  // One cell in FontColor on BackColor at integer coordinates; the tag used.
  int DrawCell(QPainter* canvas, uint16_t code, int x, int y, int size, int symbolsOnly);
  // One cell in the given colours; the tag used.
  int DrawSymbol(QPainter* canvas, uint16_t code, float x, float y, int size, int symbolsOnly,
                 const QColor& fore, const QColor& back);
  // The painter of one cell. A symbol code sets the glyph's pixels in fore
  // (clear bits draw nothing); another cell is text of the tag's height, unless
  // symbolsOnly: one double-byte character at the left edge, or two single-byte
  // characters half a cell apart. A blank cell (two spaces) draws nothing. With
  // background set the text lies on a filled back colour, as it also does when
  // the canvas's brush is solid. Returns the tag.
  int DrawSymbolCell(QPainter* canvas, uint16_t code, float x, float y, int size, int symbolsOnly,
                     const QColor& fore, const QColor& back, bool background = false);

  // The fixed lines of one grid cell by grid column and image row: the power
  // rails (columns 1 and 49), the element guide marks (columns 5, 9, ..., 45)
  // and the output boxes (columns 50 to 55). With fill set the cell is first
  // filled with the canvas's brush. On a printer the lines are black on white.
  void DrawColumnGuide(QPainter* canvas, float x, float y, int column, int row, int size, uint8_t fill);
  void DrawColumnGuide(QPainter* canvas, float x, float y, int column, int row, int size) {
    DrawColumnGuide(canvas, x, y, column, row, size, 0);
  }
  // The name the dialog and printing code use for the short form.
  void DrawSymbolPlain(QPainter* canvas, float x, float y, int column, int row, int size) {
    DrawColumnGuide(canvas, x, y, column, row, size, 0);
  }
  // The same cells on a page surface, black on white, as the printed circuit
  // diagram draws them. A symbol sets one filled square per glyph bit: side 2
  // at scales 1 and 2, side 3 at scale 4, so the dots of a glyph overlap; tag 96
  // draws no symbol. A text cell is one double-byte character (lead and trail
  // byte) at x, or two single bytes half a tag apart, the font the tag's height.
  // Blank and control bytes print nothing. Returns the tag.
  int DrawSymbolOnSurface(PrintSurface& surface, uint16_t code, float x, float y, int size);
  // A cell larger than the tags (a diagram printed across the page of a fine
  // printer): a symbol from the table of 24, drawn size / 24 times as large
  // with squares of that side; a text cell as above with the font `size` high.
  void DrawLargeCellOnSurface(PrintSurface& surface, uint16_t code, float x, float y, int size);
  // The power rails of a printed circuit (columns 1 and 49): a line down the
  // middle of the cell, on element rows of column 1 with the stub to the right.
  void DrawSymbolOnCanvas(PrintSurface& surface, float x, float y, int column, int row, int size);
  void DrawSymbolPlain(PrintSurface& surface, float x, float y, int column, int row, int size) {
    DrawSymbolOnCanvas(surface, x, y, column, row, size);
  }
  // The words of one 150-byte image row from firstCell on, on a page: x is the
  // left of cell 0; a word ends at a blank, a zero byte, a symbol cell or 118
  // bytes after the first cell (the screen form ends every word at byte 118).
  void DrawRowTexts(PrintSurface& surface, const char* rowText, float x, float y, int size, int firstCell);
  // The red left rail of monitor mode (column 1 only).
  void DrawPowerRail(QPainter* canvas, int x, int y, int column, int row, int size);
  // The text runs of one 150-byte image row from firstCell on; x is the left of
  // cell 0 (every byte is half a cell wide).
  void DrawRowTexts(QPainter* canvas, const char* rowText, float x, float y, int size, int firstCell);

  // Cut (7), copy (8) or paste (9) of a range between the image rows `rows`
  // (row buffers of 150 bytes, at least lastRow + 1 of them) and the clip rows.
  // A range outside the limits is ignored. After a cut or a copy with a cell
  // size above 1 the range's picture, black on white, goes to the clipboard.
  void ClipRange(char** rows, int operation, int firstRow, int firstCell, int lastRow, int lastCell);

  // Text tests; the code page is Shift-JIS as the circuit image uses it (lead
  // bytes 0x81..0xAF and 0xE0..0xFC).
  static int IsLeadByte(unsigned char b);
  // 1 when a double-byte character starts at pos (the text from byte 0 walked by
  // character); 0 on the second byte of a pair. Reads text[0..pos + 1].
  static int IsDoubleByteAt(const char* text, int pos);
  static int IsDoubleByteCode(const char* twoBytes);
  static int IsDoubleByteCode(uint16_t code);  // lead byte high
  // The code when it is a circuit symbol (86A2..86DE or EB9F..EBFF), else 0.
  static uint16_t IsSymbolCode(uint16_t code);

  const std::string& FontName() const { return fontName_; }
  bool OwnsTables() const { return fontName_.empty(); }

  // Colours, stored form 0x00BBGGRR: text and symbols, background, circuit
  // lines, monitor cursor block.
  int32_t FontColor = 0;
  int32_t BackColor = 0xFFFFFF;
  int32_t CurcuitColor = 0x00FF00;
  int32_t GraphColor = 0x00FF00;
  // Cell side of the clipboard picture of ClipRange (set before a range call).
  int CellSize = 0;

 private:
  // One text cell on a page: a double-byte character, or two bytes half the
  // height apart, the font `height` high.
  static void DrawCellText(PrintSurface& surface, uint16_t code, float x, float y, int height);
  void DrawText(QPainter* canvas, int x, int y, const char* cp932, int length, int height, const QColor& fore,
                const QColor& back, bool background) const;

  char* workRow_;
  std::string fontName_;
  bool owner_ = false;
};

class GlyphTable;
// The shared table of a table size (1, 3, ..., 24), null for another size: what
// the table owner loaded (a test or the fuzz target may load its own bytes).
GlyphTable* SharedGlyphTable(int tableSize);
