#include "app/console/consolegrid.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPersistentModelIndex>
#include <QPointer>
#include <QStyledItemDelegate>
#include <QWheelEvent>

#include "painter/screentext.h"

namespace {

// The cell editor of a console grid: a line edit that writes each edit into its
// cell and lets the grid's key handler see every key first.
class CellEditorDelegate : public QStyledItemDelegate {
 public:
  explicit CellEditorDelegate(ConsoleGrid* grid) : QStyledItemDelegate(grid), grid_(grid) {}

  QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override {
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    const QPersistentModelIndex at(index);
    QPointer<ConsoleGrid> grid(grid_);
    connect(editor, &QLineEdit::textEdited, editor, [grid, at](const QString& text) {
      if (grid && at.isValid()) grid->EditorTextEdited(at.row(), at.column(), text);
    });
    return editor;
  }

  // The cell set by a handler shows in the open editor; the editor's own edit
  // coming back leaves its cursor where it is.
  void setEditorData(QWidget* editor, const QModelIndex& index) const override {
    auto* line = qobject_cast<QLineEdit*>(editor);
    const QString text = index.data(Qt::EditRole).toString();
    if (line && line->text() == text) return;
    if (line) {
      line->setText(text);
      return;
    }
    QStyledItemDelegate::setEditorData(editor, index);
  }

 protected:
  bool eventFilter(QObject* object, QEvent* event) override {
    if (event->type() == QEvent::KeyPress && qobject_cast<QLineEdit*>(object)) {
      // The handler may show a box; the box takes the focus and the view closes
      // and frees this editor meanwhile. The key is then spent.
      const QPointer<QObject> editor(object);
      grid_->EditorKeyPress(static_cast<QKeyEvent*>(event));
      if (!editor) return true;
    }
    return QStyledItemDelegate::eventFilter(object, event);
  }

 private:
  ConsoleGrid* grid_;
};

}  // namespace

int GridVirtualKey(int qtKey) {
  switch (qtKey) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
      return kGridKeyEnter;
    case Qt::Key_Left:
      return kGridKeyLeft;
    case Qt::Key_Up:
      return kGridKeyUp;
    case Qt::Key_Right:
      return kGridKeyRight;
    case Qt::Key_Down:
      return kGridKeyDown;
    default:
      return 0;
  }
}

ConsoleGrid::ConsoleGrid(ConsoleGridHandlers* handlers, int block, int rows, int cols, QWidget* parent)
    : QTableWidget(rows, cols, parent), handlers_(handlers), block_(block) {
  setItemDelegate(new CellEditorDelegate(this));
}

void ConsoleGrid::keyPressEvent(QKeyEvent* e) {
  // With the editor open its keys came through EditorKeyPress already.
  if (state() != EditingState) handlers_->GridKeyDown(block_, GridVirtualKey(e->key()));
  // A key that opens the editor is handed on to it: that is the same press.
  forwarded_ = e;
  // Backspace opens the editor too (the view would take it for a search) and
  // empties the text it starts with.
  if (state() != EditingState && e->key() == Qt::Key_Backspace && (editTriggers() & AnyKeyPressed) &&
      currentIndex().isValid() && edit(currentIndex(), AnyKeyPressed, e)) {
    forwarded_ = nullptr;
    return;
  }
  QTableWidget::keyPressEvent(e);
  forwarded_ = nullptr;
}

void ConsoleGrid::EditorKeyPress(QKeyEvent* e) {
  if (e == forwarded_) return;
  handlers_->GridKeyDown(block_, GridVirtualKey(e->key()));
}

void ConsoleGrid::EditorTextEdited(int row, int col, const QString& text) {
  if (QTableWidgetItem* it = item(row, col))
    it->setText(text);
  else
    setItem(row, col, new QTableWidgetItem(text));
  handlers_->GridSetEditText(block_, col, row + 1, FromQ(text));
}

void ConsoleGrid::mousePressEvent(QMouseEvent* e) {
  const QModelIndex at = indexAt(e->position().toPoint());
  if (at.isValid() && at != currentIndex() && !handlers_->GridSelectCell(block_, at.column(), at.row() + 1)) {
    e->accept();
    return;
  }
  QTableWidget::mousePressEvent(e);
  handlers_->GridMouseDown(block_);
}

void ConsoleGrid::wheelEvent(QWheelEvent* e) {
  e->accept();
  const int dy = e->angleDelta().y();
  if (dy == 0) return;
  handlers_->GridMouseWheel(block_);
  const QModelIndex from = currentIndex();
  if (!from.isValid()) return;
  const int row = from.row() + (dy > 0 ? -1 : 1);
  if (row < 0 || row >= rowCount()) return;
  if (!handlers_->GridSelectCell(block_, from.column(), row + 1)) return;
  setCurrentCell(row, from.column());
  scrollTo(currentIndex());
}

QModelIndex ConsoleGrid::moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) {
  const QModelIndex from = currentIndex();
  const QModelIndex to = QTableWidget::moveCursor(action, modifiers);
  if (!to.isValid() || to == from) return to;
  return handlers_->GridSelectCell(block_, to.column(), to.row() + 1) ? to : from;
}
