// The project compare's pictures:
//   compare_shot <picture.png> en|ja
// makes an open project and a saved one that differ in a few places (the
// controller settings, the task INI, a parameter, circuits, a circuit text, a
// comment), opens the compare window on them with the installed data of the
// language, and writes the window's picture.
// The saved project's program has another contact in circuit 2, one element
// more in circuit 4, another text on circuit 3 and a seventh circuit.
#include <QApplication>
#include <QImage>
#include <QTableWidget>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/codetable.h"
#include "common/commentfile.h"
#include "common/paramfile.h"
#include "dialogs/compareform.h"
#include "platform/paths.h"
#include "platform/registry.h"
#include "platform/text.h"
#include "tests/support/circuitfixture.h"
#include "tests/support/testenv.h"

namespace {

using kdtq::test::ElementRecord;
using kdtq::test::TextRecord;
using kdtq::test::WriteFile;

void WriteCircuits(const std::string& work, const std::string& program, bool changed) {
  std::vector<std::pair<std::string, std::string>> circuits;
  for (int i = 0; i < (changed ? 7 : 6); ++i) {
    ElementRecord r;
    r.Line(0, changed && i == 1 ? 0x20 : i, i);
    if (i == 3) r.Line(3, 0x10, 0x10);
    if (changed && i == 3) r.Reg(6, 2, 3, kdtq::test::kAreaMR, 0x11);
    const std::string text = i == 2 ? (changed ? "CONVEYOR FAST" : "CONVEYOR SLOW") : "";
    circuits.push_back({r.Bytes(), text.empty() ? "" : TextRecord().Add(0, 96, text).Bytes()});
  }
  kdtq::test::WriteProgram(work, program, circuits);
}

std::string Words(const std::vector<uint16_t>& w) {
  return std::string(reinterpret_cast<const char*>(w.data()), w.size() * 2);
}

// One project folder: settings, task INI, program list, parameters, circuits
// and comments; `changed` gives the saved project's variant.
void WriteProject(const std::string& dir, bool changed) {
  kdtq::path::MakeDirs(dir);
  std::vector<uint16_t> settings(16, 0);
  settings[0] = changed ? 3 : 1;     // station number
  settings[1] = 200;                 // watchdog
  settings[2] = changed ? 1 : 3;     // run at power on, retain at power loss
  settings[12] = 1;                  // definition version
  std::memcpy(&settings[4], changed ? "LINE-A\0\0" : "LINE-B\0\0", 8);
  WriteFile(dir + "CtrlPrm.dat", Words(settings));
  WriteFile(dir + "NOLTTASK.INI", changed ? "[Boundary]\r\nM=512\r\nRMax=4112\r\n" : "[Boundary]\r\nM=448\r\nRMax=4112\r\n");
  WriteFile(dir + "Tk1List.txt", "CONVEYOR_H\r\n");
  WriteFile(dir + "Tk2List.txt", "");
  WriteFile(dir + "SubList.txt", "");
  kdtq::test::WriteRoomyParFile(dir + "CONVEYOR_H.par");
  if (changed) {
    // One more timer start.
    std::string par = kdtq::test::ReadFile(dir + "CONVEYOR_H.par");
    PrmHead head;
    std::memcpy(&head, par.data(), sizeof head);
    head.ts = 17;
    std::memcpy(par.data(), &head, sizeof head);
    WriteFile(dir + "CONVEYOR_H.par", par);
  }
  WriteCircuits(dir, "CONVEYOR_H", changed);
  CSTBL table;
  CcmData comments(nullptr, &table);
  comments.Set("MR0001", "START", 0);
  comments.Set("MR0020", changed ? "JOG" : "", 0);
  comments.Write((dir + "CONVEYOR_H.cmt").c_str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "usage: compare_shot <picture.png> en|ja\n");
    return 2;
  }
  QApplication app(argc, argv);
  const bool english = std::string(argv[2]) != "ja";
  kdtq::test::TestHome home;
  home.WriteStandardRegistry(english);
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
  WriteProject(home.WorkDir(), false);
  WriteProject(home.Path("projects/Conveyor/"), true);
  WriteFile(home.Path("projects/Conveyor.kdpn"), "");

  TCompareForm form;
  form.SetProject(home.Path("projects/Conveyor.kdpn").c_str(), "Conveyor");
  form.show();
  form.resize(980, 430);
  for (int i = 0; i < 20; ++i) {
    app.processEvents();
    QThread::msleep(20);
  }
  if (!form.grab().save(QString::fromStdString(argv[1]))) return 1;
  form.close();
  return 0;
}
