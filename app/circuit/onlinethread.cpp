#include "app/circuit/onlinethread.h"

#include <QMetaObject>

namespace {

std::function<void(int)>& SleepFunction() {
  static std::function<void(int)> sleep;
  return sleep;
}

}  // namespace

TOnlineThread::TOnlineThread(Kind kind, bool createSuspended, QObject* owner, Steps steps)
    : kind_(kind), owner_(owner), steps_(std::move(steps)) {
  // The end handler runs on the thread this object lives in (the GUI thread),
  // after the loop has returned.
  connect(this, &QThread::finished, this, &TOnlineThread::Ended, Qt::QueuedConnection);
  if (!createSuspended) Resume();
}

TOnlineThread::~TOnlineThread() {
  // Only reached after the end handler (or for a thread never started).
  Terminate();
  wait();
}

void TOnlineThread::Resume() {
  if (isRunning() || isFinished()) return;
  // The lowest of the ordinary priorities: the worker only paces the steps, and
  // an idle-class thread may not be scheduled at all on a busy machine.
  start(QThread::LowestPriority);
}

int TOnlineThread::SleepMs() const { return kind_ == Kind::kCurcuitReflash ? 10 : 5; }

void TOnlineThread::SetSleepForTest(std::function<void(int ms)> sleep) { SleepFunction() = std::move(sleep); }

void TOnlineThread::run() { RefreshLoop(); }

void TOnlineThread::HandOver(const std::function<void()>& step) {
  if (!step || !owner_) return;
  QMetaObject::invokeMethod(owner_, [&step]() { step(); }, Qt::BlockingQueuedConnection);
}

void TOnlineThread::RefreshLoop() {
  const std::function<void(int)> sleep = SleepFunction();
  while (!Terminated()) {
    switch (kind_) {
      case Kind::kCurcuitReflash:
      case Kind::kCmtReflash:
        HandOver(steps_.refresh);
        break;
      case Kind::kTrendReflash:
        HandOver(steps_.sample);
        // A request that came during the sampling skips this pass's storing.
        if (Terminated()) return;
        HandOver(steps_.store);
        break;
    }
    if (sleep)
      sleep(SleepMs());
    else
      QThread::msleep(static_cast<unsigned long>(SleepMs()));
  }
}

void TOnlineThread::Ended() {
  wait();
  if (onTerminate_) onTerminate_();
  deleteLater();
}
