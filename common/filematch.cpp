#include "common/filematch.h"

#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace cp932 = kdtq::cp932;

namespace {

// The character of s at i equals the one of t at j: single-byte letters without
// regard to case, anything else byte for byte.
bool SameChar(std::string_view s, size_t i, std::string_view t, size_t j) {
  size_t n = cp932::CharSize(s, i);
  if (n != cp932::CharSize(t, j)) return false;
  if (n == 1) {
    auto up = [](unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; };
    return up(static_cast<unsigned char>(s[i])) == up(static_cast<unsigned char>(t[j]));
  }
  return s.compare(i, n, t, j, n) == 0;
}

bool IsWild(std::string_view p, size_t i, char c) { return p[i] == c && cp932::CharSize(p, i) == 1; }

}  // namespace

bool WildcardMatch(const std::string& pattern, const std::string& name) {
  if (pattern == "*.*" || pattern == "*") return true;
  std::string_view p = pattern, n = name;
  // Positions are character starts in both texts; a star remembers where it
  // stood and how much of the name it has taken so far.
  size_t pi = 0, ni = 0, starP = cp932::npos, starN = 0;
  while (ni < n.size()) {
    if (pi < p.size() && IsWild(p, pi, '*')) {
      starP = pi++;
      starN = ni;
    } else if (pi < p.size() && (IsWild(p, pi, '?') || SameChar(p, pi, n, ni))) {
      pi = cp932::Next(p, pi);
      ni = cp932::Next(n, ni);
    } else if (starP != cp932::npos) {
      pi = starP + 1;
      starN = cp932::Next(n, starN);
      ni = starN;
    } else {
      return false;
    }
  }
  while (pi < p.size() && IsWild(p, pi, '*')) ++pi;
  return pi == p.size();
}

namespace {
// A pattern that can match: not empty, no folder separator.
bool PlainPattern(const std::string& pattern) {
  return !pattern.empty() && cp932::FindAny(pattern, "/\\") == cp932::npos;
}

bool IsWildPattern(const std::string& pattern) { return cp932::FindAny(pattern, "*?") != cp932::npos; }

// Appends the regular files among entries that pattern matches, in their order.
void AppendMatches(const std::vector<kdtq::disk::Entry>& entries, const std::string& pattern,
                   std::vector<std::string>& found) {
  const bool wild = IsWildPattern(pattern);
  for (const kdtq::disk::Entry& e : entries) {
    const bool match = wild ? WildcardMatch(pattern, e.name) : kdtq::EqualsNoCase(pattern, e.name);
    if (match && e.isFile) found.push_back(e.name);
  }
}

bool ListFolder(const std::string& folder, std::vector<kdtq::disk::Entry>& entries,
                std::vector<std::string>* badNames) {
  const std::string dir = kdtq::path::WithTrailingSep(folder);
  return kdtq::disk::List(dir.empty() ? "." : dir, entries, badNames);
}
}  // namespace

std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern,
                                           std::vector<std::string>* unreadable) {
  std::vector<std::string> found;
  if (unreadable) unreadable->clear();
  if (!PlainPattern(pattern)) return found;
  std::vector<kdtq::disk::Entry> entries;
  std::vector<std::string> badNames;
  if (!ListFolder(folder, entries, &badNames)) return found;
  AppendMatches(entries, pattern, found);
  // A name the system cannot read is matched as its bytes, so a caller can
  // report the files it could not take.
  if (unreadable && IsWildPattern(pattern))
    for (const std::string& b : badNames)
      if (WildcardMatch(pattern, b)) unreadable->push_back(b);
  return found;
}

std::vector<std::string> FindFilesMatchingAny(const std::string& folder, const std::vector<std::string>& patterns) {
  std::vector<std::string> found;
  std::vector<kdtq::disk::Entry> entries;
  bool listed = false;
  for (const std::string& pattern : patterns) {
    if (!PlainPattern(pattern)) continue;
    if (!listed) {
      if (!ListFolder(folder, entries, nullptr)) return found;
      listed = true;
    }
    AppendMatches(entries, pattern, found);
  }
  return found;
}

bool IsPlainFileName(std::string_view name) {
  if (name.empty() || name == "." || cp932::FindText(name, "..") != cp932::npos) return false;
  if (!cp932::IsValid(name)) return false;  // a lead byte without its trail byte
  if (name.size() >= 2 && name[1] == ':' &&
      ((name[0] >= 'A' && name[0] <= 'Z') || (name[0] >= 'a' && name[0] <= 'z')))
    return false;
  for (size_t i = 0; i < name.size(); i = cp932::Next(name, i)) {
    if (cp932::CharSize(name, i) == 2) continue;  // a trail byte 0x5C is part of a character, not a separator
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 0x20 || c == 0x7F || c == '/' || c == '\\') return false;
  }
  return true;
}
