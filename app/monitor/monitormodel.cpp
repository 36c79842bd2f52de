// The model list, the definition file of the chosen model, the connected
// drive's ROM version and ratings, and the display factors computed from them.
#include "app/monitor/monitormodel.h"

#include <QCheckBox>
#include <QComboBox>

#include <charconv>
#include <cmath>
#include <vector>

#include "app/drivelink/drivelink.h"
#include "app/drivelink/drivemodel.h"
#include "app/monitor/channeldefs.h"
#include "app/monitor/kdmonitor.h"
#include "app/monitor/monitorlink.h"
#include "app/monitor/monitorstate.h"
#include "app/monitor/monitortexts.h"
#include "app/monitor/settingslist.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace kdmon {

namespace {

constexpr const char* kChpDefinitionFile = "TraceBkTq_CHP.mes";
constexpr const char* kDefaultDefinitionFile = "TraceBkTq.mes";

// Takes UTF-8, as the literals here are, and converts it for the message box; Warning below
// expects text that is CP932 already.
void Notice(const char* utf8) { ShowPlainMessage(kdtq::Utf8ToCp932(utf8).c_str()); }

void Warning(const std::string& cp932) { kdtq::MessageBox(cp932, BoxTitleText(BoxTitle::Warning), kdtq::kMbOk); }

// Upper case only: 'a' gives -1, which ends the version parse just as a blank would.
int Hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The entry cap of a comma list of the definition file; false when cap is no
// index of the list.
bool ListEntry(const char* key, int cap, std::string& entry) {
  const MonitorShared& s = State();
  // A negative cap must be stopped here: the size test below would let it pass, and the cast to
  // size_t would make it a huge index. entry stays untouched on every false return.
  if (!s.DefinitionList || cap < 0) return false;
  std::vector<std::string> fields;
  SplitCommaText(s.DefinitionList->Value(key), fields);
  if (cap >= static_cast<int>(fields.size())) return false;
  entry = fields[static_cast<size_t>(cap)];
  return true;
}

bool ListNumber(const char* key, int cap, double& value) {
  std::string entry;
  return ListEntry(key, cap, entry) && ParseDecimalNumber(entry, value);
}

// No selection gives an empty text, which matches none of the model names compared against it.
std::string ModelText(const QComboBox* box) {
  return box->currentIndex() < 0 ? std::string() : kdtq::Utf8ToCp932(box->currentText().toStdString());
}

// An index outside the list clears the selection instead of keeping the former one.
void Choose(QComboBox* box, int index) { box->setCurrentIndex(index >= 0 && index < box->count() ? index : -1); }

}  // namespace

bool IsServedPosition(int position) {
  return position >= 0 && position < kServedPositions && position != kPosKdTqD && position != kPosOrvel;
}

bool IsChFamily(std::string_view t) {
  return t == "KdTqCH" || t == "KdTqCH_2" || t == "NPlxCHd" || t == "NPlxCHu";
}

int IdentifyConnectedDrive(const char* romName) {
  const int code = IdentifyDriveModel(romName);
  if (code == kIdentifyReadFailed) {
    Warning(CaptionMessage(24));
    CloseDriveLink();
    return kIdReadFailed;
  }
  return code;
}

uint16_t ParseRomVersion(const char* romName) {
  // The character at 7 is skipped unchecked, so a name ending in "31-A0" gives 0x31A0. Digits are
  // shifted in from the right, so a parse that stops early leaves a short number: "31-x0" gives
  // 0x0031.
  static constexpr int kAt[] = {5, 6, 8, 9};
  uint16_t v = 0;
  for (int at : kAt) {
    const int d = romName ? Hex(romName[at]) : -1;
    if (d < 0) {
      Notice("ROMバージョンに数値でない文字が内部処理された");
      break;
    }
    v = static_cast<uint16_t>(v << 4 | d);
  }
  State().DriveRomVersion = v;
  return v;
}

