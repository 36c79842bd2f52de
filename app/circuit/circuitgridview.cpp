// The grid's view of the circuit image: the caret box over the cursor cell, its
// two styles (the thin caret of read and write mode, the value box of monitor
// mode), the repaint of the visible cells, the page bar moved by the user, and
// the snapshot of the grid that monitor mode draws on.
//
// The cells themselves are painted by the grid's draw-cell hook; until the
// window installs one, the grid shows its background only.
#include <QImage>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QScrollBar>

#include "app/circuit/circuitform.h"
#include "app/circuit/circuitgrid.h"
#include "app/main/mainform.h"
#include "app/main/programcommon.h"
#include "painter/colorvalue.h"
#include "painter/symbol.h"

void TCircuitForm::RepaintVisibleCells() {
  if (!circuitModel) return;
  repainting = true;
  CircuitGrid->viewport()->update();
  repainting = false;
}

void TCircuitForm::PlaceEditOverCell(int row, int column, int size) {
  const int left = CircuitGrid->LeftCol() == 1 ? size * (column + 2) : size * (column - CircuitGrid->LeftCol() + 3);
  Edit->move(left, size * (row - CircuitGrid->TopRow() + 2));
}

namespace {

void StyleCaretBox(TCircuitForm* w, bool monitor) {
  QLineEdit* e = w->Edit;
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
