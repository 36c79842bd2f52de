// Trend mode: the start and the sampling worker. The sampling exchange is not
// built yet: the start locks the window and the worker holds the link until
// Stop, so the mode's controls, Stop and Next already work.
#include "app/drivelink/drivelink.h"
#include "app/monitor/acquisitionthreads.h"
#include "app/monitor/kdmonitor.h"

namespace kdmon {

void TKdMonitor::StartTrend() {
  SetExecState(AcquisitionState::Stop);
  StartWorker(std::make_unique<thrdTrend>(this, DriveLinkPort::Instance().Owner()));
}

void RunTrendSampling(thrdTrend& worker) {
  while (!thrd::StopRequested() && ExecState() != AcquisitionState::Next) QThread::msleep(10);
  if (thrd::StopRequested()) return;
  worker.CloseLink();
}

}  // namespace kdmon
