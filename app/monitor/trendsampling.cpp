// Trend mode in the window: the trend start (the trend branch of the start
// sequence) and the trend thread's body, which runs the sampling worker on the
// link the start opened and hands every window change over to the GUI thread.
#include <QComboBox>
#include <QTimer>

#include <atomic>

#include "app/drivelink/drivelink.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/trendacquisition.h"
#include "platform/msgbox.h"

namespace kdmon {

void TKdMonitor::StartTrend() {
  MonitorShared& s = State();
  // 1. The set-up block from the signals chosen in the name boxes.
  const TrendSetup setup = MakeTrendSetup(ChosenChannelAddresses());
  if (setup.ChannelCount == 0) {
    kdtq::MessageBox(CaptionMessage(11), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    CloseDriveLink();
    return;
  }
  s.TrendSetupWords = setup.Words;
  s.ChannelCount = setup.ChannelCount;
  // 2. The unit boxes of the channels in use stay enabled: a filtered channel's
  // unit box chooses its filter strength, read at every sample.
  LockChannelRows(setup.ChannelCount);
  for (int c = 0; c < kChannels; ++c)
    s.TrendUnitItem[c].store(ChannelUnitBox[c]->currentIndex(), std::memory_order_relaxed);
  // 3.
  DriveLinkTrendLine line(DriveLinkPort::Instance().Owner());
  WriteTrendSetup(line, s.TrendSetupWords);
  // 4.
  PrepareLivePlot();
  // 5.
  s.ResizeAllowed = false;
  Live.LivePenDown = false;
  s.TrendBadReplies = 0;
  s.TrendResends = 0;
  s.SampleCount = 0;
  SetExecState(AcquisitionState::Stop);
  // 6.
  s.TrendLastTick = SteadyClockMs();
  s.TrendHead.store(0, std::memory_order_release);
  Live.LiveDrawnIndex = 0;
  Live.LiveSlotsDrawn = 0;
  // 7.
  Timer1->start();
  // 8.
  StartWorker(std::make_unique<thrdTrend>(this, DriveLinkPort::Instance().Owner()));
}

void RunTrendSampling(thrdTrend& worker) {
  DriveLinkTrendLine line(worker.Link());
  TrendHooks hooks;
  // The Stop press turns the button to "&Next".
  hooks.StopPressed = [] { return ExecState() == AcquisitionState::Next; };
  hooks.GiveUp = [&worker] {
    worker.SetTimer1(false);
    worker.ShowMessage(CaptionMessage(2), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    worker.SetExecState(AcquisitionState::Next);
  };
  hooks.Finished = [&worker](bool gaveUp) {
    worker.SetScrollBoxVisible(true);
    worker.SetSaveItems(true);
    if (gaveUp) worker.OnGui([](TKdMonitor& w) { w.DrawGraph(); });
  };
  RunTrendSampling(State(), line, SteadyClockMs, hooks);
}

}  // namespace kdmon
