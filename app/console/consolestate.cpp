/*
 * Holds the state and tool hooks that the console's windows share, and answers their common
 * questions: which menu items a state enables, whether an item's tool is installed, which text
 * belongs to a key, and what the parameter definition lines say. ConsoleMenuState and
 * ConsoleMenuItemHooked speak of the same items, one by index and the other by name. Texts come
 * from the file ConsoleTextFile finds; ConsoleCaption and ConsoleCaptionOr work on lines loaded
 * beforehand, while ConsoleTextOr and ModelChoiceText open the file at each call.
 */
#include "app/console/consolestate.h"

#include <optional>

#include "common/commalist.h"
#include "common/decimaltext.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "common/plainmessage.h"
#include "platform/paths.h"
#include "platform/text.h"

ConsoleStateData ConsoleState;
int CapacityConversionCase = 5;
uint8_t ProjectNotApplied = 1;

// The table is created at the first call, so code that installs a hook during static
// initialisation already finds it constructed.
ConsoleHooks& Hooks() {
  static ConsoleHooks hooks;
  return hooks;
}

// A hook added to ConsoleHooks needs its own line here, or its absence goes unreported.
std::vector<std::string> EmptyConsoleHooks() {
  const ConsoleHooks& h = Hooks();
  std::vector<std::string> out;
  if (!h.buildParameterPage) out.push_back("buildParameterPage");
  if (!h.modelSelection) out.push_back("modelSelection");
  if (!h.changeOpenSet) out.push_back("changeOpenSet");
  if (!h.write) out.push_back("write");
  if (!h.read) out.push_back("read");
  if (!h.compare) out.push_back("compare");
  if (!h.print) out.push_back("print");
  if (!h.oneShot) out.push_back("oneShot");
  return out;
}

// The position of a name is also its row in the state table below: Write1 is index 9 in both.
// Insert or move items in both places together.
const char* const kConsoleMenuItemNames[kConsoleMenuItems] = {
    "New1",    "Open1",  "FileComp1", "CSV1",   "Save1",  "SaveAs1",   "Print1",  "Close1",  "InvChg1",   "Write1",
    "OneIn1",  "Read1",  "BlkChg",    "ConNew", "ConOpen", "ConPri",   "ConSave", "ConSaveAs", "ConLoad", "ConUnLoad"};

const std::array<int8_t, kConsoleMenuItems>* ConsoleMenuState(int state) {
  // Columns: the states 0 new set, 1 no set, 2 set from a file, 3 after a
  // change, 4 start, 5 comparing, 6 compare ended, 7 after a drive read.
  constexpr int8_t _ = -1;
  // Column 3 shows the use of "unchanged": after a change only Write1 is enabled and OneIn1, Read1
  // and BlkChg are disabled, while the other items keep what the previous state gave them.
  static const int8_t kTable[kConsoleMenuItems][8] = {
      {0, 1, 0, _, 1, 0, 1, 0},  // New1
      {0, 1, 0, _, 1, 0, 1, 0},  // Open1
      {0, 1, 0, _, 1, 0, 1, 0},  // FileComp1
      {1, 0, 1, _, 0, 1, 0, 1},  // CSV1: the grids of a set or of a comparison
      {0, 0, 1, _, 0, 0, 0, 0},  // Save1
      {1, 0, 1, _, 0, 0, 0, 1},  // SaveAs1
      {1, 0, 1, _, 0, 1, 0, 1},  // Print1
      {1, 0, 1, _, 0, 1, 0, 1},  // Close1
      {1, 0, 1, _, 0, 0, 0, 1},  // InvChg1
      {1, 0, 1, 1, 0, 0, 0, 1},  // Write1
      {0, 0, 0, 0, 0, 0, 0, 0},  // OneIn1
      {0, 1, 0, 0, 1, 0, 1, 0},  // Read1
      {0, 0, 0, 0, 0, 0, 0, 1},  // BlkChg
      {0, 1, 0, _, _, 0, 1, 0},  // ConNew
      {0, 1, 0, _, _, 0, 1, 0},  // ConOpen
      {1, 0, 1, _, _, 1, 0, 1},  // ConPri
      {0, 0, 1, _, _, 0, 0, 0},  // ConSave
      {1, 0, 1, _, _, 0, 0, 1},  // ConSaveAs
      {1, 0, 1, _, _, 0, 1, 1},  // ConLoad
      {0, 1, 0, _, _, 0, 0, 0},  // ConUnLoad
  };
  // The table is written by item but asked for by state, so it is transposed once, at the first
  // call. For state 3, entry 9 is kTable[9][3] = 1. The returned pointer refers to this static
  // array and stays valid.
  static std::array<std::array<int8_t, kConsoleMenuItems>, 8> columns = [] {
    std::array<std::array<int8_t, kConsoleMenuItems>, 8> c{};
    for (int s = 0; s < 8; ++s)
      for (int i = 0; i < kConsoleMenuItems; ++i) c[s][i] = kTable[i][s];
    return c;
  }();
  if (state < 0 || state > 7) return nullptr;
  return &columns[state];
}

