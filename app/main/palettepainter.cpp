/*
 * Gives the element palettes their buttons: a toolbar asks the action for a widget, and that
 * button paints the toolkit's frame first and the element's glyph over it. The action's Tag
 * supplies the symbol code and the main window's Symbol does the drawing; without it the button
 * keeps the plain toolkit look and size.
 */
#include "app/main/palettepainter.h"

#include <QPainter>
#include <QStyleOptionToolButton>
#include <QStylePainter>
#include <QToolBar>

#include "app/main/mainform.h"
#include "app/main/symbolpainter.h"

namespace {
// A palette button with a glyph face: 25 pixels per button on its palette.
constexpr int kGlyphButtonWidth = 23;
constexpr int kGlyphButtonHeight = 22;

bool HasPainter(const TMainForm* f) { return f && f->Symbol; }
}  // namespace

void ToolBarFunctionCustomDrawButton(TMainForm* f, QToolBar* bar, QToolButton* button, QPainter& canvas) {
  if (!HasPainter(f) || !button) return;
  // The parent widget need not be a toolbar; the caller's cast then gives null and the button's
  // own palette supplies the colours.
  const QPalette& pal = bar ? bar->palette() : button->palette();
  const QColor fore = button->isEnabled() ? pal.color(QPalette::Active, QPalette::WindowText)
                                          : pal.color(QPalette::Disabled, QPalette::WindowText);
  const QColor back = pal.color(QPalette::Active, QPalette::Window);
  // Bits above the low 16 drop out: a Tag of 0x12345 gives the code 0x2345.
  const auto code = static_cast<uint16_t>(static_cast<uint32_t>(TagOf(button->defaultAction())) & 0xFFFF);
  f->Symbol->DrawSymbol(canvas, code, 2.0f, 2.0f, button->width() - 4, 0, fore, back);
}

PaletteToolButton::PaletteToolButton(TMainForm* f, QWidget* parent) : QToolButton(parent), form_(f) {
  setAutoRaise(true);
  setFocusPolicy(Qt::NoFocus);
}

QSize PaletteToolButton::sizeHint() const {
  if (HasPainter(form_)) return {kGlyphButtonWidth, kGlyphButtonHeight};
  return QToolButton::sizeHint();
}

void PaletteToolButton::paintEvent(QPaintEvent* e) {
  if (!HasPainter(form_)) {
    QToolButton::paintEvent(e);
    return;
  }
  // The toolkit's own drawing of the button (frame, pressed and hover states),
  // without a caption: the glyph is the button's face.
  QStylePainter p(this);
  QStyleOptionToolButton opt;
  initStyleOption(&opt);
  opt.text.clear();
  opt.icon = QIcon();
  p.drawComplexControl(QStyle::CC_ToolButton, opt);
  ToolBarFunctionCustomDrawButton(form_, qobject_cast<QToolBar*>(parentWidget()), this, p);
}

PaletteAction::PaletteAction(TMainForm* f, QObject* parent) : QWidgetAction(parent), form_(f) {}

QWidget* PaletteAction::createWidget(QWidget* parent) {
  auto* b = new PaletteToolButton(form_, parent);
  // The glyph drawing reads the Tag from the default action, so without this line there would be
  // no symbol code to draw.
  b->setDefaultAction(this);
  return b;
}
