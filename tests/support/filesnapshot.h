#pragma once
// What a folder holds, for tests that show an operation changed only the files
// it should: named files with their contents, or a whole tree.
#include <map>
#include <string>
#include <vector>

namespace kdtq::test {

// The named files of dir that exist, with their contents.
std::map<std::string, std::string> ReadFiles(const std::string& dir, const std::vector<std::string>& names);

// Every file under the given folders (full path -> size, modification time and,
// for files up to 64 KiB, content), leaving out the folders under `skip` and
// the shared count of file changes.
using TreeState = std::map<std::string, std::string>;
TreeState SnapshotTree(const std::vector<std::string>& roots, const std::vector<std::string>& skip = {});

// Paths whose entry differs between two states (present in one only, or changed).
std::vector<std::string> ChangedPaths(const TreeState& before, const TreeState& after);

}  // namespace kdtq::test
