#pragma once
// The grid of one setting block as the engineer works in it. It is a plain
// QTableWidget with the events the console's handlers expect:
//   - a key press reaches the key handler before the grid acts on it (moves the
//     current cell, opens the cell editor), also while the cell editor is open;
//   - the cell editor writes its text into the cell at every edit, so a handler
//     reads the text being typed from the cell, and a cell set by a handler
//     shows in the open editor;
//   - a cell becomes current only when the selection handler allows it: a
//     refused mouse press or key move leaves the current cell where it is;
//   - the mouse wheel runs its handler and then moves the current cell one row
//     (it does not scroll the view).
#include <QTableWidget>

#include <string>

// What the grid tells its owner. Rows and columns are the console's (row 0 the
// titles, parameter n in row n + 1); block 1 or 2.
class ConsoleGridHandlers {
 public:
  virtual ~ConsoleGridHandlers() = default;
  // key: the virtual key (kGridKey... below, 0 for any other key).
  virtual void GridKeyDown(int block, int key) = 0;
  // Whether the cell may become current.
  virtual bool GridSelectCell(int block, int col, int row) = 0;
  virtual void GridMouseWheel(int block) = 0;
  virtual void GridMouseDown(int block) = 0;
  // The cell editor changed the cell's text.
  virtual void GridSetEditText(int block, int col, int row, const std::string& text) = 0;
};

// The virtual keys the handlers tell apart.
inline constexpr int kGridKeyEnter = 13;
inline constexpr int kGridKeyLeft = 37;
inline constexpr int kGridKeyUp = 38;
inline constexpr int kGridKeyRight = 39;
inline constexpr int kGridKeyDown = 40;
// Qt's key to the virtual key above (0 for the others).
int GridVirtualKey(int qtKey);

class ConsoleGrid : public QTableWidget {
  Q_OBJECT
 public:
  ConsoleGrid(ConsoleGridHandlers* handlers, int block, int rows, int cols, QWidget* parent);
  int Block() const { return block_; }
  // The key press of the cell editor (the editor's own handling follows).
  void EditorKeyPress(QKeyEvent* e);
  // The cell editor's text changed by the user: written into cell (row, col)
  // (the widget's own coordinates), then told to the handlers.
  void EditorTextEdited(int row, int col, const QString& text);

 protected:
  void keyPressEvent(QKeyEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void wheelEvent(QWheelEvent* e) override;
  QModelIndex moveCursor(CursorAction action, Qt::KeyboardModifiers modifiers) override;

 private:
  ConsoleGridHandlers* handlers_;
  int block_;
  // The key press the grid has handled and now hands to the cell editor it opens.
  const QKeyEvent* forwarded_ = nullptr;
};
