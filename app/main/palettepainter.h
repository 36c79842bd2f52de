#pragma once
// Element palette buttons: a tool button per circuit element whose face is the
// element's glyph, drawn by the main window's cell painter over the button's own
// frame.
#include <QToolButton>
#include <QWidgetAction>

class QPainter;
class QToolBar;
class TMainForm;

// Draws the glyph of a palette button (the symbol code in the low 16 bits of its
// Tag) with the main window's cell painter; nothing while there is no painter.
// The canvas is the button's own, so the glyph's corner (2, 2) is the button's
// left + 2, top + 2 on its toolbar; its size is the button's width - 4. The
// glyph takes the toolbar's text colour, grey while the button is disabled, on
// the toolbar's colour.
void ToolBarFunctionCustomDrawButton(TMainForm* f, QToolBar* bar, QToolButton* button, QPainter& canvas);

// The button a palette shows for its action: the toolkit's own button drawing,
// then the glyph. While the main window has no cell painter the button shows
// the action's text (the element name) instead.
class PaletteToolButton : public QToolButton {
  Q_OBJECT
 public:
  PaletteToolButton(TMainForm* f, QWidget* parent);
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;

 private:
  TMainForm* form_;
};

// A palette button as an action of its toolbar (Tag, hint, click, enabled state),
// shown by a PaletteToolButton.
class PaletteAction : public QWidgetAction {
  Q_OBJECT
 public:
  PaletteAction(TMainForm* f, QObject* parent);

 protected:
  QWidget* createWidget(QWidget* parent) override;

 private:
  TMainForm* form_;
};