uint16_t ParseLongRomVersion(const char* romName) {
  // Position 6 is read (and must be a digit) but does not enter the number.
  static constexpr int kAt[] = {6, 7, 9, 10, 11};
  // Decimal digits are put in hexadecimal places: 2, 3, 4, 5 at positions 7, 9, 10, 11 give
  // 0x2345. Unlike in ParseRomVersion, digits keep their place when the parse stops early, so a
  // bad character at 10 gives 0x2300. The index runs to 11 with no length check, so the buffer
  // must hold at least 12 characters.
  static constexpr int kWeight[] = {0, 0x1000, 0x100, 0x10, 1};
  int v = 0;
  for (size_t k = 0; k < std::size(kAt); ++k) {
    const char c = romName ? romName[kAt[k]] : 0;
    if (c < '0' || c > '9') {
      Notice("ROMバージョンに数値でない文字が内部処理された");
      break;
    }
    v += (c - '0') * kWeight[k];
  }
  State().DriveRomVersion = static_cast<uint16_t>(v);
  return static_cast<uint16_t>(v);
}

uint16_t ChooseDefinitionKind(int code) {
  MonitorShared& s = State();
  // The mask drops the last digit, so 0x31A0 to 0x31AF match. DefinitionFileName is not cleared on
  // the other path; DefinitionFileAt therefore checks kind and position before using it.
  if (code == kIdKdTqCH && (s.DriveRomVersion & 0xFFF0) == 0x31A0) {
    s.DefinitionFileName = kChpDefinitionFile;
    return 2;
  }
  return 1;
}

int ChRomGeneration(bool versionPartOnly, const std::string& text) {
  std::string key = text;
  // The key keeps the separator, as in "31-A0". A name of five characters or fewer gives an empty
  // key, which skips the lookup and ends as 1.
  if (versionPartOnly) key = text.size() > 5 ? text.substr(5, 5) : std::string();
  const MonitorShared& s = State();
  int k = -1;
  if (s.ModelInfoIni && !key.empty()) k = s.ModelInfoIni->ReadInteger("ROM_VerCH", key, -1);
  return k == 1 || k == 2 ? 0 : 1;
}

void TakeDriveRom(int code, const char* romName) {
  MonitorShared& s = State();
  if (code == kIdKdPlx) {
    ParseLongRomVersion(romName);
    s.DefinitionKind = 3;
  } else {
    // The parse must come first, because ChooseDefinitionKind reads the DriveRomVersion it stores.
    ParseRomVersion(romName);
    s.DefinitionKind = ChooseDefinitionKind(code);
  }
}

bool DefinitionAddress(std::string_view key, uint32_t& address) {
  const MonitorShared& s = State();
  return s.DefinitionList && ParseHex32(s.DefinitionList->Value(key), address);
}

int ReadDefinitionValue(std::string_view key, int count, int32_t& value) {
  uint32_t address = 0;
  // value is left as it was on this path and after a failed exchange, so callers must test the
  // result before using it.
  if (!DefinitionAddress(key, address)) return kNoDefinitionAddress;
  return MonitorReadDrive(address, count, &value);
}

bool ParseDecimalNumber(std::string_view text, double& value) {
  size_t from = 0;
  // from_chars accepts no leading plus, so it is stepped over here.
  if (!text.empty() && text[0] == '+') from = 1;
  std::string_view t = text.substr(from);
  // Keeps out words such as "inf" and "nan", which from_chars would accept; "-inf" passes this
  // test and is caught by isfinite below.
  if (t.empty() || (t[0] != '-' && t[0] != '.' && (t[0] < '0' || t[0] > '9'))) return false;
  double v = 0;
  const auto r = std::from_chars(t.data(), t.data() + t.size(), v, std::chars_format::fixed);
  // The whole text must be used up: "17.5A" stops at the A, and "1e3" stops at the e because the
  // fixed format takes no exponent, so both are refused.
  if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(v)) return false;
  value = v;
  return true;
}

bool ReadDefinitionFile(const std::string& exeFolder, const std::string& file, SettingsList& definitions,
                        std::string& path) {
  // Folder and file name are joined with nothing between them, so the folder has to bring its own
  // closing separator. path is set even when the read then fails.
  const std::string rel = kdtq::path::ToSlash(file);
  path = kdtq::path::FindCaseInsensitive(exeFolder + rel);
  SettingsList read;
  if (!kdtq::path::FileExists(path) || !read.LoadFromFile(path)) return false;
  const std::string languageFolder = IniDirPath();
  if (!languageFolder.empty()) {
    const std::string named = kdtq::path::FindCaseInsensitive(languageFolder + rel);
    SettingsList language;
    // When both folders lead to the same file there is nothing to rename. A language file that is
    // missing or unreadable is no error; the names of the program folder's file then stay.
    if (named != path && kdtq::path::FileExists(named) && language.LoadFromFile(named))
      NameDefinitionsInLanguage(read, language);
  }
  definitions = std::move(read);
  return true;
}

