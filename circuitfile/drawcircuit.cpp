/*
 * Draws stored circuit records as a character image of two-byte cells and reads the free texts
 * back out of such an image. ImConv loads the records and texts of one circuit and DrawCircuit
 * draws them record by record through Drawer, then lays the texts and contact comments over them.
 * Wires are derived from the positions and flags of the preceding elements, kept in the engine, so
 * records must be drawn in stored order after the history is reset. CollectTexts goes the other
 * way, and dechex rewrites displayed numbers in another radix.
 */
#include "circuitfile/drawcircuit.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "circuitfile/circuitimage.h"
#include "circuitfile/enginestate.h"
#include "circuitfile/circuitengine.h"
#include "common/recordoperands.h"
#include "common/messages.h"
#include "common/storefile.h"
#include "common/numbertext.h"
#include "platform/cp932scan.h"

using namespace circuit;

namespace {

// Bits of CodeInf. One instruction may carry several, and Draw tests them one after another in a
// fixed order.
constexpr int kInfGlyph = 0x01;
constexpr int kInfSeries = 0x02;
constexpr int kInfOr = 0x04;
constexpr int kInfJoin = 0x08;
constexpr int kInfOutBranch = 0x10;
constexpr int kInfCompare = 0x20;
constexpr int kInfOutput = 0x40;
constexpr int kTypeAtColumn = 0x08;

// Operand areas 92 to 94 are wiring marks: their cell is a point where wires meet, not a register
// to be named.
bool IsMarkArea(int area) { return area >= 92 && area <= 94; }

// The element being drawn: its cell, instruction row and operands.
struct Element {
  // One record, decoded. W packs two values, so 0x020D is area 13 with qualifier 2. rec points
  // into the caller's buffer and is valid only while that record is drawn.
  int r = 0, c = 0;
  int i = -1;            // instruction row
  const CodeSym* sym = nullptr;
  int opl = 0;
  int W = 0;             // area (low byte), qualifier (high byte)
  int A = 0;             // address
  const unsigned char* rec = nullptr;
  int area() const { return W & 0xFF; }
};

// Holds only references to the engine and its image. What must survive from one element to the
// next lives in the engine, which is why DrawElement can build a new Drawer for each record.
class Drawer {
 public:
  explicit Drawer(S_ANALYS& e) : e_(e), img_(e.image) {}

  // Step 4: the glyph bytes of instruction row i at row r, from column c - 2
  // (c when CodeType has the at-column bit).
  void Glyph(int row, int r, int c) {
    const CodeSym* s = e_.table ? e_.table->CodeSymAt(row) : nullptr;
    if (!s) return;
    int x = (s->CodeType & kTypeAtColumn) ? c : c - 2;
    for (int k = 0; k < 6; ++k) {
      // A zero byte is skipped without advancing x, so the remaining bytes close up.
      if (s->sym[k] == 0) continue;
      if (x >= 0) img_.SetByte(r, x, static_cast<char>(s->sym[k]));
      // After the second byte the first glyph cell is complete. If it is a horizontal wire and the
      // cell to its left is vertical, that cell gains a right arm; for c = 10 these are the cells
      // at columns 8 and 6.
      if (k == 1 && x >= 3 && img_.Cell(r, x - 1) == kWireH && img_.Cell(r, x - 3) == kWireV)
        img_.SetCell(r, x - 3, kTeeUDR);
      ++x;
    }
  }

  // Step 5: the operand name above the reference cell (R, C) and the parameter
  // value of timer / counter presets and constants.
  void OperandText(int flags, int W, int A, int R, int C) {
    if (!e_.table) return;
    const int area = W & 0xFF, q = (W >> 8) & 0xFF;
    char name[8] = {};
    // A nonzero result means there is no name to show, and then no value is drawn either.
    if (e_.table->FormatOperandName(area, q, static_cast<uint16_t>(A), name, sizeof name) != 0) return;
    char field[7];
    std::memset(field, ' ', 6);
    field[6] = 0;
    std::memcpy(field, name, std::min<size_t>(6, std::strlen(name)));
    if (C - 2 >= 0) img_.Put(R - 1, C - 2, field, 6);
    if (q != 0 || !e_.params) return;
    // Timer and counter areas show a value only on an output instruction (0x40 is kInfOutput),
    // constants only on the others.
    const bool preset = (area == 13 || area == 15 || area == 18) && (flags & 0x40);
    const bool constant = (area == 70 || area == 71) && !(flags & 0x40);
    if (!preset && !constant) return;
    char value[kPrmTextSize];
    std::memset(value, ' ', 6);
    value[6] = 0;
    if (e_.params->ValueText(area, A, value, 2) != 0) return;
    // The value text fills its field of six cells and no more: a timer text is
    // up to twelve characters, and past the field it would run under the
    // output's comment margin, where the text collection would keep its tail as
    // a free text that outlives the value. The compile reads the same six cells
    // and leaves a value alone while they still show it.
    int n = static_cast<int>(strnlen(value, sizeof value));
    // A constant has its value below the reference row, a preset on it. OutputBox passes R = r + 1
    // and C = c + 4, which puts the name at row r and the value at row r + 1, both from column c +
    // 2.
    const int row = constant ? R + 1 : R;
    const int col = C - 2;
    if (col < 0) return;
    n = std::min({n, 6, kCellBytes - col});
    if (n > 0) img_.Put(row, col, value, n);
  }

