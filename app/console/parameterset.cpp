/*
 * Loads a model selection, either from a set file or from the [info] section, and makes the
 * program-wide set data match it. The selection is a group of list positions; these are first
 * resolved to names in a separate result, so that a set file which does not fit is refused before
 * anything is written. For a set file the order is read, resolve, write [info], then update the
 * globals. For the other source the selection variables change before the lookup. Header and name
 * texts are passed on after success.
 */
#include "app/console/parameterset.h"

#include <unordered_map>
#include <vector>

#include "app/drivelink/driveident.h"
#include "platform/cp932scan.h"
#include "platform/fileio.h"
#include "platform/inifile.h"

ModelSelectionData ModelSelection;
BlockValues Block1Values{};
BlockValues Block2Values{};
// Start at pair 0, so they are valid before a set is opened. They point into the shared tables and
// own nothing.
const int32_t* AreaFirst = kAreaPairs[0].First.data();
const int32_t* AreaLast = kAreaPairs[0].Last.data();

namespace {

constexpr char kInfo[] = "info";
constexpr char kMachine[] = "Machine";

// The six selection keys of [info] as a set file and the model information file hold them.
struct Selection {
  int Machine = 0, Apply = 0, CMode1 = 0, CMode2 = 0, Cap1 = 0, ROM = 0;
};

// What the selection names, worked out before anything is changed.
struct Resolved {
  ConsoleHeader header;
  std::string modelName;
  std::string romText;
};

// Negative positions and those past the end give false and leave out untouched. The sign is tested
// first, because a negative number cast to size_t would become huge.
bool At(const std::vector<std::string>& list, int position, std::string& out) {
  if (position < 0 || static_cast<size_t>(position) >= list.size()) return false;
  out = list[static_cast<size_t>(position)];
  return true;
}

// The first bytes of a name that the header shows (0: all), never cutting a
// double-byte character.
std::string ModeText(const std::string& name, int bytes) {
  if (bytes <= 0) return name;
  return name.substr(0, kdtq::cp932::CutPoint(name, static_cast<size_t>(bytes)));
}

// Looks up every name the selection stands for. Message 47 is shown when the
// model's ROM-version section is not named (the lookup of the version then fails).
bool Resolve(InfoIni& info, const Selection& s, Resolved& out, const std::function<void(int)>& show) {
  const std::vector<std::string> machines = info.ReadKeyList(kMachine);
  std::string model;
  if (!At(machines, s.Machine, model)) return false;
  const ModelTableRow& row = ModelRowOf(s.Machine);
  ConsoleHeader& h = out.header;
  const std::string romSection = info.ReadString(kMachine, model, "0");
  if (romSection == "0" && show) show(kMessageNoModelData);
  if (!At(info.ReadKeyList("Apply"), s.Apply, h.aply_1)) return false;
  const std::vector<std::string> controls = info.ReadKeyList(row.Control);
  std::string mode1;
  if (!At(controls, s.CMode1, mode1)) return false;
  h.mode_1 = ModeText(mode1, row.ModeTextBytes);
  h.mode_1Hint = mode1;
  // Block 2 then mirrors block 1 and CMode2 is not checked, so a position outside the list does
  // not refuse the set.
  if (row.Block2AsBlock1) {
    h.mode_2 = h.mode_1;
    h.mode_2Hint = h.mode_1Hint;
  } else {
    std::string mode2;
    if (!At(controls, s.CMode2, mode2)) return false;
    h.mode_2 = ModeText(mode2, row.ModeTextBytes);
    h.mode_2Hint = mode2;
  }
  if (!At(info.ReadKeyList(row.Capacity), s.Cap1, h.cap_1)) return false;
  if (!At(info.ReadKeyList(romSection), s.ROM, h.rom_1)) return false;
  // The model's name for this ROM version; an unreadable model master gives "".
  h.mac_1 = LookupModelMaster(1, s.Machine, 6, 4, 1, h.rom_1.c_str());
  if (h.mac_1.empty()) return false;
  // Both headers share model, application mode, capacity and ROM version; the control mode is the
  // one text that can differ.
  h.mac_2 = h.mac_1;
  h.aply_2 = h.aply_1;
  h.cap_2 = h.cap_1;
  h.rom_2 = h.rom_1;
  out.modelName = model;
  out.romText = h.rom_2;
  return true;
}

// A key that names entry n of count: the decimal number alone, as the writer writes it.
int KeyIndex(const std::string& key, int count) {
  if (key.empty() || key.size() > 3 || (key.size() > 1 && key[0] == '0')) return -1;
  int n = 0;
  for (char c : key) {
    if (c < '0' || c > '9') return -1;
    n = n * 10 + (c - '0');
  }
  return n < count ? n : -1;
}

// Values "0".."count-1" of a section (missing keys keep their default).
template <size_t N>
void ReadNumbered(const kdtq::IniFile& ini, const char* section, std::array<int32_t, N>& out, int def) {
  // Filling first gives keys absent from the section their default; the callers pass arrays that
  // are not yet initialised.
  out.fill(def);
  for (const auto& [key, value] : ini.ReadSectionValues(section)) {
    const int n = KeyIndex(key, static_cast<int>(N));
    if (n >= 0) out[static_cast<size_t>(n)] = IntegerOfText(value, def);
  }
}

int SelectionValue(const kdtq::IniFile& ini, const char* key) { return IntegerOfText(ini.ReadString(kInfo, key, ""), 0); }

// Writes the selection into [info] of the model information file as one change.
bool WriteSelection(InfoIni& info, const Selection& s) {
  kdtq::IniFile& ini = info.File();
  // Holds the six writes back until the Flush below, so the file does not pass through a mix of
  // old and new positions.
  ini.SetAutoFlush(false);
  ini.WriteInteger(kInfo, "Machine", s.Machine);
  ini.WriteInteger(kInfo, "Apply", s.Apply);
  ini.WriteInteger(kInfo, "CMode1", s.CMode1);
  ini.WriteInteger(kInfo, "CMode2", s.CMode2);
  ini.WriteInteger(kInfo, "cap1", s.Cap1);
  ini.WriteInteger(kInfo, "ROM", s.ROM);
  const bool ok = ini.Flush();
  ini.SetAutoFlush(true);
  // Drops the values that could not be saved, so later reads see the file's content again.
  if (!ok) ini.Reload();
  info.Written();
  return ok;
}

// Filled by position: the order must match the fields of Selection, and since all are int a swap
// would compile unnoticed.
Selection SelectionOf(const SetFileData& d) { return {d.Machine, d.Apply, d.CMode1, d.CMode2, d.Cap1, d.ROM}; }

Selection CurrentSelection(InfoIni& info) {
  Selection s;
  s.Machine = info.ReadInteger(kInfo, "Machine", 0);
  s.Apply = info.ReadInteger(kInfo, "Apply", 0);
  s.CMode1 = info.ReadInteger(kInfo, "CMode1", 0);
  s.CMode2 = info.ReadInteger(kInfo, "CMode2", 0);
  s.Cap1 = info.ReadInteger(kInfo, "cap1", 0);
  s.ROM = info.ReadInteger(kInfo, "ROM", 0);
  return s;
}

// Moves the area table together with the machine, so the two do not disagree. ModelName and
// RomVersionText are not touched; InitParameterSet sets them once the lookup has succeeded.
void SetSelectionVariables(const Selection& s) {
  ModelSelection.Machine = s.Machine;
  ModelSelection.Apply = s.Apply;
  ModelSelection.CMode1 = s.CMode1;
  ModelSelection.CMode2 = s.CMode2;
  ModelSelection.Cap1 = s.Cap1;
  ModelSelection.ROM = s.ROM;
  const AreaPair& pair = AreaPairNumber(ModelRowOf(s.Machine).AreaPair);
  AreaFirst = pair.First.data();
  AreaLast = pair.Last.data();
}

}  // namespace

