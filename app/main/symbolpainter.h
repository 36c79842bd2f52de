#pragma once
// The circuit cell painter as the main window uses it: the painter that the
// circuit editor builds over its glyph tables draws one cell's glyph by code.
// The main window keeps one (`TMainForm::Symbol`) while it runs: the handler of
// the SymbolPainter seam creates it when called without a sender at start-up (it
// loads the glyph tables) and frees it when called with the main window at close;
// without one, the element palettes show their element names.
#include <QColor>

#include <cstdint>

class QPainter;

class CellSymbolPainter {
 public:
  virtual ~CellSymbolPainter() = default;
  // Draws the glyph of the 16-bit cell code with its top left corner at (x, y),
  // size pixels square, in fore on back. flag 0 also draws plain characters,
  // 1 symbols only. Result: the glyph size used.
  virtual int DrawSymbol(QPainter& canvas, uint16_t code, float x, float y, int size, int flag,
                         const QColor& fore, const QColor& back) = 0;
};

// Fills the SymbolPainter seam with the painter of painter/symbol.h: sender null
// creates the table owner as MainForm->Symbol, the main window as sender frees it.
void InstallSymbolPainterSeam();
