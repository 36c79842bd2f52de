// The grid's view of the circuit image: the caret box over the cursor cell, its
// two styles (the thin caret of read and write mode, the value box of monitor
// mode), its width for an in-place text, the places beside the cursor where
// windows open, keeping the caret box on a shown cell when the window is
// resized, the page bar moved by the user, paging by number, the block list
// and the list commands, and the snapshot of the grid that monitor mode draws
// on.
#include <QComboBox>
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include <algorithm>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/circuit/keycodes.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/shared/seams.h"
#include "app/shared/toolwindows.h"
#include "app/shared/toolframe.h"
#include "common/messages.h"
#include "platform/cp932scan.h"
#include "platform/text.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"

void TCircuitForm::PlaceEditOverCell(int row, int column, int size) {
  const int left = CircuitGrid->LeftCol() == 1 ? size * (column + 2) : size * (column - CircuitGrid->LeftCol() + 3);
  Edit->move(left, size * (row - CircuitGrid->TopRow() + 2));
}

namespace {

void StyleCaretBox(TCircuitForm* w, bool monitor) {
  CircuitEntryBox* e = w->Edit;
  e->hide();
  e->setFocusPolicy(Qt::ClickFocus);
  e->setFrame(monitor);
  QFont f = e->font();
  f.setFamily(w->CircuitGrid->font().family());
  e->setFont(f);
  QPalette pal = e->palette();
  if (monitor) {
    pal.setColor(QPalette::Text, w->palette().color(QPalette::WindowText));
    pal.setColor(QPalette::Base, w->palette().color(QPalette::Window));
  } else if (w->painter) {
    pal.setColor(QPalette::Text, ColorFromValue(w->painter->FontColor));
    pal.setColor(QPalette::Base, w->CircuitGrid->viewport()->palette().color(QPalette::Base));
  }
  e->setPalette(pal);
  const int size = std::max(w->sizeTag, 1);
  if (monitor)
    e->setFixedSize(size * 4, static_cast<int>(size * 1.5));
  else
    e->setFixedSize(2, size);
  e->setContextMenuPolicy(monitor ? Qt::NoContextMenu : Qt::CustomContextMenu);
  w->PlaceEditOverCell(w->CursorRow(), w->CursorColumn(), size);
  e->clear();
}

}  // namespace

void TCircuitForm::ShowReadCursor() { StyleCaretBox(this, false); }

void TCircuitForm::ShowMonitorEditor() { StyleCaretBox(this, true); }

void TCircuitForm::FitEditWidth(int length, int size) {
  // Six characters on an element row are an operand: a narrow margin.
  const int margin = CursorRow() % 3 == 1 && length == 6 ? size / 5 : size / 3;
  const int gridWidth = CircuitGrid->viewport()->width();
  const int textWidth = size / 2 * length;
  const int width = gridWidth - size - size / 3 >= textWidth + Edit->x() + 2 ? textWidth + margin
                                                                              : gridWidth - 20 - Edit->x();
  Edit->setFixedWidth(std::max(width, 2));
}

// The cursor cell on the screen: one cell below its bottom and one cell right
// of its left edge.
int TCircuitForm::PopupTop() const {
  const QRect cell = GridCellRect(CursorColumn() + 2, CursorRow() + 1);
  return CircuitGrid->viewport()->mapToGlobal(QPoint(cell.left(), cell.bottom() + 1)).y() + sizeTag;
}

int TCircuitForm::PopupLeft() const {
  const QRect cell = GridCellRect(CursorColumn() + 2, CursorRow() + 1);
  return CircuitGrid->viewport()->mapToGlobal(cell.topLeft()).x() + sizeTag;
}

void TCircuitForm::EditEnter() {
  if (pendingCaret == -1) return;
  Edit->setCursorPosition(pendingCaret);
  pendingCaret = -1;
}

void TCircuitForm::FormResize() {
  if (!IsWriteMode()) return;
  const int top = CircuitGrid->TopRow(), rows = CircuitGrid->VisibleRowCount();
  const int left = CircuitGrid->LeftCol(), cols = CircuitGrid->VisibleColCount();
  if (rows <= 3 || cols <= 6) {
    Edit->hide();
    return;
  }
  Edit->show();
  // The cursor stays on an image row the grid shows whole.
  if (CursorRow() < top - 1) SetCursorRow(top - 1);
  if (CursorRow() > top + rows - 2) SetCursorRow(top + rows - 2);
  const int caretColumn = CaretColumn() + 2;
  if (CursorColumn() + 2 < left || caretColumn > left + cols - 1) {
    SetCursorColumn(0);
    CommitCursorCell();
  }
  PlaceSymbolAtCursor(CursorRow(), CursorColumn(), 0);
  PlaceEditOverCell(CursorRow(), CursorColumn(), sizeTag);
}