  // Step 6: the series wire from the previous element to (r, c).
  void SeriesWire(int r, int c, int pr, int pc, int ppr) {
    // On the same row as one of the last two elements, the wire runs left over blank and
    // horizontal cells until another symbol stops it. Starting at c = 26, it fills 24, 22 and so
    // on.
    if (r == pr || r == ppr) {
      int x = c - 2;
      for (;;) {
        uint16_t v = img_.Cell(r, x);
        if (!(img_.IsBlank(r, x) || v == kWireH)) break;
        img_.SetCell(r, x, kWireH);
        x -= 2;
        if (x <= 0) break;
      }
      // The symbol that stopped the walk gains a right arm, so the new wire is joined to it. x can
      // be -2 here when c was 2, hence the test.
      if (x >= 0) {
        switch (img_.Cell(r, x)) {
          case kCornerLD: img_.SetCell(r, x, kTeeLRD); break;
          case kWireV: img_.SetCell(r, x, kTeeUDR); break;
          case kStore: img_.SetCell(r, x, kStoreJoined); break;
          case kCornerUL: img_.SetCell(r, x, kTeeLRU); break;
          case kTeeUDL: img_.SetCell(r, x, kCross); break;
          default: break;
        }
      }
    } else if (r > pr) {
      // An element below the previous one hangs from the previous column. With pr 1, pc 6, r 4 and
      // c 10, the wire is at (4,8), the corner at (4,6) and the vertical at rows 2 and 3.
      for (int x = c - 2; x > pc; x -= 2)
        if (img_.IsBlank(r, x)) img_.SetCell(r, x, kWireH);
      if (img_.IsBlank(r, pc)) img_.SetCell(r, pc, kCornerUR);
      for (int y = pr + 1; y < r; ++y) img_.SetCell(y, pc, kWireV);
      // The start of the vertical on the previous row gets a downward arm.
      switch (img_.Cell(pr, pc)) {
        case kWireH: img_.SetCell(pr, pc, kTeeLRD); break;
        case kCornerUR: img_.SetCell(pr, pc, kTeeUDR); break;
        case kCornerUL: img_.SetCell(pr, pc, kTeeUDL); break;
        case kTeeLRU: img_.SetCell(pr, pc, kCross); break;
        default: break;
      }
    }
  }

  // Step 7: blank cells of row `row` from column `from` leftwards while above pc.
  void PrevRowWire(int row, int from, int pc) {
    for (int x = from; x > pc; x -= 2)
      if (img_.IsBlank(row, x)) img_.SetCell(row, x, kWireH);
  }

  // Step 8: an element joined to a wire of a line below.
  void OrBranch(const Element& el) {
    const int r = el.r, c = el.c;
    const int type = el.sym->CodeType;
    // First look left along the line three rows down: if the first cell that is not blank is a
    // horizontal wire, the search further below handles the join.
    int x = c - 2;
    while (x >= 4 && img_.IsBlank(r + 3, x)) x -= 2;
    int join = -1, z = 0;
    bool second = img_.Cell(r + 3, x) == kWireH && x >= 4;
    if (!second) {
      x = c;
      // Otherwise go down line by line in the element's own column for a wire to meet, or one
      // ending at c - 6 that can be extended. A wire just left of the column ends this scan and
      // leaves the case to the other search.
      for (int y = r + 3; y < kUsedRows; y += 3) {
        if (img_.Cell(y, x) == kWireH) {
          join = y;
          z = x;
          break;
        }
        if (img_.Cell(y, x - 6) == kWireH && img_.Cell(y, x - 4) != kCornerUL && !(type & kTypeAtColumn)) {
          join = y;
          z = x - 6;
          break;
        }
        if (img_.Cell(y, x - 2) == kWireH) break;
      }
      second = join < 0;
    }
    if (second) {
      int y = r + 3;
      // Take the first line below that has a horizontal wire anywhere left of the element; the new
      // wire starts in the cell right of it.
      for (;;) {
        x = c - 2;
        while (x >= 4 && img_.Cell(y, x) != kWireH) x -= 2;
        if (x >= 4 || y >= 54) break;
        y += 3;
      }
      join = y;
      if (type & 0x01) img_.SetCell(y, x, kContactNO);
      z = x + 2;
    }
    // Extend the line below to the element's column, turn it upwards with a corner and raise the
    // vertical to just under the element.
    int col = z;
    while (col < c) {
      img_.SetCell(join, col, kWireH);
      col += 2;
    }
    img_.SetCell(join, col, kCornerUL);
    for (int y = join - 1; y >= r + 1; --y) img_.SetCell(y, col, kWireV);
    // Passing r as the previous row forces the same-row case, so the wire runs left from the
    // element whatever was drawn before it.
    SeriesWire(r, c, r, e_.prevCol, e_.prev2Row);
    Glyph(el.i, r, c);
    if (!(type & kTypeAtColumn) && el.opl > 4) OperandText(el.sym->CodeInf, el.W, el.A, r, c);
  }

  // Wire column at or right of byte column x (columns 8s + 6).
  static int WireColumnFrom(int x) { return x + ((14 - x % 8) % 8); }

  // Rightmost cell of row r in bytes 0..84 that is not blank; -1 when none.
  int RightmostUsed(int r) const {
    for (int x = kOutputColumn - 2; x >= 0; x -= 2)
      if (!img_.IsBlank(r, x)) return x;
    return -1;
  }

