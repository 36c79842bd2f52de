// The keys of the circuit window and the entry at its cursor: the key dispatch
// that turns keys into the engine's element, cursor and page operations, the
// cursor's moves with the commit of what was typed, the edit commands and the
// range view.
//
// What stands here now is the part the modes rely on: a cursor move in read
// and monitor mode resets the entry, in write mode it places the cursor and the
// caret box. The dispatch, the edit commands, the range editing and the line
// tool are not built yet: they change nothing, the range enables stay at their
// start and no line is ever being drawn.
#include <QLineEdit>

#include "app/circuit/circuitform.h"

RangeEnableState RangeEnables() { return RangeEnableState{}; }

bool ApplyRangeOperation(SYMBOL*, char**, int, int&, int&, int) { return false; }

bool TCircuitForm::LineTool(QObject*) { return false; }

int TCircuitForm::RangeRowOf(int row) { return row / 3 * 3 + 2; }

int TCircuitForm::RangeColumnOf(int column) {
  if (column >= 43 && column <= 47) return 47;
  if (column >= 48) return column / 6 * 6 + 6;
  return column % 4 == 3 ? column : column / 4 * 4 + 2;
}

void TCircuitForm::PlaceSymbolAtCursor(int row, int column, int) {
  if (headerMode < 1) {
    previousRow = 1;
    previousColumn = 0;
    pendingElementCode = 0;
    return;
  }
  SetCursorRow(row);
  SetCursorColumn(column);
  PlaceEditOverCell(CursorRow(), CursorColumn(), sizeTag);
}

void TCircuitForm::CircuitGridKeyDispatch(QObject*, int&, Qt::KeyboardModifiers) {}

void TCircuitForm::RunEditCommand(QObject*) {}

void TCircuitForm::DrawRangeView() {}
