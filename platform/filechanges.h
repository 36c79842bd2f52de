#pragma once
// A count of the files changed through this program's file layer: every
// replace, patch, rename or removal adds one. The count lives in a small file
// of the user's configuration folder (beside the registry's), mapped into
// memory, so every library of the process and every running instance sees it
// without a system call. Whoever keeps what it read of a file (the registry,
// open store files, files known to be missing) looks at the file again only
// when the count moved, or at the latest after a second: a change made by
// another program is seen then.
#include <chrono>
#include <cstdint>
#include <string>

namespace kdtq::changes {

// The count's file in the configuration folder.
inline constexpr const char* kCountFileName = "HalvardOstrel/.changes";

// Adds one (a file was changed).
void Note();

// What a reader remembers of the count when it last looked at its file.
struct Seen {
  uint64_t count = 0;
  std::chrono::steady_clock::time_point at{};
  bool valid = false;
};
// Whether the reader must look at its file again; when true, seen is set to
// now (the caller then looks). Always true without the shared count.
bool MustLook(Seen& seen);

// Whether a regular file exists, asked of the system again only when the count
// moved: for files read at every drawing that are usually not there.
bool FileExistsKnown(const std::string& path);

// How soon a change without the count is seen (-1: one second).
void SetForeignCheckIntervalForTest(int ms);

}  // namespace kdtq::changes
