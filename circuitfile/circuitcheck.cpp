/*
 * Checks a drawn circuit image and tidies it on the way. PreCheckImage handles lines that hold
 * nothing but vertical wires. CheckStructure groups the element rows into blocks of one kind,
 * normalises names and spaces, and then judges each block by its cells (A), its links between
 * lines (B) and its runs and neighbours (C). The first error ends the work: its code is returned
 * and its place is written to row and col, which stay untouched on success. The image can be
 * changed even when an error is returned.
 */
#include "circuitfile/circuitcheck.h"

#include <cctype>
#include <cstdlib>
#include <cstring>

#include "circuitfile/circuitimage.h"
#include "circuitfile/circuitengine.h"
#include "common/messages.h"
#include "platform/cp932scan.h"

using namespace circuit;

// --- pre-check ---

int PreCheckImage(S_ANALYS& e, int* row, int* col) {
  ImageView img(e.image);
  bool done[kRows] = {};  // lines looked at or filled by a copy
  // Element rows are 1, 4, 7 and so on, each with its name row above and a further row below.
  for (int r = 1; r <= kLastElementRow; r += 3) {
    if (done[r]) continue;
    done[r] = true;
    int verticals = 0, firstVertical = -1;
    bool ordinary = false;
    for (int c = 0; c <= 94; c += 2) {
      // Read low byte first, two spaces are 0x2020 and a full-width space (bytes 0x81 0x40) is
      // 0x4081, so this one comparison passes over both kinds of blank.
      const unsigned lowFirst = static_cast<unsigned char>(img.Byte(r, c)) |
                                (static_cast<unsigned char>(img.Byte(r, c + 1)) << 8);
      if (lowFirst <= 0x4081) continue;
      if (img.Cell(r, c) != kWireV) {
        ordinary = true;
        break;
      }
      if (firstVertical < 0) firstVertical = c;
      ++verticals;
    }
    if (ordinary || verticals == 0) continue;
    // A line of vertical wires may only be copied over when its three rows hold no text. Control
    // bytes and single spaces do not count as text.
    bool text = false;
    auto scan = [&](int rr, int from, int to) {
      for (int c = from; c < to && !text; c += 2) {
        if (img.IsTwoSpaces(rr, c) || img.Cell(rr, c) == kWireV) continue;
        if (static_cast<unsigned char>(img.Byte(rr, c)) > 0x20 || static_cast<unsigned char>(img.Byte(rr, c + 1)) > 0x20)
          text = true;
      }
    };
    scan(r - 1, kMarginColumn, kCellBytes);
    scan(r, kMarginColumn, kCellBytes);
    scan(r + 1, 0, kCellBytes);
    if (text) {
      // The place reported is the first vertical wire of the line, not the text that was found.
      ShowErrorBox("Serr_mes[2]");
      *row = r;
      *col = firstVertical;
      return -12;
    }
    const int target = CopyLineToBlankBelow(e.image, r - 1);
    // The copy is itself a line of vertical wires. Without this mark the loop would meet it
    // further down and copy it again.
    if (target + 1 < kRows) done[target + 1] = true;
  }
  return 0;
}

// --- structure check ---

namespace {

// Both ends are element rows and belong to the block, so a block of one line has first equal to
// last.
struct Block {
  int first = 0, last = 0, kind = 0;
};

// Check row of the connector start: a row without kind that ends in one stays in
// the open block.
constexpr int kConnStartRow = 18;

// The whole value is compared before the kind bits are masked out. A result of 0 means the symbol
// does not decide the kind of its line.
int KindOf(uint8_t def1) { return def1 == chkbit::kLadderValue ? chkbit::kLadderKind : (def1 & chkbit::kKinds); }

// The cast is needed because bytes of double-byte characters can be negative as char, which
// isalpha does not accept.
bool IsLetter(char ch) { return std::isalpha(static_cast<unsigned char>(ch)) != 0; }

class Checker {
 public:
  Checker(S_ANALYS& e, int* row, int* col) : e_(e), t_(*e.table), img_(e.image), row_(row), col_(col) {}

  // The blocks have to exist before the checks, and full-width spaces must have become blanks by
  // then. Each block passes all three checks before the next one starts, so an error of check C in
  // the first block is reported ahead of one of check A in the second.
  int Run() {
    BuildBlocks();
    ReplaceFullWidthSpaces();
    for (int b = 0; b < blockCount_; ++b) {
      const Block& bl = blocks_[b];
      int n = bl.kind ? CheckA(bl) : 0;
      if (!n) n = CheckB(bl);
      if (!n) n = CheckC(bl);
      if (n) return n;
    }
    return 0;
  }

