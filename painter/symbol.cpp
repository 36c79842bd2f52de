/*
 * Draws circuit cells through a QPainter, each cell code becoming either a glyph from a shared
 * size table or one or two characters of text. The requested size is first reduced to a tag, which
 * selects both the table and the pixel scale. Tables, owner count and clip rows belong to the
 * process, not to an instance, so symbols drawn by a printout's painter depend on tables loaded
 * elsewhere. Row texts are split into words first and drawn word by word, and a cut or copy
 * renders its clipboard picture with the same cell painter.
 */
#include "painter/symbol.h"

#include <QClipboard>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QPaintDevice>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>

#include "common/cellcode.h"
#include "common/programsettings.h"
#include "painter/colorvalue.h"
#include "painter/glyphtable.h"
#include "painter/symbolrows.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// The position of a size here is also the position of its table in g_tables, and the number forms
// part of the data file's name.
constexpr int kTableSizes[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24};
constexpr int kTableCount = sizeof kTableSizes / sizeof kTableSizes[0];
// Every tag above 24 must divide by its scale into a size of kTableSizes: 28 / 2 = 14, 48 / 2 =
// 24, 56 / 4 = 14, 96 / 4 = 24. A tag that does not would find no table and draw no symbol.
constexpr int kTags[] = {1, 3, 5, 8, 10, 12, 14, 16, 18, 20, 22, 24, 28, 32, 36, 40, 44, 48, 56, 64, 72, 80, 88, 96};
// Fixed pitch with Japanese glyphs, installed with the program's set-up; the
// font matcher falls back to another fixed-pitch family where it is missing.
constexpr const char* kCellFontFamily = "IPAGothic";
// Bytes of the 59 cells of an image row (the text run of a row ends there).
constexpr int kCellBytes = 118;
// Largest side of the clipboard picture of a range.
constexpr int kMaxPictureSide = 16384;

GlyphTable g_tables[kTableCount];
int g_owners = 0;  // instances made without a canvas
char g_clip[kClipRows][kClipRowBytes];

// A float coordinate truncated toward zero, kept inside the int range.
int Trunc(float v) {
  // The negated comparison also catches NaN, which fails every comparison. Converting a float
  // outside the int range is undefined, so both limits are applied before the cast.
  if (!(v > -1e9f)) return -1000000000;
  if (v > 1e9f) return 1000000000;
  return static_cast<int>(v);
}

// A line from P to Q as the grid draws it: P included, Q left out (the next
// segment starts there). Grid lines are horizontal or vertical.
void LineTo(QPainter* c, int px, int py, int qx, int qy, const QColor& color) {
  // Filled rectangles make the end points exact in either direction: from x 10 to x 5 the pixels 6
  // to 10 are set, so P is drawn and Q is not. Equal points draw nothing.
  if (py == qy) {
    if (px < qx) c->fillRect(QRect(px, py, qx - px, 1), color);
    else if (px > qx) c->fillRect(QRect(qx + 1, py, px - qx, 1), color);
  } else if (px == qx) {
    if (py < qy) c->fillRect(QRect(px, py, 1, qy - py), color);
    else c->fillRect(QRect(px, qy + 1, 1, py - qy), color);
  } else {
    // A slanted line takes the canvas's current pen, not the colour passed in.
    c->drawLine(px, py, qx, qy);
  }
}

// Rows 1, 4, 7 and so on. Adding 3 before the second remainder keeps negative rows in the pattern:
// -2 gives -2, then 1.
bool IsElementRow(int row) { return ((row % 3) + 3) % 3 == 1; }

bool IsPrinterCanvas(const QPainter* c) {
  const QPaintDevice* d = c->device();
  return d && d->devType() == QInternal::Printer;
}

}  // namespace

bool IsTrailByte(unsigned char b) { return (b >= 0x40 && b <= 0x7E) || (b >= 0x80 && b <= 0xFC); }

int TruncCoordinate(float v) { return Trunc(v); }

const char* CellFontFamily() { return kCellFontFamily; }

