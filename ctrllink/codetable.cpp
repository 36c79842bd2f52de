#include "ctrllink/codetable.h"

namespace ctrllink {

// No instruction table is installed with the library yet: no area rows.
void CreateCodeTable() {}
void FreeCodeTable() {}
int AreaRowCount() { return 0; }
bool AreaRowName(int, char name[3]) {
  name[0] = 0;
  return false;
}

}  // namespace ctrllink
