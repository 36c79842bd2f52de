// Writes a picture of the main window (English texts) as it stands after
// start-up, with the element palettes shown as the circuit editor shows them:
// mainwindow_screenshot <file.png> [width height].
#include <QApplication>
#include <QPixmap>
#include <QToolBar>

#include <cstdio>
#include <cstdlib>

#include "app/main/mainform.h"
#include "app/main/symbolpainter.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file.png> [width height]\n", argv[0]);
    return 2;
  }
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  QApplication app(argc, argv);
  SetProcessNum(1);
  InstallSymbolPainterSeam();
  TMainForm form(1);
  if (!form.StartedOk()) return 1;
  form.show();
  QApplication::processEvents();
  int w = argc >= 4 ? std::atoi(argv[2]) : 1024;
  int h = argc >= 4 ? std::atoi(argv[3]) : 640;
  form.move(0, 0);
  form.resize(w, h);
  for (QToolBar* palette : {form.ToolBarLadder, form.ToolBarCalculation, form.ToolBarFunction}) palette->show();
  QApplication::processEvents();
  bool ok = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
  form.close();
  return ok ? 0 : 1;
}
