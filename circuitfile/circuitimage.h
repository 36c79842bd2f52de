#pragma once
// The circuit image: 60 row buffers of 150 bytes owned by the caller (the
// circuit window, the printing) and registered with a circuit engine. Bytes
// 0..117 of a row hold 59 two-byte cells: a double-byte glyph (read and written
// only through common/cellcode.h, lead byte high) or two single-byte
// characters; a blank cell starts with a space. Bytes 118..121 are zeroed when
// the image is cleared; texts may run up to byte 149.
//
// Three rows form one ladder line: row 3k (operand names, texts), row 3k+1
// (element glyphs and wires) and row 3k+2 (values, comments, texts). Drawing,
// checking and compiling use rows 0..56 (19 lines). Element slots stand at byte
// columns 8s + 2 (s = 0..10); an output cell stands at byte 86 with its name at
// 88..93 and its right-margin comment at 96..107.
//
// ImageView wraps the 60 row pointers with bounds-checked cell access: a cell
// outside the image, or in a row that was never registered, reads as 0 (neither
// blank nor any glyph) and ignores writes.
#include <cstdint>
#include <cstring>

#include "common/cellcode.h"

namespace circuit {

inline constexpr int kRows = 60;          // row buffers of an image
inline constexpr int kRowBytes = 150;     // bytes of one row buffer
inline constexpr int kCellBytes = 118;    // bytes 0..117: the cells
inline constexpr int kUsedRows = 57;      // rows 0..56 are drawn, checked, compiled
inline constexpr int kLastElementRow = 55;
inline constexpr int kOutputColumn = 86;  // output cell
inline constexpr int kOutputName = 88;    // output name, 6 characters
inline constexpr int kMarginColumn = 96;  // right-margin text, 12 characters
inline constexpr int kMarginEnd = 108;

// Glyph codes (lead byte high).
enum Glyph : uint16_t {
  kBlank = 0x2020,
  kWireH = 0x86A2,      // left, right
  kWireV = 0x86A4,      // up, down
  kCornerLD = 0x86B2,   // left, down
  kCornerUR = 0x86B6,   // up, right
  kCornerUL = 0x86BA,   // up, left
  kTeeUDR = 0x86BE,
  kTeeUDL = 0x86C6,
  kTeeLRD = 0x86CE,
  kTeeLRU = 0x86D6,
  kCross = 0x86DE,
  kFullSpace = 0x8140,
  kContactNO = 0xEB9F,
  kContactNC = 0xEBA0,
  kNot = 0xEBA1,
  kOutput = 0xEBA2,
  kOutputEnd = 0xEBA3,
  kConnEnd = 0xEBA4,
  kConnStart = 0xEBA5,
  kLoad = 0xEBA6,
  kStore = 0xEBA7,
  kStoreJoined = 0xEBA8,
  kSetRelay = 0xEBD0,
  kResetRelay = 0xEBD1,
  kEdgeUp = 0xEBD3,
  kEdgeDown = 0xEBD4,
  kLabel = 0xEBE3,
  kConstInt = 0xEBE4,
  kConstReal = 0xEBE5,
  kBlockCall = 0xEBE1,
  kBlockCallEnd = 0xEBE2,
  kProgCallEnd = 0xEBF2,
  kProgCall = 0xEBF3,
  kCompareValue = 0xEBC8,
};

class ImageView {
 public:
  explicit ImageView(char** rows) : rows_(rows) {}

  char** Rows() const { return rows_; }
  char* Row(int r) const { return (rows_ && r >= 0 && r < kRows) ? rows_[r] : nullptr; }

  uint16_t Cell(int r, int c) const {
    const char* p = Row(r);
    if (!p || c < 0 || c + 1 >= kRowBytes) return 0;
    return ReadCellCode(p, c);
  }
  void SetCell(int r, int c, uint16_t code) const {
    char* p = Row(r);
    if (!p || c < 0 || c + 1 >= kRowBytes) return;
    WriteCellCode(p, c, code);
  }
  // Blank: the first byte is a space.
  bool IsBlank(int r, int c) const {
    const char* p = Row(r);
    return p && c >= 0 && c < kRowBytes && p[c] == ' ';
  }
  // Both bytes are spaces.
  bool IsTwoSpaces(int r, int c) const { return Cell(r, c) == kBlank; }
  char Byte(int r, int c) const {
    const char* p = Row(r);
    return (p && c >= 0 && c < kRowBytes) ? p[c] : 0;
  }
  void SetByte(int r, int c, char b) const {
    char* p = Row(r);
    if (p && c >= 0 && c < kRowBytes) p[c] = b;
  }
  // Copies n bytes of text to (r, c), clipped to the row buffer.
  void Put(int r, int c, const char* text, int n) const {
    char* p = Row(r);
    if (!p || !text) return;
    for (int i = 0; i < n; ++i)
      if (c + i >= 0 && c + i < kRowBytes) p[c + i] = text[i];
  }
  // Copies n bytes from (r, c) into out (n + 1 bytes, zero-terminated); bytes
  // outside the row read as spaces.
  void Get(int r, int c, char* out, int n) const {
    const char* p = Row(r);
    for (int i = 0; i < n; ++i) out[i] = (p && c + i >= 0 && c + i < kRowBytes) ? p[c + i] : ' ';
    out[n] = 0;
  }

 private:
  char** rows_;
};

// Blanks the image: bytes 0..117 of every registered row become spaces and
// bytes 118..121 zero bytes.
void ClearImage(char** rows);
// The bottom row (3k + 2) of the lowest ladder line whose rows 1..56 hold
// anything but spaces in bytes 0..117; 2 for a blank image. Row 0 is not looked at.
int LastUsedRow(char** rows);
// Name field text: n bytes at (r, c) with every space removed (at most n bytes).
void ReadNameField(const ImageView& img, int r, int c, int n, char* out);

}  // namespace circuit

namespace circuit {
// A ladder line (rows 3k..3k+2) whose three rows hold only spaces in 0..117.
bool IsBlankLine(char** rows, int firstRow);
// Copies the line starting at firstRow into the first blank line below it, or
// into rows 57..59 when there is none; the first row written to.
int CopyLineToBlankBelow(char** rows, int firstRow);
}  // namespace circuit
