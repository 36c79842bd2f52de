#pragma once
// What the parameter pages see of the parameter console: its two grids, the
// data of the open set, the pages' own working fields and the console's
// reports. The console keeps one PageContext for its window's life and fills
// it from the window; tests fill a plain one with MemoryGrids. Nothing here
// depends on the console's window classes.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "app/shared/pareatable.h"

namespace kdtq {
class IniFile;
}

// Columns of a block's grid; parameter n of the block is row n + 1.
enum ParameterGridColumn : int {
  kColArea = 0,      // parameter code
  kColTitle = 1,     // name
  kColSetBand = 2,   // setting range, or the register name in the P area
  kColIniSet = 3,    // default
  kColDotpos = 4,    // decimal places
  kColYukou = 5,     // digits
  kColSetVal = 6,    // current value
  kColDriveSet = 7,  // "OK" or "NG"
};
inline constexpr int kGridColumns = 8;
inline constexpr int kGridRows = 500;
inline constexpr int kPageParameterCount = 500;

// One block's grid as the pages use it: cell texts (CP932) by column and row.
class ParameterGrid {
 public:
  virtual ~ParameterGrid() = default;
  // "" outside the grid.
  virtual std::string Cell(int col, int row) const = 0;
  // Ignored outside the grid.
  virtual void SetCell(int col, int row, const std::string& text) = 0;
};

// An 8 x 500 grid held in memory.
class MemoryGrid : public ParameterGrid {
 public:
  std::string Cell(int col, int row) const override;
  void SetCell(int col, int row, const std::string& text) override;
  void Clear();

 private:
  static bool Inside(int col, int row) { return col >= 0 && col < kGridColumns && row >= 0 && row < kGridRows; }
  std::array<std::string, kGridColumns * kGridRows> cells_{};
};

// Where the pages' reports go: Show is a message box, Log one new last line of
// the main window's InformationMemo. Texts are CP932.
class PageReporter {
 public:
  virtual ~PageReporter() = default;
  virtual void Show(const std::string& text) = 0;
  virtual void Log(const std::string& text) = 0;
};

using PageBlockValues = std::array<int32_t, kPageParameterCount>;

// The pages' working record of the row being built; its fields keep their
// values from one row to the next.
struct PageRowData {
  std::string Code;
  std::string NameJ;
  std::string NameE;
  std::string Range;
  std::string Default;
  int Decimals = 0;
  int Digits = 0;
  int Unsigned = 0;  // 0 or 1
  int Drive = 0;     // 0 or 16
};

// The console's numbered message n when the index is beyond the list.
inline constexpr const char* kMissingConsoleMessage = "ErrMessage=-1";

struct PageContext {
  // The grids of setting blocks 1 and 2.
  ParameterGrid* StringGrid1 = nullptr;
  ParameterGrid* StringGrid2 = nullptr;
  PageReporter* Reporter = nullptr;

  // The console's open model information file (infomation.ini); the pages read
  // [info] Apply, ROM, Cap1, Machine, CMode1, CMode2 from it.
  kdtq::IniFile* Info = nullptr;
  // The start menu's P-area attribute table.
  const PAreaRecords* PAreaTable = nullptr;
  // The program-wide value blocks of the open set.
  PageBlockValues* Block1Values = nullptr;
  PageBlockValues* Block2Values = nullptr;
  // The console's numbered messages (ConIndicateMsg.smg [IndicateMessage]).
  const std::vector<std::string>* ConsoleMessageList = nullptr;

  // The program's data home, ending in '/'; capacity tables are in its mfiles/.
  std::string ProgramDir;
  // The open parameter set file (.cds).
  std::string CurrentFile;

  int MachineCode = 0;
  std::string ModelName;
  std::string RomVersionText;
  int CMode1 = 0;
  int CMode2 = 0;
  // 0 easy mode, 1 full mode; refreshed by every page build.
  int Apply = 0;

  // Set while an open set is re-paged over a change of model, capacity or
  // control mode with its values kept.
  bool ChangeInProgress = false;
  // While ChangeInProgress: 0 small to small, 1 small to large, 2 large to
  // small, 3 large to large capacity; 5 otherwise.
  int CapacityConversionCase = 5;
  // Decimal places of parameters 12 and 14 shown before the change.
  int16_t OldMotorCapacityDecimals = 0;
  int16_t OldRatedCurrentDecimals = 0;
  // 1 when the model selection applies the control block editor project: its
  // P-area formats and register names (PAreaNameFile, its SPBList.lst) serve a new set.
  int ApplyProjectFormats = 0;
  std::string PAreaNameFile;
  // 1 when the model selection's "do not apply the project" choice is taken.
  int ProjectNotApplied = 1;

  // Written by the pages.
  std::array<int32_t, 15> AreaFirst1{}, AreaLast1{}, AreaFirst2{}, AreaLast2{};
  std::string CapacityTableFile;
  PageRowData PageRow;
  // The lines of the loaded parameter definition file.
  std::vector<std::string> CpfLines;

  // The value block of block 1, or of block 2 for any other block number.
  PageBlockValues* BlockValues(int block) const { return block == 1 ? Block1Values : Block2Values; }
  ParameterGrid* Grid(int block) const { return block == 1 ? StringGrid1 : StringGrid2; }
};

// Console message n; kMissingConsoleMessage for an index outside the list.
std::string ConsoleMessage(const PageContext& ctx, int n);
// Reports through the context's reporter (nothing when it has none).
void ShowReport(const PageContext& ctx, const std::string& text);
void LogReport(const PageContext& ctx, const std::string& text);
// Reads an [info] key of the model information file as an integer (def when
// the context has no file, the key is missing or no integer).
int InfoInteger(const PageContext& ctx, const std::string& key, int def);
