#include "app/main/messagelistbar.h"

#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionSlider>

MessageListScrollBar::MessageListScrollBar(QWidget* parent) : QScrollBar(Qt::Vertical, parent) {}

MessageListScrollBar* MessageListScrollBar::InstallOn(QPlainTextEdit* list) {
  auto* bar = new MessageListScrollBar(list);
  list->setVerticalScrollBar(bar);
  // The list moves a page of lines for a click beside the slider; that
  // handling is tied to the bar it was made with.
  QObject::connect(bar, SIGNAL(actionTriggered(int)), list, SLOT(_q_verticalScrollbarActionTriggered(int)));
  return bar;
}

MessageListScrollBar::Look MessageListScrollBar::CurrentLook() const {
  QStyleOptionSlider option;
  initStyleOption(&option);
  Look look;
  look.slider = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
  look.atMinimum = value() <= minimum();
  look.atMaximum = value() >= maximum();
  return look;
}

void MessageListScrollBar::sliderChange(SliderChange change) {
  if (change == SliderRangeChange || change == SliderValueChange) {
    // The bar shows this already (a drawing asked for earlier shows the bar
    // as it is when it comes).
    if (drawn_ && *drawn_ == CurrentLook()) {
      settling_ = false;
      return;
    }
    // A line added at the end lengthens the range first and moves the value
    // to the new end right after: the look in between is never shown.
    if (change == SliderRangeChange && drawn_ && drawn_->atMaximum) {
      if (!settling_) {
        settling_ = true;
        QMetaObject::invokeMethod(this, [this] { Settle(); }, Qt::QueuedConnection);
      }
      return;
    }
  }
  settling_ = false;
  QScrollBar::sliderChange(change);
}

void MessageListScrollBar::Settle() {
  if (!settling_) return;
  settling_ = false;
  if (!drawn_ || *drawn_ != CurrentLook()) update();
}

void MessageListScrollBar::paintEvent(QPaintEvent* event) {
  drawn_ = CurrentLook();
  QScrollBar::paintEvent(event);
}
