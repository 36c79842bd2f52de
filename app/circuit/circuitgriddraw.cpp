// The cells of the circuit grid: the margins with their ladder line and slot
// numbers, the circuit cells of read and write mode (function blocks whose
// arguments are not all set drawn in yellow), the repaint of the visible cells
// and of one image row, and the wiring of the grid's, the header's and the
// caret box's events to the window.
//
// Grid row R shows image row R - 1 and grid column C image cell C - 2; row 0
// and column 0 are margins, column 1 is the lead-in before the first cell.
// Every drawing goes through the painter on the canvas it is given: the grid's
// viewport in a paint event (only the cells the event asks for), or another
// canvas laid out like the grid (the snapshot bitmap).
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/blockinfo.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QHashFunctions>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/elementcontext.h"
#include "app/circuit/headercontrol.h"
#include "common/blockargs.h"
#include "common/cellcode.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"

namespace {

// Widths of the top margin's column groups: the margin, the lead-in, ten
// element slots, the group before the output and the output and text groups.
constexpr int kColumnGroups[] = {1, 1, 4, 4, 4, 4, 4, 4, 4, 4, 4, 4, 3, 5, 5};
// Grid columns from here on show the texts right of the ladder.
constexpr int kTextColumn = 50;
// The output boxes the texts of the text columns may cover.
constexpr int kFirstBoxColumn = 50, kLastBoxColumn = 55;
// Glyph pixels of a function block whose arguments are not all set.
const QColor kUnsetBlockColor(255, 255, 0);

// The window's own filter for the events of its grid, caret box and block list
// that the widgets do not hand on themselves.
class GridViewEvents : public QObject {
 public:
  explicit GridViewEvents(TCircuitForm* w) : QObject(w), w_(w) {}

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    switch (e->type()) {
      case QEvent::FocusIn:
        if (watched == w_->Edit || watched == w_->CircuitGrid) w_->EditEnter();
        break;
      case QEvent::FocusOut:
        // The list hides when it loses the focus, not when its own popup opens.
        if (watched == w_->SPBList && static_cast<QFocusEvent*>(e)->reason() != Qt::PopupFocusReason)
          w_->SPBList->hide();
        break;
      case QEvent::MouseButtonPress:
        if (watched == w_->Edit) {
          auto* m = static_cast<QMouseEvent*>(e);
          const QPoint p = m->position().toPoint();
          w_->EditMouseDown(m->button(), p.x(), p.y());
        }
        break;
      default:
        break;
    }
    return false;
  }

 private:
  TCircuitForm* w_;
};

}  // namespace

void TCircuitForm::ConnectGridView() {
  CircuitGrid->preparePaint = [this](QPainter& canvas) { PrepareGridCanvas(canvas); };
  CircuitGrid->drawCell = [this](QPainter& canvas, int c, int r, const QRect& rect) {
    CircuitGridDrawCell(canvas, c, r, rect);
  };
  CircuitGrid->finishPaint = [this](QPainter& canvas) { PaintRangeView(canvas); };
  CircuitGrid->painted = [this](const QRegion& drawn) { NoteGridPainted(drawn); };
  CircuitGrid->mouseDown = [this](QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    CircuitGridMouseDown(e->button(), p.x(), p.y());
  };
  CircuitGrid->mouseMove = [this](QMouseEvent* e) {
    const QPoint p = e->position().toPoint();
    CircuitGridMouseMove(e->buttons(), p.x(), p.y());
  };
  HeaderControl->drawSection = [this](QPainter& canvas, int section, const QRect& rect, bool pressed) {
    HeaderControlDrawSection(canvas, section, rect, pressed);
  };
  HeaderControl->sectionClick = [this](int section) { HeaderControlSectionClick(section); };
  HeaderControl->contentKey = [this] { return HeaderContentKey(); };
  auto* events = new GridViewEvents(this);
  for (QObject* o : {static_cast<QObject*>(Edit), static_cast<QObject*>(CircuitGrid),
                     static_cast<QObject*>(SPBList)})
    o->installEventFilter(events);
  connect(SPBList, qOverload<int>(&QComboBox::activated), this, [this](int i) { SPBListSelect(i); });
  // The caret box stands over the cursor's cell: a right click on it opens the
  // grid's popup (write mode's editor menu) as a right click beside it does.
  connect(Edit, &QWidget::customContextMenuRequested, this, [this](const QPoint& at) {
    if (CircuitGrid->popupMenu) CircuitGrid->popupMenu->popup(Edit->mapToGlobal(at));
  });
  connect(PageChange, &QAction::triggered, this, [this]() { PageChangeClick(); });
  connect(CirRly, &QAction::triggered, this, [this]() { CirRlyClick(); });
  connect(CirReg, &QAction::triggered, this, [this]() { CirRegClick(); });
  connect(CirP_Reg, &QAction::triggered, this, [this]() { CirP_RegClick(); });
}