  // The vertical wire of column j from row `from` up to the line it joins:
  // blank cells become 0x86A4; it ends at the corner of the term above
  // (0x86BA -> 0x86C6), at a wire or branch point already there, or at row
  // `stop` (when not negative), whose cell becomes a branch point.
  void RiseTo(int from, int j, int stop) {
    for (int y = from; y > 0; --y) {
      const uint16_t v = img_.Cell(y, j);
      // A stop of -1 matches no row, as y stays above zero; the rise then ends only at something
      // already drawn.
      if (y == stop || v == kWireH) {
        if (img_.IsBlank(y, j) || v == kWireH) img_.SetCell(y, j, kTeeLRD);
        return;
      }
      if (img_.IsBlank(y, j)) {
        img_.SetCell(y, j, kWireV);
        continue;
      }
      // v still holds the old symbol, so after the corner becomes a branch the next test ends the
      // rise.
      if (v == kCornerUL) img_.SetCell(y, j, kTeeUDL);
      if (v != kWireV) return;
    }
  }

  // A bit element ORed into the line above. A contact term (register operand,
  // at its own cell, on the row of the term) is drawn there and wired right to
  // the branch column: the column after the previous element, or after the
  // corner of the term drawn just before it. A block term (wiring mark at the
  // branch point) closes the line drawn just before it: that line is wired on
  // to a corner under the branch point.
  void OrTerm(const Element& el) {
    const int r = el.r, c = el.c, pr = e_.prevRow;
    // Tells whether the preceding element was itself a term, so that a run of terms shares one
    // branch column.
    const bool afterTerm = (e_.prevCodeInf & kInfOr) != 0;
    if (IsMarkArea(el.area())) {
      for (int x = c - 2; x >= 0 && img_.IsBlank(pr, x); x -= 2) img_.SetCell(pr, x, kWireH);
      if (img_.IsBlank(pr, c)) img_.SetCell(pr, c, kCornerUL);
      // The vertical starts one row above the new corner and ends at the mark's own row, which
      // becomes the branch point.
      RiseTo(pr - 1, c, r);
      return;
    }
    Glyph(el.i, r, c);
    if (el.opl > 4) OperandText(el.sym->CodeInf, el.W, el.A, r, c);
    // The end of the previous line decides the branch column: a last used cell at 18 gives 22,
    // while a corner at 22 stays at 22. On an empty line, c = 10 gives 14.
    const int used = RightmostUsed(pr);
    const int j = WireColumnFrom(used < 0 ? c + 2 : used);
    // The glyph covers c - 2 to c + 3, so the wire begins at c + 4.
    for (int x = c + 4; x < j; x += 2)
      if (img_.IsBlank(r, x)) img_.SetCell(r, x, kWireH);
    if (img_.IsBlank(r, j)) img_.SetCell(r, j, kCornerUL);
    // After another term the rise meets that term's corner and turns it into a branch; otherwise
    // it stops at the previous element's row.
    RiseTo(r - 1, j, afterTerm ? -1 : pr);
  }

  // Step 9a: join a parallel block; false when no branch point was found.
  bool JoinParallelBlock(int S, int T) {
    const int pr = e_.prevRow, pc = e_.prevCol;
    // An element column is moved to the wire column right of it, 10 to 14, while a position
    // already in a wire column stays.
    int x = (pc % 8 < 4) ? pc + 4 : pc;
    auto extend = [&](int row) {
      while (x < T) {
        if (img_.IsBlank(row, x)) img_.SetCell(row, x, kWireH);
        x += 2;
      }
    };
    if (img_.Cell(pr, x) == kWireH) extend(pr);
    int y = -1;
    // The first pass looks upwards from the previous row for a branch point in the present column.
    // If there is none, the second wires that row on to column T and looks again there.
    for (int attempt = 0; attempt < 2 && y < 0; ++attempt) {
      if (attempt == 1) {
        if (x < T) x -= 2;
        extend(pr);
      }
      for (int row = pr; row > 0; --row)
        if (img_.Cell(row, x) == kTeeLRD) {
          y = row;
          break;
        }
    }
    // The cursor is left where the search ended, so the next element sees that position as its
    // predecessor.
    if (y < 0) {
      ShowDllErrorBox("Curcuit image convert fatal error.(x:%d,y:%d)", S, T);
      e_.curRow = pr;
      e_.curCol = x;
      return false;
    }
    if (x < T) {
      x += 2;
      extend(y);
    }
    // The block ends below its target row S, so it is closed with a corner and a vertical going
    // up, and the cell reached gains a downward arm.
    if (y > S) {
      if (img_.IsBlank(y, x)) img_.SetCell(y, x, kCornerUL);
      int row = y - 1;
      while (row > S && img_.IsBlank(row, x)) img_.SetCell(row--, x, kWireV);
      switch (img_.Cell(row, x)) {
        case kBlank:
        case kWireH: img_.SetCell(row, x, kTeeLRD); break;
        case kCornerUL: img_.SetCell(row, x, kTeeUDL); break;
        case kTeeLRU: img_.SetCell(row, x, kCross); break;
        default: break;
      }
    } else {
      if (img_.IsBlank(y, x)) img_.SetCell(y, x, kTeeLRD);
      // Here the branch point lies above S, so the vertical goes down from it and turns right at
      // S.
      if (y < S) {
        for (int row = y + 1; row < S; ++row)
          if (img_.IsBlank(row, x)) img_.SetCell(row, x, kWireV);
        if (img_.IsBlank(S, x)) img_.SetCell(S, x, kCornerUR);
      }
    }
    return true;
  }