void TCircuitForm::ScrollBarPageScroll(int position) {
  if (IsWriteMode()) {
    // The circuit changes only through the next and previous keys, which
    // store the shown circuit first; the bar itself stays where it is.
    if (position != circuitNo && handlers_.editKeyDown) {
      QKeyEvent key(QEvent::KeyPress, position > circuitNo ? Qt::Key_PageUp : Qt::Key_PageDown, Qt::NoModifier);
      (this->*handlers_.editKeyDown)(&key);
    }
    ScrollBarPage->setSliderPosition(circuitNo);
    return;
  }
  circuitNo = position;
  ScrollBarPage->setToolTip(ToQ(circuitNoLabel + std::to_string(circuitNo)));
}

void TCircuitForm::CopyGridToSnapshot() {
  if (!snapshotBitmap) return;
  const int size = std::max(sizeTag, 1);
  QWidget* view = CircuitGrid->viewport();
  const QRect source(CircuitGrid->LeftCol() * size, CircuitGrid->TopRow() * size, view->width() - 2 * size,
                     view->height() - 2 * size);
  if (source.width() <= 0 || source.height() <= 0) return;
  const QPixmap shot = view->grab(source);
  QPainter canvas(snapshotBitmap.get());
  canvas.drawPixmap(size, size, shot);
}

void TCircuitForm::PageChangeClick() {
  if (!Services().inputQuery) return;
  std::string value = std::to_string(circuitNo);
  if (!Services().inputQuery(GetMsgPtr("PageChange"), GetMsgPtr("PageChangeMsg1"), value)) return;
  value.resize(kdtq::cp932::CutPoint(value, 51));
  // A number the program does not have stands for its nearest circuit; no
  // number (or 0) keeps the circuit shown.
  const int n = IntegerOr(value, 0);
  if (n != 0) circuitNo = std::clamp(n, 1, std::max(circuitCount, 1));
  ScrollBarPage->setValue(circuitNo);
}

void TCircuitForm::ShowPlace(int circuit, int line, int slot) {
  if (!circuitModel) return;
  circuit = std::clamp(circuit, 1, std::max(circuitCount, 1));
  // The element row of the line; the glyph cell of the slot (the output's
  // cell for slot 12 and on).
  const int row = std::clamp(3 * (line - 1) + 1, 1, 55);
  const int cell = std::clamp(4 * (slot - 1) + 1, 1, 43);
  if (IsWriteMode()) {
    // Write mode leaves a circuit only by paging, which stores it: page by
    // page until the circuit is shown, or a store keeps the window where it is.
    while (circuitNo != circuit && IsWriteMode()) {
      const int before = circuitNo;
      int key = circuit > circuitNo ? circuitkey::kPageUp : circuitkey::kPageDown;
      CircuitGridKeyDispatch(nullptr, key, Qt::NoModifier);
      if (circuitNo == before) break;
    }
  } else if (circuitNo != circuit) {
    ScrollBarPage->setValue(circuit);
  }
  if (IsWriteMode() && circuitNo == circuit) {
    PlaceSymbolAtCursor(row, cell, 0);
  } else if (circuitNo == circuit) {
    SetCursorRow(row);
    SetCursorColumn(cell);
    PlaceEditOverCell(row, cell, sizeTag);
  }
  // The line shown whole.
  const int gridRow = CursorRow() + 1;
  if (gridRow < CircuitGrid->TopRow() || gridRow >= CircuitGrid->TopRow() + CircuitGrid->VisibleRowCount())
    CircuitGrid->SetTopRow(std::max(gridRow - 1, 1));
  RepaintVisibleCells();
  if (Edit->isVisible()) Edit->setFocus();
}

void TCircuitForm::SPBListSelect(int index) {
  if (index < 0 || index >= SPBList->count()) return;
  // The line starts with the block's name, padded to four characters.
  const std::string line = FromQ(SPBList->itemText(index));
  const std::string name = line.substr(0, kdtq::cp932::CutPoint(line, 4));
  SPBList->hide();
  // On a fixed block (or a fixed block chosen on a block call) the block
  // itself changes; only a general block's name is entered above a call.
  if (ReplaceListedBlock(kdtq::Trim(name))) return;
  Edit->setText(ToQ(name));
  SetCursorColumn(CursorColumn() + 3);
  storeColumn = CaretColumn();
  PlaceSymbolAtCursor(storeRow + 1, storeColumn, 0);
}

void TCircuitForm::CirRlyClick() {
  if (Main) Main->RelayListClick(CirRly);
}

void TCircuitForm::CirRegClick() {
  if (Main) Main->RegisterListClick(CirReg);
}

void TCircuitForm::CirP_RegClick() {
  if (ListWindowTool* lists = seam::Get<ListWindowTool>()) lists->ShowUsedRegisterList(CirP_Reg);
}
