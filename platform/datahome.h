#pragma once
// The program's data home: the folder that holds what the program keeps beside
// itself (Ini/, Inie/, cbEditor/, the work folders Temp/, Temp2/, ...).
//   1. KDTQ_HOME when set;
//   2. else the folder of the executable when it is writable (build tree, portable copy);
//   3. else $XDG_DATA_HOME/KdTqWorkdesk/ (~/.local/share/KdTqWorkdesk/), seeded from
//      the installed read-only data: whatever is missing is copied, nothing is
//      overwritten.
#include <string>

namespace kdtq {

// Resolves (and on first call seeds) the data home; ends with '/'.
std::string DataHome();
// The installed data the home is seeded from (the executable's folder, or
// <prefix>/share/KdTqWorkdesk/ for an installed program).
std::string InstalledDataDir();
// Copies every file under `from` that is missing under `to` (recursively); never
// overwrites. What a run leaves at the top of a folder it used as its data home
// (the work folders "Temp", "Temp<n>", dot entries, "Journal") is not copied.
// Returns the number of files copied, -1 on a failure.
int SeedMissing(const std::string& from, const std::string& to);
// Forget the cached answer (tests that change KDTQ_HOME).
void ResetDataHomeForTest();

}  // namespace kdtq
