/*
 * Reports a height that fits the content plus, while the view is narrower than the content's
 * minimum, the horizontal scroll bar. The vertical size policy is fixed, so the surrounding layout
 * takes the height from sizeHint. It asks again after updateGeometry, which runs when the
 * content's layout changes or a resize starts or ends the scrolling.
 */
#include "app/shared/sidescroller.h"

#include <QEvent>
#include <QScrollBar>

SideScroller::SideScroller(QWidget* content, QWidget* parent) : QScrollArea(parent) {
  setFrameShape(QFrame::NoFrame);
  setWidgetResizable(true);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setWidget(content);
  // The controls change (a mode shows or hides some): the band follows.
  content->installEventFilter(this);
}

int SideScroller::BandHeight() const {
  const QWidget* w = widget();
  if (!w) return 0;
  return qMax(w->minimumSizeHint().height(), w->sizeHint().height());
}

bool SideScroller::Scrolls() const {
  const QWidget* w = widget();
  return w && viewport()->width() < w->minimumSizeHint().width();
}

QSize SideScroller::sizeHint() const {
  const QWidget* w = widget();
  // With controls 30 high and a scroll bar of 15, the hint is 45 while scrolling and 30 otherwise.
  const int bar = Scrolls() ? horizontalScrollBar()->sizeHint().height() : 0;
  return QSize(w ? w->sizeHint().width() : 0, BandHeight() + bar);
}

QSize SideScroller::minimumSizeHint() const {
  const int bar = Scrolls() ? horizontalScrollBar()->sizeHint().height() : 0;
  // Asks for no more than 160 in width, however wide the controls are, so the window can shrink
  // below them.
  return QSize(qMin(sizeHint().width(), 160), BandHeight() + bar);
}

bool SideScroller::eventFilter(QObject* watched, QEvent* e) {
  if (watched == widget() && e->type() == QEvent::LayoutRequest) updateGeometry();
  return QScrollArea::eventFilter(watched, e);
}

void SideScroller::resizeEvent(QResizeEvent* e) {
  QScrollArea::resizeEvent(e);
  // The scroll bar comes or goes: the band's height changes with it.
  if (Scrolls() != scrolled_) {
    scrolled_ = Scrolls();
    updateGeometry();
  }
}
