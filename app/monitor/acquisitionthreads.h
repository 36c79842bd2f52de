#pragma once
// The monitor's acquisition: the state of the Exec button and the two worker
// threads, storage capture and trend sampling.
//
// Threads. The window owns its worker (TKdMonitor::StartWorker) and joins it
// (TKdMonitor::JoinWorker) before the link is closed and the window goes: the
// close sets StopRequest, processes events until the worker has ended, joins
// it, then closes the link. A worker
//   - exchanges with the drive only on the link the start sequence opened
//     (Link(): that opening's owner token; once the link is closed a token
//     exchange fails and never reaches another opener's port);
//   - never touches a widget: every change of the window (Exec caption, save
//     items, Timer1, scroll box, status bar, message boxes, the record on
//     display) goes through OnGui, a call posted to the GUI thread that the
//     worker waits for and that does nothing once the window closes;
//   - reads the shared atomics: StopRequest (StopRequested()), the Exec state
//     (ExecState()) and StopPressCount.
//
// Trend sampling plugs in here. The start sequence (BuExecClick) ends, in
// trend mode, by calling TKdMonitor::StartTrend() with the link open and the
// window locked; StartTrend does the trend start and, on success, ends with
//     StartWorker(std::make_unique<thrdTrend>(this, DriveLinkPort::Instance().Owner()));
// A failed trend start closes the link itself (CloseDriveLink) and returns.
// thrdTrend's body is RunTrendSampling(worker): it samples until StopRequested()
// or ExecState() is AcquisitionState::Next (the Stop press), and hands its
// window changes over with worker.OnGui / the helpers below. Both are defined
// with the trend sampling (trendsampling.cpp holds them until it is there).
#include <QPointer>
#include <QThread>

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/drivelink/drivelink.h"
#include "app/monitor/tracerecord.h"

namespace kdmon {

class TKdMonitor;

// The state of an acquisition, shown as the caption of BuExec.
enum class AcquisitionState : int {
  Exec = 0,     // "&Exec": idle, the next press starts
  Stop = 1,     // "Sto&P": running
  StopOnce = 2, // "Sto&P-1": storage, stopped once (finishes the current capture)
  Next = 3,     // "&Next": ended, data shown
};
// Its caption in the language's caption file (CP932).
std::string AcquisitionCaption(AcquisitionState state);
// The shared state (MonitorShared::ExecState) as the enum.
AcquisitionState ExecState();

// The common worker: what every acquisition thread may do. Not self-freeing:
// the window owns and joins it.
class thrd : public QThread {
 public:
  // window: the monitor the worker reports to; link: the owner token of the
  // link the start sequence opened.
  thrd(TKdMonitor* window, DriveLinkToken link);
  ~thrd() override;

  DriveLinkToken Link() const { return link_; }
  // The window closes: the worker ends at its next check.
  static bool StopRequested();

  // Runs fn with the window on the GUI thread and waits until it returned
  // (directly when called on the GUI thread). Nothing runs once the window
  // closes or is gone; false then.
  bool OnGui(const std::function<void(TKdMonitor&)>& fn);

  // Hand-overs of the common window changes (each one OnGui call).
  void SetExecState(AcquisitionState state);
  // The main window's status bar: caption message n followed by suffix; n < 0:
  // the text is emptied.
  void SetStatusMessage(int n, const std::string& suffix = {});
  void SetSaveItems(bool enabled);
  void SetTimer1(bool enabled);
  void SetScrollBoxVisible(bool visible);
  // A message box (platform message box flags); its answer, or 0 when the
  // window closed.
  int ShowMessage(const std::string& text, const std::string& caption, unsigned flags);

  // Closes the link this worker uses (nothing when it is no longer open under
  // this worker's token).
  void CloseLink();

 protected:
  // Runs the calls OnGui posts to this object (it lives on the GUI thread).
  bool event(QEvent* e) override;

 private:
  QPointer<TKdMonitor> window_;
  DriveLinkToken link_;
};

// The storage capture: the drive samples into its RAM, the worker arms it,
// waits for the capture and reads it back, cycle after cycle.
class thrdStorage : public thrd {
 public:
  thrdStorage(TKdMonitor* window, DriveLinkToken link, uint16_t modelCode, bool single);
  // The identification code of the connected drive: 16 and 17 keep the record
  // as read, every other code widens it.
  const uint16_t ModelCode;
  // The trigger mode SINGLE: one capture (the trigger panel stays disabled
  // while the worker runs, so the start's choice holds).
  const bool Single;
  // The worker's read buffer; a complete read is copied into the record whole.
  std::array<uint8_t, kTraceRecordBytes> StorageStaging{};

 protected:
  void run() override;
};

// The trend sampling.
class thrdTrend : public thrd {
 public:
  using thrd::thrd;

 protected:
  void run() override;
};

// The worker bodies.
void RunStorageCapture(thrdStorage& worker, uint16_t modelCode);
void RunTrendSampling(thrdTrend& worker);

}  // namespace kdmon
