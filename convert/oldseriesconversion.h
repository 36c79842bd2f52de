#pragma once
// One conversion of an old-series parameter file into a parameter set of the
// new series (.cds beside the old file). The old values are mapped to the new
// parameter numbers through the conversion table of the file's kind, adjusted
// by the parameter rules and completed with the defaults of the new model's
// definition file. Everything is worked out in memory; only a run that
// succeeds writes the set, in one atomic replace that keeps the other keys of
// an existing file. A failed run leaves the disk as it was.
//
// Files read, all below the data home and found whatever the case of their
// names ('\' in a stored name read as '/'):
//   Convert/<conversion table>, Convert/<old capacity table named by it>,
//   infomation.ini ([NewROM], [ROM_VerA|B|C]),
//   pfiles/<model><ROM version>.cpf, mfiles/<capacity table named by it>.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/conversionsetup.h"
#include "convert/parameterrules.h"

// Models the conversion writes for ([info] Machine).
inline constexpr std::array<const char*, 3> kConvertModels = {"KdTqA", "KdTqB", "KdTqC"};

// Old parameter numbers a mapping entry may name (-1 default, -2 old parameter 0).
inline constexpr int kMappingDefault = -1;
inline constexpr int kMappingParameterZero = -2;

// Largest table and definition file read.
inline constexpr size_t kMaxConvertTableBytes = 1 << 20;
inline constexpr size_t kMaxDefinitionFileBytes = 4 << 20;

struct ConversionRequest {
  std::string home;     // the data home
  std::string oldPath;  // the .csl file
  int machine = 1;      // 0 KdTqA, 1 KdTqB, 2 KdTqC
  int apply = 1;        // 0 simple mode, 1 full mode
  const ConvertMessages* messages = nullptr;
  // Asked with the tables and definition files the set was worked out from,
  // just before it is written; false writes nothing (kConvertCancelled).
  std::function<bool(const std::vector<std::string>& files)> confirmWrite;
  // Asked, when a set of the name is there already (an earlier run's, edited
  // since perhaps), before anything else is asked; false writes nothing
  // (kConvertCancelled).
  std::function<bool(const std::string& cdsPath)> confirmReplace;
};

struct ConversionOutcome {
  int result = kConvertFailed;    // 1 or an error number
  std::string cdsPath;            // the set written (success)
  std::vector<std::string> log;   // lines for the log memo (CP932)
  int converted = 0;              // parameters done when the run failed with -5
  // What was found wrong with a table or definition file (empty when nothing).
  std::string detail;
  // The set as it was written (success) or as far as it came.
  NewValues values{};
  int controlMode = 0;
  int capacityIndex = 0;
  int rom = 1;
};

ConversionOutcome ConvertOldSeriesFile(const ConversionRequest& request);

// A default text of a definition file as a stored integer: its last '.'
// removed ("12.50" 1250, "-3" -3); nullopt for a text that is no number.
std::optional<int> DefaultTextToValue(const std::string& text);

// The mapping of a conversion table's lines 1..499 (field 2, new parameter
// n at line n + 1) and the old capacity table's name (line 1, field 3). false
// with the fault in detail when the table is malformed.
struct ConversionTable {
  std::string capacityTable;
  std::array<int, kNewParameterCount> parameterMap{};
};
bool ParseConversionTable(const std::vector<std::string>& lines, const std::string& file, ConversionTable& table,
                          std::string& detail);
// The five capacity digits of an old capacity code (line code + 2, fields
// 9..13); false with the fault in detail.
bool ParseCapacityDigits(const std::vector<std::string>& lines, const std::string& file, int capacityCode,
                         CapacityDigits& digits, std::string& detail);
