// The mouse on the circuit grid: in write mode a click moves the cursor to
// the clicked cell (or ends a line of the line tool, or sets the corner of a
// range); the help text of the element or operand under the mouse shows as
// the grid's hint in every mode.
//
// Points are viewport pixels. A point over a margin, or outside the grid's
// cells or the circuit image, does nothing.
// The engine's headers come before Qt's: a field of theirs is named like a Qt keyword.
#include "circuitfile/cellhelp.h"

#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QToolTip>

#include <algorithm>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/shared/programcommon.h"

namespace {

// Image rows and cells the grid can show.
constexpr int kLastImageRow = TCircuitForm::kGridRows - 2;
constexpr int kLastImageCell = TCircuitForm::kGridCols - 3;

bool OnImage(int row, int column) {
  return row >= 0 && row <= kLastImageRow && column >= 0 && column <= kLastImageCell;
}

bool SelectingRange(const TCircuitForm* w) {
  return TCircuitForm::EditItemEnabled(w->CutM) || TCircuitForm::EditItemEnabled(w->CopyM);
}

}  // namespace

void TCircuitForm::CircuitGridMouseDown(Qt::MouseButton button, int x, int y) { GridMouseAction(button, x, y); }

void TCircuitForm::EditMouseDown(Qt::MouseButton button, int x, int y) {
  GridMouseAction(button, x + Edit->x(), y + Edit->y());
}

void TCircuitForm::GridMouseAction(Qt::MouseButton button, int x, int y) {
  if (!IsWriteMode()) return;
  // A press on the grid leaves the list of blocks offered after a placed block.
  SPBList->hide();
  const int size = std::max(sizeTag, 1);
  const int top = CircuitGrid->TopRow(), left = CircuitGrid->LeftCol();
  if (x < 2 * size || y < size) return;
  // The grid cell under the point (the fixed row and column come first).
  const int gridColumn = x / size + left - 1, gridRow = y / size + top - 1;
  if (gridColumn < 2 || gridRow < 1 || gridColumn >= CircuitGrid->ColCount() || gridRow >= CircuitGrid->RowCount())
    return;
  if (button == Qt::LeftButton && LineTool(CircuitGrid)) return;
  const int row = gridRow - 1, column = gridColumn - 2;
  if (!OnImage(row, column)) return;
  const bool selecting = SelectingRange(this);
  if (selecting && RangeRowOf(row) == storeRow && RangeColumnOf(column) == storeColumn) return;
  if (!selecting && EditItemEnabled(SelectM)) {
    storeRow = row;
    storeColumn = column;
    pendingElementCode = 0;
    PlaceSymbolAtCursor(row, column, 0);
    return;
  }
  storeRow = RangeRowOf(row);
  storeColumn = RangeColumnOf(column);
  ApplyRangeOperation(painter.get(), imageRowPointers, 11, storeColumn, storeRow, sizeTag);
  if (rangePhase == 1) {
    rangeEndRow = storeRow;
    rangeEndColumn = storeColumn;
  }
  DrawRangeView();
}

void TCircuitForm::CircuitGridMouseMove(Qt::MouseButtons buttons, int x, int y) {
  const int size = std::max(sizeTag, 1);
  const int row = y / size + CircuitGrid->TopRow() - 2, column = x / size + CircuitGrid->LeftCol() - 3;
  const bool onImage = x >= 0 && y >= 0 && OnImage(row, column);
  const char* help = circuitModel && onImage ? CrctHelpGet(circuitModel, imageRowPointers, row, column) : nullptr;
  QWidget* view = CircuitGrid->viewport();
  const QString hint = help ? ToQ(help) : QString();
  if (hint != view->toolTip()) {
    view->setToolTip(hint);
    if (hint.isEmpty())
      QToolTip::hideText();
    else if (QToolTip::isVisible())
      QToolTip::showText(view->mapToGlobal(QPoint(x, y)), hint, view);
  }
  if ((buttons & Qt::LeftButton) && SelectingRange(this) && onImage) {
    SetCursorRow(row);
    SetCursorColumn(column);
    GridMouseAction(Qt::LeftButton, x, y);
  }
}
