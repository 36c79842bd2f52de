/*
 * Pen, brush and font are kept here as plain values, and drawing goes either to a QPainter, on a
 * printer or on page images, or into a list of calls that can be searched. The setters store a
 * value and then signal the change, which a painting surface passes on only while its painter is
 * active. State set before a run is therefore not lost: opening the printer or starting a page
 * image applies all of it. Drawing outside Begin and End or Abort does nothing.
 */
#include "painter/printsurface.h"

#include <QFont>
#include <QPainter>
#include <QPen>
#include <QPrinter>

#include "painter/screentext.h"

// ---- state ---------------------------------------------------------------------------

void PrintSurface::SetPen(int width, QColor color) {
  // A negative width is stored as 0, which Qt draws as a one-pixel line at any scale.
  pen_.width = width < 0 ? 0 : width;
  pen_.color = color;
  StateChanged();
}

void PrintSurface::SetBrush(QColor color) {
  brush_.clear = false;
  brush_.color = color;
  StateChanged();
}

void PrintSurface::SetBrushClear() {
  // The colour stays stored; only SetBrush makes the brush fill again.
  brush_.clear = true;
  StateChanged();
}

void PrintSurface::SetFont(const std::string& family, int pixelHeight, bool italic, bool underline) {
  font_.family = family;
  font_.height = pixelHeight;
  font_.italic = italic;
  font_.underline = underline;
  StateChanged();
}

void PrintSurface::SetFontHeight(int pixelHeight) {
  // Stored unchecked: a recorded call shows a height of 0 as 0, while ApplyState raises it to 1
  // for Qt.
  font_.height = pixelHeight;
  StateChanged();
}

void PrintSurface::SetTextColor(QColor color) {
  font_.color = color;
  StateChanged();
}

// ---- painting ------------------------------------------------------------------------

PaintingSurface::PaintingSurface() : painter_(std::make_unique<QPainter>()) {}
PaintingSurface::~PaintingSurface() = default;

bool PaintingSurface::IsOpen() const { return painter_->isActive(); }

void PaintingSurface::StateChanged() {
  if (painter_->isActive()) ApplyState();
}

// Sets everything anew from the stored values, because QPainter::begin resets the painter to its
// defaults.
void PaintingSurface::ApplyState() {
  QPen pen(pen_.color);
  pen.setWidth(pen_.width);
  painter_->setPen(pen);
  if (brush_.clear)
    painter_->setBrush(Qt::NoBrush);
  else
    painter_->setBrush(brush_.color);
  QFont font(ToQ(font_.family));
  // A height of 0 or less would be refused by Qt: the smallest readable one.
  font.setPixelSize(font_.height > 0 ? font_.height : 1);
  font.setItalic(font_.italic);
  font.setUnderline(font_.underline);
  painter_->setFont(font);
  painter_->setBackgroundMode(Qt::TransparentMode);
}

void PaintingSurface::Text(int x, int y, const std::string& cp932) {
  if (!painter_->isActive()) return;
  // Qt places text at its baseline; an unclipped rectangle aligned top-left
  // puts the text's top-left corner at (x, y).
  const QPen pen = painter_->pen();
  // Qt draws text in the pen's colour, so the text colour is swapped in and the saved pen put back
  // for the lines that follow.
  painter_->setPen(font_.color);
  painter_->drawText(QRect(x, y, 0, 0), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip | Qt::TextSingleLine,
                     ToQ(cp932));
  painter_->setPen(pen);
}

void PaintingSurface::Line(int x1, int y1, int x2, int y2) {
  if (painter_->isActive()) painter_->drawLine(x1, y1, x2, y2);
}

void PaintingSurface::Rectangle(int x1, int y1, int x2, int y2) {
  // The corners may come in either order; normalized() turns a negative width or height round.
  if (painter_->isActive()) painter_->drawRect(QRect(QPoint(x1, y1), QPoint(x2, y2)).normalized());
}

void PaintingSurface::FillSquare(int x, int y, int size, QColor color) {
  if (painter_->isActive()) painter_->fillRect(x, y, size, size, color);
}

void PaintingSurface::Image(int x, int y, const QImage& image) {
  if (painter_->isActive() && !image.isNull()) painter_->drawImage(x, y, image);
}

// ---- printer -------------------------------------------------------------------------

PrinterSurface::PrinterSurface(QPrinter& printer) : printer_(printer) {}

PrinterSurface::~PrinterSurface() {
  // The printer is only referenced, so it must outlive this surface.
  if (painter_->isActive()) painter_->end();
}

bool PrinterSurface::Begin() {
  if (painter_->isActive()) return false;
  if (!painter_->begin(&printer_)) return false;
  ApplyState();
  return true;
}

bool PrinterSurface::NewPage() {
  if (!painter_->isActive()) return false;
  // The painter stays active across a printer page, so pen, brush and font carry over without
  // ApplyState.
  return printer_.newPage();
}

