/*
 * Draws a one-line entry and turns Qt input into edits of the byte model, which holds the text,
 * caret and selection. Typed keys, pasted text and committed input-method text pass through a
 * strict conversion to code page 932 before they reach the model, while text set by the program
 * goes in by another path. Painting and the input-method cursor share one mapping from byte offset
 * to pixel, so glyphs, selection and caret line up. Model changes do not repaint by themselves, so
 * the handlers here call update() after an edit.
 */
#include "app/circuit/entrybox.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QPainter>

#include <algorithm>

#include "app/shared/programcommon.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

bool StrictCp932(const QString& text, std::string* out) {
  bool ok = true;
  std::string bytes = kdtq::Utf8ToCp932(text.toStdString(), &ok);
  // A refused text leaves *out as it was.
  if (!ok) return false;
  *out = std::move(bytes);
  return true;
}

CircuitEntryBox::CircuitEntryBox(QWidget* parent) : QWidget(parent) {
  setAttribute(Qt::WA_InputMethodEnabled, true);
  setFocusPolicy(Qt::ClickFocus);
  setAutoFillBackground(false);
}

QString CircuitEntryBox::text() const { return ToQ(model_.Text()); }

void CircuitEntryBox::setText(const QString& text) { SetBytes(FromQ(text)); }

void CircuitEntryBox::SetBytes(std::string_view cp932) {
  // SetText only keeps the old caret within the new text, so the caret is moved to the end
  // separately.
  model_.SetText(cp932);
  model_.SetCaret(static_cast<int>(model_.Text().size()));
  update();
}

void CircuitEntryBox::clear() { SetBytes({}); }

void CircuitEntryBox::setCursorPosition(int p) {
  model_.SetCaret(p);
  update();
}

void CircuitEntryBox::setFrame(bool on) {
  frame_ = on;
  update();
}

// Multiplying before halving keeps odd cell sizes from drifting: with cellSize 21, byte 2 lies at
// 1 + 42 / 2 = 22 and byte 3 at 1 + 63 / 2 = 32. The minimum of 2 gives each byte at least one
// pixel.
int CircuitEntryBox::ByteX(int bytes) const { return 1 + bytes * std::max(cellSize, 2) / 2; }

bool CircuitEntryBox::PasteText(const QString& text) {
  std::string bytes;
  if (!StrictCp932(text, &bytes)) return false;
  model_.InsertText(bytes);
  update();
  return true;
}

void CircuitEntryBox::paintEvent(QPaintEvent*) {
  QPainter p(this);
  // Empty, the box shows the cell under it (the element the cursor stands
  // on) within a thin outline, and its caret; with text it covers what the
  // text replaces.
  const bool empty = model_.Text().empty();
  if (frame_ || !empty) p.fillRect(rect(), palette().color(QPalette::Base));
  if (empty && !frame_ && hasFocus()) {
    p.setPen(palette().color(QPalette::Highlight));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  if (frame_) {
    p.setPen(palette().color(QPalette::Mid));
    p.drawRect(rect().adjusted(0, 0, -1, -1));
  }
  p.setFont(font());
  const std::string& s = model_.Text();
  const int h = height();
  if (model_.SelectionLength() > 0) {
    const int x0 = ByteX(model_.SelectionStart()), x1 = ByteX(model_.SelectionStart() + model_.SelectionLength());
    p.fillRect(QRect(x0, 0, x1 - x0, h), palette().color(QPalette::Highlight));
  }
  p.setPen(palette().color(QPalette::Text));
  // Character by character at its byte position: a full-width character
  // covers one cell, a half-width one half a cell.
  for (size_t i = 0; i < s.size();) {
    const size_t n = kdtq::cp932::CharSize(s, i);
    const int x = ByteX(static_cast<int>(i));
    // The rectangle is one cell wider than the character's bytes and clipping is off, so a glyph
    // broader than its cell is not cut.
    p.drawText(QRect(x, 0, ByteX(static_cast<int>(i + n)) - x + cellSize, h), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextDontClip,
               ToQ(s.substr(i, n)));
    i += n;
  }
  if (hasFocus()) {
    // Held two pixels inside the right edge, so the caret stays visible when the text is longer
    // than the box.
    const int x = std::min(ByteX(model_.Caret()), width() - 2);
    p.fillRect(QRect(x, 1, 2, h - 2), palette().color(QPalette::Text));
  }
}

void CircuitEntryBox::keyPressEvent(QKeyEvent* e) {
  switch (e->key()) {
    case Qt::Key_Backspace: model_.BoxBackspace(); break;
    case Qt::Key_Delete: model_.BoxDelete(); break;
    case Qt::Key_Left: model_.BoxLeft(); break;
    case Qt::Key_Right: model_.BoxRight(); break;
    default:
      if (e->matches(QKeySequence::Paste)) {
        if (QGuiApplication::clipboard()) PasteText(QGuiApplication::clipboard()->text());
        break;
      }
      // Ctrl and Alt combinations can carry text too, and they must not be typed into the entry.
      if (!e->text().isEmpty() && !(e->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        std::string bytes;
        if (StrictCp932(e->text(), &bytes)) model_.InsertText(bytes);
        break;
      }
      // Every other key stays with the box: the window's handlers had it.
      break;
  }
  update();
  // Accepted even when nothing was done, so an unused key does not travel on to the parent widget.
  e->accept();
}

void CircuitEntryBox::inputMethodEvent(QInputMethodEvent* e) {
  const QString committed = e->commitString();
  if (!committed.isEmpty()) {
    std::string bytes;
    if (StrictCp932(committed, &bytes)) {
      // With a hook set the model is left alone here, and the hook's owner has to place the text.
      if (commitText)
        commitText(bytes);
      else
        model_.InsertText(bytes);
    }
  }
  update();
  e->accept();
}

QVariant CircuitEntryBox::inputMethodQuery(Qt::InputMethodQuery query) const {
  switch (query) {
    case Qt::ImCursorRectangle: return QRect(ByteX(model_.Caret()), 0, 2, height());
    case Qt::ImFont: return font();
    // Qt counts the cursor in QString units, not bytes: after one full-width and one half-width
    // character the caret is at byte 3 but the answer is 2.
    case Qt::ImCursorPosition: return ToQ(model_.Text().substr(0, static_cast<size_t>(model_.Caret()))).size();
    case Qt::ImSurroundingText: return text();
    case Qt::ImEnabled: return true;
    default: return QWidget::inputMethodQuery(query);
  }
}

void CircuitEntryBox::focusInEvent(QFocusEvent* e) {
  QWidget::focusInEvent(e);
  // The caret and the thin outline depend on focus, so both focus events repaint.
  update();
}

void CircuitEntryBox::focusOutEvent(QFocusEvent* e) {
  QWidget::focusOutEvent(e);
  update();
}
