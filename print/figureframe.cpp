/*
 * Draws the frame of a page from a text file of comma-separated commands. DrawFigureFrame finds
 * and reads the file, fills a context from the print job and passes both to DrawFigureFrameLines,
 * which carries out the lines in order on the current surface. Positions are in file units and
 * scaled by the page size over the units of the Width and Height lines, which act only on the
 * lines after them. Without a surface or a readable file the page simply gets no frame.
 */
#include "print/figureframe.h"

#include <QImage>
#include <cstdio>

#include "common/commalist.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "painter/printsurface.h"
#include "painter/screentext.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "print/printini.h"
#include "print/printstate.h"

namespace {

constexpr int kDefaultWidth = 419;
constexpr int kDefaultHeight = 296;
// The frame file is a small text; anything larger is not one.
constexpr size_t kMaxFrameBytes = 4u << 20;
// These are positions in the file, as are the second variant's below, so a line added above them
// shifts which lines are treated specially.
constexpr int kTitleLine = 19;   // line 20 counted from 1
constexpr int kNumberLine = 20;  // line 21
constexpr int kSecondVariantFirst = 216;
constexpr int kSecondVariantLast = 219;

int IntField(const std::vector<std::string>& f, size_t i, int def) {
  int v = def;
  if (i < f.size() && ParsePrintInt(f[i], v)) return v;
  return def;
}

// A file unit scaled to pixels, multiply first; kept well inside int.
int Scale(long long v, long long page, long long units) {
  // units must not be 0, which is why Width and Height values below 1 are ignored. Multiplying
  // first keeps the fraction: 100 of 400 units on a 4000 pixel page is 1000, while dividing first
  // would give 0.
  long long r = v * page / units;
  if (r > 100000000) r = 100000000;
  if (r < -100000000) r = -100000000;
  return static_cast<int>(r);
}

// A picture name of the bitmap folder: a plain file name.
bool PlainFileName(const std::string& name) {
  if (name.empty() || name == "." || name == "..") return false;
  return name.find('/') == std::string::npos && name.find('\\') == std::string::npos;
}

}  // namespace

std::string FigureFrameFilePath() {
  const std::string name = ReadPrintIni("ZuwakuFile", "ZuwakuFile");
  if (kdtq::Trim(name).empty()) return std::string();
  const std::string path = IniDirPath() + kdtq::path::ToSlash(kdtq::Trim(name));
  const std::string found = kdtq::path::FindCaseInsensitive(path);
  // A file that isn't found still gives its path as spelled, so callers have to test that it
  // exists.
  return found.empty() ? path : found;
}

std::string FigureFrameFieldText(const std::string& typed) {
  std::string out = typed;
  for (char& c : out)
    if (c == ' ') c = '_';
  return out;
}

void DrawFigureFrameLines(const std::vector<std::string>& lines, PrintSurface& s, const FigureFrameContext& ctx) {
  long long w = kDefaultWidth;
  long long h = kDefaultHeight;
  const long long pw = ctx.pageWidth;
  const long long ph = ctx.pageHeight;
  s.SetPen(1, Qt::black);
  s.SetBrushClear();
  s.SetTextColor(Qt::black);
  for (size_t i = 0; i < lines.size(); ++i) {
    std::vector<std::string> f = SplitCommaList(lines[i], 100);
    if (f.empty()) continue;
    const int li = static_cast<int>(i);
    if (li >= kSecondVariantFirst && li <= kSecondVariantLast && ctx.variant == 0) continue;
    if ((li == kTitleLine || li == kNumberLine) && f.size() >= 4) {
      // The fifth field is put in or replaced and later ones are dropped. This comes before n is
      // taken, so a line with four fields passes the TextOut test below.
      f.resize(5);
      f[4] = li == kTitleLine ? ctx.title : ctx.number + "/";
    }
    const std::string& cmd = f[0];
    const size_t n = f.size();
    if (cmd == "Width") {
      const int v = IntField(f, 1, kDefaultWidth);
      if (v > 0) w = v;
    } else if (cmd == "Height") {
      const int v = IntField(f, 1, kDefaultHeight);
      if (v > 0) h = v;
    } else if (cmd == "Draw" && n >= 5) {
      if (!PlainFileName(f[3])) continue;
      const std::string file = ctx.bitmapDir + f[3];
      if (!kdtq::path::FileExists(file)) continue;
      QImage img(ToQPath(file));
      if (img.isNull()) continue;
      s.Image(Scale(IntField(f, 1, 241), pw, w), Scale(IntField(f, 2, 274), ph, h), img);
    } else if ((cmd == "Rectangle" || cmd == "LintTo") && n >= 6) {
      // The pen width is used as given; only the corners are scaled.
      s.SetPen(IntField(f, 1, 1), Qt::black);
      const int x1 = Scale(IntField(f, 2, 1), pw, w), y1 = Scale(IntField(f, 3, 1), ph, h);
      const int x2 = Scale(IntField(f, 4, 1), pw, w), y2 = Scale(IntField(f, 5, 1), ph, h);
      if (cmd == "Rectangle")
        s.Rectangle(x1, y1, x2, y2);
      else
        s.Line(x1, y1, x2, y2);
    } else if (cmd == "TextOut" && n >= 5) {
      s.SetFontHeight(Scale(IntField(f, 1, 1), ph, h));
      s.Text(Scale(IntField(f, 2, 1), pw, w), Scale(IntField(f, 3, 1), ph, h), f[4]);
    } else if (cmd == "PageOut" && n >= 6) {
      s.SetFontHeight(Scale(IntField(f, 1, 1), ph, h));
      char text[32];
      // The line's fifth field is an offset to the page counter: 2 with counter 5 prints 7,
      // left-aligned and padded to four characters.
      std::snprintf(text, sizeof text, "%-4lld", static_cast<long long>(IntField(f, 4, 0)) + ctx.pageCounter);
      s.Text(Scale(IntField(f, 2, 1), pw, w), Scale(IntField(f, 3, 1), ph, h), text);
    }
  }
}

void DrawFigureFrame() {
  PrintSurface* s = CurrentPrintSurface();
  if (!s) return;
  const std::string path = FigureFrameFilePath();
  if (path.empty() || !kdtq::path::FileExists(path)) return;
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, kMaxFrameBytes, LineEnds::kAnyOfCrLf)) return;
  const PrintJobOptions& o = PrintJob();
  FigureFrameContext ctx;
  ctx.pageWidth = static_cast<int>(o.pageWidth);
  ctx.pageHeight = static_cast<int>(o.pageHeight);
  ctx.pageCounter = o.pageCounter;
  ctx.variant = o.frameVariant;
  ctx.title = o.frameTitle;
  ctx.number = o.frameNumber;
  // The trailing separator is needed because picture names are appended directly.
  ctx.bitmapDir = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("BmpDir", nullptr, "")));
  DrawFigureFrameLines(lines, *s, ctx);
}