// ---- window operations -------------------------------------------------------------------

std::string TKdMonitor::ModelDefinitionFile(int position) const {
  const MonitorShared& s = State();
  std::string file;
  // A position outside the key list, -1 included, and an empty entry both end at the default file.
  if (s.ModelInfoIni && s.ModelKeyList && position >= 0 && position < static_cast<int>(s.ModelKeyList->size()))
    file = s.ModelInfoIni->ReadString("MoniMES", (*s.ModelKeyList)[static_cast<size_t>(position)], "");
  return file.empty() ? kDefaultDefinitionFile : file;
}

std::string TKdMonitor::DefinitionFileAt(int position, uint16_t kind) const {
  const MonitorShared& s = State();
  // The file of a later CH ROM is only that model's: once such a drive was seen,
  // other models keep their own files.
  return kind == 2 && position == kPosKdTqCH && !s.DefinitionFileName.empty() ? s.DefinitionFileName
                                                                             : ModelDefinitionFile(position);
}

void TKdMonitor::LoadModelDefinitions() {
  MonitorShared& s = State();
  int p = CB_Mac->currentIndex();
  if (!IsServedPosition(p)) {
    Notice("未対応機種");
    Choose(CB_Mac, 0);
    // p is set by hand because Choose leaves the box at -1 when the list is empty.
    p = 0;
  }
  const std::string file = DefinitionFileAt(p, s.DefinitionKind);
  std::string path;
  // The former list is dropped before the read, so after a failure key lookups find no address
  // rather than using those of the previous model.
  s.DefinitionList = std::make_unique<SettingsList>();
  s.DefinitionPath.clear();
  if (!ReadDefinitionFile(s.ExeFolder, file, *s.DefinitionList, path)) {
    kdtq::MessageBox(CaptionMessage(1), BoxTitleText(BoxTitle::Error), kdtq::kMbIconError);
    return;
  }
  s.DefinitionPath = path;
  // Reached only with the new list in place; after a failed read the channel settings and lists
  // are left alone. The channel definitions are loaded between the two settings calls, and the
  // unit and scale lists are refilled last.
  if (s.MonitorMode == 1 || s.MonitorMode == 2) {
    LoadOrSaveChannelSettings(false);
    LoadChannelDefinitions();
    LoadOrSaveChannelSettings(true);
    RefillUnitAndScaleLists(true);
  }
}

// Puts all channels back to defaults before loading the new model's definitions. The reset has to
// come first, since afterwards it would overwrite any channel settings that LoadModelDefinitions
// had put in the boxes. Channel i takes name item i + 1, so item 0 is not used.
void TKdMonitor::CB_MacChange(QObject*) {
  for (int i = 0; i < kChannelCount; ++i) {
    Choose(ChannelNameBox[i], i + 1);
    Choose(ChannelUnitBox[i], 0);
    Choose(ChannelColorBox[i], DefaultChannelColors[static_cast<size_t>(i)]);
    Choose(ChannelScaleBox[i], 0);
    Choose(ChannelZeroBox[i], kZeroLevelDefaultItem);
    ChannelShowBox[i]->setChecked(true);
    ChannelColorBox[i]->setEnabled(true);
  }
  LoadModelDefinitions();
}

void TKdMonitor::ChannelInitialize1Click(QObject*) {
  int n = CbBkGnd->count();
  for (int i = 0; i < kChannelCount; ++i, --n) {
    Choose(ChannelNameBox[i], i + 1);
    Choose(ChannelZeroBox[i], i < 3 ? 9 : 0);
    // n starts at the background list's item count and falls by one per channel, giving each
    // channel the colour at n. Where n is the chosen background itself the channel takes the one
    // below: with background 7, the channel at n = 7 gets 6.
    Choose(ChannelColorBox[i], CbBkGnd->currentIndex() == n ? n - 1 : n);
  }
  RefillUnitAndScaleLists(false);
}

