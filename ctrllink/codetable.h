#pragma once
// The library's code table, used for register-name lookups.

namespace ctrllink {

void CreateCodeTable();
void FreeCodeTable();
// Number of register area rows; the two-letter area name of a row.
int AreaRowCount();
bool AreaRowName(int row, char name[3]);

}  // namespace ctrllink
