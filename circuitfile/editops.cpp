// Editing operations on a circuit image (function keys, line operations,
// cursor stepping, cell insertion and deletion, wires).
#include "circuitfile/editops.h"

#include <algorithm>
#include <cstring>
#include <string>

#include "circuitfile/circuitimage.h"
#include "circuitfile/circuitengine.h"
#include "common/blockargs.h"

namespace circuit {
namespace {

constexpr int kPartBit[6] = {0x01, 0x02, 0x04, 0x08, 0x10, 0x20};
constexpr int kHAll = 0x07;

struct WireRow {
  uint16_t present;  // 0x2020 stands for any blank cell
  int parts;         // bits of kPartBit
  uint8_t next[16];  // second byte of the new 0x86 code, by mask
};

// The wire table: new glyph by present glyph, line part and neighbour mask.
constexpr WireRow kWireTable[] = {
    {kBlank, 0x01, {0xA2, 0xB6, 0xA2, 0xB6, 0xCE, 0xBE, 0xCE, 0xBE, 0xA2, 0xD6, 0xA2, 0xD6, 0xCE, 0xDE, 0xCE, 0xDE}},
    {kBlank, 0x02, {0xA2, 0xD6, 0xA2, 0xD6, 0xCE, 0xDE, 0xCE, 0xDE, 0xA2, 0xD6, 0xA2, 0xD6, 0xCE, 0xDE, 0xCE, 0xDE}},
    {kBlank, 0x04, {0xA2, 0xBA, 0xA2, 0xD6, 0xCE, 0xC6, 0xCE, 0xC6, 0xA2, 0xBA, 0xA2, 0xD6, 0xCE, 0xC6, 0xCE, 0xDE}},
    {kBlank, 0x08, {0xA4, 0xA4, 0xCE, 0xBE, 0xA4, 0xA4, 0xCE, 0xBE, 0xC6, 0xC6, 0xCE, 0xDE, 0xC6, 0xC6, 0xCE, 0xDE}},
    {kBlank, 0x10, {0xA4, 0xA4, 0xBE, 0xBE, 0xA4, 0xA4, 0xBE, 0xBE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kBlank, 0x20, {0xA4, 0xA4, 0xB6, 0xB6, 0xA4, 0xA4, 0xBE, 0xBE, 0xBA, 0xBA, 0xD6, 0xD6, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kWireH, kHAll, {0xA2, 0xD6, 0xA2, 0xD6, 0xCE, 0xDE, 0xCE, 0xDE, 0xA2, 0xD6, 0xA2, 0xD6, 0xCE, 0xDE, 0xCE, 0xDE}},
    {kWireH, 0x08, {0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xDE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE}},
    {kWireH, 0x10, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kWireH, 0x20, {0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE, 0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kWireV, 0x01, {0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kWireV, 0x02, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kWireV, 0x04, {0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kWireV, 0x38, {0xA4, 0xA4, 0xBE, 0xBE, 0xA4, 0xA4, 0xBE, 0xBE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kCornerUR, 0x21, {0xB6, 0xB6, 0xB6, 0xB6, 0xBE, 0xBE, 0xBE, 0xBE, 0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kCornerUR, 0x06, {0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE, 0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kCornerUR, 0x18, {0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kCornerUL, 0x03, {0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE, 0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kCornerUL, 0x24, {0xBA, 0xBA, 0xD6, 0xD6, 0xC6, 0xC6, 0xDE, 0xDE, 0xBA, 0xBA, 0xD6, 0xD6, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kCornerUL, 0x18, {0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kTeeUDR, 0x39, {0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xBE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kTeeUDR, 0x06, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kTeeUDL, 0x03, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kTeeUDL, 0x3C, {0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE, 0xC6, 0xC6, 0xDE, 0xDE}},
    {kTeeLRD, 0x0F, {0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE, 0xCE, 0xDE}},
    {kTeeLRD, 0x30, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kTeeLRU, 0x27, {0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE, 0xD6, 0xD6, 0xD6, 0xD6, 0xDE, 0xDE, 0xDE, 0xDE}},
    {kTeeLRU, 0x18, {0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE, 0xDE}},
};
static_assert(sizeof(kWireTable) / sizeof(kWireTable[0]) == 28);

bool IsBlankCode(uint16_t code) { return code == kBlank || code == kFullSpace; }

// Elements of the function keys F2..F10 by page.
struct PageKeys {
  int page;
  KeyElement keys[9];
};
constexpr KeyElement E6(uint16_t a, uint16_t b, uint16_t c) { return {6, {a, b, c}}; }
constexpr KeyElement E2(uint16_t a) { return {2, {a, 0, 0}}; }
constexpr KeyElement kNone = {0, {0, 0, 0}};
constexpr PageKeys kPages[] = {
    {2, {E6(kBlank, kConnStart, kWireH), E6(kWireH, kConnEnd, kBlank), E2(kTeeLRU), E2(kTeeLRD), E2(kTeeUDR),
         E2(kWireV), E2(kCross), E2(kTeeUDL), E2(kCornerUL)}},
    {3, {E6(kWireH, kContactNO, kWireH), E6(kWireH, kContactNC, kWireH), {10, {kOutput, kBlank, kOutputEnd}},
         E6(kWireH, kNot, kWireH), kNone, E2(kTeeUDL), E2(kTeeLRD), E2(kWireH), E2(kCornerUL)}},
    {4, {E6(kBlank, kConnStart, kWireH), E6(kWireH, kConnEnd, kBlank), kNone, kNone, kNone, E2(kTeeUDR),
         E2(kTeeLRU), E2(kCross), E2(kCornerUR)}},
    {5, {E6(kBlank, kLoad, kWireH), E6(kWireH, kStore, kBlank), E6(kWireH, kStoreJoined, kWireH),
         E6(kWireH, kResetRelay, kWireH), E6(kWireH, kSetRelay, kWireH), E6(kWireH, kEdgeUp, kWireH),
         E6(kWireH, kEdgeDown, kWireH), E2(kWireH), E2(kCornerUL)}},
    {6, {E6(kBlank, kConnStart, kWireH), E6(kWireH, kConnEnd, kBlank), E6(kBlank, kConstInt, kWireH), kNone,
         kNone, kNone, kNone, kNone, kNone}},
    {7, {E2(0xEBA9), E2(0xEBAA), E2(0xEBAB), E2(0xEBAC), E2(0xEBAD), E2(0xEBAE), E2(0xEBAF), E2(0xEBB0), kNone}},
    {8, {E2(0xEBB1), E2(0xEBB2), E2(0xEBB3), E2(0xEBD5), E2(0xEBB4), E2(0xEBB5), E2(0xEBD6),
         E6(kWireH, 0xEBD8, kWireH), E6(kWireH, 0xEBD7, kWireH)}},
    {9, {E6(kWireH, 0xEBB6, kWireH), E6(kWireH, 0xEBB7, kWireH), E6(kWireH, 0xEBB8, kWireH),
         E6(kWireH, 0xEBB9, kWireH), E6(kWireH, 0xEBBA, kWireH), E6(kWireH, 0xEBBB, kWireH),
         E6(kWireH, 0xEBBC, kWireH), E6(kWireH, 0xEBBF, kWireH), E2(kCornerUL)}},
    {11, {E6(kWireH, kBlockCall, kWireH), E6(kWireH, 0xEBD9, kWireH), kNone, kNone,
          E6(kWireH, kBlockCallEnd, kBlank), kNone, kNone, kNone, E2(kBlank)}},
};

constexpr unsigned kF1 = 112, kF10 = 121;

int g_undoRow = 0;

// The cells of every row of the image, one after the other.
std::string ImageCells(char* const* image) {
  std::string cells;
  cells.reserve(static_cast<size_t>(kRows) * kCellBytes);
  for (int r = 0; r < kRows; ++r)
    if (image[r]) cells.append(image[r], kCellBytes);
  return cells;
}

int ChkRow(const S_ANALYS& e, uint16_t code) {
  if (!e.table || code == 0) return -1;
  int r = e.table->FindChkCode(code);
  return r < e.table->ChkCount() ? r : -1;
}
const Chk* ChkOf(const S_ANALYS& e, uint16_t code) {
  int r = ChkRow(e, code);
  return r < 0 ? nullptr : e.table->ChkAt(r);
}
bool ConnectsDown(const S_ANALYS& e, uint16_t code) {
  const Chk* c = ChkOf(e, code);
  return c && (c->def2 & chkbit::kConnectsDown);
}
bool ConnectsRight(const S_ANALYS& e, uint16_t code) {
  if (code == kWireH) return true;
  const Chk* c = ChkOf(e, code);
  return c && (c->def2 & chkbit::kConnectsRight);
}
bool ConnectsLeft(const S_ANALYS& e, uint16_t code) {
  if (code == kWireH) return true;
  const Chk* c = ChkOf(e, code);
  return c && (c->def2 & chkbit::kConnectsLeft);
}

void CopyRow(char** image, int to, int from) {
  if (image[to] && image[from]) std::memcpy(image[to], image[from], kCellBytes);
}
void BlankRow(char** image, int r) {
  if (image[r]) std::memset(image[r], ' ', kCellBytes);
}

// Line operations of page 13 on the ladder line of the cursor.
void LineOperation(S_ANALYS& e, char** image, unsigned vk, int row) {
  const int first = (row / 3) * 3;
  if (first < 0 || first + 2 >= kRows) return;
  for (int r = 0; r < kRows; ++r)
    if (!image[r]) return;
  switch (vk) {
    case kF1 + 5: {  // F6 insert
      if (row > 53 || LastUsedRow(image) > 53) return;
      if (!IsBlankLine(image, 54)) return;
      for (int r = 53; r >= first; --r) CopyRow(image, r + 3, r);
      for (int r = first; r < first + 3; ++r) BlankRow(image, r);
      if (e.funcArgs) e.funcArgs->InsertLine(first);
      break;
    }
    case kF1 + 6:  // F7 clear
    case kF1 + 7:  // F8 delete
      for (int i = 0; i < 3; ++i) {
        std::memcpy(e.workLines[i + 1], image[first + i], S_ANALYS::kWorkLine);
        e.workLines[i + 1][S_ANALYS::kWorkLine] = 0;
      }
      e.undoKind = vk == kF1 + 6 ? kLineCleared : kLineDeleted;
      g_undoRow = first;
      if (vk == kF1 + 6) {
        for (int r = first; r < first + 3; ++r) BlankRow(image, r);
      } else {
        // The lines below move up as far as row 56; the spare line (rows
        // 57..59) has none below it and is only blanked.
        for (int r = first; r + 3 <= 56; ++r) CopyRow(image, r, r + 3);
        for (int r = std::max(first, 54); r < std::max(first, 54) + 3; ++r) BlankRow(image, r);
        if (e.funcArgs) e.funcArgs->DeleteLine(first);
      }
      e.undoImage = ImageCells(image);
      break;
    case kF1 + 8: {  // F9 undo
      // Only while the circuit is as the clear or delete left it: what was
      // drawn since is never overwritten.
      if (!LineUndoHolds(e, image)) {
        e.undoKind = 0;
        return;
      }
      const int at = g_undoRow;
      if (at < 0 || at % 3 != 0 || at + 2 >= kRows) {
        e.undoKind = 0;  // nothing that can be put back
        return;
      }
      if (e.undoKind == kLineDeleted && at <= 54) {
        for (int r = 53; r >= at; --r) CopyRow(image, r + 3, r);
        if (e.funcArgs) e.funcArgs->InsertLine(at);
      }
      for (int i = 0; i < 3; ++i) std::memcpy(image[at + i], e.workLines[i + 1], S_ANALYS::kWorkLine);
      if (e.funcArgs) e.funcArgs->RestoreMarked(at + 1);
      e.undoKind = 0;
      break;
    }
    case kF1 + 9:  // F10 copy
      if (first <= 54) CopyLineToBlankBelow(image, first);
      break;
    default:
      break;
  }
}

// Placement check by the cell class of the cursor; may change the element's
// cells and width (a wire on a glyph cell, a corner outside the wire cell).
bool CanPlaceSymbol(const S_ANALYS& e, const CellClass& cc, int row, int col, KeyElement& k) {
  const bool elementRow = cc.rowKind == 2;
  const int cls = cc.columnClass & 0x0F;
  const bool wireCell = cls == 1;
  const bool glyphCell = cls >= 2 && cls <= 4;
  const uint16_t key = k.width == 6 ? k.cells[1] : k.cells[0];
  if (ConnectsDown(e, key) && row > 54) return false;
  if (k.width == 2) {
    const uint16_t c = k.cells[0];
    if (c == kWireH) {
      if (!elementRow || col >= 86) return false;
      if (glyphCell) k = E6(kWireH, kWireH, kWireH);
      return true;
    }
    if (c == kWireV) return (wireCell || cls == 4) && col < 80;
    if (c == kCornerUL) {
      if (!elementRow || col < 6 || col > 79) return false;
      if (!wireCell) k = E6(kWireH, kCornerUL, kBlank);
      return true;
    }
    if ((c >> 8) == 0x86) return elementRow && wireCell && col < 86;
    return elementRow && wireCell && col < 80;
  }
  if (k.width == 6) {
    if (!elementRow || col >= 85) return false;
    if (key == kConnEnd || key == kConnStart || key == kBlockCallEnd || key == kProgCallEnd) return true;
    return glyphCell;
  }
  return k.width == 10 && elementRow && col < 94;
}

// The wire from the nearest cell on the left to the element placed at col.
void ConnectLeft(S_ANALYS& e, char** image, int row, int col, const KeyElement& k) {
  ImageView img(image);
  int x = col - 2;
  while (x >= 0 && IsBlankCode(img.Cell(row, x))) x -= 2;
  const uint16_t mid = k.width == 6 ? k.cells[1] : 0;
  const bool outputOrEnd = k.cells[0] == kOutput || mid == kConnEnd || mid == kBlockCallEnd ||
                           (k.cells[0] == kWireH && mid == kProgCallEnd && k.cells[2] == kBlank);
  const int start = x < 0 ? 0 : x;
  if ((x >= 0 && ConnectsRight(e, img.Cell(row, x))) || outputOrEnd || col < 8) {
    if (start <= col - 2) LineDraw(&e, image, row, start, row, col - 2);
  }
}

// The wire from the element placed at col (its last cell at `last`) to the
// nearest cell on its right, as ConnectLeft joins an element to what stands
// left of it: an element placed left of one already drawn is joined to it
// just as one placed right of it.
void ConnectRight(S_ANALYS& e, char** image, int row, int last) {
  ImageView img(image);
  if (!ConnectsRight(e, img.Cell(row, last))) return;
  int x = last + 2;
  while (x < kCellBytes && IsBlankCode(img.Cell(row, x))) x += 2;
  if (x == last + 2 || x >= kCellBytes || !ConnectsLeft(e, img.Cell(row, x))) return;
  LineDraw(&e, image, row, last, row, x - 2);
}

// A wire glyph with a leg downwards.
bool WireGoesDown(uint16_t code) {
  return code == kWireV || code == kCornerLD || code == kTeeUDR || code == kTeeUDL || code == kTeeLRD || code == kCross;
}

// Vertical connections of a wire glyph or an element that connects down. Up:
// to the first non-blank cell above when that cell connects down (an element
// that connects down, or a wire whose leg goes down: the wire of an operation
// whose next line was cleared is joined again). Down: to the
// next non-blank cell below (it joins the wire when it is a wire cell); with
// nothing below, over the two text rows to the next element row, and into that
// row when a cell beside the column there connects towards it. The rows the
// wire reached below the element, 0 when none.
int ConnectVertical(S_ANALYS& e, char** image, int row, int col, uint16_t code) {
  ImageView img(image);
  static constexpr uint16_t kVertical[] = {kWireV, kTeeUDR, kTeeUDL, kTeeLRU, kCornerUR, kCornerUL, kCross};
  if (std::find(std::begin(kVertical), std::end(kVertical), code) != std::end(kVertical)) {
    int r = row - 1;
    while (r >= 0 && IsBlankCode(img.Cell(r, col))) --r;
    const uint16_t above = r >= 0 ? img.Cell(r, col) : static_cast<uint16_t>(kBlank);
    // Under a wire the span starts on the wire's own cell: a gap of one row
    // (a text row) is still drawn as a vertical span.
    if (r >= 0 && r < row - 1 && (WireGoesDown(above) || ConnectsDown(e, above)))
      LineDraw(&e, image, WireGoesDown(above) ? r : r + 1, col, row - 1, col);
  }
  if (!ConnectsDown(e, code)) return 0;
  int bottom = row + 1;
  while (bottom < kUsedRows && IsBlankCode(img.Cell(bottom, col))) ++bottom;
  if (bottom >= kUsedRows) {
    const int next = row + 3;
    const bool joins = next < kUsedRows &&
                       (ConnectsRight(e, img.Cell(next, col - 2)) || ConnectsLeft(e, img.Cell(next, col + 2)));
    bottom = std::min(joins ? next : row + 2, kUsedRows - 1);
  }
  if (bottom <= row) return 0;
  LineDraw(&e, image, row + 1, col, bottom, col);
  return bottom - row;
}

}  // namespace

CellClass ClassifyCell(int row, int col) {
  CellClass cc{};
  cc.rowKind = static_cast<uint8_t>(row % 3 + 1);
  int cls;
  if (col >= 96)
    cls = 6;
  else if (col >= 88 && col <= 93)
    cls = 5;
  else {
    static constexpr int kByMod[8] = {2, 2, 4, 4, 3, 3, 1, 1};
    cls = kByMod[col % 8];
  }
  cc.columnClass = static_cast<uint8_t>(cls | ((col & 1) ? 0x80 : 0));
  int off;
  if (cc.rowKind == 1)
    off = col > 87 ? col - 80 : col % 8;
  else if (cc.rowKind == 2) {
    off = col > 103 ? col - 96 : col % 8;
    if (cls == 1 && col < 88) off -= 6;
  } else
    off = col >= 96 ? col - 88 : col % 8;
  cc.offset = static_cast<uint8_t>(off);
  return cc;
}

uint16_t WireGlyph(uint16_t present, WirePart part, int mask) {
  if (IsBlankCode(present)) present = kBlank;
  for (const WireRow& w : kWireTable)
    if (w.present == present && (w.parts & kPartBit[part])) return static_cast<uint16_t>(0x8600 | w.next[mask & 15]);
  return 0;
}

KeyElement KeyElementOf(int page, unsigned vk) {
  if (vk < kF1 + 1 || vk > kF10) return kNone;
  for (const PageKeys& p : kPages)
    if (p.page == page) return p.keys[vk - kF1 - 1];
  return kNone;
}

int UndoRow() { return g_undoRow; }

bool LineUndoHolds(const S_ANALYS& e, char* const* image) {
  if (e.undoKind != kLineCleared && e.undoKind != kLineDeleted) return false;
  for (int r = 0; r < kRows; ++r)
    if (!image || !image[r]) return false;
  return e.undoImage == ImageCells(image);
}

}  // namespace circuit

using namespace circuit;

namespace {

bool ValidImage(char** image) {
  if (!image) return false;
  for (int r = 0; r < kRows; ++r)
    if (!image[r]) return false;
  return true;
}

int DrawSpan(S_ANALYS* engine, char** image, int row1, int col1, int row2, int col2, bool erase) {
  if (!engine || !ValidImage(image)) return -1;
  engine->lineY1 = row1;
  engine->lineX1 = col1;
  engine->lineY2 = row2;
  engine->lineX2 = col2;
  if (row1 > row2) std::swap(row1, row2);
  if (col1 > col2) std::swap(col1, col2);
  if (row1 < 0 || row2 >= kRows || col1 < 0 || col2 + 1 >= kCellBytes) return -1;
  ImageView img(image);
  auto mask = [&](int r, int c) {
    int m = 0;
    if (img.Cell(r - 1, c) == kWireV) m |= 0x01;
    if (img.Cell(r, c + 2) == kWireH) m |= 0x02;
    if (img.Cell(r + 1, c) == kWireV) m |= 0x04;
    if (img.Cell(r, c - 2) == kWireH) m |= 0x08;
    return m;
  };
  if (row1 == row2) {
    if (!erase && row1 % 3 != 1) return -1;
    for (int c = col1; c <= col2; c += 2) {
      if (erase) {
        img.SetCell(row1, c, kBlank);
        continue;
      }
      const WirePart part = c == col1 ? kHStart : (c + 2 > col2 ? kHEnd : kHMiddle);
      const uint16_t g = WireGlyph(img.Cell(row1, c), part, mask(row1, c));
      if (g) img.SetCell(row1, c, g);
    }
    return 0;
  }
  if (col1 != col2) return -1;
  if (!erase) {
    const int cls = ClassifyCell(row1 | 1, col1).columnClass & 0x0F;
    if (cls != 1 && cls != 4) return -1;
  }
  for (int r = row1; r <= row2; ++r) {
    if (erase) {
      img.SetCell(r, col1, kBlank);
      continue;
    }
    const WirePart part = r == row1 ? kVTop : (r == row2 ? kVBottom : kVMiddle);
    const uint16_t g = WireGlyph(img.Cell(r, col1), part, mask(r, col1));
    if (g) img.SetCell(r, col1, g);
  }
  return 0;
}

}  // namespace

int LineDraw(S_ANALYS* engine, char** image, int row1, int col1, int row2, int col2) {
  return DrawSpan(engine, image, row1, col1, row2, col2, false);
}

int LineErase(S_ANALYS* engine, char** image, int row1, int col1, int row2, int col2) {
  return DrawSpan(engine, image, row1, col1, row2, col2, true);
}

int KeyElementCells(int page, unsigned vk, uint16_t* cells) {
  const KeyElement k = KeyElementOf(page, vk);
  if (cells)
    for (int i = 0; i < 3; ++i) cells[i] = k.cells[i];
  return k.width;
}

namespace {

// Places the key element k at the cursor (row, col); see pfkey.
int PlaceKeyElement(S_ANALYS& e, char** image, KeyElement k, int* row, int* col, int* symIndex) {
  if (k.width == 0 || *col + k.width > 118) return 0;
  const CellClass cc = ClassifyCell(*row, *col);
  std::memcpy(e.cellClass, &cc, 3);
  if (!CanPlaceSymbol(e, cc, *row, *col, k)) return 0;

  const uint16_t mid = k.width == 6 ? k.cells[1] : 0;
  int c = *col;
  if (k.cells[0] == kOutput || mid == kOutput)
    c = kOutputColumn;
  else if (mid == kConnEnd || mid == kBlockCallEnd || mid == kProgCallEnd)
    c = 80;
  else if (mid == kConnStart)
    c = 0;
  else if (k.width == 2 && (k.cells[0] >> 8) == 0x86)
    c -= c & 1;
  else
    c -= cc.offset;
  if (c < 0 || c + k.width > kCellBytes) return 0;

  const uint16_t key = k.width == 6 ? k.cells[1] : k.cells[0];
  const int chk = ChkRow(e, key);
  if (symIndex) *symIndex = chk < 0 ? 0 : chk;
  if (chk >= 0 && (e.table->ChkAt(chk)->def2 & chkbit::kConnectsLeft)) ConnectLeft(e, image, *row, c, k);

  ImageView img(image);
  if (k.width == 6 && (ClassifyCell(*row, c).columnClass & 0x0F) == 1) c += 2;
  if (c + k.width > kCellBytes) return 0;
  // A block put where another block or none stood starts without arguments:
  // whatever the table still holds for the cell (a block cut, deleted or
  // overwritten there) was that block's.
  auto put = [&](int at, uint16_t code) {
    if (e.funcArgs && FunctionArgument::KindOfCode(code) != 0 && img.Cell(*row, at) != code)
      e.funcArgs->DropEntry(*row, at);
    img.SetCell(*row, at, code);
  };
  if (k.width == 10) {
    put(c, k.cells[0]);
    for (int i = 2; i < 8; i += 2) put(c + i, kBlank);
    put(c + 8, k.cells[2]);
  } else if (k.width == 6) {
    for (int i = 0; i < 3; ++i) put(c + 2 * i, k.cells[i]);
  } else if (k.cells[0] != kWireH) {
    put(c, k.cells[0]);
  }
  if (k.width == 10)
    ConnectRight(e, image, *row, c + 8);
  else if (k.width == 6 || k.cells[0] != kWireH)
    ConnectRight(e, image, *row, c + k.width - 2);
  const int placedAt = k.width == 6 ? c + 2 : c;
  const int added = ConnectVertical(e, image, *row, placedAt, key);
  c += k.width;
  *col = c;
  // The cursor follows a wire drawn down to its lower end.
  if (added > 0 && added < 19) {
    *row += added;
    *col = c - 2;
    return 0;
  }

  if (k.width == 10) {
    const int r = ChkRow(e, img.Cell(*row, c - 10));
    *col = c - 8;
    return r < 0 ? 0 : r;
  }
  const int r = ChkRow(e, img.Cell(*row, c - 4));
  if (r >= 0 && (e.table->ChkAt(r)->def1 & (chkbit::kOwnName | chkbit::kOperand)) && *row > 0) {
    *row -= 1;
    *col = c - 6;
    return r;
  }
  return 0;
}

}  // namespace

int pfkey(S_ANALYS* engine, char** image, int page, unsigned vk, int* row, int* col, int* symIndex) {
  if (!engine || !ValidImage(image) || !row || !col) return 0;
  S_ANALYS& e = *engine;
  if (*row < 0 || *row >= kRows || *col < 0 || *col >= kRowBytes) return 0;
  if (page == 13) {
    LineOperation(e, image, vk, *row);
    return 0;
  }
  if (vk < kF1 || vk > kF10) return 0;
  return PlaceKeyElement(e, image, KeyElementOf(page, vk), row, col, symIndex);
}

int PlaceBlockElement(S_ANALYS* engine, char** image, const uint16_t* cells, int* row, int* col, int* symIndex) {
  if (!engine || !ValidImage(image) || !row || !col || !cells) return 0;
  if (*row < 0 || *row >= kRows || *col < 0 || *col >= kRowBytes) return 0;
  // Only a block glyph between two wires, or a line-end call (a wire, the
  // call, a blank): nothing else may be planted this way.
  const bool lineEnd = cells[1] == kBlockCallEnd || cells[1] == kProgCallEnd;
  if (cells[0] != kWireH || cells[2] != (lineEnd ? kBlank : kWireH) || FunctionArgument::KindOfCode(cells[1]) == 0)
    return 0;
  const KeyElement k = {6, {cells[0], cells[1], cells[2]}};
  return PlaceKeyElement(*engine, image, k, row, col, symIndex);
}

int tabproc(S_ANALYS* engine, char** image, int key, int* row, int* col) {
  if (!engine || !ValidImage(image) || !row || !col) return -1;
  if (*row < 0 || *row >= kRows || *col < 0 || *col >= kRowBytes) return -1;
  const CellClass cc = ClassifyCell(*row, *col);
  std::memcpy(engine->cellClass, &cc, 3);
  int r = *row, c = *col;
  switch (key) {
    case 9:
      if (cc.rowKind != 2) {
        if (c >= kMarginColumn) {
          if (r < 56) {
            ++r;
            c = 0;
          } else {
            c -= cc.offset;
          }
        } else {
          c = c - cc.offset + 8;
          if ((cc.rowKind == 1 && c > 80) || (cc.rowKind == 3 && c > 88)) c = kMarginColumn;
        }
      } else if (c >= 88) {
        c = c - cc.offset + 8;
        if (c > kMarginColumn) {
          if (r < 55) {
            ++r;
            c = 0;
          } else {
            c = kMarginColumn;
          }
        }
      } else {
        c = c + ((cc.columnClass & 0x0F) == 1 ? 2 : 6) - cc.offset;
      }
      break;
    case 27:
      if ((r != 0 || c != 0) && c > 0) {
        if (c <= kMarginColumn) {
          if (cc.offset == 0) --c;
          c -= ClassifyCell(r, c).offset;
          if (c < 0) c = 0;
        } else {
          c = kMarginColumn;
        }
      }
      break;
    case 45:
    case 46: {
      if (c >= kMarginColumn) break;
      // The cell the cursor stands in (an odd column is the second byte of
      // its cell); the cells up to byte 95 move, the last one (bytes 94, 95)
      // is lost on an insert and blanked on a delete.
      const int cell = c & ~1;
      const size_t moved = static_cast<size_t>(kMarginColumn - 2 - cell);
      const int first = (r / 3) * 3;
      for (int i = first; i < first + 3 && i < kRows; ++i) {
        char* p = image[i];
        if (key == 45) {
          std::memmove(p + cell + 2, p + cell, moved);
          p[cell] = p[cell + 1] = ' ';
        } else {
          std::memmove(p + cell, p + cell + 2, moved);
          p[kMarginColumn - 2] = p[kMarginColumn - 1] = ' ';
        }
      }
      if (engine->funcArgs) {
        if (key == 45)
          engine->funcArgs->InsertColumn(first + 1, cell);
        else
          engine->funcArgs->DeleteColumn(first + 1, cell);
      }
      break;
    }
    default:
      break;
  }
  *row = r;
  *col = c;
  return 0;
}