// Hands each word to `take` with the byte offset where it starts. `word` is the caller's buffer,
// overwritten by each run, and needs kRowBytes + 1 bytes for a full row and its closing zero.
void ForEachRowWord(const char* row, int firstCell, int wordEnd, char* word,
                    const std::function<void(int first, const char* word, int length)>& take) {
  constexpr int kRowBytes = SYMBOL::kRowBytes;
  const auto byteAt = [row](int p) { return static_cast<unsigned char>(row[p]); };
  const auto symbolAt = [&](int p) {
    return p + 1 < kRowBytes && SYMBOL::IsSymbolCode(static_cast<uint16_t>((byteAt(p) << 8) | byteAt(p + 1))) != 0;
  };
  // Cells start at even offsets, so the run loop rounds p down to its cell before testing for a
  // symbol. With the bytes A B EB A2 C D, the run AB stops at 2, offset 3 yields an empty run
  // because its cell is the symbol, and CD is taken at 4.
  int p = 2 * std::max(firstCell, 0);
  while (p < kRowBytes && row[p] != 0) {
    if (row[p] != ' ') {
      if (symbolAt(p)) p += 2;
      // One run: up to a space, a zero byte, the word end or a symbol cell.
      const int s = p;
      int len = 0;
      while (p < kRowBytes && p != wordEnd && row[p] != ' ' && row[p] != 0 && !symbolAt(2 * (p / 2)))
        word[len++] = row[p++];
      word[len] = 0;
      if (len > 0) take(s, word, len);
    }
    ++p;
  }
}

int SizeTag(int size) {
  if (size < 1 || size >= 96) return 96;
  // The tags ascend, so the last one not above the size wins: 30 passes 24 and then stays at 28.
  int t = 1;
  for (int k : kTags)
    if (k <= size) t = k;
  return t;
}

GlyphTable* SharedGlyphTable(int tableSize) {
  for (int k = 0; k < kTableCount; ++k)
    if (kTableSizes[k] == tableSize) return &g_tables[k];
  return nullptr;
}

char* ClipBufferRow(int row) { return row >= 0 && row < kClipRows ? g_clip[row] : nullptr; }
void ClearClipBuffer() { std::memset(g_clip, 0, sizeof g_clip); }

SYMBOL::SYMBOL(QPainter* canvas) : workRow_(new char[kRowBytes + 1]()) {
  // The first owner loads the tables and the last one frees them, so a
  // printout's painter leaves the program's tables in place.
  owner_ = !canvas;
  // The count is touched only by owners, and only the step from 0 to 1 loads the files.
  if (owner_ && g_owners++ == 0) {
    const std::string dir = IniDirPath();
    for (int k = 0; k < kTableCount; ++k) {
      g_tables[k].Clear();
      const std::string name = dir + "Symtbl" + std::to_string(kTableSizes[k]) + ".dat";
      g_tables[k].LoadFile(kdtq::path::FindCaseInsensitive(name));
    }
  }
  FontColor = UserIniReadInt("FontColor", 0);
  BackColor = UserIniReadInt("BackColor", 0xFFFFFF);
  CurcuitColor = UserIniReadInt("CurcuitColor", 0x00FF00);
  GraphColor = UserIniReadInt("GraphColor", 0x00FF00);
  if (canvas) {
    // An owner leaves the name empty, and the drawing methods then fall back to kCellFontFamily.
    fontName_ = canvas->font().family().toStdString();
    if (fontName_.empty()) fontName_ = kCellFontFamily;
    // This must follow the colour reads, since the pen and brush are made from them.
    PrepareCanvas(canvas);
  }
}

SYMBOL::~SYMBOL() {
  delete[] workRow_;
  if (owner_ && --g_owners == 0)
    for (GlyphTable& t : g_tables) t.Clear();
}

