// Pictures of the environment colours, the connection route and the controller
// resource monitor, English beside Japanese, as they open with sample contents
// (the monitor polling the simulated controller):
//   env_shot <settings|route|resources> <picture.png>
#include <QApplication>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>
#include <QTimer>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/messages.h"
#include "common/programsettings.h"
#include "ctrllink/linkstate.h"
#include "ctrllink/qvdll.h"
#include "dialogs/keiroform.h"
#include "dialogs/rinfform.h"
#include "dialogs/settingform.h"
#include "platform/registry.h"
#include "shotsheet.h"
#include "tests/support/simcarrier.h"
#include "tests/support/testenv.h"

namespace {

Shot Settings() {
  UserIniWriteInt("FontColor", 0x00FFFF);
  UserIniWriteInt("CrossStoreColor", 0x0080FF);
  TSettingForm f;
  return Take(f);
}

Shot RouteDialog() {
  UserIniWriteInt("Direct", 0);
  UserIniWriteInt("Remote", 1);
  UserIniWriteInt("FLNode3", 12);
  TKeiroForm f(0);
  return Take(f);
}

Shot Resources() {
  kdtq::test::SimCarrier sim;
  ctrllink::ResetForTest();
  QVDLLInit(nullptr, nullptr);
  SetPlcCommLink(&sim);
  sim.status = std::vector<uint8_t>(18, 0);
  sim.status[6] = 0x2C;
  sim.status[7] = 0x1A;   // 6700 words used
  sim.status[15] = 0x40;  // of 16384
  sim.taskTimes = {{10000, 10020, 9980, 2310, 2480, 2290}, {10010, 10040, 9970, 2350, 2510, 2270}};
  Shot shot;
  {
    TRInfForm f;
    f.settleMs = 1;
    f.show();
    f.Timer1->stop();
    for (int i = 0; i < 3; ++i) {
      f.Timer1Timer();
      f.Timer1->stop();
    }
    shot = Take(f);
  }
  SetPlcCommLink(nullptr);
  QVDLLShut();
  ctrllink::ResetForTest();
  return shot;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 3) return 2;
  const std::string which = argv[1];
  std::vector<Shot> shots;
  for (bool english : {true, false}) {
    // The system language as well as the program's flag: the design captions
    // follow the language the interface speaks.
    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", english ? "en_US.UTF-8" : "ja_JP.UTF-8", 1);
    kdtq::test::TestHome home;
    home.WriteStandardRegistry(english);
    kdtq::reg::WriteInt(kdtq::reg::kProgramKey, "EIGO", english ? 1 : 0);
    FreeMsgFiles();
    if (which == "settings")
      shots.push_back(Settings());
    else if (which == "route")
      shots.push_back(RouteDialog());
    else if (which == "resources")
      shots.push_back(Resources());
    else
      return 2;
  }
  return SaveSheet(shots, argv[2]) ? 0 : 1;
}