void TCircuitForm::PrepareGridCanvas(QPainter& canvas) const {
  if (!painter) return;
  painter->PrepareCanvas(&canvas);
  canvas.setBrush(QBrush(ColorFromValue(painter->BackColor), Qt::SolidPattern));
}

QRect TCircuitForm::GridCellRect(int column, int row) const {
  const int s = std::max(sizeTag, 1);
  const int x = column < CircuitDrawGrid::kFixedCols ? column * s : (column - CircuitGrid->LeftCol() + 1) * s;
  const int y = row < CircuitDrawGrid::kFixedRows ? row * s : (row - CircuitGrid->TopRow() + 1) * s;
  return QRect(x, y, s, s);
}

void TCircuitForm::CircuitGridDrawCell(QPainter& canvas, int column, int row, const QRect& rect) {
  if (!painter) return;
  if (column == 0 || row == 0) {
    DrawGridMargin(canvas, column, row, rect);
    return;
  }
  if (IsOnline())
    DrawMonitorGridCell(canvas, column, row, rect);
  else
    PaintCell(canvas, column, row);
}

void TCircuitForm::DrawGridMargin(QPainter& canvas, int column, int row, const QRect& rect) {
  if (column != 0 && row != 0) return;
  const QPalette& pal = palette();
  const QBrush brush = canvas.brush();
  const QColor shadow = pal.color(QPalette::Dark);
  canvas.fillRect(rect, pal.color(QPalette::Button));
  canvas.setPen(QPen(shadow, 1));
  const int s = std::max(sizeTag, 1);
  QFont numbers = canvas.font();
  numbers.setPixelSize(std::max(static_cast<int>(s * 0.9), 1));
  auto number = [&](int n) {
    canvas.save();
    canvas.setFont(numbers);
    canvas.setPen(pal.color(QPalette::ButtonText));
    canvas.drawText(rect, Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(n));
    canvas.restore();
  };
  if (column == 0) {
    canvas.drawLine(rect.right(), rect.top(), rect.right(), rect.bottom());
    if (row % 3 == 0) canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    // The element row of each ladder line carries the line's number.
    if (row % 3 == 2 && sizeTag >= 2) number(row / 3 + 1);
  }
  if (row == 0) {
    canvas.drawLine(rect.left(), rect.bottom(), rect.right(), rect.bottom());
    int start = 0;
    for (int width : kColumnGroups) {
      if (column == start) canvas.drawLine(rect.left(), rect.top(), rect.left(), rect.bottom());
      // Slots 1 to 13, numbered in the group's second column.
      if (width != 1 && column == start + 1 && column != 0 && sizeTag >= 2) number(column / 4 + 1);
      start += width;
    }
  }
  canvas.setBrush(brush);
}

