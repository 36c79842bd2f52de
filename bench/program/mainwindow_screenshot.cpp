// Writes a picture of the main window as a user sees it:
//   mainwindow_screenshot <file.png> [width height] [start|project] [en|ja]
// "start" (the default): the window after start-up, with the element palettes
// shown as the circuit editor shows them. "project": the control block editor
// started from the real start menu with a new project that has a model and both
// task programs, the project panel with its compile boxes.
#include <QApplication>
#include <QPixmap>
#include <QToolBar>
#include <QTreeWidget>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "app/main/mainform.h"
#include "app/main/projectcommands.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/main/symbolpainter.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/paths.h"

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s <file.png> [width height] [start|project] [en|ja]\n", argv[0]);
    return 2;
  }
  const bool project = argc >= 5 && std::strcmp(argv[4], "project") == 0;
  const bool japanese = argc >= 6 && std::strcmp(argv[5], "ja") == 0;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  BenchHome home(data ? data : kdtq::path::ExeDir() + "../bin/");
  QApplication app(argc, argv);
  SetProcessNum(1);
  WriteRegInt("EIGO", japanese ? 0 : 1);
  InstallSymbolPainterSeam();
  InstallProjectSeams();
  TMainForm form(1);
  if (!form.StartedOk()) return 1;
  int w = argc >= 4 ? std::atoi(argv[2]) : 1024;
  int h = argc >= 4 ? std::atoi(argv[3]) : 640;
  form.move(0, 0);
  form.resize(w, h);
  seam::Run(seam::kStartMenu, nullptr);
  form.show();
  QApplication::processEvents();
  if (project && StartMenu) {
    StartMenu->BitBtn3Click();
    const std::string path = home.Dir() + "projects/Fan.kdpn";
    kdtq::path::MakeDirs(home.Dir() + "projects/");
    Services().showModelSelect = [](TMainForm* f) { ShowModelKindInProjectTree(f, "KdTqG"); };
    Services().fileDialog = [path](const FileDialogRequest&, std::string& chosen) {
      chosen = path;
      return true;
    };
    NewProjectClick(&form);
    for (ProjectNode* n : AllNodes(Model(&form)))
      if (NodeText(n) == "FAN_H") SelectNode(&form, n);
    ArrangeLeftPanel(&form);
  } else {
    for (QToolBar* palette : {form.ToolBarLadder, form.ToolBarCalculation, form.ToolBarFunction}) palette->show();
  }
  QApplication::processEvents();
  bool ok = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");
  form.close();
  return ok ? 0 : 1;
}
