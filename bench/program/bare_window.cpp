// The anchor of the start-up comparison: a bare Qt main window, timed and closed
// the way the program is in timed runs (KDTQ_LAUNCH_US: the marks of the first
// frame and of the main window on standard error, then the window closes).
#include <QApplication>
#include <QMainWindow>

#include "platform/firstframe.h"

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  kdtq::FirstFrameProbe firstFrame;
  QMainWindow window;
  window.resize(1024, 768);
  window.show();
  firstFrame.Watch(&window, [&window] { window.close(); });
  return app.exec();
}