void SYMBOL::PrepareCanvas(QPainter* canvas) {
  if (!canvas) return;
  QFont f = canvas->font();
  f.setFamily(QString::fromStdString(fontName_.empty() ? kCellFontFamily : fontName_));
  f.setFixedPitch(true);
  f.setStyleHint(QFont::TypeWriter);
  canvas->setFont(f);
  canvas->setPen(QPen(ColorFromValue(CurcuitColor), 1));
  // The brush carries the back colour but has no pattern. DrawText looks at that pattern, so a
  // solid one here would put a filled box behind every text.
  canvas->setBrush(QBrush(ColorFromValue(BackColor), Qt::NoBrush));
  canvas->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

int SYMBOL::DrawCell(QPainter* canvas, uint16_t code, int x, int y, int size, int symbolsOnly) {
  return DrawSymbolCell(canvas, code, static_cast<float>(x), static_cast<float>(y), size, symbolsOnly,
                        ColorFromValue(FontColor), ColorFromValue(BackColor));
}

int SYMBOL::DrawSymbol(QPainter* canvas, uint16_t code, float x, float y, int size, int symbolsOnly,
                       const QColor& fore, const QColor& back) {
  return DrawSymbolCell(canvas, code, x, y, size, symbolsOnly, fore, back);
}

int SYMBOL::DrawSymbolCell(QPainter* canvas, uint16_t code, float x, float y, int size, int symbolsOnly,
                           const QColor& fore, const QColor& back, bool background) {
  const int t = SizeTag(size);
  // Two spaces leave the canvas untouched, even when a background was asked for.
  if (!canvas || code == 0x2020) return t;
  // Symbols are tested before text because their codes can also pass as double-byte characters:
  // 0xEBA2 has a valid lead and trail byte.
  if (IsSymbolCode(code)) {
    // A size of 50 becomes tag 48, drawn from table 24 at scale 2, and a size of 60 becomes tag
    // 56, drawn from table 14 at scale 4.
    const int scale = t <= 24 ? 1 : t <= 48 ? 2 : 4;
    const GlyphTable* table = SharedGlyphTable(t / scale);
    const uint16_t* bits = table ? table->Find(code) : nullptr;
    // A table without this code draws nothing for the cell.
    if (!bits) return t;
    // Each run of set bits down a column is one rectangle: the pixels
    // (x + scale * c + dx, y + scale * r + dy) of the run, truncated.
    for (int c = 0; c < GlyphTable::kBitmapSide; ++c) {
      const int left = Trunc(x + static_cast<float>(scale * c));
      // The right and bottom edges are inclusive, hence the - 1. At x = 10 and scale 2, column 3
      // covers pixels 16 and 17.
      const int right = Trunc(x + static_cast<float>(scale * c + scale - 1));
      int r = 0;
      while (r < GlyphTable::kBitmapSide) {
        if (!GlyphPixel(bits, c, r)) {
          ++r;
          continue;
        }
        const int r0 = r;
        while (r < GlyphTable::kBitmapSide && GlyphPixel(bits, c, r)) ++r;
        const int top = Trunc(y + static_cast<float>(scale * r0));
        // Here r is already one past the run. Rows 2 to 4 at scale 2 and y = 0 leave r at 5,
        // giving top 4 and bottom 9.
        const int bottom = Trunc(y + static_cast<float>(scale * r - 1));
        canvas->fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), fore);
      }
    }
    return t;
  }
  if (symbolsOnly) return t;
  const char bytes[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  const int x0 = Trunc(x), y0 = Trunc(y);
  if (IsDoubleByteAt(bytes, 0) == 1) {
    DrawText(canvas, x0, y0, bytes, 2, t, fore, back, background);
  } else {
    DrawText(canvas, x0, y0, bytes, 1, t, fore, back, background);
    // The half step is an integer division, so at tag 5 the second character starts 2 pixels to
    // the right.
    DrawText(canvas, Trunc(x + static_cast<float>(t / 2)), y0, bytes + 1, 1, t, fore, back, background);
  }
  return t;
}

void SYMBOL::DrawText(QPainter* canvas, int x, int y, const char* cp932, int length, int height,
                      const QColor& fore, const QColor& back, bool background) const {
  // Control bytes (a zero cell of the clip rows) show nothing.
  if (length <= 0 || static_cast<unsigned char>(cp932[0]) < 0x20) return;
  const QString text = QString::fromStdString(kdtq::Cp932ToUtf8(std::string_view(cp932, length)));
  // Font and pen are put back at the end, so callers keep their canvas state across a text cell.
  const QFont oldFont = canvas->font();
  const QPen oldPen = canvas->pen();
  QFont f(QString::fromStdString(fontName_.empty() ? kCellFontFamily : fontName_));
  f.setFixedPitch(true);
  f.setStyleHint(QFont::TypeWriter);
  f.setPixelSize(std::max(1, height));
  canvas->setFont(f);
  // Metrics are taken for the canvas's device, so that the width and ascent match the resolution
  // being drawn on.
  const QFontMetrics m(f, canvas->device());
  // Text on the back colour when asked, or when the canvas's brush is solid.
  if (background || canvas->brush().style() == Qt::SolidPattern)
    canvas->fillRect(QRect(x, y, m.horizontalAdvance(text), height), back);
  canvas->setPen(fore);
  // Qt places text by its baseline, so adding the ascent puts the top of the text at y.
  canvas->drawText(x, y + m.ascent(), text);
  canvas->setPen(oldPen);
  canvas->setFont(oldFont);
}