bool PrinterSurface::End() {
  if (!painter_->isActive()) return false;
  return painter_->end();
}

void PrinterSurface::Abort() {
  if (!painter_->isActive()) return;
  // The printer is aborted before the painter ends, since ending first would complete the job.
  printer_.abort();
  if (painter_->isActive()) painter_->end();
}

QSize PrinterSurface::PageSize() const { return QSize(printer_.width(), printer_.height()); }

// ---- pictures ------------------------------------------------------------------------

ImageSurface::ImageSurface(QSize page) : page_(page) {}

ImageSurface::~ImageSurface() {
  // The page images are destroyed before the base's painter, so painting has to end here.
  if (painter_->isActive()) painter_->end();
}

bool ImageSurface::Begin() {
  if (painter_->isActive() || page_.isEmpty()) return false;
  // Pages of the previous run remain until this point.
  pages_.clear();
  return NewPage();
}

bool ImageSurface::NewPage() {
  // The painter must leave the old page before it can begin on the next.
  if (painter_->isActive()) painter_->end();
  pages_.emplace_back(page_, QImage::Format_RGB32);
  // A new QImage has uninitialised pixels.
  pages_.back().fill(Qt::white);
  if (!painter_->begin(&pages_.back())) return false;
  painter_->setRenderHint(QPainter::Antialiasing, false);
  ApplyState();
  return true;
}

bool ImageSurface::End() {
  if (!painter_->isActive()) return false;
  return painter_->end();
}

void ImageSurface::Abort() {
  if (painter_->isActive()) painter_->end();
}

// ---- recording -----------------------------------------------------------------------

RecordingSurface::Call RecordingSurface::Make(Op op) const {
  // Copies the state at the time of the call, so later setter calls don't alter what was recorded.
  // The colour is the pen's unless the caller replaces it, as Text and FillSquare do.
  Call c;
  c.op = op;
  c.page = open_ ? pages_ : 0;
  c.penWidth = pen_.width;
  c.fontHeight = font_.height;
  c.italic = font_.italic;
  c.underline = font_.underline;
  c.brushClear = brush_.clear;
  c.color = pen_.color;
  return c;
}

bool RecordingSurface::Begin() {
  if (open_) return false;
  open_ = true;
  // Page numbers restart at 1, but calls of earlier runs stay in the list.
  pages_ = 1;
  calls_.push_back(Make(Op::kBegin));
  return true;
}

bool RecordingSurface::NewPage() {
  if (!open_) return false;
  // Counted first, so the first NewPage call after Begin carries page 2.
  ++pages_;
  calls_.push_back(Make(Op::kNewPage));
  return true;
}

bool RecordingSurface::End() {
  if (!open_) return false;
  // Recorded while still open, as Make would otherwise give page 0.
  calls_.push_back(Make(Op::kEnd));
  open_ = false;
  return true;
}

void RecordingSurface::Abort() {
  if (!open_) return;
  calls_.push_back(Make(Op::kAbort));
  open_ = false;
}

void RecordingSurface::Text(int x, int y, const std::string& cp932) {
  if (!open_) return;
  Call c = Make(Op::kText);
  c.x1 = x;
  c.y1 = y;
  c.text = cp932;
  c.color = font_.color;
  calls_.push_back(std::move(c));
}

void RecordingSurface::Line(int x1, int y1, int x2, int y2) {
  if (!open_) return;
  Call c = Make(Op::kLine);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  calls_.push_back(c);
}

void RecordingSurface::Rectangle(int x1, int y1, int x2, int y2) {
  if (!open_) return;
  Call c = Make(Op::kRectangle);
  c.x1 = x1, c.y1 = y1, c.x2 = x2, c.y2 = y2;
  calls_.push_back(c);
}

void RecordingSurface::FillSquare(int x, int y, int size, QColor color) {
  if (!open_) return;
  Call c = Make(Op::kFillSquare);
  // x2 holds the side length, not a corner: a square of 8 at (100, 50) records 100, 50 and 8.
  c.x1 = x, c.y1 = y, c.x2 = size;
  c.color = color;
  calls_.push_back(c);
}

void RecordingSurface::Image(int x, int y, const QImage& image) {
  if (!open_) return;
  Call c = Make(Op::kImage);
  // Here x2 and y2 are the image's width and height; the pixels aren't kept.
  c.x1 = x, c.y1 = y, c.x2 = image.width(), c.y2 = image.height();
  calls_.push_back(c);
}

std::vector<RecordingSurface::Call> RecordingSurface::Texts() const {
  std::vector<Call> out;
  for (const Call& c : calls_)
    if (c.op == Op::kText) out.push_back(c);
  return out;
}

const RecordingSurface::Call* RecordingSurface::FindText(const std::string& text) const {
  // Gives the first exact match over all pages and runs. The pointer leads into the call list, so
  // don't hold it while more calls are recorded.
  for (const Call& c : calls_)
    if (c.op == Op::kText && c.text == text) return &c;
  return nullptr;
}
