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

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || name.find("..") != std::string_view::npos) return false;
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  for (size_t i = 0; i < name.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/') return false;
    if (kdtq::IsCp932Lead(c) && i + 1 < name.size()) {
      ++i;  // a trail byte 0x5C is part of a character, not a separator
      continue;
    }
    if (c == '\\') return false;
  }
  return true;
}