 private:
  // Null when the table has no entry for the cell, which callers have to test.
  const Chk* ChkOf(int r, int c) const { return t_.ChkAt(t_.FindChkCode(img_.Cell(r, c))); }
  int Fail(int n, int r, int c) {
    *row_ = r;
    *col_ = c;
    return n;
  }

  // The 6-byte name field at (r, c) stripped of spaces and written back left-aligned.
  void StripField(int r, int c, char* out) {
    ReadNameField(img_, r, c, 6, out);
    char field[7];
    // Blank filling first means that a name of two characters is written back followed by four
    // spaces.
    std::memset(field, ' ', 6);
    std::memcpy(field, out, std::strlen(out));
    img_.Put(r, c, field, 6);
  }

  // A row takes the kind of its first symbol that has one, and neighbouring rows of the same kind
  // are joined. If rows 1 and 4 are ladder and row 7 is instruction, the blocks are 1 to 4 and one
  // starting at 7.
  void BuildBlocks() {
    Block open;
    bool isOpen = false;
    int prevKind = 0;
    auto close = [&](int last) {
      if (isOpen && blockCount_ < 20) {
        open.last = last;
        blocks_[blockCount_++] = open;
      }
      // Remembered after closing, for a later output line that has no kind of its own.
      if (isOpen) prevKind = open.kind;
      isOpen = false;
    };
    for (int r = 1; r <= kLastElementRow; r += 3) {
      int kind = 0, lastChk = -1;
      for (int c = 0; c <= 84; c += 2) {
        const int k = t_.FindChkCode(img_.Cell(r, c));
        const Chk* chk = t_.ChkAt(k);
        if (!chk) continue;
        // Ends up as the rightmost known symbol of the row, which decides below whether a row
        // without kind stays in the block.
        lastChk = k;
        if (!kind) kind = KindOf(chk->def1);
      }
      if (img_.Cell(r, kOutputColumn) == kOutput) {
        char name[8];
        StripField(r, kOutputName, name);
        for (int i = 0; i < 6; ++i) {
          char ch = img_.Byte(r, kOutputName + i);
          if (ch >= 'a' && ch <= 'z') img_.SetByte(r, kOutputName + i, static_cast<char>(ch - 32));
        }
        // A line with an output but no deciding symbol goes with the open block or, if none is
        // open, takes the kind of the one closed last.
        if (!kind && img_.Byte(r, 0) == ' ') kind = isOpen ? open.kind : prevKind;
      }
      if (kind) {
        if (isOpen && open.kind == kind) {
          open.last = r;
        } else {
          close(r - 3);
          open = Block{r, r, kind};
          isOpen = true;
        }
      } else if (lastChk != kConnStartRow) {
        close(r - 3);
      } else if (isOpen) {
        open.last = r;
      }
    }
    close(kLastElementRow);
  }

  // Steps by whole characters, because a second byte can look like a first one. In 0x83 0x81 0x40
  // the pair 0x81 0x40 is no full-width space: 0x81 belongs to the character before it.
  void ReplaceFullWidthSpaces() {
    for (int r = 0; r < kUsedRows; ++r) {
      for (int c = 0; c + 1 < kRowBytes;) {
        const unsigned char b = static_cast<unsigned char>(img_.Byte(r, c));
        if (!kdtq::IsCp932Lead(b)) {
          ++c;
          continue;
        }
        if (img_.Cell(r, c) == kFullSpace) img_.SetCell(r, c, kBlank);
        c += 2;
      }
    }
  }

