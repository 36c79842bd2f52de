#include "app/monitor/acquisitionthreads.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

#include <condition_variable>
#include <mutex>

#include <QMainWindow>

#include "app/shared/toolframe.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/handover.h"
#include "platform/msgbox.h"

namespace kdmon {

std::string AcquisitionCaption(AcquisitionState state) {
  switch (state) {
    case AcquisitionState::Exec: break;
    case AcquisitionState::Stop: return CaptionOr("BuStop", "Sto&P");
    case AcquisitionState::StopOnce: return CaptionOr("BuStop1", "Sto&P-1");
    case AcquisitionState::Next: return CaptionOr("BuNext", "&Next");
  }
  return CaptionOr("BuExec", "&Exec");
}

AcquisitionState ExecState() { return static_cast<AcquisitionState>(State().ExecState.load()); }

// ---- the worker -------------------------------------------------------------------

thrd::thrd(TKdMonitor* window, DriveLinkToken link) : window_(window), link_(link) {}

thrd::~thrd() {
  // The owner joins before it frees; a worker still running here would outlive
  // what it uses.
  wait();
}

bool thrd::StopRequested() { return State().StopRequest.load(); }

namespace {

// A call OnGui posts: run on the GUI thread by thrd::event. However it ends
// (run, or dropped undelivered with its receiver), the waiting worker wakes.
const QEvent::Type kGuiCallEvent = static_cast<QEvent::Type>(QEvent::registerEventType());

struct GuiCallEnd {
  std::mutex lock;
  std::condition_variable ended;
  bool done = false;
};

class GuiCall : public QEvent {
 public:
  GuiCall(std::function<void()> call, GuiCallEnd& end) : QEvent(kGuiCallEvent), call_(std::move(call)), end_(end) {}
  ~GuiCall() override {
    kdtq::HandOverAcquire(this);  // dropped undelivered: first read here
    std::lock_guard<std::mutex> hold(end_.lock);
    end_.done = true;
    end_.ended.notify_one();  // under the lock: the worker's GuiCallEnd lives until it sees `done`
  }
  void Run() { call_(); }

 private:
  std::function<void()> call_;
  GuiCallEnd& end_;
};

}  // namespace

bool thrd::OnGui(const std::function<void(TKdMonitor&)>& fn) {
  if (StopRequested()) return false;
  TKdMonitor* w = window_.data();
  if (!w) return false;
  bool ran = false;
  auto call = [&fn, &ran, guard = QPointer<TKdMonitor>(w)]() {
    // The window may have begun to close while the call waited in the queue.
    if (guard && !StopRequested()) {
      fn(*guard);
      ran = true;
    }
  };
  if (QThread::currentThread() == w->thread()) {
    call();
    return ran;
  }
  // Posted to this object, which lives on the GUI thread and has no event
  // filter; the end is awaited under a lock of our own, which orders what the
  // call wrote before the return. Qt orders the post before the delivery only
  // inside its library: the hand-over is announced on the request (event()).
  GuiCallEnd end;
  auto* request = new GuiCall(std::move(call), end);
  kdtq::HandOverRelease(request);
  QCoreApplication::postEvent(this, request);
  std::unique_lock<std::mutex> hold(end.lock);
  end.ended.wait(hold, [&end] { return end.done; });
  return ran;
}

bool thrd::event(QEvent* e) {
  kdtq::HandOverAcquire(e);  // a request OnGui posted: before its first read
  if (e->type() != kGuiCallEvent) return QThread::event(e);
  static_cast<GuiCall*>(e)->Run();
  return true;
}

void thrd::SetExecState(AcquisitionState state) {
  OnGui([state](TKdMonitor& w) { w.SetExecState(state); });
}

void thrd::SetStatusMessage(int n, const std::string& suffix) {
  OnGui([n, suffix](TKdMonitor& w) { w.SetStatusText(n < 0 ? std::string() : CaptionMessage(n) + suffix); });
}

void thrd::SetSaveItems(bool enabled) {
  OnGui([enabled](TKdMonitor& w) { w.SetSaveItemsEnabled(enabled); });
}

void thrd::SetTimer1(bool enabled) {
  OnGui([enabled](TKdMonitor& w) {
    if (enabled)
      w.Timer1->start();
    else
      w.Timer1->stop();
  });
}

void thrd::SetScrollBoxVisible(bool visible) {
  OnGui([visible](TKdMonitor& w) { w.ScrollBox1->setVisible(visible); });
}

int thrd::ShowMessage(const std::string& text, const std::string& caption, unsigned flags) {
  int answer = 0;
  OnGui([&](TKdMonitor&) { answer = kdtq::MessageBox(text, caption, flags); });
  return answer;
}

void thrd::CloseLink() { DriveLinkPort::Instance().Close(link_); }

thrdStorage::thrdStorage(TKdMonitor* window, DriveLinkToken link, uint16_t modelCode, bool single)
    : thrd(window, link), ModelCode(modelCode), Single(single) {}

void thrdStorage::run() {
  RunStorageCapture(*this, ModelCode);
  kdtq::HandOverRelease(this);  // to the join
}

void thrdTrend::run() {
  RunTrendSampling(*this);
  kdtq::HandOverRelease(this);  // to the join
}

// ---- the window's side --------------------------------------------------------------

void TKdMonitor::SetExecState(AcquisitionState state) {
  State().ExecState = static_cast<int>(state);
  BuExec->setText(Screen(AcquisitionCaption(state)));
}

void TKdMonitor::SetStatusText(const std::string& cp932) {
  if (!main_) return;
  if (cp932.empty())
    main_->FrameMainWindow()->statusBar()->clearMessage();
  else
    main_->FrameMainWindow()->statusBar()->showMessage(Screen(cp932));
}

void TKdMonitor::SetSaveItemsEnabled(bool enabled) {
  for (QAction* a : {SaveLogFile1, SaveCSVFile1, SaveCSVFileOrg1}) a->setEnabled(enabled);
}

void TKdMonitor::StartWorker(std::unique_ptr<thrd> worker) {
  JoinWorker();
  worker_ = std::move(worker);
  worker_->start();
}

bool TKdMonitor::WorkerRunning() const { return worker_ && !worker_->isFinished(); }

void TKdMonitor::JoinWorker() {
  if (!worker_) return;
  // The worker may wait in a call to this thread: keep delivering them (they do
  // nothing once the window closes) until it has ended.
  while (!worker_->wait(QDeadlineTimer(5)))
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  // All the worker did is ordered before this by Qt's wait, but inside its
  // library when the worker had already ended; announced at the end of run().
  kdtq::HandOverAcquire(worker_.get());
  worker_.reset();
}

}  // namespace kdmon