int InitParameterSet(const ParameterSetTarget& target, int mode, const std::string& file) {
  const auto refuse = [&] {
    if (target.showMessage) target.showMessage(kMessageNoModelData);
    return -1;
  };
  if (!target.info) return refuse();
  InfoIni& info = *target.info;
  Resolved resolved;
  if (mode == 1) {
    SetFileData set;
    // Nothing changes unless the whole file resolves: the current selection
    // that pages, monitor and writer read stays valid.
    if (ReadSetFileData(file, set) != SetFileRead::kRead ||
        !Resolve(info, SelectionOf(set), resolved, target.showMessage) || !WriteSelection(info, SelectionOf(set)))
      return refuse();
    SetSelectionVariables(CurrentSelection(info));
    Block1Values = set.block1;
    Block2Values = set.block2;
    if (target.pAreaTable) *target.pAreaTable = set.pArea;
  } else {
    const Selection s = CurrentSelection(info);
    // Set before the lookup, so after a failure the variables and area table follow [info] while
    // the name texts and the header keep their earlier content.
    SetSelectionVariables(s);
    if (!Resolve(info, s, resolved, target.showMessage)) return refuse();
  }
  if (target.header) *target.header = resolved.header;
  ModelSelection.ModelName = resolved.modelName;
  ModelSelection.RomVersionText = resolved.romText;
  return 0;
}

