#include "platform/diskname.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cstdio>
#include <mutex>
#include <set>
#include <unordered_map>

#include "platform/cp932scan.h"
#include "platform/text.h"

namespace kdtq::disk {
namespace {

bool IsAscii(std::string_view s) {
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Length of the well-formed UTF-8 sequence at i, 0 when there is none.
size_t Utf8SequenceAt(std::string_view s, size_t i) {
  auto b = [&](size_t k) { return static_cast<unsigned char>(s[k]); };
  unsigned char c = b(i);
  if (c < 0x80) return 1;
  size_t n;
  unsigned char lo = 0x80, hi = 0xBF;  // range of the second byte
  if (c >= 0xC2 && c <= 0xDF) {
    n = 2;
  } else if (c >= 0xE0 && c <= 0xEF) {
    n = 3;
    if (c == 0xE0) lo = 0xA0;  // no overlong form
    if (c == 0xED) hi = 0x9F;  // no surrogate
  } else if (c >= 0xF0 && c <= 0xF4) {
    n = 4;
    if (c == 0xF0) lo = 0x90;
    if (c == 0xF4) hi = 0x8F;  // nothing above U+10FFFF
  } else {
    return 0;
  }
  if (i + n > s.size() || b(i + 1) < lo || b(i + 1) > hi) return 0;
  for (size_t k = 2; k < n; ++k)
    if (b(i + k) < 0x80 || b(i + k) > 0xBF) return 0;
  return n;
}

bool IsUtf8(std::string_view s) {
  for (size_t i = 0; i < s.size();) {
    size_t n = Utf8SequenceAt(s, i);
    if (n == 0) return false;
    i += n;
  }
  return true;
}

// The disk spelling of one name: UTF-8 when it converts both ways to the same
// bytes, else the code page 932 bytes themselves. Bytes that are also valid
// UTF-8 would be read back as that other text, so such a name is spelt by its
// characters instead: it reads back as the code that Windows, too, gives each
// of them.
std::string Canonical(std::string_view name) {
  if (IsAscii(name)) return std::string(name);
  bool there = false, back = false;
  std::string utf8 = Cp932ToUtf8(name, &there);
  if (there && Utf8ToCp932(utf8, &back) == name && back) return utf8;
  if (there && IsUtf8(name)) return utf8;
  return std::string(name);
}

bool NameThere(const std::string& diskPath) {
  struct stat st;
  return ::lstat(diskPath.empty() ? "." : diskPath.c_str(), &st) == 0;
}

// A name of diskDir (a disk path ending in '/', or "" for the current folder)
// that the system reads as name, or "".
std::string ScanFor(const std::string& diskDir, std::string_view name) {
  std::string found;
  DIR* d = ::opendir(diskDir.empty() ? "." : diskDir.c_str());
  if (!d) return found;
  std::string read;
  while (dirent* e = ::readdir(d)) {
    if (IsAscii(e->d_name)) continue;
    if (SystemName(e->d_name, read) && read == name) {
      found = e->d_name;
      break;
    }
  }
  ::closedir(d);
  return found;
}

void ReportUnreadable(const std::string& folder, std::string_view diskName) {
  static std::mutex m;
  static std::set<std::string> told;
  std::string where = folder + std::string(diskName);
  std::lock_guard<std::mutex> lock(m);
  if (!told.insert(where).second) return;
  std::fprintf(stderr, "KdTq Workdesk: the file name \"%s\" in %s is neither UTF-8 text with a Japanese (code page 932) form nor code page 932 text; it is left out\n",
               Printable(diskName).c_str(), Printable(folder.empty() ? "./" : folder).c_str());
}

}  // namespace

static std::string Spell(std::string_view path) {
  if (IsAscii(path)) return std::string(path);
  std::vector<std::string_view> parts = cp932::Split(path, '/');
  std::string whole;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) whole += '/';
    whole += Canonical(parts[k]);
  }
  if (NameThere(whole)) return whole;
  // Name by name: UTF-8 first, then the bytes as they are, then any name of the
  // folder that reads the same; past the first name that is nowhere, UTF-8.
  std::string cur;
  bool missing = false;
  for (size_t k = 0; k < parts.size(); ++k) {
    if (k) cur += '/';
    std::string_view part = parts[k];
    if (part.empty() || IsAscii(part)) {
      cur += part;
      continue;
    }
    std::string canon = Canonical(part);
    std::string chosen = canon;
    if (!missing && !NameThere(cur + canon)) {
      if (canon != part && NameThere(cur + std::string(part))) {
        chosen = std::string(part);
      } else if (std::string other = ScanFor(cur, part); !other.empty()) {
        chosen = other;
      } else {
        missing = true;
      }
    }
    cur += chosen;
  }
  return cur;
}

