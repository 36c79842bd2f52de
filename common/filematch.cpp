#include "common/filematch.h"

#include <dirent.h>

#include "platform/paths.h"
#include "platform/text.h"

namespace {
char Fold(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }
}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  size_t p = 0, n = 0, starP = std::string::npos, starN = 0;
  while (n < name.size()) {
    if (p < pattern.size() && pattern[p] == '*') {
      starP = p++;
      starN = n;
    } else if (p < pattern.size() && (pattern[p] == '?' || Fold(pattern[p]) == Fold(name[n]))) {
      ++p;
      ++n;
    } else if (starP != std::string::npos) {
      p = starP + 1;
      n = ++starN;
    } else {
      return false;
    }
  }
  while (p < pattern.size() && pattern[p] == '*') ++p;
  return p == pattern.size();
}

std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern) {
  std::vector<std::string> found;
  if (pattern.empty() || pattern.find_first_of("/\\") != std::string::npos) return found;
  bool wild = pattern.find_first_of("*?") != std::string::npos;
  std::string dir = kdtq::path::WithTrailingSep(folder);
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return found;
  while (dirent* e = ::readdir(d)) {
    std::string name = e->d_name;
    if (name == "." || name == "..") continue;
    bool match = wild ? WildcardMatch(pattern, name) : kdtq::EqualsNoCase(pattern, name);
    if (match && kdtq::path::FileExists(dir + name)) found.push_back(name);
  }
  ::closedir(d);
  return found;
}
