#pragma once
// What a killed writer leaves behind, cleared at start-up: temporary files of
// the atomic writer ("<name>.tmpXXXXXX"), scratch folders of an unpack or of a
// batch of files put into a folder at once (a set whose renames had begun is
// finished first; a set put into a folder elsewhere is found through the note
// it left in the data home), and update journals (each settled onto its file,
// or dropped).
#include <cstdint>
#include <string>
#include <vector>

namespace kdtq {

// Clears the leftovers found directly in each folder that were last changed
// before beforeNs (nanoseconds since the epoch): a running program's files are
// all younger than its start. Returns the number of entries removed or settled.
int RemoveLeftovers(const std::vector<std::string>& folders, int64_t beforeNs);

// The start-up clean-up: the data home and each folder directly in it (the work
// folders among them), for leftovers older than every running instance.
int RemoveLeftoversAtStart();

// The clean-up of a user's folders the program remembers (the folder of the
// last project): only what this program's writers name as their own there, a
// temporary file no writer holds or a scratch folder last changed before
// beforeNs (a set whose renames had begun is finished).
int RemoveSaveLeftovers(const std::vector<std::string>& folders, int64_t beforeNs);

// The name of a scratch folder inside its target folder (an unpack's, a batch's).
bool IsScratchFolderName(const std::string& name);
inline constexpr const char* kScratchFolderPrefix = ".unpack-";

}  // namespace kdtq