void SYMBOL::DrawColumnGuide(QPainter* canvas, float x, float y, int column, int row, int size, uint8_t fill) {
  if (!canvas) return;
  // The fill has to come before the pen and brush are replaced below, because it uses the brush
  // the caller left on the canvas.
  if (fill)
    canvas->fillRect(QRect(QPoint(Trunc(x), Trunc(y)), QPoint(Trunc(x + size) - 1, Trunc(y + size) - 1)),
                     canvas->brush());
  const bool printer = IsPrinterCanvas(canvas);
  const QColor pen = printer ? QColor(Qt::black) : ColorFromValue(CurcuitColor);
  const QColor brush = printer ? QColor(Qt::white) : ColorFromValue(BackColor);
  canvas->setPen(QPen(pen, 1));
  canvas->setBrush(QBrush(brush, canvas->brush().style()));
  // At size 20, h is 10, t is 6, and a and b are 1: the upright mark covers y + 5 to y + 10 at x +
  // 9, and the level mark covers x + 6 to x + 11 at y + 9.
  const int h = size / 2, t = size / 3;
  const int a = (size == 24 || size == 48) ? 0 : 1;
  const int b = size == 20 ? 1 : 0;
  auto line = [&](float px, float py, float qx, float qy) {
    LineTo(canvas, Trunc(px), Trunc(py), Trunc(qx), Trunc(qy), pen);
  };
  auto centreMark = [&]() { line(x + t, y + h - a, x + 2 * t, y + h - a); };
  if (IsElementRow(row)) {
    if (column == 1) {
      line(x + h + 1, y + h - a, x + size, y + h - a);
    } else if (column >= 5 && column <= 41 && (column - 5) % 4 == 0) {
      line(x + h - b, y + t - a, x + h - b, y + 2 * t - a);
      centreMark();
    } else if (column == 45) {
      centreMark();
    }
  }
  if (column == 1 || column == 49) {
    line(x + h + 1, y, x + h + 1, y + size);
  } else if (column >= 50 && column <= 55) {
    // Each output column draws its own right side, which also serves as the left side of the next,
    // so only column 50 draws one on the left.
    if (column == 50) line(x, y + 2 * t, x, y + size - 1);
    line(x, y + size - 1, x + size - 1, y + size - 1);
    // It runs upwards from the corner because LineTo leaves out the end point: the bottom line
    // stopped short of this pixel and this line sets it.
    line(x + size - 1, y + size - 1, x + size - 1, y + 2 * t);
  }
}

void SYMBOL::DrawPowerRail(QPainter* canvas, int x, int y, int column, int row, int size) {
  if (!canvas || column != 1) return;
  // Colour values hold red in the lowest byte, so 0x0000FF is red.
  const QColor red = ColorFromValue(0x0000FF);
  canvas->setPen(QPen(red, 1));
  // The brush stays solid after the call, so DrawText fills behind later texts on this canvas
  // until the brush is set again.
  canvas->setBrush(QBrush(canvas->brush().color(), Qt::SolidPattern));
  const int h = size / 2;
  const int a = size == 24 ? 0 : 1;
  if (IsElementRow(row)) LineTo(canvas, x + h + 1, y + h - a, x + size, y + h - a, red);
  LineTo(canvas, x + h + 1, y, x + h + 1, y + size, red);
}

void SYMBOL::DrawRowTexts(QPainter* canvas, const char* rowText, float x, float y, int size, int firstCell) {
  if (!canvas || !rowText) return;
  const QColor fore = ColorFromValue(FontColor), back = ColorFromValue(BackColor);
  ForEachRowWord(rowText, firstCell, kCellBytes, workRow_, [&](int first, const char* word, int length) {
    // Multiplying before halving keeps odd cell sizes accurate: byte 3 at size 5 lands at 7, not
    // 6.
    const float o = static_cast<float>(first * size / 2);
    // A word that would start left of coordinate 0 is dropped whole. The text height is the size
    // itself, not its tag.
    if (x + o >= 0) DrawText(canvas, Trunc(x + o), Trunc(y), word, length, size, fore, back, false);
  });
}