  // Step 9: block join.
  void BlockJoin(const Element& el) {
    const int r = el.r, c = el.c, pr = e_.prevRow, pc = e_.prevCol;
    if (!IsMarkArea(el.area())) {
      Glyph(el.i, r, c);
      if (el.opl > 4) OperandText(el.sym->CodeInf, el.W, el.A, r, c);
      SeriesWire(r, c, pr, pc, e_.prev2Row);
      return;
    }
    if (r < pr && c > pc) {
      // Two joins in a row close a parallel block; after anything else the mark only needs a wire
      // running left to what is already there.
      if ((e_.prevCodeType & 0x01) && (e_.prevCodeInf & kInfJoin)) {
        JoinParallelBlock(r, c);
      } else {
        for (int x = c; x >= 0 && img_.IsBlank(r, x); x -= 2) img_.SetCell(r, x, kWireH);
      }
      return;
    }
    if (r == pr) {
      if (img_.IsBlank(r, c)) img_.SetCell(r, c, kWireH);
      SeriesWire(r, c, pr, pc, e_.prev2Row);
      return;
    }
    // The mark is not on the previous row, and its column is linked to that row by a vertical.
    // Steps further down rely on x: it is c, or pc when the previous element was a join and the
    // row was wired back to it.
    if ((el.sym->CodeType & 0x01) && img_.IsBlank(pr, c)) img_.SetCell(pr, c, kWireH);
    int x = c;
    if (e_.prevCodeInf & kInfJoin)
      for (; x > pc; x -= 2) img_.SetCell(r, x, kWireH);
    if (img_.IsTwoSpaces(r, x)) img_.SetCell(r, x, kCornerUR);
    int row = r - 1;
    while (row > pr && img_.IsBlank(row, x)) img_.SetCell(row--, x, kWireV);
    switch (img_.Cell(row, x)) {
      case kWireH:
        img_.SetCell(row, x, kTeeLRD);
        PrevRowWire(row, c - 2, pc);
        break;
      case kCornerUR: img_.SetCell(row, x, kTeeUDR); break;
      case kCornerUL: img_.SetCell(row, x, kTeeUDL); break;
      default: break;
    }
  }

  // Step 10: compare or constant element.
  void CompareElement(const Element& el) {
    // Table row 112 has nothing to draw, and rows 76 and 77 are drawn even when their area is a
    // wiring mark.
    if (el.i == 112) return;
    if (!IsMarkArea(el.area()) || el.i == 76 || el.i == 77) {
      Glyph(el.i, el.r, el.c);
      uint16_t v = img_.Cell(el.r, el.c);
      // Constants get no operand name, since Draw writes their number under the symbol afterwards.
      if (v != kConstInt && v != kConstReal && el.opl > 4) OperandText(el.sym->CodeInf, el.W, el.A, el.r, el.c);
      return;
    }
    // A wiring mark has no glyph; the wire already in its cell gains a right arm for the
    // comparison that continues there.
    switch (img_.Cell(el.r, el.c)) {
      case kWireV: img_.SetCell(el.r, el.c, kTeeUDR); break;
      case kCornerLD: img_.SetCell(el.r, el.c, kTeeLRD); break;
      case kCornerUL: img_.SetCell(el.r, el.c, kTeeLRU); break;
      case kTeeUDL: img_.SetCell(el.r, el.c, kCross); break;
      default: break;
    }
  }

  // Step 11: output box with its name right of the glyph.
  void OutputBox(const Element& el) {
    const int r = el.r, c = el.c;
    // The wire to the output is drawn first, leftwards to the first cell in use, so the line
    // reaches the box however short it was.
    for (int x = c - 2; x >= 0 && img_.IsBlank(r, x); x -= 2) img_.SetCell(r, x, kWireH);
    Glyph(el.i, r, c);
    const int code = el.rec[3];
    // OperandText writes one row above and two columns left of its reference, so this offset puts
    // the name on the box's own row from c + 2. Code 110 gets its name from CircuitRef.
    if (el.opl == 8 && code != 110) OperandText(el.sym->CodeInf, el.W, el.A, r + 1, c + 4);
    // The six name bytes fill c + 2 to c + 7, which leaves c + 8 for the closing symbol.
    img_.SetCell(r, c + 8, kOutputEnd);
  }

  // Circuit reference of codes 98 and 110: area 23's name and the number.
  void CircuitRef(const Element& el) {
    const Mm_Nm_T* a = e_.table ? e_.table->MmNmAt(23) : nullptr;
    // Larger than the field because a number may print more than four digits; only the first six
    // characters reach the image.
    char text[32];
    char nm[3] = {};
    if (a) std::memcpy(nm, a->m_nm, 2);
    if (el.rec[3] == 98) {
      // The number is stored low byte first. Target 12 prints as the area name and "0012"; without
      // a target four blanks follow the name.
      const uint16_t target = static_cast<uint16_t>(el.rec[4] | (el.rec[5] << 8));
      if (target == kNoJumpTarget)
        std::snprintf(text, sizeof text, "%2s    ", nm);
      else
        std::snprintf(text, sizeof text, "%2s%04d", nm, static_cast<int16_t>(target));
    } else {
      std::snprintf(text, sizeof text, "%2s", nm);
      std::memcpy(text + 2, el.rec + 4, 4);
      text[6] = 0;
    }
    img_.Put(el.r, el.c + 2, text, 6);
  }