Path Name(std::string_view path) { return Path(Spell(path)); }

Path Path::Folder() const {
  const size_t slash = s_.rfind('/');
  return Path(slash == std::string::npos ? std::string() : s_.substr(0, slash + 1));
}

std::string FromOutside(std::string_view path) {
  if (IsAscii(path)) return std::string(path);
  std::string out;
  size_t start = 0;
  for (;;) {
    size_t e = path.find('/', start);  // UTF-8: a '/' byte is always the separator
    std::string_view part = path.substr(start, e == std::string_view::npos ? std::string_view::npos : e - start);
    bool ok = false;
    std::string conv;
    if (!IsAscii(part) && IsUtf8(part)) conv = Utf8ToCp932(part, &ok);
    out += ok ? conv : std::string(part);
    if (e == std::string_view::npos) break;
    out += '/';
    start = e + 1;
  }
  return out;
}

bool HasSystemForm(std::string_view utf8Name) {
  if (IsAscii(utf8Name)) return true;
  if (!IsUtf8(utf8Name)) return false;
  bool ok = false;
  Utf8ToCp932(utf8Name, &ok);
  return ok;
}

bool SystemName(std::string_view diskName, std::string& name) {
  name.clear();
  if (IsAscii(diskName)) {
    name = diskName;
    return true;
  }
  // UTF-8 first: a name that is valid UTF-8 is taken as such (the bytes of a
  // code page 932 name are almost never valid UTF-8); without a code page 932
  // form it has no reading.
  if (IsUtf8(diskName)) {
    bool ok = false;
    std::string conv = Utf8ToCp932(diskName, &ok);
    if (!ok) return false;
    name = std::move(conv);
    return true;
  }
  // Code page 932 bytes: a copied Windows name, or one this layer wrote as bytes.
  if (!cp932::IsValid(diskName)) return false;
  name = diskName;
  return true;
}

std::string Printable(std::string_view diskName) {
  std::string out;
  for (size_t i = 0; i < diskName.size();) {
    size_t n = Utf8SequenceAt(diskName, i);
    unsigned char c = static_cast<unsigned char>(diskName[i]);
    if (n == 0 || c < 0x20 || c == 0x7F) {
      char hex[8];
      std::snprintf(hex, sizeof hex, "\\x%02X", c);
      out += hex;
      ++i;
    } else {
      out.append(diskName.substr(i, n));
      i += n;
    }
  }
  return out;
}

bool List(const std::string& folder, std::vector<Entry>& entries, std::vector<std::string>* unreadable) {
  entries.clear();
  if (unreadable) unreadable->clear();
  std::string dir = Spell(folder);
  if (!dir.empty() && dir.back() != '/') dir += '/';
  DIR* d = ::opendir(dir.empty() ? "." : dir.c_str());
  if (!d) return false;
  std::unordered_map<std::string, size_t> at;  // system name -> index in entries
  // Which of two disk names that read the same Name() opens: UTF-8, then bytes.
  auto rank = [](const Entry& e) { return e.diskName == Canonical(e.name) ? 0 : e.diskName == e.name ? 1 : 2; };
  while (dirent* de = ::readdir(d)) {
    std::string_view dn = de->d_name;
    if (dn == "." || dn == "..") continue;
    Entry e;
    e.diskName = dn;
    if (!SystemName(dn, e.name)) {
      ReportUnreadable(dir, dn);
      if (unreadable) unreadable->emplace_back(dn);
      continue;
    }
    if (de->d_type == DT_DIR || de->d_type == DT_REG) {
      e.isDir = de->d_type == DT_DIR;
      e.isFile = de->d_type == DT_REG;
    } else if (struct stat st; ::stat((dir + e.diskName).c_str(), &st) == 0) {
      e.isDir = S_ISDIR(st.st_mode);
      e.isFile = S_ISREG(st.st_mode);
    }
    auto it = at.find(e.name);
    if (it == at.end()) {
      at.emplace(e.name, entries.size());
      entries.push_back(std::move(e));
    } else if (rank(e) < rank(entries[it->second])) {
      entries[it->second] = std::move(e);
    }
  }
  ::closedir(d);
  return true;
}

}  // namespace kdtq::disk