void TCircuitForm::PaintCell(QPainter& canvas, int column, int row) {
  if (!painter) return;
  const QRect rect = GridCellRect(column, row);
  if (row >= kGridRows || column >= kGridCols) {
    canvas.fillRect(rect, canvas.brush());
    return;
  }
  if (row < 1 || column < 1) return;
  const int r = row - 1;
  const int s = std::max(sizeTag, 1);
  const int left = rect.left(), top = rect.top();
  const int leftCol = CircuitGrid->LeftCol();
  const bool textRow = r % 3 == 2;
  const float x = static_cast<float>(left), y = static_cast<float>(top);
  if (textRow || column >= kTextColumn) {
    if (repainting) canvas.fillRect(rect, canvas.brush());
    // The row's texts, byte 0 at grid column 2, from the first cell shown.
    painter->DrawRowTexts(&canvas, imageRows[r], static_cast<float>((3 - leftCol) * s), y, s, leftCol - 2);
    painter->DrawColumnGuide(&canvas, x, y, column, r, s, 0);
    // Texts in the text columns may lie over the output boxes: those again.
    if (column >= kTextColumn)
      for (int c = kFirstBoxColumn; c <= kLastBoxColumn; ++c)
        painter->DrawColumnGuide(&canvas, static_cast<float>((c - leftCol + 1) * s), y, c, r, s, 0);
  } else {
    // Filling here would wipe the texts just drawn on a text row's cell.
    painter->DrawColumnGuide(&canvas, x, y, column, r, s, repainting ? 1 : 0);
  }
  if (column < 2 || column >= kTextColumn) return;
  const uint16_t code = ReadCellCode(imageRows[r], 2 * (column - 2));
  if (textRow) {
    // The plain characters of the row were drawn with its texts.
    painter->DrawCell(&canvas, code, left, top, s, 1);
    return;
  }
  if (DrawsUnsetBlock(r, column)) {
    painter->DrawSymbol(&canvas, code, x, y, s, 0, kUnsetBlockColor, ColorFromValue(painter->BackColor));
    return;
  }
  painter->DrawCell(&canvas, code, left, top, s, 0);
}

bool TCircuitForm::DrawsUnsetBlock(int r, int column) {
  // The glyph cell of an element slot on an element row: a function block with
  // arguments of which some are not set shows in yellow.
  if (r % 3 != 1 || column % 4 != 3 || column < 2 || column >= kTextColumn || !circuitModel) return false;
  // A cell of no block kind is no block (what the checks below find for it).
  if (FunctionArgument::KindOfCode(ReadCellCode(imageRows[r], 2 * (column - 2))) == 0) return false;
  ElementContext context;
  InitElementContext(circuitModel, context, circuitNo, r, column - 2, imageRowPointers, numberBase, nullptr, nullptr);
  // A block call whose name gives no arguments (a name that is no block)
  // has its arguments missing as well.
  const int described = FuncParaCheck(context, 1);
  return (described != 0 && !FuncParaExist(context)) || (described == 0 && IsNamedBlockCall(context.code));
}

uint32_t TCircuitForm::UnsetBlocksOfRow(int r) {
  uint32_t slots = 0;
  if (r % 3 == 1)
    for (int column = 3; column < kTextColumn; column += 4)
      if (DrawsUnsetBlock(r, column)) slots |= 1u << (column / 4);
  return slots;
}

// ---- drawing the rows that changed --------------------------------------------------

TCircuitForm::GridView TCircuitForm::GridViewNow() const {
  const QWidget* view = CircuitGrid->viewport();
  return {sizeTag,
          CircuitGrid->TopRow(),
          CircuitGrid->LeftCol(),
          view->width(),
          view->height(),
          circuitNo,
          numberBase,
          static_cast<int64_t>(reinterpret_cast<intptr_t>(circuitModel)),
          static_cast<int64_t>(reinterpret_cast<intptr_t>(painter.get())),
          painter ? painter->FontColor : -1,
          painter ? painter->BackColor : -1,
          painter ? painter->CurcuitColor : -1,
          static_cast<int64_t>(palette().cacheKey()),
          static_cast<int64_t>(qHash(view->font().key()))};
}

