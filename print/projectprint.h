#pragma once
// The system configuration and the operation pages of the system-definition
// print. Each page is described by a definition file of the INI folder (see
// common/definitionfile.h); its values come from a data file of the project
// (text lines or 16-bit words) or from the project's IO definition table.
//
// pProject prints everything in its constructor: the configuration tree of
// the project (each unit's line, and with the IO parameters the unit's
// parameter page after it), and the system, CPU and redundancy operation
// pages. Rows run 0..39 a page at y = 2 row + 14.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/definitionfile.h"

class PrintDocument;
struct IODefRecord;

namespace kdtq {
class IniFile;
}

class pProject {
 public:
  // Prints the items among `items` (the checked texts of the dialog's list)
  // that are the configuration or an operation page, in order.
  // ioParameters: each unit's parameter page follows its line; bothOperations:
  // the system and CPU operation pages share one page.
  pProject(PrintDocument& doc, const std::vector<std::string>& items, bool ioParameters, bool bothOperations);
  ~pProject();
  pProject(const pProject&) = delete;
  pProject& operator=(const pProject&) = delete;

 private:
  void PrintSystemConfiguration(bool ioParameters);
  // The page of a definition file of the INI folder; unit: the record of the
  // IO definition table the page reads (-1: none).
  void PrintDefinitionPage(const std::string& file, int unit, bool newPage);
  void PrintTextItems(const kdtq::definition::DefinitionFile& def, const kdtq::definition::TextLists& lists);
  void PrintWordItems(const kdtq::definition::DefinitionFile& def, const std::vector<uint16_t>& words);
  // A Button item: its numbers with a box on each set bit.
  void PrintButton(const std::string& item, const kdtq::definition::ButtonItem& b, int start,
                   const std::vector<uint16_t>& words);
  // The page goes on: false when the listing ends (stopped).
  bool Room(int lastRow = 39);
  void StartPage();
  void PrintLine(double x, const std::string& text);
  double KeyX() const { return 5.0 * depth_ + 10; }
  double ValueX() const;
  std::string UnitDefinition(const std::string& line) const;
  void ShowStatus(const std::string& item) const;

  PrintDocument& doc_;
  std::unique_ptr<kdtq::IniFile> ioDefIni_;
  std::vector<std::string> configLines_;
  std::vector<IODefRecord> records_;
  std::string workDir_;
  std::string iniDir_;
  std::string line_;        // the current line (at most 99 bytes)
  int depth_ = -1;          // leading tabs of the current line; -1 on the operation pages
  int row_ = 0;             // 0..39
  std::string titleKey_;    // header title key of the current page
  bool pageOpen_ = false;   // a page of this listing has been started
};