// Needs the definition list loaded and the link open. A failed capacity read ends the work at
// once; the later reads all run even if one fails, and allRead gathers their outcome into a single
// warning.
bool TKdMonitor::ReadDriveRatings() {
  MonitorShared& s = State();
  auto badKey = [&](std::string_view key) {
    AddMemoLine("Definition file: the key " + std::string(key) + " gives no hexadecimal drive address.");
  };
  int32_t v = 0;
  int r = ReadDefinitionValue("CAPADRS", 2, v);
  if (r != 0) {
    if (r == kNoDefinitionAddress) badKey("CAPADRS");
    Warning(CaptionMessage(2));
    return false;
  }
  // The read gives 0 to 65535, so the cast restores the sign: 0xFFFF becomes -1, which ListEntry
  // refuses as an index.
  s.DriveCapacity = static_cast<int16_t>(v);
  bool allRead = true;
  // A value whose read failed keeps the low 16 bits of what it was.
  auto read16 = [&](const char* key, int& target) {
    int32_t w = 0;
    const int rr = ReadDefinitionValue(key, 2, w);
    if (rr == kNoDefinitionAddress) badKey(key);
    target = static_cast<int16_t>(rr == 0 ? w : target);
    allRead = allRead && rr == 0;
  };
  read16("INVADRS", s.DriveControlMode);
  read16("TOPADRS", s.DriveTopSpeed);
  // Undoes the sign that read16 gave: a raw 40000 is held as -25536 and becomes 40000 again. This
  // also repairs a kept value after a failed read, which read16 narrows in the same way.
  s.DriveTopSpeed = static_cast<int>(UnsignedChannelValue(s.DriveTopSpeed, CB_Mac->currentIndex(), 0, 10));
  const bool ch = IsChFamily(ModelText(CB_Mac));
  // The CH family takes DrivePoles from another key and skips the speed scale code, which then
  // keeps its former value.
  read16(ch ? "A04ADRS" : "POLADRS", s.DrivePoles);
  if (!ch) read16("N02ADRS", s.DriveSpeedScaleCode);
  if (!allRead) Warning(CableCutText(2));
  return allRead;
}

