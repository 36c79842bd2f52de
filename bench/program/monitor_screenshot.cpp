// Writes pictures of the drive monitor as a user sees it:
//   monitor_screenshot <window.png> <dialogs.png> [en|ja] [stay | <record.png> [<traceback.png>]]
// The window: the main window with the monitor opened as its maximised child,
// as creation leaves it (the starter settings). The record: the same window after
// "Load from drive" has read a trace-back block from a simulated drive, with the
// cursor read-out at one sample. The trace-back: that record with the flag view
// and the cursor turned on. The dialogs: the trace-back
// block list, the user-defined channel, the map file symbol (after Update on a
// small map file) and the user-defined 0 level, side by side.
#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QSlider>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

#include "app/shared/radiogroup.h"
#include "app/main/mainform.h"
#include "app/shared/seams.h"
#include "app/main/startmenu.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitordialogs.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/tracerecord.h"
#include "bench/program/benchhome.h"
#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "tests/support/simdrive.h"

namespace {

QPixmap Shot(QWidget& w) {
  w.adjustSize();
  w.show();
  QApplication::processEvents();
  QPixmap p = w.grab();
  w.hide();
  return p;
}

// A trace-back record of a KdTqB drive tripping on over-current while it
// accelerates: six channels (speeds, torque, current, DC bus, fault flags).
std::vector<uint8_t> TripRecord() {
  kdmon::TraceRecord r;
  std::memset(&r, 0, sizeof r);
  r.PitchWord = 0x0A01;  // 10 ms, trigger on channel 1
  r.SamplesAfterTrigger = 39;
  for (int k = 0; k < 6; ++k) kdmon::SplitWords(0x00FF4000 + 2 * k, r.ChannelAddress[k]);
  r.Counter = 57;
  r.RunTime = 12873;
  kdmon::SplitWords(0x00000011, r.ExtFault[0]);
  r.ModelCode = 0x0001;
  r.RomVersion = 0x01A1;
  r.TopSpeed = 1500;
  r.Poles = 4;
  r.ModeWord = 0x0001;
  r.Capacity = 20;
  r.DateWord = 0x0C0D;
  r.TimeWord = 0x1633;
  r.DataLength = 1600;
  const int channels = 6, samples = 1584 / channels + 1;
  for (int i = 0; i < samples; ++i) {
    const double t = i / static_cast<double>(samples - 1);
    const double command = std::min(1.0, t * 1.3) * 1200;
    const double trip = t > 0.85 ? std::exp(-(t - 0.85) * 30) : 1.0;
    const int16_t v[6] = {static_cast<int16_t>(command), static_cast<int16_t>(command * trip - 40 * std::sin(t * 40)),
                          static_cast<int16_t>((t < 0.85 ? 60 + 25 * std::sin(t * 25) : 0) * 10),
                          static_cast<int16_t>((t < 0.85 ? 180 + 900 * std::max(0.0, t - 0.7) : 0) * 10),
                          static_cast<int16_t>(3000 + (t > 0.85 ? 500 * trip : 60 * std::sin(t * 15))),
                          static_cast<int16_t>(t > 0.85 ? 0x0001 : 0x0000)};
    for (int k = 0; k < channels; ++k) r.SampleBuffer[i * channels + k] = v[k];
  }
  const uint8_t* b = kdmon::RecordBytes(r);
  return std::vector<uint8_t>(b, b + kdmon::kTraceRecordBytes);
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

  // The record read from a simulated drive, as "Load from drive" reads it.
  const bool recordShot = argc >= 5 && std::strcmp(argv[4], "stay") != 0;
  if (recordShot) {
    kdtq::test::SimDrive drive;
    drive.RegisterAsPort();
    drive.LoadMonitorMemory("TraceBkTq.mes");
    std::vector<uint8_t> older = TripRecord();
    older[78] = 56;
    drive.SetTraceBlock(0, older, false);
    drive.SetTraceBlock(1, TripRecord(), false);
    QTimer::singleShot(200, []() {
      if (auto* d = qobject_cast<kdmon::TForm3*>(QApplication::activeModalWidget())) {
        d->RadioGroup1->SetItemIndex(0);
        d->Button1->click();
      }
    });
    monitor->LoadfromKdTq1Click(monitor->LoadfromKdTq1);
    monitor->CbUnit[5]->setCurrentIndex(1);
    monitor->TrackBar1->setEnabled(true);
    monitor->TrackBar1->setRange(0, std::max(0, kdmon::State().SampleCount - 1));
    monitor->TrackBar1->setValue(200);
    monitor->CheckBox1->setChecked(true);
    monitor->UpdateCursor();
    QApplication::processEvents();
    ok = form.grab().save(QString::fromLocal8Bit(argv[4]), "PNG") && ok;
    // The same record with the flag view of the first fault word and the cursor
    // on, as the operator turns them on.
    if (argc >= 6) {
      monitor->CheckFlgV->setChecked(true);
      monitor->CheckFlgVClick(monitor->CheckFlgV);
      monitor->RadioGroup1->SetItemIndex(0);
      monitor->RadioGroup1Click(monitor->RadioGroup1);
      monitor->CheckBox1->setChecked(true);
      monitor->CheckBox1Click(monitor->CheckBox1);
      monitor->TrackBar1->setValue(kdmon::State().SampleCount * 9 / 10);
      QApplication::processEvents();
      ok = form.grab().save(QString::fromLocal8Bit(argv[5]), "PNG") && ok;
    }
  }

  // The four dialogs.
  kdmon::TForm3 blocks(nullptr);
  blocks.setWindowTitle(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(19))));
  blocks.Label1->setText(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(3))));
  blocks.Label2->setText(QString::fromStdString(kdtq::Cp932ToUtf8(kdmon::CaptionMessage(4))));
  blocks.RadioGroup1->SetItems({kdmon::TraceBlockItemText(0, 5120), kdmon::TraceBlockItemText(1, 4096),
                                kdmon::TraceBlockItemText(2, 1877)});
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
