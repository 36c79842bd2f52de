#pragma once
// The library's code table, used for register-name lookups.

class CSTBL;

namespace ctrllink {

// QVDLLInit: the table is read from the code files when it is first asked for.
void CreateCodeTable();
void FreeCodeTable();
CSTBL* CodeTable();  // null before QVDLLInit and after QVDLLShut
// Number of register area rows; the area name of a row (null when none).
int AreaRowCount();
const char* AreaRowName(int row);

}  // namespace ctrllink