  // Step 11a: output branch.
  void OutputBranch(const Element& el) {
    const int r = el.r, c = el.c, pr = e_.prevRow, pc = e_.prevCol;
    if (!IsMarkArea(el.area()) || el.A == 247) {
      const int pcx = (pc % 8 < 4) ? pc + 4 : pc;
      // The previous line gets its branch point in the wire column after the last element: a
      // corner there gains a downward arm, anything else is replaced.
      img_.SetCell(pr, pcx, img_.Cell(pr, pcx) == kCornerUL ? kTeeUDL : kTeeLRD);
      int row = el.i;
      if (IsMarkArea(el.area())) row = 107;
      Glyph(row, r, c);
      const CodeSym* s = e_.table->CodeSymAt(row);
      if (el.opl > 4 && s) OperandText(s->CodeInf, el.W, el.A, r, c);
      // The branch is wired from the end of its glyph to that column and then raised to the
      // previous line.
      int x = c + 4;
      while (x < pcx) {
        img_.SetCell(r, x, kWireH);
        x += 2;
      }
      img_.SetCell(r, x, kCornerUL);
      int y = r - 1;
      while (y > pr && img_.IsBlank(y, x)) img_.SetCell(y--, x, kWireV);
      if (img_.Cell(y, x) == kCornerUL) img_.SetCell(y, x, kTeeUDL);
      // The cursor goes back to the branch point, so the next element continues the main line and
      // not this branch.
      e_.curRow = pr;
      e_.curCol = pcx;
      return;
    }
    if (r < pr && c > pc && (e_.prevCodeType & 0x01) && (e_.prevCodeInf & (kInfOutBranch | kInfJoin))) {
      JoinParallelBlock(r, c);
      return;
    }
    // The previous line is extended to the mark's column and turned upwards, ending at the first
    // symbol met or, with none in the way, at a branch point on the mark's row.
    int x = pc + 2;
    while (x != c && x <= 88) {
      img_.SetCell(pr, x, kWireH);
      x += 2;
    }
    img_.SetCell(pr, x, kCornerUL);
    int y = pr - 1;
    for (; y > r; --y) {
      if (img_.IsBlank(y, x)) {
        img_.SetCell(y, x, kWireV);
      } else {
        img_.SetCell(y, x, kTeeUDL);
        break;
      }
    }
    if (y == r) img_.SetCell(r, x, kTeeLRD);
  }

  // Step 12: function block or subroutine call; its length.
  int FunctionBlock(const Element& el, int n, int m) {
    const int r = el.r, c = el.c;
    Glyph(el.i, r, c);
    SeriesWire(r, c, e_.prevRow, e_.prevCol, e_.prev2Row);
    char name[8] = {};
    // Rows 127 to 130 carry a six-byte name in the record, shown above the glyph; rows 113 to 126
    // have that field blanked instead.
    if (el.i >= 127 && el.i <= 130) {
      std::memcpy(name, el.rec + 5, 6);
      img_.Put(r - 1, c - 2, name, 6);
    } else if (el.i >= 113 && el.i <= 126) {
      img_.Put(r - 1, c - 2, "      ", 6);
    }
    if (e_.funcArgs) {
      FunctionArgSlot slots[FunctionArgument::kArgs];
      for (auto& s : slots) FunctionArgument::ClearArgument(&s);
      // Arguments follow the 11-byte head, four bytes each: area, qualifier and address, low byte
      // first. Draw has already checked that n of them lie within the record.
      for (int k = 0; k < n && k < FunctionArgument::kArgs; ++k) {
        const unsigned char* a = el.rec + 11 + 4 * k;
        slots[k].area = a[0];
        slots[k].qualifier = a[1];
        slots[k].address = static_cast<uint16_t>(a[2] | (a[3] << 8));
        slots[k].empty = 0;
        slots[k].secondFlag = 0;
      }
      const int code = el.rec[3];
      // For these two codes the subroutine is loaded by name before the block's arguments are
      // entered.
      if (code == 128 || code == 130) e_.funcArgs->LoadSubroutine(name, e_.circuitNo, r, c, code);
      e_.funcArgs->SetEntry(r, c, code, n, m, slots);
    }
    return 11 + 4 * n;
  }

  int Draw(const unsigned char* rec, int pos, int limit);