namespace {
// A grid drawn from anything but the image rows (the monitor's values, the
// range's snapshot over the cells) is drawn whole at every change.
bool DrawnFromRows(const TCircuitForm& w) {
  return w.painter && w.circuitModel && !w.IsOnline() && !(w.rangeViewShown && w.snapshotBitmap && w.rangePhase != 0);
}
}  // namespace

void TCircuitForm::NoteGridPainted(const QRegion& drawn) {
  const GridView view = GridViewNow();
  const bool fromRows = DrawnFromRows(*this);
  if (!fromRows || view != drawnView) {
    for (DrawnRow& d : drawnRows) d.valid = false;
    drawnView = view;
    if (!fromRows) return;
  }
  // A row is drawn whole when every part of it that can be seen was drawn
  // (Qt draws no part of the viewport its window does not show).
  const QRegion visible = CircuitGrid->viewport()->visibleRegion();
  const int top = CircuitGrid->TopRow(), rows = CircuitGrid->VisibleRowCount();
  for (int R = std::max(top, 1); R <= top + rows && R <= kImageRows; ++R) {
    const QRegion band = QRegion(GridRowBand(R)) & visible;
    if (!drawn.intersects(band)) continue;
    DrawnRow& d = drawnRows[static_cast<size_t>(R - 1)];
    if ((band - drawn).isEmpty()) {
      d.valid = true;
      d.bytes.assign(imageRows[R - 1], kImageRowBytes);
      d.unset = UnsetBlocksOfRow(R - 1);
    } else if (!DrawnAsItIs(R - 1)) {
      // Drawn in part in another state: the row on the screen is two drawings.
      d.valid = false;
    }
  }
}

bool TCircuitForm::DrawnAsItIs(int r) {
  const DrawnRow& d = drawnRows[static_cast<size_t>(r)];
  return d.valid && d.bytes.compare(0, std::string::npos, imageRows[r], kImageRowBytes) == 0 &&
         d.unset == UnsetBlocksOfRow(r);
}

QRect TCircuitForm::GridRowBand(int gridRow) const {
  const QRect cell = GridCellRect(0, gridRow);
  return QRect(0, cell.top(), CircuitGrid->viewport()->width(), cell.height());
}

void TCircuitForm::DrawChangedRows() {
  if (!circuitModel || !painter) return;
  QWidget* view = CircuitGrid->viewport();
  if (!DrawnFromRows(*this) || GridViewNow() != drawnView) {
    view->update();
    return;
  }
  const int top = CircuitGrid->TopRow(), rows = CircuitGrid->VisibleRowCount();
  for (int R = std::max(top, 1); R <= top + rows && R <= kImageRows; ++R)
    if (!DrawnAsItIs(R - 1)) view->update(GridRowBand(R));
}

void TCircuitForm::AskWholeGrid() {
  if (wholeGridHeld > 0) return;
  CircuitGrid->viewport()->update();
}

void TCircuitForm::RepaintVisibleCells() {
  if (!circuitModel) return;
  AskWholeGrid();
}

void TCircuitForm::RepaintVisibleCells(QPainter& canvas) {
  if (!circuitModel || !painter) return;
  repainting = true;
  const int top = CircuitGrid->TopRow(), left = CircuitGrid->LeftCol();
  const int rows = CircuitGrid->VisibleRowCount(), cols = CircuitGrid->VisibleColCount();
  for (int R = top; R <= top + rows; ++R)
    for (int C = left; C <= left + cols; ++C) PaintCell(canvas, C, R);
  repainting = false;
}

void TCircuitForm::RepaintImageRow(int row) {
  if (row < 0 || row >= kGridRows) return;
  repainting = true;
  const int left = CircuitGrid->LeftCol(), cols = CircuitGrid->VisibleColCount();
  for (int g = left; g < left + cols; ++g) DrawMonitorCell(row, g - 1);
  repainting = false;
  // The row on the grid as well: a text continued onto it shows at once.
  QWidget* view = CircuitGrid->viewport();
  if (row == 0) view->update(GridRowBand(0));
  view->update(GridRowBand(row + 1));
}
