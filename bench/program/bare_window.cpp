// The anchor of the start-up comparison: a bare Qt main window of the program's
// size, shown and closed the way the program closes in unattended runs (a timer
// of 0 ms started after the first show, so the process ends once the first
// frame is out).
#include <QApplication>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QMainWindow window;
  window.resize(1024, 768);
  window.show();
  QTimer::singleShot(0, &window, &QWidget::close);
  return app.exec();
}