  // Judges each cell from the def1 bits of its symbol. The order of the tests decides which error
  // is reported when several apply.
  int CheckA(const Block& bl) {
    for (int r = bl.first; r <= bl.last; r += 3) {
      if (img_.Cell(r, 2) == kNot) return Fail(errchk::kInvertAtLineStart, r, 2);
      for (int c = 0; c <= 84; c += 2) {
        const uint16_t cell = img_.Cell(r, c);
        const Chk* chk = ChkOf(r, c);
        if (!chk && c == 0) continue;  // the line start is judged by check C
        if (!chk) return Fail(errchk::kUnknownSymbol, r, c);
        const uint8_t d1 = chk->def1;
        if (c % 4 == 0 && !(d1 & chkbit::kAnyColumn) && cell != kBlank) return Fail(errchk::kFourColumn, r, c);
        // Runs ahead of the remaining tests of the cell, so the name may already be rewritten when
        // one of them fails.
        if ((d1 & chkbit::kOperand) && c >= 2) NormaliseOperand(bl, r, c, cell);
        const bool ladder = bl.kind & chkbit::kLadderKind;
        if (!ladder && (d1 & chkbit::kAnyColumn) && (d1 & chkbit::kNotInInstructions))
          return Fail(errchk::kNotInInstructions, r, c);
        if (ladder && (d1 & chkbit::kInstructionKind) && !(d1 & chkbit::kLadderKind))
          return Fail(errchk::kNotInLadder, r, c);
        // Columns 6, 14, 22 and so on separate the slots and take wire symbols; the others take
        // glyphs.
        if (c % 8 == 6) {
          if (!(d1 & chkbit::kWireColumn)) return Fail(errchk::kNotInWireColumn, r, c);
        } else if (!(d1 & chkbit::kGlyphColumn)) {
          return Fail(errchk::kNotInGlyphColumn, r, c);
        }
        // The name field starts two bytes left of the cell, so column 0 has none.
        if (c < 2) continue;
        if (int n = CheckName(r, c, cell, d1)) return n;
      }
    }
    return 0;
  }

