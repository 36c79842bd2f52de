#pragma once
// The function-key header of the circuit window: a row of sections drawn by
// their owner, each looking and behaving like a push button. The first ten
// stand for F1 to F10, the eleventh for Shift and the last one flips the header
// between the top and the bottom of the window. The header itself paints only
// the buttons' faces; what a section shows and what its click does belongs to
// the window's hooks.
#include <QImage>
#include <QString>
#include <QWidget>

#include <array>
#include <functional>

class CircuitHeaderControl : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kSections = 12;
  static constexpr int kHeight = 24;

  explicit CircuitHeaderControl(QWidget* parent = nullptr);

  // Section i's rectangle: the ten key sections share the width equally, the
  // Shift section and the last one take half a key section each; the last one
  // also takes what the division leaves over. Empty outside 0..11.
  QRect SectionRect(int i) const;
  // The section under a point, -1 outside them.
  int SectionAt(const QPoint& p) const;
  // The section held down by the mouse, -1 none.
  int PressedSection() const { return pressed_; }

  // Draws a section's content over its button face.
  std::function<void(QPainter& canvas, int section, const QRect& rect, bool pressed)> drawSection;
  // A section was clicked (pressed and released over it).
  std::function<void(int section)> sectionClick;
  // What the sections show, as a value that changes whenever the drawing of
  // any section would. With it the header keeps its last few drawings and
  // shows one again when the value and the header's own looks (size, palette,
  // font, style, state) are those it was drawn with: going from one mode to
  // another and back draws one picture instead of every section. Without it,
  // and while a section is held down, each paint draws the sections.
  std::function<QString()> contentKey;

  // The whole header drawn afresh onto a canvas of the header's size.
  void PaintSections(QPainter& canvas);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* e) override;
  void mousePressEvent(QMouseEvent* e) override;
  void mouseMoveEvent(QMouseEvent* e) override;
  void mouseReleaseEvent(QMouseEvent* e) override;

 private:
  QString DrawingKey() const;

  int pressed_ = -1;
  bool down_ = false;  // the pressed section is under the mouse
  struct Drawing {
    QString key;
    QImage image;
  };
  std::array<Drawing, 4> drawings_;
  size_t nextDrawing_ = 0;  // the slot the next new drawing takes
};
