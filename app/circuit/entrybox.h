#pragma once
// The caret box of the circuit window: a thin widget over the byte entry model
// (entrymodel.h). It paints the code page 932 bytes as text, half a cell a
// byte, so every character stands over the cells it will be written into, and
// puts the caret between bytes. Keys reach it after the window's handlers let
// them pass; what it does itself is the plain editing of a one-line box.
// Committed input-method text and pasted text are converted to code page 932;
// a character without a code page 932 form is refused and nothing is inserted.
#include <QWidget>

#include <functional>
#include <string>

#include "app/circuit/entrymodel.h"

class CircuitEntryBox : public QWidget {
  Q_OBJECT
 public:
  explicit CircuitEntryBox(QWidget* parent = nullptr);

  // The text as the screen shows it, and as bytes.
  QString text() const;
  void setText(const QString& text);
  const std::string& Bytes() const { return model_.Text(); }
  void SetBytes(std::string_view cp932);
  void clear();
  // The caret in bytes.
  int cursorPosition() const { return model_.Caret(); }
  void setCursorPosition(int p);
  void setFrame(bool on);

  circuitentry::EntryEditModel& Model() { return model_; }

  // Pixels of one cell (two bytes).
  int cellSize = 20;
  // Committed text of the input method, already code page 932: the window
  // types it character by character. Without a hook the box inserts it.
  std::function<void(const std::string& cp932)> commitText;

  // The text of the clipboard into the entry (control characters dropped);
  // false when it has a character without a code page 932 form.
  bool PasteText(const QString& text);

 protected:
  void paintEvent(QPaintEvent* e) override;
  void keyPressEvent(QKeyEvent* e) override;
  void inputMethodEvent(QInputMethodEvent* e) override;
  QVariant inputMethodQuery(Qt::InputMethodQuery query) const override;
  void focusInEvent(QFocusEvent* e) override;
  void focusOutEvent(QFocusEvent* e) override;

 private:
  int ByteX(int bytes) const;
  circuitentry::EntryEditModel model_;
  bool frame_ = false;
};

// The code page 932 form of a text; false (and nothing) when one of its
// characters has none.
bool StrictCp932(const QString& text, std::string* out);
