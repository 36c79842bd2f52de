#pragma once
// Writing a parameter set file (.cds) and the CSV form of the console's grids.
//
// A set file is an INI text file: [info] with every key of the model
// information file's [info] in its order, [Parameter1]/[Parameter2] "0".."499",
// [PAreaDot], [PAreaDrive], [PAreaUnit], [PAreaKeta] "0".."99" and [P_INFO]
// "0".."99" (the P-area names). Writing over an existing file keeps its other
// keys and sections; the file is replaced in one atomic step, so a failed
// write leaves the old file whole.
#include <array>
#include <functional>
#include <string>
#include <vector>

#include "app/console/infoini.h"
#include "app/console/parameterset.h"
#include "app/shared/pareatable.h"

struct SetFileContent {
  const BlockValues* block1 = nullptr;
  const BlockValues* block2 = nullptr;
  const PAreaRecords* pArea = nullptr;
  std::function<std::string(int k)> pAreaName;  // name of P-area record k (CP932)
};

// The values a set file could not keep as they stand: a line break would start
// a line of its own, so each was written without its line breaks.
struct SetFileCleaned {
  std::vector<int> pAreaNames;        // P-area record numbers
  std::vector<std::string> infoKeys;  // keys of [info]
  bool empty() const { return pAreaNames.empty() && infoKeys.empty(); }
};

// 0 written, -1 the file could not be written (it is then as it was).
int WriteSetFileContent(InfoIni& info, const std::string& path, const SetFileContent& content);
// The bytes WriteSetFileContent would write to path; 0, or -1 when refused
// (a read-only file among them). cleaned, when given, gets the values written
// without their line breaks.
int SetFileContentText(InfoIni& info, const std::string& path, const SetFileContent& content, std::string& text,
                       SetFileCleaned* cleaned = nullptr);

// The name a save writes: the chosen name with its extension replaced by ext
// (".cds", ".csv"), appended when it has none.
std::string SetFileName(const std::string& chosen, const char* ext);

// What the CSV export reads of the console window.
struct CsvSource {
  std::string tabCaption[2];
  // Header fields of each block: model, control mode (its full name), capacity,
  // operation mode, ROM version; in compare view the first four hold the names
  // of the compared files 1 to 4.
  std::array<std::string, 5> header[2];
  bool compareView = false;
  // Cell text of a grid (block 0 or 1), rows 0..499, columns 0..7.
  std::function<std::string(int block, int row, int col)> cell;
  // First parameter of each area of the set's model (15 entries) or null.
  const int32_t* areaFirst = nullptr;
};

// The CSV text (CP932, CR LF): per block its tab caption, its header line and
// rows 0..500. A field that holds a comma, a quote, CR or LF is quoted (quotes
// doubled); every other field stands as it is.
std::string ParameterCsvText(const CsvSource& source);
// Writes the text to `path` with its extension replaced by ".csv" in one
// atomic step; false when it could not be written.
bool WriteParameterCsv(const std::string& path, const CsvSource& source);
