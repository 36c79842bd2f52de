// Writes pictures of the drive monitor as a user sees it:
//   monitor_screenshot <window.png> <dialogs.png> [en|ja] [stay]
// The window: the main window with the monitor opened as its maximised child,
// as creation leaves it (the starter settings). The dialogs: the trace-back
// block list, the user-defined channel, the map file symbol (after Update on a
// small map file) and the user-defined 0 level, side by side.
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>

#include "app/circuit/radiogroup.h"
#include "app/main/mainform.h"
#include "app/main/seams.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

QPixmap Shot(QWidget& w) {
  w.adjustSize();
  w.show();
  QApplication::processEvents();
  QPixmap p = w.grab();
  w.hide();
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s <window.png> <dialogs.png> [en|ja]\n", argv[0]);
    return 2;
  }
  const bool japanese = argc >= 4 && std::strcmp(argv[3], "ja") == 0;
  ::setenv("QT_QPA_PLATFORM", "offscreen", 0);
  ::setenv("LANG", japanese ? "ja_JP.UTF-8" : "en_US.UTF-8", 1);
  const char* data = std::getenv("KDTQ_BUILT_DATA");
  const std::string built = data ? data : kdtq::path::ExeDir() + "../bin/";
  BenchHome home(built);
  // The monitor's files beside the program: model list, definitions, starter settings.
  for (const auto& e : std::filesystem::directory_iterator(built)) {
    const std::string name = e.path().filename().string();
    if (name == "infomation.ini" || name == "TraceBkTq.ini" || e.path().extension() == ".mes")
      std::filesystem::copy_file(e.path(), home.Dir() + name, std::filesystem::copy_options::overwrite_existing);
  }
  QApplication app(argc, argv);
  SetProcessNum(1);
  WriteRegInt("EIGO", japanese ? 0 : 1);
  TMainForm form(1);
  if (!form.StartedOk()) return 1;
  form.move(0, 0);
  form.resize(1280, 800);
  seam::Run(seam::kStartMenu, nullptr);
  form.show();
  QApplication::processEvents();
  kdmon::TKdMonitor* monitor = kdmon::CreateMonitorWindow(&form);
  if (StartMenu && StartMenu->Frame()) StartMenu->Frame()->showMinimized();
  QApplication::processEvents();
  monitor->FormActivate();
  QApplication::processEvents();
  bool ok = form.grab().save(QString::fromLocal8Bit(argv[1]), "PNG");

  // The four dialogs.
  kdmon::TForm3 blocks(nullptr);
  blocks.setWindowTitle(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(19))));
  blocks.Label1->setText(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(3))));
  blocks.Label2->setText(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(4))));
  blocks.RadioGroup1->SetItems({"Block 1  2026/12/10 08:12:44", "Block 2  2026/12/11 14:03:09",
                                "Block 3  2026/12/13 22:51:30"});
  blocks.RadioGroup1->SetItemIndex(0);
  kdmon::TForm4 user(nullptr);
  user.Edit1->setText(japanese ? QString::fromUtf8("入力フラグ/00FF4040") : "Input flag/00FF4040");
  user.Edit1Click();
  const std::string map = home.Dir() + "program.map";
  {
    std::ofstream f(map);
    f << "Optimizing Linkage Editor (program)\n";
    const char* names[] = {"speed_ref", "torque_lim", "accel_time", "run_state"};
    for (int i = 0; i < 4; ++i) {
      std::string line(60, ' ');
      char addr[16];
      std::snprintf(addr, sizeof addr, "%08X", 0x00FFE000 + 0x10 * i);
      line.replace(34, 8, addr);
      line.replace(55, 4, "data");
      f << "  _" << names[i] << "\n" << line << "\n";
    }
  }
  kdmon::TForm5 symbols(nullptr);
  symbols.Edit1->setText(QString::fromStdString(map));
  symbols.Button2Click();
  symbols.Edit2->setText("4");
  kdmon::TForm0Level level(nullptr);
  level.Level = -150;
  QPixmap parts[] = {Shot(blocks), Shot(user), Shot(symbols), Shot(level)};
  symbols.Edit2->setText("4");
  int width = 0, height = 0;
  for (const QPixmap& p : parts) {
    width += p.width() + 16;
    height = std::max(height, p.height());
  }
  QPixmap all(width + 16, height + 32);
  all.fill(QColor(96, 96, 96));
  {
    QPainter painter(&all);
    int x = 16;
    for (const QPixmap& p : parts) {
      painter.drawPixmap(x, 16, p);
      x += p.width() + 16;
    }
  }
  ok = all.save(QString::fromLocal8Bit(argv[2]), "PNG") && ok;
  if (argc >= 5 && std::strcmp(argv[4], "stay") == 0) {
    // Left open for use by keyboard and mouse; the settings file it writes is
    // printed when the program ends.
    app.exec();
    std::printf("%s", kdtq::path::FileExists(home.Dir() + "TraceBkTq.ini") ? "TraceBkTq.ini written\n" : "");
    return ok ? 0 : 1;
  }
  form.close();
  return ok ? 0 : 1;
}
