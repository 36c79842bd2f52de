// Program entry: takes the lowest free instance number, opens the main window and
// runs until it closes.
#include <QApplication>
#include <QTimer>

#include <cstdlib>

#include "app/main/mainform.h"
#include "app/main/qtmessagebox.h"
#include "circuitfile/libstate.h"
#include "platform/instancelock.h"
#include "platform/msgbox.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  InstallQtMessageBox();

  kdtq::InstanceLock lock;
  int instance = lock.Acquire();
  if (instance == 0) {
    kdtq::MessageBox("No free program instance number.", "KdTq Workdesk", kdtq::kMbIconError);
    return 1;
  }
  SetProcessNum(instance);

  TMainForm form(instance);
  if (!form.StartedOk()) return 1;
  form.show();

  // Unattended runs (the start-up check of the test suite) close the window after a while.
  if (const char* ms = std::getenv("KDTQ_AUTOCLOSE_MS")) {
    QTimer::singleShot(std::atoi(ms), &form, &QWidget::close);
  }
  return app.exec();
}
