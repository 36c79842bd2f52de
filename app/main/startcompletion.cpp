#include "app/main/startcompletion.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include "app/main/mainform.h"

namespace {

// The events that ask for the start menu once the first frame is out, and for
// the rest of the start after that.
const QEvent::Type kOpenStartMenuEvent = static_cast<QEvent::Type>(QEvent::registerEventType());
const QEvent::Type kCompleteStartEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

bool IsUserPress(QEvent::Type t) {
  switch (t) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::ShortcutOverride:
    case QEvent::ContextMenu:
    case QEvent::Wheel:
    case QEvent::TabletPress:
    case QEvent::TouchBegin:
      return true;
    default:
      return false;
  }
}

class FirstFrameWatch : public QObject {
 public:
  explicit FirstFrameWatch(TMainForm* f) : QObject(f), form_(f) {
    QCoreApplication::instance()->installEventFilter(this);
    QTimer::singleShot(kStartCompletionFallbackMs, this, [this]() { Complete(); });
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* e) override {
    if (done_) return false;
    if (IsUserPress(e->type())) {
      // The command the press starts finds everything in place.
      Complete();
    } else if (!framed_ && e->type() == QEvent::Paint && watched->isWidgetType() &&
               static_cast<QWidget*>(watched)->window() == form_) {
      // The paint goes out before the posted event is taken; low priority puts
      // the work behind whatever the frame queued.
      framed_ = true;
      QCoreApplication::postEvent(this, new QEvent(kOpenStartMenuEvent), Qt::LowEventPriority);
    }
    return false;
  }

  void customEvent(QEvent* e) override {
    if (done_) return;
    if (e->type() == kOpenStartMenuEvent) {
      if (form_) form_->OpenStartMenu();
      // The start menu's paint, queued by its showing, goes first.
      QCoreApplication::postEvent(this, new QEvent(kCompleteStartEvent), Qt::LowEventPriority);
    } else if (e->type() == kCompleteStartEvent) {
      Complete();
    }
  }

 private:
  void Stop() {
    if (done_) return;
    done_ = true;
    QCoreApplication::instance()->removeEventFilter(this);
  }

  void Complete() {
    Stop();
    if (form_) form_->CompleteStart();
    deleteLater();
  }

  QPointer<TMainForm> form_;
  bool framed_ = false;
  bool done_ = false;
};

}  // namespace

void WatchFirstFrame(TMainForm* f) {
  if (f && !f->StartCompleted()) new FirstFrameWatch(f);
}
