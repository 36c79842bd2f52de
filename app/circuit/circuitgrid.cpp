/*
 * Keeps a scrolling cell grid whose scroll bars hold the position and whose drawing comes from
 * hooks. A scroll by the user or by SetTopRow changes a bar's value, and scrollContentsBy then
 * copies both values into topRow_ and leftCol_, repaints and calls topLeftChanged. CellRect and
 * CellAt convert between cells and pixels from these fields and size_. Arrow keys and left clicks
 * go through SetCell, where selectCell can refuse the move.
 */
#include "app/circuit/circuitgrid.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QPaintEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionFrame>

#include <algorithm>

// At least one scrollable row and column exist, so the starting current cell (1, 1) is valid even
// for counts of 0.
CircuitDrawGrid::CircuitDrawGrid(int colCount, int rowCount, QWidget* parent)
    : QAbstractScrollArea(parent), colCount_(std::max(colCount, kFixedCols + 1)),
      rowCount_(std::max(rowCount, kFixedRows + 1)) {
  setFocusPolicy(Qt::StrongFocus);
  viewport()->setMouseTracking(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  // Thumb tracking: the view follows the thumb while it is dragged.
  verticalScrollBar()->setTracking(true);
  horizontalScrollBar()->setTracking(true);
  UpdateScrollBars();
}

void CircuitDrawGrid::focusInEvent(QFocusEvent*) { FocusChanged(); }

void CircuitDrawGrid::focusOutEvent(QFocusEvent*) { FocusChanged(); }

void CircuitDrawGrid::FocusChanged() {
  if (FrameShowsFocus()) update(QRegion(rect()) - QRegion(contentsRect()));
}

// Draws the style's frame twice into small images, with and without focus, and compares the
// pixels. The result is kept until style() returns another pointer.
bool CircuitDrawGrid::FrameShowsFocus() {
  if (frameStyle_ == style()) return frameShowsFocus_;
  frameStyle_ = style();
  QStyleOptionFrame frame;
  initStyleOption(&frame);
  frame.rect = QRect(0, 0, 48, 48);
  auto drawn = [&](bool focus) {
    QImage img(frame.rect.size(), QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QStyleOptionFrame option = frame;
    option.state.setFlag(QStyle::State_HasFocus, focus);
    QPainter canvas(&img);
    style()->drawControl(QStyle::CE_ShapedFrame, &option, &canvas, this);
    canvas.end();
    return img;
  };
  frameShowsFocus_ = drawn(true) != drawn(false);
  return frameShowsFocus_;
}

bool CircuitDrawGrid::viewportEvent(QEvent* e) {
  // The boxes over the cells (the caret box) are placed by hand: their sizes
  // change nothing of the grid's own layout. Laid out again, the grid would
  // draw its scroll bars again at every change of the caret box.
  if (e->type() == QEvent::LayoutRequest) return true;
  return QAbstractScrollArea::viewportEvent(e);
}

void CircuitDrawGrid::SetCellSize(int size) {
  size = std::max(size, 1);
  if (size == size_) return;
  size_ = size;
  UpdateScrollBars();
  viewport()->update();
}

// A cut-off row does not count: a viewport 410 high with 20-pixel cells gives (410 - 20) / 20 =
// 19.
int CircuitDrawGrid::FitRows() const { return std::max(0, (viewport()->height() - kFixedRows * size_) / size_); }
int CircuitDrawGrid::FitCols() const { return std::max(0, (viewport()->width() - kFixedCols * size_) / size_); }

int CircuitDrawGrid::VisibleRowCount() const { return std::min(FitRows(), rowCount_ - topRow_); }
int CircuitDrawGrid::VisibleColCount() const { return std::min(FitCols(), colCount_ - leftCol_); }

void CircuitDrawGrid::UpdateScrollBars() {
  // setRange can move a bar's value by itself; syncing_ keeps scrollContentsBy from acting on that
  // before both ranges are set.
  syncing_ = true;
  // The last position shows the final row whole: 100 rows with 19 fitting give 100 - 19 = 81, so
  // rows 81 to 99 are shown.
  const int maxTop = std::max(kFixedRows, rowCount_ - std::max(FitRows(), 1));
  const int maxLeft = std::max(kFixedCols, colCount_ - std::max(FitCols(), 1));
  verticalScrollBar()->setRange(kFixedRows, maxTop);
  verticalScrollBar()->setPageStep(std::max(1, FitRows()));
  horizontalScrollBar()->setRange(kFixedCols, maxLeft);
  horizontalScrollBar()->setPageStep(std::max(1, FitCols()));
  syncing_ = false;
  const int top = std::clamp(topRow_, kFixedRows, maxTop);
  const int left = std::clamp(leftCol_, kFixedCols, maxLeft);
  verticalScrollBar()->setValue(top);
  horizontalScrollBar()->setValue(left);
  // If setRange already moved a value, setValue changes nothing and signals nothing, so the fields
  // are brought up to date here.
  scrollContentsBy(0, 0);
}

void CircuitDrawGrid::scrollContentsBy(int, int) {
  if (syncing_) return;
  const int top = verticalScrollBar()->value();
  const int left = horizontalScrollBar()->value();
  if (top == topRow_ && left == leftCol_) return;
  topRow_ = top;
  leftCol_ = left;
  viewport()->update();
  if (topLeftChanged) topLeftChanged();
}

void CircuitDrawGrid::SetTopRow(int row) { verticalScrollBar()->setValue(row); }
void CircuitDrawGrid::SetLeftCol(int col) { horizontalScrollBar()->setValue(col); }

// Cells scrolled past the top or left come back empty, but those beyond the right or bottom get a
// rectangle outside the viewport. With topRow_ 10 and size 20, row 12 starts at y = (1 + 12 - 10)
// * 20 = 60.
QRect CircuitDrawGrid::CellRect(int col, int row) const {
  if (col < 0 || row < 0 || col >= colCount_ || row >= rowCount_) return {};
  int x, y;
  if (col < kFixedCols)
    x = col * size_;
  else if (col >= leftCol_)
    x = (kFixedCols + col - leftCol_) * size_;
  else
    return {};
  if (row < kFixedRows)
    y = row * size_;
  else if (row >= topRow_)
    y = (kFixedRows + row - topRow_) * size_;
  else
    return {};
  return QRect(x, y, size_, size_);
}

bool CircuitDrawGrid::CellAt(const QPoint& p, int* col, int* row) const {
  // Division rounds toward zero, so a point at -5 would otherwise count as cell 0.
  if (p.x() < 0 || p.y() < 0) return false;
  int c = p.x() / size_, r = p.y() / size_;
  if (c >= kFixedCols) c = c - kFixedCols + leftCol_;
  if (r >= kFixedRows) r = r - kFixedRows + topRow_;
  if (c >= colCount_ || r >= rowCount_) return false;
  if (col) *col = c;
  if (row) *row = r;
  return true;
}

// Scrolls no further than needed: with topRow_ 10 and 19 rows fitting, row 30 gives a top of 30 -
// 19 + 1 = 12 and becomes the last whole row.
void CircuitDrawGrid::ScrollIntoView(int col, int row) {
  const int fitRows = std::max(FitRows(), 1), fitCols = std::max(FitCols(), 1);
  if (row < topRow_)
    SetTopRow(row);
  else if (row >= topRow_ + fitRows)
    SetTopRow(row - fitRows + 1);
  if (col < leftCol_)
    SetLeftCol(col);
  else if (col >= leftCol_ + fitCols)
    SetLeftCol(col - fitCols + 1);
}

bool CircuitDrawGrid::SetCell(int col, int row) {
  if (col < kFixedCols || row < kFixedRows || col >= colCount_ || row >= rowCount_) return false;
  bool can = true;
  if (selectCell) selectCell(col, row, can);
  if (!can) return false;
  const QRect before = CellRect(col_, row_);
  col_ = col;
  row_ = row;
  ScrollIntoView(col, row);
  viewport()->update(before);
  viewport()->update(CellRect(col_, row_));
  return true;
}

void CircuitDrawGrid::paintEvent(QPaintEvent* e) {
  if (!drawCell) return;
  QPainter canvas(viewport());
  if (preparePaint) preparePaint(canvas);
  const QRect area = e->rect();
  // One more than the whole cells, so a row or column cut off by the edge is drawn too.
  const int rowsShown = viewport()->height() / size_ + 1, colsShown = viewport()->width() / size_ + 1;
  auto rows = [&](auto&& fn) {
    for (int r = 0; r < kFixedRows; ++r) fn(r);
    for (int r = topRow_; r < rowCount_ && r < topRow_ + rowsShown; ++r) fn(r);
  };
  rows([&](int r) {
    auto cell = [&](int c) {
      const QRect rect = CellRect(c, r);
      if (rect.intersects(area)) drawCell(canvas, c, r, rect);
    };
    for (int c = 0; c < kFixedCols; ++c) cell(c);
    for (int c = leftCol_; c < colCount_ && c < leftCol_ + colsShown; ++c) cell(c);
  });
  if (finishPaint) finishPaint(canvas);
  if (painted) painted(e->region());
}

void CircuitDrawGrid::resizeEvent(QResizeEvent* e) {
  QAbstractScrollArea::resizeEvent(e);
  UpdateScrollBars();
}

void CircuitDrawGrid::keyPressEvent(QKeyEvent* e) {
  if (keyDown && keyDown(e)) return;
  int c = col_, r = row_;
  switch (e->key()) {
    case Qt::Key_Up: --r; break;
    case Qt::Key_Down: ++r; break;
    case Qt::Key_Left: --c; break;
    case Qt::Key_Right: ++c; break;
    default: QAbstractScrollArea::keyPressEvent(e); return;
  }
  // The step needs no bounds check here, as SetCell refuses the fixed cells and anything past the
  // last.
  SetCell(c, r);
}

void CircuitDrawGrid::mousePressEvent(QMouseEvent* e) {
  setFocus(Qt::MouseFocusReason);
  int c, r;
  if (e->button() == Qt::LeftButton && CellAt(e->position().toPoint(), &c, &r)) SetCell(c, r);
  // Runs for any button, after the current cell has been set, and even when SetCell refused.
  if (mouseDown) mouseDown(e);
}

void CircuitDrawGrid::mouseMoveEvent(QMouseEvent* e) {
  if (mouseMove) mouseMove(e);
}

void CircuitDrawGrid::mouseDoubleClickEvent(QMouseEvent* e) {
  if (dblClick) dblClick();
  e->accept();
}

void CircuitDrawGrid::contextMenuEvent(QContextMenuEvent* e) {
  // popup() returns without waiting for a choice, so the menu must outlive this call.
  if (popupMenu) popupMenu->popup(e->globalPos());
  e->accept();
}
