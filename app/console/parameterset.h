#pragma once
// The one open parameter set of the console: the model selection it was made
// for, the two setting blocks of 500 values, and the area table of its model.
// The P-area attributes belong to the start menu (TStartMenu::PAreaTable) and
// outlive the console; the P-area names live in the console's grids.
//
// InitParameterSet brings these in line with a selection, taken from a set file
// (.cds) or from [info] of the model information file, before the parameter
// pages are built.
#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "app/console/infoini.h"
#include "app/console/modeltables.h"
#include "app/shared/pareatable.h"

// The model selection of the open set; each index is a position in a key list
// of the model information file.
struct ModelSelectionData {
  int Machine = 0;  // position in [Machine]
  int Apply = 0;    // position in [Apply]: 0 easy mode, 1 full mode
  int CMode1 = 0;   // position in the model's control-mode section, block 1
  int CMode2 = 0;   // the same for block 2
  int Cap1 = 0;     // position in the model's capacity section
  int ROM = 0;      // position in the model's ROM-version section
  std::string ModelName;       // key of [Machine] at Machine ("KdTqB")
  std::string RomVersionText;  // key of the ROM-version section at ROM ("01-A1")
};

inline constexpr int kBlockParameterCount = 500;
using BlockValues = std::array<int32_t, kBlockParameterCount>;

// Program-wide, for the whole run (not freed with the console window).
extern ModelSelectionData ModelSelection;
extern BlockValues Block1Values;
extern BlockValues Block2Values;
// The area table of the set's model: 16 entries each (entry 15 the sentinel).
extern const int32_t* AreaFirst;
extern const int32_t* AreaLast;

// The texts of the console's two block headers (CP932).
struct ConsoleHeader {
  std::string mac_1, mode_1, cap_1, aply_1, rom_1;
  std::string mac_2, mode_2, cap_2, aply_2, rom_2;
  std::string mode_1Hint, mode_2Hint;  // the whole control-mode names
};

// What InitParameterSet works on besides the program-wide data.
struct ParameterSetTarget {
  InfoIni* info = nullptr;                  // the console's model information file
  PAreaRecords* pAreaTable = nullptr;       // the start menu's P-area table
  ConsoleHeader* header = nullptr;          // filled on success
  std::function<void(int)> showMessage;     // shows console message n in a box
};

// Console message shown when the selection cannot be resolved.
inline constexpr int kMessageNoModelData = 47;
// Set files larger than this are refused unread.
inline constexpr int64_t kMaxSetFileSize = 4 << 20;

// What a parameter set file (.cds) holds for the console: the selection keys
// of [info], both value blocks and the P-area attributes. Every value is read
// by the integer rule of set files (IntegerOfText) with the default 0 (Keta 5);
// a missing key keeps its default.
struct SetFileData {
  int Machine = 0, Apply = 0, CMode1 = 0, CMode2 = 0, Cap1 = 0, ROM = 0;
  BlockValues block1{};
  BlockValues block2{};
  PAreaRecords pArea{};
};
enum class SetFileRead {
  kRead,        // read whole
  kUnreadable,  // no such file, not readable or larger than kMaxSetFileSize: nothing read
  kNoInfo,      // read, but the file has no [info] section
  kBadPArea,    // read, but a P-area attribute lies outside the drive's attribute byte
};
SetFileRead ReadSetFileData(const std::string& path, SetFileData& out);

// Mode 1: opens the set file `file`: its selection must resolve against the
// model information file (model, application mode, control modes, capacity and
// ROM version all at positions that exist, the model master entry readable) and
// its P-area attributes must lie in their ranges; only then is the selection
// written into [info], and the values and P-area attributes loaded. A file that
// cannot be read, has no [info] or does not resolve shows message 47 and gives
// -1 with nothing changed.
// Any other mode: takes the selection from [info]; the values and the P-area
// table are kept. The selection variables and the area table are set before the
// lookups; a failed lookup shows message 47 and gives -1.
// 0 on success: ModelSelection, AreaFirst/AreaLast and the header describe the set.
int InitParameterSet(const ParameterSetTarget& target, int mode, const std::string& file);

// Writes the six selection keys of [info] as one change of the model
// information file; false when it could not be written (it is then unchanged).
bool WriteInfoSelection(InfoIni& info, int machine, int apply, int cmode1, int cmode2, int cap1, int rom);
