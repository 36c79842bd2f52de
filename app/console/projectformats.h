#pragma once
// The P-area formats of a control block editor project: the compiler's code
// files of the project's two tasks name, per P register, the instruction that
// writes it, and the instruction's code gives the register's decimal places
// and digits.
#include <string>
#include <vector>

#include "app/shared/pareatable.h"

// Decimal places in bits 4-7 and digits in bits 0-2 of the P register written
// by an instruction code; 0 for a code that writes none.
int PAreaFormatOfCode(int code);

// Applies the lines of one code file to the table: every line but the last
// that holds exactly four bytes ("70,05,00,00,") sets the record of its second
// byte (the register) to the format of its first byte (the code). Registers of
// 100 and more, and lines of any other form, change nothing.
void ApplyCodeFileLines(const std::vector<std::string>& lines, PAreaRecords& table);

struct ProjectFormatsResult {
  int codeFilesRead = 0;      // 0: neither code file exists
  std::string pAreaNameFile;  // the project's SPBList.lst
};
// For the project file `project` (F/N.kdpn, CP932 path): resets every record to
// 0 decimal places and 5 digits (drive flag and unit kept), then applies
// F/N/N_H.mcf and F/N/N_L.mcf, each when it exists.
ProjectFormatsResult ApplyProjectCodeFiles(const std::string& project, PAreaRecords& table);
