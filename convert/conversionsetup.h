#pragma once
// What the header of an old-series file decides: whether the file can be
// converted, which conversion table and control mode serve it, and the
// capacity index of the new series.
#include <array>
#include <string>

// Results of a conversion run (1 is success); the window shows the [Message]
// text of the number.
enum ConvertResult : int {
  kConvertDone = 1,
  kConvertNoOldFile = -1,
  kConvertKindNotHandled = -2,
  kConvertNoTable = -3,          // conversion table missing or malformed
  kConvertNoOldCapacity = -4,    // old-series capacity table missing or malformed
  kConvertFailed = -5,           // a parameter could not be converted
  kConvertKind0Model = -6,
  kConvertKind0Capacity = -7,
  kConvertKind6Model = -8,
  kConvertKind6Capacity = -9,
  kConvertKind4Model = -10,
  kConvertKind7Model = -11,
  kConvertNotWritten = -12,      // the .cds file could not be written
  kConvertNoDefinitions = -13,   // the new model's .cpf missing
  kConvertCancelled = -14,       // the user chose not to write the set
};

// 1 when the header may be converted, else -6..-11 (the kind is one of 0, 4,
// 6, 7; other kinds are refused with -2 before).
int CheckOldSeriesHeader(int kind, int capacityCode, int modelCode);

// The conversion table and the control mode of the new set for a file kind
// and operation mode; false for a kind other than 0, 4, 6, 7.
struct ConversionChoice {
  const char* table;  // name in the Convert folder
  int controlMode;    // 0 V/f, 1 IM vector, 2 JQ vector
};
bool ChooseConversion(int kind, int operationMode, ConversionChoice& choice);

// The new series' capacity index of an old capacity code: code + 1 for codes
// 1..15, else code + 5.
int CapacityIndexOf(int capacityCode);

// First line of a control mode's block in the new model's definition file.
int DefinitionBlockStart(int controlMode);

inline constexpr int kNewParameterCount = 499;  // new parameters 0..498
inline constexpr int kCapacityDigitCount = 5;
using CapacityDigits = std::array<int, kCapacityDigitCount>;

// The six texts of the rule log lines ([Message] "0".."5").
inline constexpr int kRuleMessageCount = 6;
using ConvertMessages = std::array<std::string, kRuleMessageCount>;

// What every rule is handed.
struct ConversionSettings {
  CapacityDigits digits{};  // D0..D4
  int controlMode = 0;      // CM
  int capacityIndex = 0;    // CI
  int kind = 0;             // K
  int operationMode = 0;    // M
  const ConvertMessages* messages = nullptr;
};