  void NormaliseOperand(const Block& bl, int r, int c, uint16_t cell) {
    char name[8];
    StripField(r - 1, c - 2, name);
    const bool upper = (bl.kind & chkbit::kLadderKind) || cell == kSetRelay || cell == kResetRelay || cell == kEdgeUp ||
                       cell == kEdgeDown || cell == kContactNO || cell == kContactNC || cell == kBlockCall ||
                       cell == kBlockCallEnd || cell == kProgCallEnd || cell == kProgCall;
    for (int i = 0; i < 2; ++i) {
      const char ch = img_.Byte(r - 1, c - 2 + i);
      // Stops at a digit, space or other low character, so only leading letters change: under a
      // contact g00100 becomes G00100, and the 0 ends the loop.
      if (static_cast<unsigned char>(ch) <= 0x40) break;
      if (!IsLetter(ch)) continue;
      const char to = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(ch))
                                              : std::tolower(static_cast<unsigned char>(ch)));
      img_.SetByte(r - 1, c - 2 + i, to);
    }
  }

  int CheckName(int r, int c, uint16_t cell, uint8_t d1) {
    char raw[8];
    img_.Get(r - 1, c - 2, raw, 6);
    char name[8];
    ReadNameField(img_, r - 1, c - 2, 6, name);
    // Only this local copy becomes upper case; the image keeps its spelling.
    for (char* p = name; *p; ++p) *p = static_cast<char>(std::toupper(static_cast<unsigned char>(*p)));
    if (d1 & chkbit::kOperand) return 0;
    if (d1 & chkbit::kOwnName) {
      const size_t len = std::strlen(name);
      // A four-character label is centred in its six-byte field: AB12 is written with one space on
      // either side.
      if (cell == kLabel && len == 4) {
        char field[8] = " ";
        std::memcpy(field + 1, name, 4);
        field[5] = ' ';
        img_.Put(r - 1, c - 2, field, 6);
        return 0;
      }
      if (cell == kLabel && len == 6 && LabelNumber(name)) return 0;
      if (cell == kBlockCall || cell == kBlockCallEnd || cell == kProgCallEnd || cell == kProgCall) return 0;
      return Fail(errchk::kOwnNameRefused, r - 1, c - 2);
    }
    // From here on the symbol takes no name, so text above it is an error, except where the symbol
    // is blank or, in a wire column, the two bytes right above it are.
    if (d1 & chkbit::kAnyColumn) return 0;
    if (std::strncmp(raw, "     ", 5) == 0) return 0;
    if (cell == kBlank) return 0;
    if (!(d1 & chkbit::kWireColumn)) return Fail(errchk::kTextAbove, r, c);
    if (img_.IsTwoSpaces(r - 1, c)) return 0;
    return Fail(errchk::kTextAbove, r - 1, c);
  }

  // A label name: coil name 4 followed by a decimal 0..15.
  bool LabelNumber(const char* name) const {
    const char* coil = t_.CoilName(4);
    if (!coil) return false;
    char prefix[8];
    int n = 0;
    for (int i = 0; i < 6 && coil[i]; ++i)
      if (coil[i] != ' ') prefix[n++] = coil[i];
    prefix[n] = 0;
    if (n == 0 || std::strncmp(name, prefix, static_cast<size_t>(n)) != 0) return false;
    const char* rest = name + n;
    if (!*rest) return false;
    // Digits only, so atoi sees neither sign nor other text. With a prefix of four characters, 07
    // and 15 pass and 16 does not.
    for (const char* p = rest; *p; ++p)
      if (*p < '0' || *p > '9') return false;
    return std::atoi(rest) <= 15;
  }

  // Compares lines three rows apart: a connection downwards needs one upwards at the same column
  // below, and the reverse. The line that has the unanswered connection is the one reported. A
  // block of one line may have neither.
  int CheckB(const Block& bl) {
    if (bl.first == bl.last) {
      for (int c = 0; c <= 84; c += 2) {
        const Chk* chk = ChkOf(bl.first, c);
        if (!chk && c == 0) continue;
        if (!chk) return Fail(errchk::kUnknownOneLine, bl.first, c);
        if (chk->def2 & (chkbit::kConnectsUp | chkbit::kConnectsDown)) return Fail(errchk::kOneLineVertical, bl.first, c);
      }
      return 0;
    }
    for (int c = 0; c <= 84; c += 2) {
      const Chk* chk = ChkOf(bl.first, c);
      if (!chk && c == 0) continue;
      if (!chk) return Fail(errchk::kUnknownFirstLine, bl.first, c);
      if (chk->def2 & chkbit::kConnectsUp) return Fail(errchk::kFirstLineUp, bl.first, c);
    }
    for (int r = bl.first + 3; r <= bl.last; r += 3)
      for (int c = 0; c <= 84; c += 2) {
        // An unknown symbol at the line start is left to check C.
        if (c == 0 && (!ChkOf(r - 3, c) || !ChkOf(r, c))) continue;
        const Chk* up = ChkOf(r - 3, c);
        if (!up) return Fail(errchk::kUnknownAbove, r - 3, c);
        const Chk* me = ChkOf(r, c);
        if (!me) return Fail(errchk::kUnknownBelow, r, c);
        const bool down = up->def2 & chkbit::kConnectsDown, upward = me->def2 & chkbit::kConnectsUp;
        if (down && !upward) return Fail(errchk::kDownUnanswered, r - 3, c);
        if (upward && !down) return Fail(errchk::kUpUnanswered, r, c);
      }
    return 0;
  }

  static bool OneOf(uint16_t v, std::initializer_list<uint16_t> list) {
    for (uint16_t x : list)
      if (v == x) return true;
    return false;
  }

  // Takes each line twice: first as runs between blanks, then cell by cell against the neighbours.
  int CheckC(const Block& bl) {
    const bool instr = bl.kind == chkbit::kInstructionKind;
    for (int r = bl.first; r <= bl.last; r += 3) {
      const uint16_t c0 = img_.Cell(r, 0);
      if (c0 != kBlank && c0 != kWireH) return Fail(errchk::kLineStart, r, 0);
      int c = 2;
      while (c <= kOutputColumn) {
        if (img_.IsTwoSpaces(r, c)) {
          c += 2;
          continue;
        }
        // Only skipped at this point; a vertical wire met later inside a run counts as part of it.
        if (img_.Cell(r, c) == kWireV) {  // passed over where a run would start
          c += 2;
          continue;
        }
        const int start = c;
        int end = c;
        while (c <= kOutputColumn && !img_.IsTwoSpaces(r, c)) end = c, c += 2;
        if (int n = CheckRun(r, start, end, instr)) return n;
      }
      for (int x = 2; x <= 84; x += 2) {
        if (img_.IsTwoSpaces(r, x)) continue;
        const Chk* chk = ChkOf(r, x);
        if (!chk) return Fail(errchk::kUnknownInLine, r, x);
        // Each way the cell connects: the neighbour there must be a symbol that connects back.
        struct Way {
          uint8_t bit, back;
          // dr counts image rows, so up and down mean the row directly above or below, while check
          // B looks three rows away.
          int dr, dc, missing, notBack;
        };
        static constexpr Way kWays[] = {
            {chkbit::kConnectsLeft, chkbit::kConnectsRight, 0, -2, errchk::kLeftMissing, errchk::kLeftNotBack},
            {chkbit::kConnectsRight, chkbit::kConnectsLeft, 0, 2, errchk::kRightMissing, errchk::kRightNotBack},
            {chkbit::kConnectsUp, chkbit::kConnectsDown, -1, 0, errchk::kUpMissing, errchk::kUpNotBack},
            {chkbit::kConnectsDown, chkbit::kConnectsUp, 1, 0, errchk::kDownMissing, errchk::kDownNotBack},
        };
        for (const Way& w : kWays) {
          if (!(chk->def2 & w.bit)) continue;
          // Errors point at the neighbour, not at the cell that asks for the connection.
          const Chk* o = ChkOf(r + w.dr, x + w.dc);
          if (!o) return Fail(w.missing, r + w.dr, x + w.dc);
          if (!(o->def2 & w.back)) return Fail(w.notBack, r + w.dr, x + w.dc);
        }
      }
    }
    return 0;
  }

  // A run whose last cell connects right while an element further right on
  // the line connects left: the wire between them is missing. The first
  // blank cell of the gap, or -1 when the run truly ends.
  int OpenJunction(int r, int end) const {
    // Called once a run's end has been refused, to give a more exact error. If the run ends at 10,
    // columns 12 and 14 are blank and the symbol at 16 connects left, the result is 12.
    const Chk* last = ChkOf(r, end);
    if (!last || !(last->def2 & chkbit::kConnectsRight)) return -1;
    int x = end + 2;
    while (x <= kOutputColumn && img_.IsTwoSpaces(r, x)) x += 2;
    const Chk* next = x <= kOutputColumn ? ChkOf(r, x) : nullptr;
    return next && (next->def2 & chkbit::kConnectsLeft) ? end + 2 : -1;
  }

  int CheckRun(int r, int start, int end, bool instr) {
    const uint16_t first = img_.Cell(r, start), last = img_.Cell(r, end);
    if (instr) {
      if (!OneOf(first, {kConstInt, kConnStart, kLoad, kLabel, kConstReal, 0xEBE6}))
        return Fail(errchk::kInstructionRunStart, r, start);
    } else if (!OneOf(first, {kConnStart, kContactNO, kContactNC, kCornerUR, kTeeUDR})) {
      return Fail(errchk::kLadderRunStart, r, start);
    }
    // A run that reaches the output column needs no closing symbol, but an instruction run must
    // have the output there.
    if (end >= kOutputColumn) {
      if (instr && img_.Cell(r, kOutputColumn) != kOutput) return Fail(errchk::kNoOutput, r, kOutputColumn);
      return 0;
    }
    if (!instr) {
      if (OneOf(last, {kConnEnd, kCornerUL, kTeeUDL, kBlockCallEnd, kProgCallEnd})) return 0;
      if (const int gap = OpenJunction(r, end); gap >= 0) return Fail(errchk::kOpenJunction, r, gap);
      return Fail(errchk::kLadderRunEnd, r, end);
    }
    if (OneOf(last, {kConnEnd, kStore, kCornerUL, 0xEBDA, 0xEBDB, 0xEBE7})) return 0;
    if (const int gap = OpenJunction(r, end); gap >= 0) return Fail(errchk::kOpenJunction, r, gap);
    if (!OneOf(last, {kBlockCallEnd, kProgCallEnd})) return Fail(errchk::kInstructionRunEnd, r, end);
    // A run ending in a call is followed back through the wire columns: from end 42 these are 38,
    // 30, 22 and so on. A cell from 0xEBB1 to 0xEBB3 accepts the run; a horizontal wire leads on
    // only if the symbol four bytes to its left is in the list.
    for (int x = end - 4; x >= 6; x -= 8) {
      const uint16_t v = img_.Cell(r, x);
      if (v >= 0xEBB1 && v <= 0xEBB3) return 0;
      if (v == kWireH && OneOf(img_.Cell(r, x - 4), {kNot, kContactNO, kContactNC, kWireH, kBlockCall})) continue;
      return Fail(errchk::kInstructionRunEnd, r, x);
    }
    return Fail(errchk::kInstructionRunEnd, r, end);
  }

  S_ANALYS& e_;
  const CSTBL& t_;
  ImageView img_;
  int* row_;
  int* col_;
  // Filled by BuildBlocks, which stores no more than 20; only the first blockCount_ entries count.
  Block blocks_[20];
  int blockCount_ = 0;
};

}  // namespace

int CheckStructure(S_ANALYS& e, int* row, int* col) {
  // The test must come first, as Checker binds a reference to the table. Without one the image is
  // left as it is and 0 is returned.
  if (!e.table) return 0;
  Checker ch(e, row, col);
  return ch.Run();
}
