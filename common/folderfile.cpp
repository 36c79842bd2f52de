/*
 * Joins a stored name to its folder, after refusing names that would lead out of it.
 */
#include "common/folderfile.h"

#include <string_view>

#include "platform/cp932scan.h"
#include "platform/paths.h"

namespace {

bool LeavesFolder(const std::string& name) {
  if (name.empty() || name[0] == '/') return true;
  if (name.size() >= 2 && name[1] == ':') return true;  // a drive letter
  // Whole components are compared, so "a..b" passes while "a/../b" is refused.
  for (std::string_view part : kdtq::cp932::Split(name, '/'))
    if (part == "..") return true;
  return false;
}

}  // namespace

std::string FileBelowFolder(const std::string& folder, const std::string& name) {
  const std::string rel = kdtq::path::ToSlash(name);
  if (LeavesFolder(rel)) return {};
  return kdtq::path::FindCaseInsensitive(kdtq::path::WithTrailingSep(folder) + rel);
}
