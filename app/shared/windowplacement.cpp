#include "app/shared/windowplacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>

void PlaceInsideScreen(QWidget* w, const QWidget* over) {
  if (!w) return;
  QScreen* screen = over && over->isVisible() && over->screen() ? over->screen() : QGuiApplication::primaryScreen();
  if (!screen) return;
  const QRect area = screen->availableGeometry();
  // The frame is known once the window was shown; before that a title bar
  // and borders of a usual size are allowed for.
  const QRect frame = w->frameGeometry(), inner = w->geometry();
  int top = inner.top() - frame.top(), side = inner.left() - frame.left();
  if (!w->isVisible() || (top <= 0 && side <= 0)) {
    top = 32;
    side = 4;
  }
  const QSize size = w->size().expandedTo(w->minimumSize());
  const int frameW = size.width() + 2 * side, frameH = size.height() + top + side;
  const QRect around = over && over->isVisible() ? over->frameGeometry() : area;
  int left = around.center().x() - frameW / 2, y = around.center().y() - frameH / 2;
  left = std::clamp(left, area.left(), std::max(area.left(), area.right() + 1 - frameW));
  y = std::clamp(y, area.top(), std::max(area.top(), area.bottom() + 1 - frameH));
  // move() places the frame's top-left corner of a top-level window.
  w->move(left, y);
}
