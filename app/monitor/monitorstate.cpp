/*
 * Creates the monitor's one shared state and supplies the fixed tables around it. The first
 * State() call makes the object and fills its scale choices and restore colours; later calls
 * return the same one until ResetStateForTest drops it. The table functions return constants and
 * do not touch the state.
 */
#include "app/monitor/monitorstate.h"

#include <QImage>

#include "platform/inifile.h"

namespace kdmon {

const std::array<int, kChannels> DefaultChannelColors = {15, 1, 4, 5, 8, 12, 13, 16, 18, 19};
const char* const SetBlockTexts[2] = {"No.1", "No.2"};
const char* const LogExtensionsUpper[3] = {"TRC", "STR", "TRE"};
const char* const LogExtensionsLower[3] = {"trc", "str", "tre"};

namespace {

using Row = std::array<std::string, kScaleChoicesPerGroup>;

const Row kRowDecade = {"1", "2", "5", "10", "20", "50", "100", "200", "500", "1000"};

std::unique_ptr<MonitorShared>& Holder() {
  static std::unique_ptr<MonitorShared> s;
  return s;
}

}  // namespace

// Defined here because the header only forward-declares QImage and IniFile: the unique_ptr members
// can delete them only where both types are complete.
MonitorShared::MonitorShared() = default;
MonitorShared::~MonitorShared() = default;

ScaleTable StartScaleChoices() {
  ScaleTable t;  // every text empty
  for (int g : {0, 2, 5, 8, 10, 14, 15}) t[g] = kRowDecade;
  t[1] = {"2", "5", "10", "20", "50", "100", "200", "500", "1000", "2000"};
  t[3] = {"1", "5", "10", "20", "50", "100", "200", "500", "1000", "5000"};
  t[4] = {"0.5", "1", "2", "5", "10", "20", "50", "100", "200", "300"};
  t[6] = t[7] = {"0.5", "1", "2", "5", "10", "20", "50", "100", "200", "500"};
  t[9] = {"5", "10", "15", "30", "60", "90", "180", "270", "360", "720"};
  t[11] = t[16] = {"0.5", "1", "2", "5", "10", "20", "25", "50", "100", "200"};
  t[12] = {"1", "10", "20", "100", "200", "1000", "2000", "5000", "10000", "20000"};
  t[13] = {"0.2", "0.5", "1", "2", "3", "4", "5", "7", "10", "20"};
  // Rows 17 to 19 hold ten empty texts.
  return t;
}

MonitorShared& State() {
  auto& s = Holder();
  if (!s) {
    s = std::make_unique<MonitorShared>();
    s->ScaleChoices = StartScaleChoices();
    s->ChannelRestoreColor.fill(1);
  }
  return *s;
}

// References taken from State() earlier dangle after this; callers must ask again.
void ResetStateForTest() { Holder().reset(); }

// The index is the scale group. A raw 1024 in group 7 reads 100, and a raw 16384 in group 9 reads
// 90.
ScaleFactors StartScaleGroupFactors() {
  // Groups 13 and above depend on the model and start at 0.
  return {1, 1, 1, 1, 0.02, 1, 0.1, 0.09765625, 0.01, 0.0054931640625, 1, 0.005, 1, 0, 0, 0, 0, 0, 0, 0};
}

// Positions matter: kZeroLevelDefaultItem 11 picks "5", and "Userdef" at 47 is last, so a user
// level can follow as item 48. An item inserted in front shifts them.
const std::array<const char*, kZeroLevelFixedItems>& ZeroLevelItems() {
  static const std::array<const char*, kZeroLevelFixedItems> items = {
      "0",     "0.25", "0.5",  "0.75", "1",     "1.25",   "1.5",    "1.75", "2",    "3",    "4",    "5",
      "6",     "7",    "8",    "9",    "10",    "20",     "50",     "100",  "200",  "500",  "1000", "2000",
      "5000",  "10000", "20000", "-1", "-2",    "-3",     "-4",     "-5",   "-6",   "-7",   "-8",   "-9",
      "-10",   "-20",  "-50",  "-100", "-200",  "-500",   "-1000",  "-2000", "-5000", "-10000", "-20000", "Userdef"};
  return items;
}

QColor PaletteColor(int index) {
  static const unsigned char rgb[kPaletteSize][3] = {
      {255, 255, 255}, {192, 192, 192}, {128, 128, 128}, {0, 0, 0},       {255, 0, 0},     {255, 0, 255},
      {255, 153, 204}, {255, 204, 153}, {255, 102, 0},   {153, 51, 0},    {204, 153, 255}, {153, 204, 255},
      {0, 204, 255},   {0, 0, 255},     {0, 128, 128},   {204, 255, 204}, {0, 255, 0},     {0, 128, 0},
      {153, 204, 0},   {255, 255, 0},   {255, 255, 153}};
  // Covers the -1 a combo box gives with no selection.
  if (index < 0 || index >= kPaletteSize) return QColor(0, 0, 0);
  return QColor(rgb[index][0], rgb[index][1], rgb[index][2]);
}

}  // namespace kdmon