// Works from the ratings in State, so ReadDriveRatings comes first. The steps run from general to
// particular: later ones overwrite factors set earlier. The table is not cleared, so a factor that
// no step sets keeps its previous value.
void TKdMonitor::ComputeDriveScaleFactors() {
  MonitorShared& s = State();
  ScaleFactors& f = s.ScaleGroupFactors;
  const int cap = s.DriveCapacity;
  const double top = s.DriveTopSpeed;
  const double poles = s.DrivePoles;
  // 1. Voltage class.
  bool class400 = false;
  std::string capText;
  // Only the first character of the capacity text counts. Any other character leaves f[1] and f[2]
  // as they were and class400 false.
  if (ListEntry("CAPSTR", cap, capText) && !capText.empty()) {
    const char c = capText[0];
    if (c == '2') {
      f[1] = 0.1;
      f[2] = 0.05;
    } else if (c == '0' || c == '4' || c == '9') {
      class400 = true;
      f[1] = 0.2;
      f[2] = 0.1;
    }
  }
  // 2. Rated current: an entry that is missing or no number leaves its factors.
  double current = 0;
  const bool haveCurrent = ListNumber("CAPCUR", cap, current);
  if (haveCurrent) {
    // With a listed current of 100, f[0] is about 0.0424 and f[10] is 0.01.
    f[0] = std::sqrt(2.0) * 3 * current / 10000;
    f[10] = current / 10000;
  }
  // 3. Speed and frequency.
  if (s.DriveControlMode != 0) {
    double speed = top;
    // The code moves the decimal point of the top speed; a code not named here leaves it
    // unchanged. A top speed of 1500 with code 1 counts as 150, so f[3] is 0.0075. Code -1 is
    // recognised only because read16 restored the sign.
    if (s.DriveSpeedScaleCode == -1) speed = top * 10;
    else if (s.DriveSpeedScaleCode == 1) speed = top / 10;
    else if (s.DriveSpeedScaleCode == 2) speed = top / 100;
    f[3] = speed / 20000;
    f[5] = f[3] / 60 * (poles + 1);
  } else {
    // In mode 0 the top value gives f[5] directly and f[3] is derived from it, the reverse of the
    // branch above. With top 6000 and poles 3, f[5] is 0.03 and f[3] is 0.03 * 60 / 4 = 0.45.
    f[3] = top / 200000 * 60 / (poles + 1);
    f[5] = top / 200000;
  }
  // 4. By model.
  const std::string model = ModelText(CB_Mac);
  if (IsChFamily(model)) {
    // Replaces f[5] whatever the control mode. f[3] is replaced only if CAPPOT has a number for
    // this capacity; otherwise the value of step 3 stands.
    f[5] = top / 200000;
    double pot = 0;
    if (ListNumber("CAPPOT", cap, pot)) f[3] = poles * pot / 5000;
  } else if (model == "KdTqB(DCM)") {
    f[5] = 0.01;
    f[14] = 0.1;
    f[15] = 0.02;
  } else if (model == "DCPTq") {
    f[3] = top / 20000 / 10;
    f[15] = 0.036;
  } else if (model == "KdTqB(Tex)") {
    f[13] = 0.6 / (poles + 1);
  } else if (model == "KdTqG") {
    if (haveCurrent) f[13] = current / 9700;
    f[14] = 0.01;
    f[17] = 0.1;
    // Relies on class400 from step 1, so the voltage class must be settled before the model
    // branches.
    f[15] = class400 ? 1 / 34.0 : 1 / 67.0;
    f[16] = class400 ? 0.05 : 0.025;
  } else if (model == "KdTqR" || model == "KdTqR_2") {
    if (haveCurrent) f[13] = current / 9700;
    f[14] = 0.01;
    f[17] = 0.1;
    f[15] = class400 ? 1 / 57.34 : 1 / 114.68;
    f[16] = class400 ? 1 / 33.766 : 1 / 67.532;
  } else if (model == "NPlxR") {
    if (haveCurrent) {
      // Overwrites the f[0] of step 2 with this model's own divisor; without a listed current both
      // factors stay as they were.
      f[0] = current / 2357;
      f[13] = current / 9708;
    }
    f[15] = 1 / 38.225;
    f[16] = 1 / 20.78;
    f[17] = 0.2;
  }
  // 5. The model's rows of scale choices.
  for (int row = 13; row <= 19; ++row) s.ScaleChoices[row] = s.DefaultScaleChoices[row];
  static const std::array<std::string, kScaleChoicesPerGroup> kDecades = {"1",   "2",   "5",   "10",  "20",
                                                                          "50",  "100", "200", "500", "1000"};
  // These rows go by list position while the factors above go by model text, so a change to the
  // model list must keep the two in step.
  const int p = CB_Mac->currentIndex();
  if (p == kPosKdTqR || p == kPosKdTqG || p == kPosNPlxR || p == kPosKdTqR2) {
    for (int row : {13, 15, 16, 17}) s.ScaleChoices[row] = kDecades;
  } else if (p == kPosKdTqBTex) {
    s.ScaleChoices[13] = s.ScaleChoices[12];
  } else if (p == kPosKdTqBEMS) {
    s.ScaleChoices[15] = kDecades;
  }
}

// Turns a value read as signed 16 bits back into its unsigned form where the quantity calls for
// it: -1 becomes 65535, while values of 0 or more pass unchanged. Mode 10 converts regardless of
// position and channel.
double TKdMonitor::UnsignedChannelValue(double value, int position, int channel, int mode) const {
  bool convert = false;
  if (mode == 10) {
    convert = true;
  } else if (mode >= 0 && mode <= 2) {
    const int item = channel >= 0 && channel < kChannelCount ? ChannelNameBox[channel]->currentIndex() : -1;
    const bool traceBack = mode == 0;
    // The same choices sit one item lower in mode 0 than in modes 1 and 2, hence the two sets. A
    // channel out of range has item -1 and is not converted.
    convert = position == kPosKdTqBTex && (traceBack ? (item == 6 || item == 8 || item == 9)
                                                     : (item == 7 || item == 9 || item == 10));
  } else {
    Notice("定義されていない制御モードが指定された");
    return value;
  }
  return convert && value < 0 ? value + 65536 : value;
}

void TKdMonitor::RadioGroup1Click(QObject*) {
  // The flag view shows the chosen flag word (it exists in the trace-back mode only).
  if (State().MonitorMode == 0 && FlagViewOn()) DrawFlagGraph();
}

}  // namespace kdmon