SetFileRead ReadSetFileData(const std::string& path, SetFileData& out) {
  out = SetFileData{};
  const kdtq::io::FileStamp stamp = kdtq::io::StampOf(kdtq::disk::Name(path));
  // The size is checked before the file is parsed; exactly 4194304 bytes is still accepted. On
  // this return out holds only defaults.
  if (!stamp.valid || stamp.size > kMaxSetFileSize) return SetFileRead::kUnreadable;
  const kdtq::IniFile ini(path);
  out.Machine = SelectionValue(ini, "Machine");
  out.Apply = SelectionValue(ini, "Apply");
  out.CMode1 = SelectionValue(ini, "CMode1");
  out.CMode2 = SelectionValue(ini, "CMode2");
  out.Cap1 = SelectionValue(ini, "cap1");
  out.ROM = SelectionValue(ini, "ROM");
  ReadNumbered(ini, "Parameter1", out.block1, 0);
  ReadNumbered(ini, "Parameter2", out.block2, 0);
  std::array<int32_t, kPAreaCount> dot, drive, unit, keta;
  ReadNumbered(ini, "PAreaDot", dot, 0);
  ReadNumbered(ini, "PAreaDrive", drive, 0);
  ReadNumbered(ini, "PAreaUnit", unit, 0);
  ReadNumbered(ini, "PAreaKeta", keta, 5);
  bool inRange = true;
  for (int k = 0; k < kPAreaCount; ++k) {
    PAreaRecord& r = out.pArea[static_cast<size_t>(k)];
    r = {dot[k], drive[k], unit[k], keta[k]};
    // The ranges need 2, 1, 2 and 3 bits, together the 8 bits of one byte. A value outside them is
    // still stored in out; only the result code reports it.
    if (r.Dot < 0 || r.Dot > 3 || r.Drive < 0 || r.Drive > 1 || r.Unit < 0 || r.Unit > 3 || r.Keta < 0 || r.Keta > 7)
      inRange = false;
  }
  // Tested before the P-area flag, so a file with both problems reports kNoInfo.
  if (!ini.SectionExists(kInfo)) return SetFileRead::kNoInfo;
  return inRange ? SetFileRead::kRead : SetFileRead::kBadPArea;
}

// Stores the positions without checking that they exist, and leaves ModelSelection and the area
// table as they are; InitParameterSet with a mode other than 1 brings them in line.
bool WriteInfoSelection(InfoIni& info, int machine, int apply, int cmode1, int cmode2, int cap1, int rom) {
  return WriteSelection(info, Selection{machine, apply, cmode1, cmode2, cap1, rom});
}
