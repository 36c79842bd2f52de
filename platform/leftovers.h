#pragma once
// What a killed writer leaves behind, cleared at start-up: temporary files of
// the atomic writer ("<name>.tmpXXXXXX"), scratch folders of an unpack or of a
// batch of files put into a folder at once (a set whose renames had begun is
// finished first while its files are still those it expected, else dropped; a
// set put into a folder elsewhere is found through the note it left in the
// data home), and update journals (each settled onto its file, or dropped).
#include <cstdint>
#include <string>
#include <vector>

#include "platform/diskname.h"

namespace kdtq {

// Clears the leftovers found directly in each folder: the scratch folders and
// notes of sets whose batch is gone (a batch holds them while it runs), however
// young, and the other leftovers last changed before beforeNs (nanoseconds
// since the epoch): a running program's files are all younger than its start.
// Returns the number of entries removed or settled; a set that could not be
// settled (its folder cannot be changed now) is named in *unsettled (as on
// disk, fit for a report) and stays for the next time. The files of sets put
// back to their old ones go to *restored (on disk).
int RemoveLeftovers(const std::vector<std::string>& folders, int64_t beforeNs,
                    std::vector<std::string>* unsettled = nullptr, std::vector<disk::Path>* restored = nullptr);

// The start-up clean-up: the data home and each folder directly in it (the work
// folders among them), for leftovers of writers that are gone (sets) or older
// than every running instance (the rest).
int RemoveLeftoversAtStart(std::vector<std::string>* unsettled = nullptr, std::vector<disk::Path>* restored = nullptr);

// The clean-up of a user's folders the program remembers (the folder of the
// last project): only what this program's writers name as their own there, a
// temporary file or a scratch folder no writer holds (a set whose renames had
// begun is settled; the files of a set put back go to *restored).
int RemoveSaveLeftovers(const std::vector<std::string>& folders, std::vector<disk::Path>* restored = nullptr);

// The name of a scratch folder inside its target folder (an unpack's, a batch's).
bool IsScratchFolderName(const std::string& name);
inline constexpr const char* kScratchFolderPrefix = ".unpack-";

}  // namespace kdtq
