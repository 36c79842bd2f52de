#pragma once
// Row attributes of a compared parameter set file: for parameter n of a
// setting block, the decimal places and signedness it has in the file's own
// model, ROM version and control mode, found in the model's parameter
// definition file and, for the few parameters whose places follow the drive's
// capacity, in the model's capacity table. For the reference file (index 0)
// the lookup also writes the row's code, name and setting range into the
// block's grid.
//
// CompareRowLookup keeps, for the length of one comparison run, the ROM-version
// lists it read, each definition file it loaded (split line by line as rows
// ask) and each capacity cell it read; every row gets the same answer as a
// lookup that reads everything anew.
#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

#include "app/console/infoini.h"
#include "app/parampages/pagecontext.h"

inline constexpr int kCompareParameterCount = 500;
inline constexpr int kComparePAreaCount = 100;
inline constexpr int kFirstComparePAreaParameter = 399;

// What a comparison reads of one set file, in this order.
struct CompareFileRecord {
  int32_t Machine = 0;
  int32_t CMode1 = 0;
  int32_t CMode2 = 0;
  int32_t Cap1 = 0;
  int32_t ROM = 0;
  std::array<int32_t, kCompareParameterCount> Values1{};
  std::array<int32_t, kCompareParameterCount> Values2{};
  // Decimal places of P-area parameter 399 + k (the file's [PAreaDot], low 16
  // bits), for block 1; Dot2 holds the same values for block 2.
  std::array<int16_t, kComparePAreaCount> Dot1{};
  std::array<int16_t, kComparePAreaCount> Dot2{};
};

// Console messages of the lookup (box and memo line).
inline constexpr int kMessageCompareMachine = 35;      // Machine code outside the model list
inline constexpr int kMessageCompareRom = 36;          // ROM position not in the model's list
inline constexpr int kMessageCompareDefinition = 37;   // definition file missing or malformed
inline constexpr int kMessageCompareControlMode = 38;  // no definition block for the control mode
// Box only: the models whose definitions the comparison cannot read.
inline constexpr const char* kCompareCapacityDataUnfound = "Capdata file unfound!";

// Which capacity reader of the parameter pages gives a listed parameter's places.
enum class CompareCapacityReader : uint8_t {
  kNone,
  kCapacityTable,    // ReadCapacityTableCell (capacity code as row)
  kCHCapacityTable,  // ReadCHCapacityTableCell (capacity code as row)
  kTableCell,        // ReadTableCell (line Cap1 + 2)
};

// Parameters first..last take their decimal places from a capacity-table column.
struct CompareCapacityColumn {
  int first, last, column;
};

inline constexpr int kAnyControlMode = -1;

// One row of the family table: the Machine codes of a model family under one
// control mode (or any), the first definition line of that mode's block and
// the parameters whose decimal places the capacity table gives.
struct CompareFamilyRow {
  std::vector<int> machines;
  int mode = kAnyControlMode;
  int base = 2;
  CompareCapacityReader reader = CompareCapacityReader::kNone;
  std::vector<CompareCapacityColumn> columns;
  // The family's definitions are not readable for a comparison (the lookup
  // fails with kCompareCapacityDataUnfound).
  bool unreadable = false;
};

const std::vector<CompareFamilyRow>& CompareFamilyTable();
// The row for a Machine code and control mode; null when the table has none.
const CompareFamilyRow* CompareFamilyRowOf(int machine, int mode);

class CompareRowLookup {
 public:
  // ctx gives the data home (ProgramDir), the grids, the reporter and the
  // console messages; info the ROM-version lists.
  CompareRowLookup(const PageContext& ctx, InfoIni& info);

  // The attributes of parameter n (0..498) of block 1 (any other value: block
  // 2) of the file of `record`; fileIndex 0 is the reference file, whose row
  // also gets its code, name (English when the console shows English texts)
  // and range in columns 0 to 2 of the block's grid. 0 found; -1 after the
  // message (decimals and unsignedFlag then unchanged). A capacity table that
  // cannot give the places leaves decimals -1 after the reader's own message.
  int Read(const CompareFileRecord& record, int& decimals, int& unsignedFlag, int n, int block, int fileIndex);

 private:
  struct Definition {
    bool found = false;
    std::string path;
    std::vector<std::string> lines;
    std::vector<std::optional<std::vector<std::string>>> fields;  // split on first use
    std::string table;  // field 12 of line 2
  };
  Definition& DefinitionOf(const std::string& model, const std::string& rom);
  const std::vector<std::string>* Fields(Definition& d, int line);
  int CapacityDecimals(CompareCapacityReader reader, const std::string& table, int capacity, int column);
  int Fail(int message);
  int Malformed(Definition& d, int line);

  const PageContext& ctx_;
  InfoIni& info_;
  bool english_;
  std::map<std::string, std::vector<std::string>> romLists_;
  std::map<std::pair<std::string, std::string>, Definition> definitions_;
  std::map<std::tuple<int, std::string, int, int>, int> capacityCells_;
};

// One lookup that keeps nothing: the same answers and messages as a run's
// CompareRowLookup gives its first call for the row.
int ReadCompareRowAttributes(const PageContext& ctx, InfoIni& info, const CompareFileRecord& record, int& decimals,
                             int& unsignedFlag, int n, int block, int fileIndex);