 private:
  S_ANALYS& e_;
  ImageView img_;
};

int Drawer::Draw(const unsigned char* rec0, int pos, int limit) {
  // Every record starts with four bytes: the letter 'L', row, column and code. A return of 0 tells
  // the caller that the record cannot be read.
  if (!e_.table || pos + 4 > limit) return 0;
  const unsigned char* rec = rec0 + pos;
  Element el;
  el.rec = rec;
  // 3.1: shift the cursor history.
  e_.prev2Row = e_.prevRow;
  e_.prev2Col = e_.prevCol;
  e_.prevRow = e_.curRow;
  e_.prevCol = e_.curCol;
  e_.curRow = static_cast<int8_t>(rec[1]);
  e_.curCol = static_cast<int8_t>(rec[2]);
  el.r = e_.curRow;
  el.c = e_.curCol;
  // 3.2: the instruction.
  el.i = e_.table->RowOfCode(rec[3]);
  el.sym = el.i >= 0 ? e_.table->CodeSymAt(el.i) : nullptr;
  if (!el.sym || el.sym->opl < 4) return 0;
  el.opl = el.sym->opl;
  int length = el.opl;
  int n = 0, m = 0;
  // These records have a variable length, with the argument count in the low half of the fifth
  // byte. For an 11-byte head, 0x23 gives n = 3, m = 2 and a length of 23.
  if (el.opl == 11 || (rec[3] >= 94 && rec[3] <= 97)) {
    if (pos + 5 > limit) return 0;
    n = rec[4] & 0x0F;
    m = rec[4] >> 4;
    length = el.opl + 4 * n;
  }
  // The whole record is checked against the limit before its operands are read or anything is
  // drawn.
  if (pos + length > limit) return 0;
  // 3.3: operand word and address.
  if (el.opl == 8) {
    el.W = static_cast<int16_t>(rec[4] | (rec[5] << 8)) & 0xFFFF;
    el.A = rec[6] | (rec[7] << 8);
  }
  const int inf = el.sym->CodeInf, type = el.sym->CodeType;
  if (inf & kInfGlyph) Glyph(el.i, el.r, el.c);
  // Only register elements carry an operand word; a name formatted from the
  // zero word of a block or label would be drawn as a register that is not there.
  if (!(type & kTypeAtColumn) && el.opl == 8 && (inf & (kInfGlyph | kInfSeries)))
    OperandText(inf, el.W, el.A, el.r, el.c);
  if (el.opl == 11) {
    FunctionBlock(el, n, m);
    e_.prevCodeType = type;
    e_.prevCodeInf = inf;
    return length;
  }
  // This record has its own six-byte text and no wires. It returns without touching prevCodeType
  // and prevCodeInf, so the next element still sees the flags of the one before.
  if (rec[3] == 99) {
    img_.Put(el.r - 1, el.c - 2, reinterpret_cast<const char*>(rec + 4), 6);
    Glyph(el.i, el.r, el.c);
    return length;
  }
  if (inf & kInfOr) {
    if (type & 0x01) OrTerm(el);
    else OrBranch(el);
  }
  if (inf & kInfSeries) SeriesWire(el.r, el.c, e_.prevRow, e_.prevCol, e_.prev2Row);
  if (inf & kInfJoin) BlockJoin(el);
  if (inf & kInfCompare) {
    // The symbol must be in the image first, because the cell is read back below to decide which
    // kind of constant to print.
    CompareElement(el);
    char text[12] = {};
    uint16_t v = img_.Cell(el.r, el.c);
    if (v == kConstInt) {
      FormatWordText(static_cast<int16_t>(rec[4] | (rec[5] << 8)), 1, text);
      img_.Put(el.r + 1, el.c - 2, text, 6);
    } else if (v == kConstReal && el.opl >= 8) {
      float f;
      // Copied bytewise because a record can start at any offset and the float need not be
      // aligned.
      std::memcpy(&f, rec + 4, 4);
      FormatRealText(text, f);
      img_.Put(el.r + 1, el.c - 2, text, 6);
    }
  }
  if (inf & kInfOutput) {
    OutputBox(el);
    const int code = rec[3];
    if (code >= 100 && code <= 102) {
      if (const char* coil = e_.table->CoilName(code - 100)) img_.Put(el.r, kOutputName, coil, 6);
    } else if (code == 98 || code == 110) {
      CircuitRef(el);
    } else if (code == 136) {
      if (const char* coil = e_.table->CoilName(5)) img_.Put(el.r, kOutputName, coil, 6);
    }
  }
  if (inf & kInfOutBranch) OutputBranch(el);
  // Saved last, since the drawing steps above read these as the flags of the previous element.
  e_.prevCodeType = type;
  e_.prevCodeInf = inf;
  return length;
}

// The message text is data: its first "%d" takes the circuit number, nothing
// else in it is read as a format.
void ReportDamaged(int circuitNo) {
  std::string text = GetMsgPtr("CrctDamaged");
  kdtq::cp932::ReplaceFirst(text, "%d", std::to_string(circuitNo));
  NoltProgress(text.c_str(), 15);
}

}  // namespace

int UsedLength(const unsigned char* buf, int size) {
  // n is the length still in question. With 24 bytes and the last nonzero one at index 9, the word
  // loop stops at 16 and the byte loop at 10; an all-zero buffer gives 0.
  int n = size;
  // Whole words of zeros first: a text buffer is mostly empty.
  while (n >= 8) {
    uint64_t w;
    std::memcpy(&w, buf + n - 8, 8);
    if (w != 0) break;
    n -= 8;
  }
  while (n > 0 && buf[n - 1] == 0) --n;
  return n;
}

int DrawElement(S_ANALYS& engine, const unsigned char* record, int pos, int limit) {
  Drawer d(engine);
  return d.Draw(record, pos, limit);
}

int DrawCircuit(S_ANALYS& e, int circuitNo, const unsigned char* record, const unsigned char* texts) {
  constexpr int kSize = S_ANALYS::kBufferSize;
  // Without this reset the first element would be wired to the last one of the circuit drawn
  // before.
  e.curRow = e.curCol = e.prevRow = e.prevCol = e.prev2Row = e.prev2Col = 0;
  if (e.params) {
    // Parameters are reloaded first, because the area limits of the table come from them.
    e.params->Reload();
    if (e.table) e.table->SetAreaLimits(e.params->AreaTable());
  }
  if (e.comments) e.comments->Load();
  if (e.funcArgs) e.funcArgs->ClearInstanceTable();
  e.circuitNo = circuitNo;
  ClearImage(e.image);
  int damaged = 0;
  // Elements, each within the record.
  if (record) {
    int pos = 0;
    // The run ends at the first byte that is not 'L'. A bad record also ends it, since its length
    // is needed to find the next; what was drawn so far stays.
    while (pos < kSize && record[pos] == 'L') {
      int len = DrawElement(e, record, pos, kSize);
      if (len <= 0) {
        damaged = 1;
        break;
      }
      pos += len;
    }
  }
  // Texts: row, column, text, zero; a zero word ends the run.
  ImageView img(e.image);
  if (texts) {
    int pos = 0;
    // Both position bytes at zero mean the end, so an entry at row 0, column 0 cannot be
    // expressed.
    while (pos + 1 < kSize && (texts[pos] | texts[pos + 1]) != 0) {
      const int row = texts[pos], col = texts[pos + 1];
      const unsigned char* t = texts + pos + 2;
      // The closing zero is looked for inside the buffer only, so a text without one is reported
      // as damage and not read past the end.
      const void* z = pos + 2 < kSize ? std::memchr(t, 0, static_cast<size_t>(kSize - pos - 2)) : nullptr;
      if (!z) {
        damaged = 1;
        break;
      }
      const int len = static_cast<int>(static_cast<const unsigned char*>(z) - t);
      // An entry that does not fit the image is left out, but pos still moves past it to the next.
      if (col + len <= kRowBytes && row < kRows) img.Put(row, col, reinterpret_cast<const char*>(t), len);
      pos += 3 + len;
    }
  }
  // Comes after the texts, so a contact's comment wins over anything they put in the same field.
  DrawContactComments(e);
  if (damaged) ReportDamaged(circuitNo);
  return damaged;
}

