/*
 * Turns folder contents into maps from path to text, so that two states can be compared as plain
 * strings. SnapshotTree is run before and after an operation with the same roots and skip list,
 * and ChangedPaths then names the paths that differ. A root that cannot be opened adds no entries.
 */
#include "tests/support/filesnapshot.h"

#include <filesystem>
#include <fstream>
#include <iterator>

#include "platform/atomicfile.h"

namespace kdtq::test {

namespace fs = std::filesystem;

std::map<std::string, std::string> ReadFiles(const std::string& dir, const std::vector<std::string>& names) {
  std::map<std::string, std::string> m;
  for (const auto& n : names) {
    std::string d;
    if (kdtq::ReadWholeFile(dir + n, d)) m[n] = d;
  }
  return m;
}

TreeState SnapshotTree(const std::vector<std::string>& roots, const std::vector<std::string>& skip) {
  TreeState state;
  auto skipped = [&](const std::string& p) {
    for (const auto& s : skip)
      if (p.rfind(s, 0) == 0) return true;
    return false;
  };
  for (const auto& root : roots) {
    std::error_code ec;
    for (fs::recursive_directory_iterator it(root, ec), end; !ec && it != end; it.increment(ec)) {
      const std::string p = it->path().string();
      // A skip entry ending in a slash matches the folder itself through p + "/" and what lies
      // below it through p: "/t/log/" drops /t/log and /t/log/a but keeps /t/logs.
      if (skipped(p) || skipped(p + "/")) continue;
      if (!it->is_regular_file(ec)) {
        state[p] = "(folder)";
        continue;
      }
      const auto size = it->file_size(ec);
      const auto time = it->last_write_time(ec).time_since_epoch().count();
      std::string entry = std::to_string(size) + " " + std::to_string(time);
      // The content reveals a change that keeps both size and time; larger files are compared by
      // those two alone.
      if (size <= 64 * 1024) {
        std::ifstream in(p, std::ios::binary);
        entry.append(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
      }
      state[p] = entry;
    }
  }
  return state;
}

// Removed and altered paths come first, in path order, then the new ones; no path appears twice.
std::vector<std::string> ChangedPaths(const TreeState& before, const TreeState& after) {
  std::vector<std::string> out;
  for (const auto& [p, v] : before) {
    auto it = after.find(p);
    if (it == after.end() || it->second != v) out.push_back(p);
  }
  for (const auto& [p, v] : after)
    if (!before.count(p)) out.push_back(p);
  return out;
}

}  // namespace kdtq::test
