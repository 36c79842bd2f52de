#include "platform/cp932scan.h"

namespace kdtq::cp932 {
namespace {

inline unsigned char Upper(unsigned char c) { return (c >= 'a' && c <= 'z') ? static_cast<unsigned char>(c - 32) : c; }
inline unsigned char Lower(unsigned char c) { return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c + 32) : c; }

template <class Fold>
std::string FoldAscii(std::string_view s, Fold fold) {
  std::string out(s);
  for (size_t i = 0; i < out.size();) {
    size_t n = CharSize(out, i);
    if (n == 1) out[i] = static_cast<char>(fold(static_cast<unsigned char>(out[i])));
    i += n;
  }
  return out;
}

}  // namespace

// The searches below step over each double-byte character whole.
namespace {
inline bool InSet(std::string_view set, unsigned char c) {
  for (char x : set)
    if (static_cast<unsigned char>(x) == c) return true;
  return false;
}
// Calls at(i, byte) for each single-byte character from `from` on until it
// returns true; the position it stopped at, or npos.
template <class At>
inline size_t ScanSingles(std::string_view s, size_t from, At at) {
  for (size_t i = from; i < s.size();) {
    const size_t size = CharSize(s, i);
    if (size == 1 && at(i, static_cast<unsigned char>(s[i]))) return i;
    i += size;
  }
  return npos;
}

// Whether byte k starts a character, found from the bytes before it: those
// that could each be a lead byte, back to the first that could not, start on a
// character (the byte before them ends one) and pair off from there, as each
// of them can also be a trail byte. An even number leaves byte k a start; an
// odd number makes it the trail of the last of them, if it can be a trail.
bool StartsCharacter(std::string_view s, size_t k) {
  size_t run = 0;
  while (run < k && IsCp932Lead(static_cast<unsigned char>(s[k - 1 - run]))) ++run;
  return run % 2 == 0 || !IsCp932Trail(static_cast<unsigned char>(s[k]));
}

// The last single-byte character that is in the set, searched from the end:
// each byte before a match is looked at once. A set byte that can be a lead
// byte is asked of the forward scan instead.
template <class InSetOf>
size_t FindLastOf(std::string_view s, InSetOf inSet) {
  for (size_t k = s.size(); k-- > 0;) {
    const auto c = static_cast<unsigned char>(s[k]);
    if (!inSet(c)) continue;
    if (IsCp932Lead(c)) {
      size_t found = npos;
      ScanSingles(s, 0, [&](size_t i, unsigned char b) {
        if (inSet(b)) found = i;
        return false;
      });
      return found;
    }
    if (StartsCharacter(s, k)) return k;
  }
  return npos;
}
}  // namespace

size_t Find(std::string_view s, char c, size_t from) {
  const auto want = static_cast<unsigned char>(c);
  return ScanSingles(s, from, [want](size_t, unsigned char b) { return b == want; });
}

size_t FindAny(std::string_view s, std::string_view set, size_t from) {
  return ScanSingles(s, from, [set](size_t, unsigned char b) { return InSet(set, b); });
}

size_t FindLast(std::string_view s, char c) {
  const auto want = static_cast<unsigned char>(c);
  return FindLastOf(s, [want](unsigned char b) { return b == want; });
}

size_t FindLastAny(std::string_view s, std::string_view set) {
  return FindLastOf(s, [set](unsigned char b) { return InSet(set, b); });
}

size_t FindText(std::string_view s, std::string_view needle, size_t from) {
  if (needle.empty()) return from <= s.size() ? from : npos;
  for (size_t i = from; i < s.size() && s.size() - i >= needle.size(); i = Next(s, i))
    if (s.compare(i, needle.size(), needle) == 0) {
      // The match must also end on a character boundary: its last byte may not
      // be the lead byte of a character that goes on past it.
      size_t end = i + needle.size();
      size_t j = i;
      while (j < end) j = Next(s, j);
      if (j == end) return i;
    }
  return npos;
}

bool ReplaceFirst(std::string& s, std::string_view what, std::string_view with) {
  size_t at = FindText(s, what);
  if (at == npos) return false;
  s.replace(at, what.size(), with);
  return true;
}

std::string RemoveAny(std::string_view s, std::string_view set) {
  std::string out;
  out.reserve(s.size());
  for (size_t i = 0; i < s.size();) {
    const size_t n = CharSize(s, i);
    if (!(n == 1 && set.find(s[i]) != std::string_view::npos)) out.append(s.substr(i, n));
    i += n;
  }
  return out;
}

const char* FindChar(const char* s, char c) {
  if (!s) return nullptr;
  for (const char* p = s; *p; p = Next(p))
    if (*p == c && Next(p) == p + 1) return p;
  return nullptr;
}

bool IsValid(std::string_view s) {
  for (size_t i = 0; i < s.size(); i = Next(s, i))
    if (CharSize(s, i) == 1 && IsCp932Lead(static_cast<unsigned char>(s[i]))) return false;
  return true;
}

size_t CutPoint(std::string_view s, size_t maxBytes) {
  if (s.size() <= maxBytes) return s.size();
  size_t i = 0;
  for (;;) {
    size_t n = Next(s, i);
    if (n > maxBytes) return i;
    i = n;
  }
}

std::vector<std::string_view> Split(std::string_view s, char sep) {
  std::vector<std::string_view> out;
  size_t start = 0;
  for (size_t at; (at = Find(s, sep, start)) != npos; start = at + 1) out.push_back(s.substr(start, at - start));
  out.push_back(s.substr(start));
  return out;
}

std::vector<std::string_view> Lines(std::string_view data) {
  std::vector<std::string_view> out;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = Find(data, '\n', pos);
    std::string_view line = data.substr(pos, e == npos ? npos : e - pos);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    out.push_back(line);
    if (e == npos) break;
    pos = e + 1;
  }
  return out;
}

std::string UpperAscii(std::string_view s) { return FoldAscii(s, Upper); }
std::string LowerAscii(std::string_view s) { return FoldAscii(s, Lower); }

int CompareNoCase(std::string_view a, std::string_view b) {
  // While the texts are equal their characters start at the same places.
  size_t i = 0;
  while (i < a.size() && i < b.size()) {
    size_t na = CharSize(a, i), nb = CharSize(b, i);
    if (na == 1 && nb == 1) {
      unsigned char ca = Upper(static_cast<unsigned char>(a[i])), cb = Upper(static_cast<unsigned char>(b[i]));
      if (ca != cb) return ca < cb ? -1 : 1;
      ++i;
      continue;
    }
    size_t n = na > nb ? na : nb;
    for (size_t k = 0; k < n; ++k) {
      if (i + k >= a.size() || i + k >= b.size()) break;
      unsigned char ca = static_cast<unsigned char>(a[i + k]), cb = static_cast<unsigned char>(b[i + k]);
      if (ca != cb) return ca < cb ? -1 : 1;
    }
    i += n;
  }
  if (a.size() == b.size()) return 0;
  return a.size() < b.size() ? -1 : 1;
}

}  // namespace kdtq::cp932