void SYMBOL::ClipRange(char** rows, int operation, int firstRow, int firstCell, int lastRow, int lastCell) {
  if (!rows || firstRow < 0 || firstCell < 0) return;
  int n = 2 * (lastCell - firstCell + 1);
  const int h = lastRow - firstRow;
  if (n <= 0 || h <= 0 || n > kClipRowBytes || h > kClipRows - 1) return;
  // A range reaching past the last cell is shortened: cells 50 to 60 ask for 22 bytes from byte
  // 100, and 18 are kept.
  if (2 * firstCell + n > kClipRowBytes) n = kClipRowBytes - 2 * firstCell;
  if (n <= 0) return;
  lastRow = std::min(lastRow, kClipRows - 1);
  const int at = 2 * firstCell;
  if (operation == kCut || operation == kCopy) {
    for (int r = firstRow; r <= lastRow; ++r) {
      char* clip = g_clip[r - firstRow];
      // The whole clip row is zeroed first, so nothing of an earlier, wider range remains and
      // cells beyond n stay blank in the picture. Clip rows below the copied range keep their old
      // content.
      std::memset(clip, 0, kClipRowBytes);
      std::memcpy(clip, rows[r] + at, n);
      if (operation == kCut) std::memset(rows[r] + at, ' ', n);
    }
    const int cells = lastCell - firstCell + 1, lines = lastRow - firstRow + 1;
    // The 64-bit products keep a large CellSize from overflowing before it is compared with the
    // limit.
    if (CellSize > 1 && static_cast<int64_t>(cells) * CellSize <= kMaxPictureSide &&
        static_cast<int64_t>(lines) * CellSize <= kMaxPictureSide) {
      QImage picture(cells * CellSize, lines * CellSize, QImage::Format_RGB32);
      picture.fill(Qt::white);
      {
        // The painter lives in its own block so that it has finished with the picture before the
        // clipboard receives it.
        QPainter p(&picture);
        QFont f = p.font();
        f.setFamily(QString::fromStdString(fontName_.empty() ? kCellFontFamily : fontName_));
        p.setFont(f);
        for (int i = 0; i < lines; ++i)
          for (int j = 0; j < cells; ++j)
            DrawSymbol(&p, ReadCellCode(g_clip[i], 2 * j), static_cast<float>(j * CellSize),
                       static_cast<float>(i * CellSize), CellSize, 0, Qt::black, Qt::white);
      }
      // The clipboard needs a GUI application. Without one the rows are still cut or copied, only
      // the picture is not passed on.
      if (qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        QClipboard* cb = QGuiApplication::clipboard();
        cb->clear();
        cb->setImage(picture);
      }
    }
  } else if (operation == kPaste) {
    // The target range sets how much is pasted, not the size of the last copy. Zero bytes are
    // pasted too, and a zero byte ends the word scan of that row.
    for (int r = firstRow; r <= lastRow; ++r) std::memcpy(rows[r] + at, g_clip[r - firstRow], n);
  }
}

// Bytes 0xA1 to 0xAF, single-byte katakana in standard Shift-JIS, count as lead bytes here.
int SYMBOL::IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0xAF) || (b >= 0xE0 && b <= 0xFC) ? 1 : 0; }

int SYMBOL::IsDoubleByteAt(const char* text, int pos) {
  if (!text || pos < 0) return 0;
  int i = 0;
  while (i < pos) i += IsLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1;
  // The walk steps over pos when pos is a second byte. For 82 A0 41 and pos 1 it goes from 0 to 2,
  // so the answer is 0 although A0 alone would pass as a lead byte.
  if (i > pos) return 0;
  const auto lead = static_cast<unsigned char>(text[pos]);
  if (!IsLeadByte(lead)) return 0;
  // A lead byte just before the closing zero gives 0, because zero is no trail byte.
  return IsTrailByte(static_cast<unsigned char>(text[pos + 1])) ? 1 : 0;
}

int SYMBOL::IsDoubleByteCode(const char* twoBytes) {
  if (!twoBytes) return 0;
  const char b[3] = {twoBytes[0], twoBytes[1], 0};
  return IsDoubleByteAt(b, 0);
}

int SYMBOL::IsDoubleByteCode(uint16_t code) {
  const char b[3] = {static_cast<char>(code >> 8), static_cast<char>(code & 0xFF), 0};
  return IsDoubleByteAt(b, 0);
}

uint16_t SYMBOL::IsSymbolCode(uint16_t code) {
  const int lead = code >> 8, second = code & 0xFF;
  if (lead == 0x86 && second >= 0xA2 && second <= 0xDE) return code;
  if (lead == 0xEB && second >= 0x9F) return code;
  return 0;
}