void DrawContactComments(S_ANALYS& e) {
  ImageView img(e.image);
  // Contacts sit at rows 1, 4, 7 and so on, in columns 2, 10 up to 82, with the name in the row
  // above and the comment in the row below.
  for (int row = 1; row <= kLastElementRow; row += 3)
    for (int col = 2; col <= 82; col += 8) {
      const uint16_t v = img.Cell(row, col);
      if (v != kContactNO && v != kContactNC && v != kEdgeUp && v != kEdgeDown) continue;
      char name[8];
      img.Get(row - 1, col - 2, name, 6);
      char text[8] = {};
      int n = e.GetComment(name, text);
      if (n <= 0) continue;
      n = std::min(n, 6);
      int len = static_cast<int>(strnlen(text, static_cast<size_t>(n)));
      if (len > 0) img.Put(row + 1, col - 2, text, len);
    }
}

// Tells what the six cells at row j from column p belong to, judged by the element in the row
// above: 0 is free text, 1 the comment of a contact, 2 a field that goes with another element.
int ClassifyTextBelow(S_ANALYS& e, int j, int p) {
  ImageView img(e.image);
  const uint16_t x = img.Cell(j - 1, p + 2);
  if (x == kConstInt || x == kConstReal) return 2;
  if (!e.table) return 0;
  const int k = e.table->FindChkCode(x);
  const Chk* chk = e.table->ChkAt(k);
  if (!chk || !(chk->def1 & (chkbit::kOwnName | chkbit::kOperand))) return 0;
  char name[8];
  ReadNameField(img, j - 2, p, 6, name);
  // A name with X, Y or Z as its third character claims no field below it, so text there counts as
  // free.
  const char q = name[0] && name[1] ? name[2] : 0;
  if (q == 'X' || q == 'Y' || q == 'Z' || q == 'x' || q == 'y' || q == 'z') return 0;
  return (x == kContactNO || x == kContactNC || x == kEdgeUp || x == kEdgeDown) ? 1 : 2;
}

namespace {

// Appends one text entry to the text buffer; false when it no longer fits
// (the closing zero word must stay).
bool AppendEntry(unsigned char* buf, int* pos, int row, int col, const char* text, int len) {
  // Needs two position bytes, the text, its zero and the two zeros that end the run: a
  // 10-character text takes 15 free bytes.
  if (*pos + 2 + len + 1 + 2 > S_ANALYS::kBufferSize) return false;
  buf[(*pos)++] = static_cast<unsigned char>(row);
  buf[(*pos)++] = static_cast<unsigned char>(col);
  std::memcpy(buf + *pos, text, static_cast<size_t>(len));
  *pos += len;
  buf[(*pos)++] = 0;
  return true;
}

// Files the text at row j as the comment of the name two rows higher, which stands above the
// contact.
void StoreSlotComment(S_ANALYS& e, int j, int p) {
  ImageView img(e.image);
  char name[8], text[8];
  img.Get(j - 2, p, name, 6);
  img.Get(j, p, text, 6);
  e.SetComment(name, text, 0);
}

}  // namespace