bool ConsoleMenuItemHooked(const char* item) {
  const std::string n = item;
  const ConsoleHooks& h = Hooks();
  if (n == "New1" || n == "ConNew") return static_cast<bool>(h.modelSelection);
  // The inverter change needs both hooks, because the dialog only makes the selection and
  // changeOpenSet carries the open set over to it.
  if (n == "InvChg1") return h.modelSelection && h.changeOpenSet;
  if (n == "Write1" || n == "ConLoad") return static_cast<bool>(h.write);
  if (n == "Read1" || n == "ConUnLoad") return static_cast<bool>(h.read);
  if (n == "FileComp1") return static_cast<bool>(h.compare);
  if (n == "Print1" || n == "ConPri") return static_cast<bool>(h.print);
  if (n == "OneIn1" || n == "BlkChg") return static_cast<bool>(h.oneShot);
  return true;
}

int CpfModeLineOffset(int cmode) {
  // Parameter 10 of mode 1 is at index 509 + 10 = 519. Mode 3 shares the lines of mode 0.
  static const int kOffsets[] = {2, 509, 1019, 2};
  if (cmode >= 0 && cmode <= 3) return kOffsets[cmode];
  // The design text is converted to CP932 so that the message has the same encoding whether it
  // comes from the file or from here.
  ShowPlainMessage(ConsoleTextOr("NoModeOffset", kdtq::Utf8ToCp932("制御別ｵﾌｾｯﾄ値がない").c_str()).c_str());
  // Callers have no use for the value; the first mode's offset keeps their
  // indexes inside the lines.
  return 2;
}

bool UnsignedParameterFlag(const std::vector<std::string>& cpfLines, int cmode, int parameter) {
  // Checking the mode first keeps this query from raising the message box of CpfModeLineOffset.
  // Mode 3 is turned down too, although it has an offset.
  if (cmode < 0 || cmode > 2 || parameter < 0) return false;
  const size_t at = static_cast<size_t>(CpfModeLineOffset(cmode) + parameter);
  if (at >= cpfLines.size()) return false;
  const std::vector<std::string> f = SplitCommaList(cpfLines[at]);
  // Fields count from 0, so field 7 needs at least eight of them. Flags of 5 give true and 4 gives
  // false; text that is not a number counts as unset.
  if (f.size() <= 7) return false;
  const std::optional<int> flags = StrictDecimal(f[7]);
  return flags && (*flags & 1);
}

// Appends to lines without clearing it, so the result tells only whether this call added
// something. Lists may be shorter than 499 rows, since a missing row reads as empty: code A001
// going from nothing to 5 gives "[A001]none -> 5".
bool ListChangedSettings(const std::vector<std::string>& oldValues, const std::vector<std::string>& codes,
                         const std::vector<std::string>& newValues, std::vector<std::string>& lines) {
  bool changed = false;
  auto at = [](const std::vector<std::string>& v, int row) -> std::string {
    return row < static_cast<int>(v.size()) ? v[row] : std::string();
  };
  for (int row = 1; row <= 499; ++row) {
    const std::string code = at(codes, row);
    const std::string before = at(oldValues, row), after = at(newValues, row);
    if (code.empty() || before == after) continue;
    lines.push_back("[" + code + "]" + (before.empty() ? "none" : before) + " -> " + (after.empty() ? "none" : after));
    changed = true;
  }
  return changed;
}

// The search ignores letter case so that the file is also found where file names are
// case-sensitive.
std::string ConsoleTextFile() { return kdtq::path::FindCaseInsensitive(IniDirPath() + "ConIndicateMsg.smg"); }

const char* const kAreaCaptionKeys[15] = {"Fundarea", "Aarea", "Barea", "Carea", "Darea", "Earea", "Farea", "Garea",
                                         "Harea",    "Iarea", "Jarea", "Larea", "Narea", "Oarea", "Parea"};

std::vector<std::string> LoadConsoleMessages(const std::string& path) {
  std::vector<std::string> out;
  if (!kdtq::path::FileExists(path)) return out;
  kdtq::IniFile ini(path);
  // The key count sets the number of entries, but each entry is looked up by its number. With keys
  // 0, 1 and 3 there are three entries, and the last holds the default because key 2 is absent.
  const size_t n = ini.ReadSection("IndicateMessage").size();
  out.reserve(n);
  for (size_t i = 0; i < n; ++i) out.push_back(ini.ReadString("IndicateMessage", std::to_string(i), "ErrMessage=-1"));
  return out;
}

std::string ModelChoiceText(const std::string& name) {
  const std::string text = kdtq::IniFile(ConsoleTextFile()).ReadString("ModelChoiceTexts", name, "");
  return text.empty() ? name : text;
}

std::string ConsoleCaption(const std::vector<std::string>& lines, const std::string& key) {
  std::string value;
  ValueOfName(lines, key, value);
  return value;
}

std::string ConsoleCaptionOr(const std::vector<std::string>& lines, const std::string& key, const char* design) {
  std::string value = ConsoleCaption(lines, key);
  return value.empty() ? design : value;
}

std::string ConsoleTextOr(const std::string& key, const char* design) {
  std::vector<std::string> lines;
  // The whole file is read for a single text; code that needs several should load the lines once
  // and use ConsoleCaptionOr.
  if (!ReadTextLines(ConsoleTextFile(), lines, kMaxConsoleTextBytes)) return design;
  return ConsoleCaptionOr(lines, key, design);
}
