#include "app/monitor/acquisitionthreads.h"

#include <QAction>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QMetaObject>
#include <QPushButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

#include <atomic>

#include "app/main/mainform.h"
#include "app/monitor/channellists.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "platform/msgbox.h"

namespace kdmon {

const char* AcquisitionCaption(AcquisitionState state) {
  switch (state) {
    case AcquisitionState::Exec: return "&Exec";
    case AcquisitionState::Stop: return "Sto&P";
    case AcquisitionState::StopOnce: return "Sto&P-1";
    case AcquisitionState::Next: return "&Next";
  }
  return "&Exec";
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

bool thrd::OnGui(const std::function<void(TKdMonitor&)>& fn) {
  if (StopRequested()) return false;
  TKdMonitor* w = window_.data();
  if (!w) return false;
  bool ran = false;
  // What the call wrote reaches this thread through `done` (released at the
  // end of the call, acquired after it), not only through Qt's wait inside its
  // library.
  std::atomic<bool> done{false};
  auto call = [&fn, &ran, &done, guard = QPointer<TKdMonitor>(w)]() {
    // The window may have begun to close while the call waited in the queue.
    if (guard && !StopRequested()) {
      fn(*guard);
      ran = true;
    }
    done.store(true, std::memory_order_release);
  };
  if (QThread::currentThread() == w->thread())
    call();
  else
    QMetaObject::invokeMethod(w, call, Qt::BlockingQueuedConnection);
  return done.load(std::memory_order_acquire) && ran;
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

namespace {

// Released by every worker as its last step and acquired by the join, so all
// the worker did is ordered before what the window does after the join (Qt's
// own wait orders it too, inside its library).
std::atomic<unsigned> g_workersEnded{0};

}  // namespace

void thrdStorage::run() {
  RunStorageCapture(*this, ModelCode);
  g_workersEnded.fetch_add(1, std::memory_order_release);
}

void thrdTrend::run() {
  RunTrendSampling(*this);
  g_workersEnded.fetch_add(1, std::memory_order_release);
}

// ---- the window's side --------------------------------------------------------------

void TKdMonitor::SetExecState(AcquisitionState state) {
  State().ExecState = static_cast<int>(state);
  BuExec->setText(AcquisitionCaption(state));
}

void TKdMonitor::SetStatusText(const std::string& cp932) {
  if (!main_) return;
  if (cp932.empty())
    main_->statusBar()->clearMessage();
  else
    main_->statusBar()->showMessage(Screen(cp932));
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
  (void)g_workersEnded.load(std::memory_order_acquire);
  worker_.reset();
}

}  // namespace kdmon
