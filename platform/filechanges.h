#pragma once
// A count of the files changed through this program's file layer: every
// replace, patch, rename or removal adds one. The count lives in a small file
// of the user's configuration folder (beside the registry's), mapped into
// memory, so every library of the process and every running instance sees it
// without a system call. It is no proof that a file is unchanged (another
// program changes files without it): a cached view of a file (the registry,
// an INI file, an open store file, a file known to be missing) is checked
// against the file itself, by one stat, on every use.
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

// Whether a regular file exists, asked of the system at every call: another
// program may make or remove it at any moment.
bool FileExistsKnown(const std::string& path);

// How soon a change without the count is seen (-1: one second).
void SetForeignCheckIntervalForTest(int ms);

}  // namespace kdtq::changes
