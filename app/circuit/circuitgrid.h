#pragma once
// The grid of the circuit window: square cells of one size in ColCount()
// columns and RowCount() rows, the first row and the first column fixed (they
// stay in place while the rest scrolls), a current cell, and scrolling by whole
// cells. The grid draws nothing itself: every cell is painted by the window's
// draw-cell hook; keys, clicks and the other events go to the window's hooks.
#include <QAbstractScrollArea>

#include <functional>

class QMenu;

class CircuitDrawGrid : public QAbstractScrollArea {
  Q_OBJECT
 public:
  static constexpr int kFixedCols = 1;
  static constexpr int kFixedRows = 1;

  explicit CircuitDrawGrid(int colCount, int rowCount, QWidget* parent = nullptr);

  int ColCount() const { return colCount_; }
  int RowCount() const { return rowCount_; }
  // Width and height of every cell in pixels (at least 1).
  int CellSize() const { return size_; }
  void SetCellSize(int size);

  // The current cell.
  int Col() const { return col_; }
  int Row() const { return row_; }
  // Makes a cell outside the fixed ones current when the select-cell hook lets
  // it, and scrolls it into view; false when it was refused or lies outside.
  bool SetCell(int col, int row);
  bool SetRow(int row) { return SetCell(col_, row); }
  bool SetCol(int col) { return SetCell(col, row_); }

  // The first scrolled row and column shown (at least 1).
  int TopRow() const { return topRow_; }
  int LeftCol() const { return leftCol_; }
  void SetTopRow(int row);
  void SetLeftCol(int col);
  // Scrolled rows and columns that are shown whole.
  int VisibleRowCount() const;
  int VisibleColCount() const;

  // A cell's rectangle on the viewport; empty when it is scrolled out of view.
  QRect CellRect(int col, int row) const;
  // The cell under a viewport point; false outside the cells.
  bool CellAt(const QPoint& p, int* col, int* row) const;

  // Hooks of the window (any may be empty). A paint event prepares its canvas
  // once, then draws the cells it covers.
  std::function<void(QPainter& canvas)> preparePaint;
  std::function<void(QPainter& canvas, int col, int row, const QRect& rect)> drawCell;
  // Drawn over the cells at the end of a paint event.
  std::function<void(QPainter& canvas)> finishPaint;
  // Told, after a paint event, the part of the viewport it drew.
  std::function<void(const QRegion& drawn)> painted;
  std::function<void(int col, int row, bool& canSelect)> selectCell;
  std::function<void()> topLeftChanged;
  std::function<bool(QKeyEvent* e)> keyDown;  // true: the key was used
  std::function<void(QMouseEvent* e)> mouseDown;
  std::function<void(QMouseEvent* e)> mouseMove;
  std::function<void()> dblClick;
  // Shown by a right click (null: none).
  QMenu* popupMenu = nullptr;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void resizeEvent(QResizeEvent* e) override;
  void scrollContentsBy(int dx, int dy) override;
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseDoubleClickEvent(QMouseEvent* e) override;
  void contextMenuEvent(QContextMenuEvent* e) override;
  // The focus shows at most in the grid's frame: coming or going, it draws
  // the frame again where the style shows the focus in it, never the cells
  // and scroll bars inside it.
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;
  bool viewportEvent(QEvent* e) override;

 private:
  // Whether the style draws the frame otherwise with the focus (the two
  // drawings compared once per style).
  bool FrameShowsFocus();
  void FocusChanged();
  int FitRows() const;
  int FitCols() const;
  void UpdateScrollBars();
  void ScrollIntoView(int col, int row);

  int colCount_, rowCount_;
  int size_ = 20;
  int col_ = kFixedCols, row_ = kFixedRows;
  int topRow_ = kFixedRows, leftCol_ = kFixedCols;
  bool syncing_ = false;
  const QStyle* frameStyle_ = nullptr;  // the style FrameShowsFocus() looked at
  bool frameShowsFocus_ = true;
};
