// The monitor as the main window reaches it: the one monitor window behind the
// typed monitor interface, opened from the start menu and the main window's
// monitor command.
#include <QMdiSubWindow>

#include <memory>

#include "app/shared/toolframe.h"
#include "app/shared/toolwindows.h"
#include "app/monitor/kdmonitor.h"

namespace kdmon {

namespace {

class MonitorSeam : public MonitorTool {
 public:
  // Creates the window as a maximised child with its menus merged; a second
  // call brings the open one back maximised.
  int Run(QObject*) override {
    if (TKdMonitor* w = KdMonitor()) {
      if (QMdiSubWindow* sub = w->SubWindow()) sub->showMaximized();
      return 0;
    }
    if (!TheFrame()) return -1;
    CreateMonitorWindow(TheFrame());
    return 0;
  }
  MonitorWindow* Of(QWidget* child) override {
    TKdMonitor* w = KdMonitor();
    if (!w || !child) return nullptr;
    return child == w || child == w->SubWindow() ? w : nullptr;
  }
  MonitorWindow* Current() override { return KdMonitor(); }
};

}  // namespace

void InstallMonitorSeam() { seam::Install(std::shared_ptr<MonitorTool>(std::make_shared<MonitorSeam>())); }

}  // namespace kdmon
