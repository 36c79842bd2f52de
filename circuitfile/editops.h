#pragma once
// Editing operations on a circuit image: placing the element bound to a
// function key, stepping the cursor over slots, inserting and deleting cells
// and ladder lines with undo, drawing and erasing wires. Everything works in
// place on the caller's image rows; the cursor (row 0..59, byte column 0..149)
// is passed by pointer and updated. GUI thread only: the undo row is
// process-wide.
#include <cstdint>

#include "platform/export.h"

class S_ANALYS;

namespace circuit {

// Cell class of a cursor position (kept in S_ANALYS::cellClass).
struct CellClass {
  uint8_t rowKind;      // 1 text row above, 2 element row, 3 text row below
  uint8_t columnClass;  // low 4 bits: 1 wire, 2 first, 3 last, 4 middle glyph cell,
                        // 5 output name, 6 right margin; 0x80 for an odd column
  uint8_t offset;       // offset of the column in its slot
};
CellClass ClassifyCell(int row, int col);

// Line part of a cell in a wire being drawn.
enum WirePart { kHStart, kHMiddle, kHEnd, kVTop, kVMiddle, kVBottom };
// The new glyph of a cell holding `present` (two spaces or a full-width space
// count as blank) for a wire part and a neighbour mask (0x01 above is a vertical
// wire, 0x02 right is a horizontal wire, 0x04 below vertical, 0x08 left
// horizontal); 0 when the present code is not a wire cell.
uint16_t WireGlyph(uint16_t present, WirePart part, int mask);

// Function-key elements: width (0, 2, 6 or 10 bytes) and up to three cells
// (a width-10 output box is its first cell, three blanks and its closing cell).
struct KeyElement {
  int width;
  uint16_t cells[3];
};
KeyElement KeyElementOf(int page, unsigned vk);

inline constexpr int kLineCleared = 118;   // undo kinds
inline constexpr int kLineDeleted = 119;
// The process-wide undo row (first row of the line cleared or deleted).
int UndoRow();
// True when the line the last clear or delete took can be put back: the
// circuit is still as that clear or delete left it. Any later change (an
// element placed, a text typed, a paste, another line operation) ends it, so
// the undo never overwrites what was drawn since.
bool LineUndoHolds(const S_ANALYS& engine, char* const* image);

}  // namespace circuit

KDTQ_EXTERN_C_BEGIN
// The element that function key vk (F1..F10 = 112..121) places on palette page
// `page`: its width in bytes (0 none, 2, 6 or 10) and its three cells (lead
// byte high; unused cells 0) into cells[0..2] when cells is not null.
NOLTFILE_EXPORT int KeyElementCells(int page, unsigned vk, uint16_t* cells);
// Places the element of key vk (F1..F10 = 112..121) of `page` at the cursor;
// page 13 runs the line operations (F6 insert, F7 clear, F8 delete, F9 undo,
// F10 copy). The check-table row of the element whose operand name the cursor
// now stands on, or 0. symIndex may be null.
NOLTFILE_EXPORT int pfkey(S_ANALYS* engine, char** image, int page, unsigned vk, int* row, int* col,
                      int* symIndex);
// Places a function block that no page key gives (a fixed block chosen by
// name from the block menu, a program call of the block tool bar) as an
// element key places its element: the three cells (a wire, the block's glyph,
// a wire; a blank after a line-end call; lead byte high) at the cursor.
// Results as pfkey's.
NOLTFILE_EXPORT int PlaceBlockElement(S_ANALYS* engine, char** image, const uint16_t* cells, int* row, int* col,
                                      int* symIndex);
// Cursor stepping (9 TAB, 27 back), cell insertion (45) and deletion (46): 0,
// or -1 without an engine, image or cursor.
NOLTFILE_EXPORT int tabproc(S_ANALYS* engine, char** image, int key, int* row, int* col);
// Draws a horizontal (row1 == row2, element rows only) or vertical wire from
// (row1, col1) to (row2, col2): 0, or -1 when refused.
NOLTFILE_EXPORT int LineDraw(S_ANALYS* engine, char** image, int row1, int col1, int row2, int col2);
// Blanks every cell of the span: 0, or -1 when refused.
NOLTFILE_EXPORT int LineErase(S_ANALYS* engine, char** image, int row1, int col1, int row2, int col2);
KDTQ_EXTERN_C_END
