// The drive monitor's files from outside: a definition file, the settings file,
// the caption file and a linker map file, each any bytes. The definitions fill
// the window's lists, the settings bring rows back and are written again, the
// caption messages and the map symbols are read, the display factors are
// computed from the capacity lists; nothing may read past a list
// or a line, and every index the lists get must be one they hold.
#include <QApplication>
#include <QComboBox>

#include <cstdlib>
#include <string>
#include <vector>

#include "app/monitor/channeldefs.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/mapfile.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static kdmon::TKdMonitor* window = [] {
    kdtq::fuzz::ScratchDir();
    ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
    static int argc = 1;
    static char name[] = "monitorfiles_fuzz";
    static char* argv[] = {name, nullptr};
    new QApplication(argc, argv);
    return new kdmon::TKdMonitor(nullptr);  // no settings file: creation ends early
  }();
  // Parts, split at "\xFE\xFE": definition file, settings file, caption file, map file.
  const std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string_view> parts = kdtq::fuzz::SplitParts(in, 4);
  kdmon::MonitorShared& s = kdmon::State();
  s.DefinitionList = std::make_unique<kdmon::SettingsList>();
  s.DefinitionList->SetText(parts[0]);
  s.Settings = std::make_unique<kdmon::SettingsList>();
  s.Settings->SetText(parts[1]);
  window->CB_Mac->clear();
  for (int i = 0; i < 22; ++i) window->CB_Mac->addItem(QString::number(i));
  window->CB_Mac->setCurrentIndex(size % 23 == 22 ? -1 : static_cast<int>(size % 23));
  s.ScaleChoices = kdmon::StartScaleChoices();
  window->LoadChannelDefinitions();
  for (int pass = 0; pass < 2; ++pass) {
    window->LoadOrSaveChannelSettings(true);
    window->RefillUnitAndScaleLists(pass == 0);
    window->LoadOrSaveChannelSettings(false);
  }
  for (int c = 0; c < kdmon::kChannelCount; ++c) {
    if (window->Cb0Lvl[c]->count() > kdmon::kZeroLevelFixedItems + 1) std::abort();
    if (window->CbUnit[c]->count() > 17) std::abort();
  }
  // The capacity, current and factor lists index by the drive's capacity code.
  s.DriveCapacity = static_cast<int>(size % 90) - 5;
  s.DriveControlMode = static_cast<int>(size % 3);
  s.DriveTopSpeed = static_cast<int>(size % 7000);
  s.DrivePoles = static_cast<int>(size % 5) + 1;
  s.DriveSpeedScaleCode = static_cast<int>(size % 4) - 1;
  window->ComputeDriveScaleFactors();
  kdmon::SettingsList caption;
  caption.SetText(parts[2]);
  kdmon::ParseCaptionMessages(caption.Lines());
  for (const kdmon::MapSymbol& sym : kdmon::ParseMapLines(kdmon::MapFileLines(parts[3]))) {
    std::string n;
    uint32_t a = 0;
    kdmon::ParseUserSignal(kdmon::UserSignalText(sym.name, sym.address), n, a);
  }
  return 0;
}
