/*
 * Paints a row of button faces and turns left-button presses into section clicks. SectionRect is
 * the single source of geometry: painting, hit testing and the click decision all use it. pressed_
 * and down_ carry the mouse state from press through move to release, and paintEvent looks at
 * pressed_ to choose between a kept picture and fresh drawing. Kept pictures are found by
 * DrawingKey, so anything new that alters a section's look has to enter that key or contentKey.
 */
#include "app/circuit/headercontrol.h"

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>

CircuitHeaderControl::CircuitHeaderControl(QWidget* parent) : QWidget(parent) {
  setFixedHeight(kHeight);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  // Qt does not erase the background under this attribute, so each paint must cover the whole
  // widget; the fillRect in PaintSections and the full-size image do that.
  setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize CircuitHeaderControl::sizeHint() const { return QSize(11 * 60, kHeight); }

QRect CircuitHeaderControl::SectionRect(int i) const {
  if (i < 0 || i >= kSections) return {};
  // At width 670 the unit is 60 and the half 30: section 9 starts at 540, section 10 at 600, and
  // section 11 takes 630 to the end, 40 wide. The minimum of 2 keeps half at 1 or more.
  const int unit = std::max(width() / 11, 2);
  const int half = unit / 2;
  int left, w;
  if (i < 10) {
    left = i * unit;
    w = unit;
  } else if (i == 10) {
    left = 10 * unit;
    w = half;
  } else {
    left = 10 * unit + half;
    w = std::max(width() - left, half);
  }
  return QRect(left, 0, w, height());
}

int CircuitHeaderControl::SectionAt(const QPoint& p) const {
  for (int i = 0; i < kSections; ++i)
    if (SectionRect(i).contains(p)) return i;
  return -1;
}

QString CircuitHeaderControl::DrawingKey() const {
  const QFont f = font();
  return QStringLiteral("%1x%2@%3|%4|%5|%6|%7%8|")
             .arg(width())
             .arg(height())
             .arg(devicePixelRatioF())
             .arg(palette().cacheKey())
             .arg(f.key())
             .arg(reinterpret_cast<quintptr>(style()))
             .arg(isEnabled() ? 1 : 0)
             .arg(isActiveWindow() ? 1 : 0) +
         contentKey();
}

void CircuitHeaderControl::paintEvent(QPaintEvent*) {
  QPainter canvas(this);
  // DrawingKey does not include the held section, so a picture drawn during a press would later be
  // shown as the released look.
  if (!contentKey || pressed_ >= 0) {
    PaintSections(canvas);
    return;
  }
  const QString key = DrawingKey();
  for (const Drawing& d : drawings_) {
    if (!d.image.isNull() && d.key == key) {
      canvas.drawImage(0, 0, d.image);
      return;
    }
  }
  const qreal ratio = devicePixelRatioF();
  QImage image(size() * ratio, QImage::Format_RGB32);
  image.setDevicePixelRatio(ratio);
  {
    QPainter offscreen(&image);
    PaintSections(offscreen);
  }
  canvas.drawImage(0, 0, image);
  // The slots are used in turn, so a fifth picture replaces the oldest one.
  drawings_[nextDrawing_] = Drawing{key, std::move(image)};
  nextDrawing_ = (nextDrawing_ + 1) % drawings_.size();
}

void CircuitHeaderControl::PaintSections(QPainter& canvas) {
  canvas.fillRect(rect(), palette().color(QPalette::Button));
  for (int i = 0; i < kSections; ++i) {
    const QRect r = SectionRect(i);
    const bool sunken = i == pressed_ && down_;
    QStyleOptionButton button;
    button.initFrom(this);
    button.rect = r;
    button.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
    style()->drawControl(QStyle::CE_PushButtonBevel, &button, &canvas, this);
    if (drawSection) {
      canvas.save();
      canvas.setClipRect(r);
      drawSection(canvas, i, r, sunken);
      canvas.restore();
    }
  }
}

void CircuitHeaderControl::mousePressEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton) return;
  pressed_ = SectionAt(e->position().toPoint());
  down_ = pressed_ >= 0;
  update();
}

void CircuitHeaderControl::mouseMoveEvent(QMouseEvent* e) {
  if (pressed_ < 0) return;
  const bool over = SectionRect(pressed_).contains(e->position().toPoint());
  if (over != down_) {
    down_ = over;
    update(SectionRect(pressed_));
  }
}

void CircuitHeaderControl::mouseReleaseEvent(QMouseEvent* e) {
  if (e->button() != Qt::LeftButton || pressed_ < 0) return;
  const int section = pressed_;
  const bool click = SectionRect(section).contains(e->position().toPoint());
  // The press state is cleared before the hook runs, so a repaint from inside sectionClick already
  // shows the section raised.
  pressed_ = -1;
  down_ = false;
  update();
  if (click && sectionClick) sectionClick(section);
}