int CollectTexts(S_ANALYS& e) {
  ImageView img(e.image);
  unsigned char* buf = e.textBuf.get();
  std::memset(buf, 0, S_ANALYS::kBufferSize);
  int pos = 0;
  const int last = LastUsedRow(e.image);
  // Right margin.
  for (int j = 0; j <= last; ++j) {
    char margin[16];
    img.Get(j, kMarginColumn, margin, kMarginEnd - kMarginColumn);
    int first = 0;
    while (first < 12 && margin[first] == ' ') ++first;
    if (first == 12) continue;
    int end = 12;
    while (end > first && margin[end - 1] == ' ') --end;
    // The start column includes the leading blanks, so the trimmed text is drawn at the same place
    // again.
    AppendEntry(buf, &pos, j, kMarginColumn + first, margin + first, end - first);
    if (j % 3 == 1 && img.Cell(j, kOutputColumn) == kOutput) {
      char name[8];
      img.Get(j, kOutputName, name, 6);
      if (e.SetComment(name, margin, 1) == 0 && (name[0] == 'U' || name[0] == 'D' || name[0] == 'T')) {
        // The comment of such an output is also filed under a paired name, made by changing the
        // second letter: TS becomes TD, and other names starting with T, U or D get a C there.
        name[1] = (name[0] == 'T' && name[1] == 'S') ? 'D' : 'C';
        e.SetComment(name, margin, 1);
      }
    }
  }
  // Rows below the elements.
  for (int j = 2; j <= last; j += 3) {
    const bool outputAbove = img.Cell(j - 1, kOutputColumn) == kOutput;
    int k = 0;
    while (k < kMarginColumn) {
      // Under an output the cells from here on belong to its value and are not collected.
      if (k >= kOutputColumn && outputAbove) break;
      if (img.Byte(j, k) == ' ') {
        ++k;
        continue;
      }
      if (img.Cell(j, k) == kWireV) {
        k += 2;
        continue;
      }
      // Each slot is eight bytes wide, six for the element's field and two for the wire column.
      // Byte 19 belongs to the slot starting at 16.
      if (k % 8 < 6) {
        const int p = k - k % 8;
        const int cls = ClassifyTextBelow(e, j, p);
        if (cls == 1) StoreSlotComment(e, j, p);
        if (cls == 1 || cls == 2) {
          // An element's field is skipped as a whole, otherwise its comment or value would come
          // back as free text as well.
          k = p + 6;
          continue;
        }
      }
      // A plain text entry from k.
      const int start = k;
      char text[kRowBytes + 1];
      int len = 0;
      while (k < kMarginColumn) {
        // The end tests wait until one character is taken, so the outer loop is sure to advance. A
        // text ends at another element's field, four spaces, a lone vertical wire or an output;
        // shorter gaps stay part of it.
        if (k > start) {
          if (k % 8 == 0) {
            const int cls = ClassifyTextBelow(e, j, k);
            if (cls == 1 || cls == 2) break;
          }
          if (img.Byte(j, k) == ' ' && img.Byte(j, k + 1) == ' ' && img.Byte(j, k + 2) == ' ' && img.Byte(j, k + 3) == ' ')
            break;
          if (img.Cell(j, k) == kWireV && img.Byte(j, k + 2) == ' ') break;
          if (k >= kOutputColumn && outputAbove) break;
        }
        text[len++] = img.Byte(j, k);
        ++k;
      }
      AppendEntry(buf, &pos, j, start, text, len);
    }
  }
  return UsedLength(buf, S_ANALYS::kBufferSize);
}

int ImConv(S_ANALYS* e, int circuitNo) {
  if (!e) return 1;
  // Image and texts are cleared before reading, so a circuit that cannot be read shows as empty
  // and not as the previous one.
  ClearImage(e->image);
  std::memset(e->textBuf.get(), 0, S_ANALYS::kBufferSize);
  const int size = sfileread(e->smbPath.c_str(), circuitNo, e->circuitBuf.get());
  if (size > 0) {
    mfileread(e->msgPath.c_str(), circuitNo, e->textBuf.get());
    DrawCircuit(*e, circuitNo, e->circuitBuf.get(), e->textBuf.get());
    e->usedTextLength = UsedLength(e->textBuf.get(), S_ANALYS::kBufferSize);
  }
  return e->circuitCount > 0 ? e->circuitCount : 1;
}

int ImConvdh(S_ANALYS* e, int circuitNo, int radix) {
  // The image has to be drawn first, since dechex works on the numbers shown in it.
  int n = ImConv(e, circuitNo);
  dechex(e, radix);
  return n;
}

int dechex(S_ANALYS* e, int radix) {
  if (!e || !e->table) return 0;
  ImageView img(e->image);
  auto areaName = [&](int row) {
    const Mm_Nm_T* a = e->table->MmNmAt(row);
    return a ? a->m_nm : "";
  };
  for (int row = 1; row <= kLastElementRow; row += 3) {
    // Element columns are eight apart, but the output follows four after the last: 74, 82, 86.
    for (int col = 2; col <= 86; col += (col == 82 ? 4 : 8)) {
      const uint16_t v = img.Cell(row, col);
      const bool output = v == kOutput;
      if (!output && v != kLoad && v != kCompareValue && v != kConstInt) continue;
      // A constant is its own value. The others qualify only when their operand is named after
      // area 18 or 70 and has no X, Y or Z as third character.
      if (v != kConstInt) {
        char name[8];
        if (output) img.Get(row, col + 2, name, 6);
        else img.Get(row - 1, col - 2, name, 6);
        const char* np = areaName(18);
        const char* ki = areaName(70);
        if (std::strncmp(name, np, 2) != 0 && std::strncmp(name, ki, 2) != 0) continue;
        const char q = name[2];
        if (q == 'X' || q == 'Y' || q == 'Z' || q == 'x' || q == 'y' || q == 'z') continue;
      }
      // The number stands in the row below: from c + 2 for an output, from c - 2 for the rest.
      const int vr = row + 1, vc = output ? col + 2 : col - 2;
      char text[8];
      img.Get(vr, vc, text, 6);
      int check = CheckNumberText(text, 2);
      if (check == 0) continue;
      // A result of 0 leaves the field alone and -1 goes on to the conversion; anything else is
      // shown as asterisks.
      if (check != -1) {
        img.Put(vr, vc, "******", 6);
        continue;
      }
      long value = 0;
      // An 'H' in the text marks it as hexadecimal, so the source radix comes from the field and
      // not from the caller.
      if (kdtq::cp932::FindChar(text, 'H')) {
        uint16_t w = 0;
        ParseHexWord(text, &w);
        value = w;
      } else {
        value = std::strtol(text, nullptr, 10);
      }
      char out[16] = {};
      if (radix != 10) FormatWordText(static_cast<int16_t>(value & 0xFFFF), 0, out);
      else if (output) std::snprintf(out, sizeof out, "%6u", static_cast<unsigned>(value & 0xFFFF));
      else FormatWordText(static_cast<int16_t>(value & 0xFFFF), 1, out);
      img.Put(vr, vc, out, 6);
    }
  }
  return 0;
}
