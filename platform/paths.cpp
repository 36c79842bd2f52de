#include "platform/paths.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/text.h"

namespace kdtq::path {

std::string ToSlash(std::string_view p) {
  std::string out(p);
  for (size_t i = 0; i < out.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(out[i]);
    if (IsCp932Lead(c) && i + 1 < out.size()) {
      ++i;
      continue;
    }
    if (c == '\\') out[i] = '/';
  }
  return out;
}

static size_t LastSep(std::string_view p) {
  size_t pos = std::string_view::npos;
  for (size_t i = 0; i < p.size(); ++i) {
    unsigned char c = static_cast<unsigned char>(p[i]);
    if (IsCp932Lead(c) && i + 1 < p.size()) {
      ++i;
      continue;
    }
    if (c == '/' || c == '\\') pos = i;
  }
  return pos;
}

std::string WithTrailingSep(std::string_view dir) {
  std::string d(dir);
  if (d.empty()) return d;
  size_t s = LastSep(d);
  if (s != std::string::npos && s == d.size() - 1) return d;
  d += '/';
  return d;
}

std::string DirOf(std::string_view p) {
  size_t s = LastSep(p);
  return s == std::string_view::npos ? std::string() : std::string(p.substr(0, s + 1));
}

std::string FileNameOf(std::string_view p) {
  size_t s = LastSep(p);
  return std::string(s == std::string_view::npos ? p : p.substr(s + 1));
}

std::string ExtOf(std::string_view p) {
  std::string name = FileNameOf(p);
  size_t dot = name.rfind('.');
  return dot == std::string::npos ? std::string() : name.substr(dot);
}

std::string ChangeExt(std::string_view p, std::string_view ext) {
  std::string dir = DirOf(p);
  std::string name = FileNameOf(p);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos) name.resize(dot);
  return dir + name + std::string(ext);
}

bool Exists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0;
}
bool FileExists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}
bool DirExists(const std::string& p) {
  struct stat st;
  return !p.empty() && ::stat(p.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}
bool MakeDir(const std::string& p) {
  if (DirExists(p)) return true;
  std::string q = p;
  while (q.size() > 1 && q.back() == '/') q.pop_back();
  return ::mkdir(q.c_str(), 0777) == 0 || DirExists(p);
}
bool MakeDirs(const std::string& p) {
  std::string q = ToSlash(p);
  for (size_t i = 1; i <= q.size(); ++i) {
    if (i == q.size() || q[i] == '/') {
      std::string part = q.substr(0, i);
      if (!part.empty() && !DirExists(part) && ::mkdir(part.c_str(), 0777) != 0 && !DirExists(part)) return false;
    }
  }
  return true;
}
int64_t FileSize(const std::string& p) {
  struct stat st;
  if (p.empty() || ::stat(p.c_str(), &st) != 0) return -1;
  return static_cast<int64_t>(st.st_size);
}
bool RemoveFile(const std::string& p) { return ::unlink(p.c_str()) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: link then unlink never replaces either.
  if (::link(from.c_str(), to.c_str()) != 0) return false;
  ::unlink(from.c_str());
  return true;
}

bool CopyFile(const std::string& from, const std::string& to, bool overwrite) {
  if (!overwrite && Exists(to)) return false;
  std::string data;
  if (!ReadWholeFile(from, data)) return false;
  return AtomicWriteFile(to, data);
}

std::string FindCaseInsensitive(const std::string& p) {
  if (p.empty() || Exists(p)) return p;
  std::string q = ToSlash(p);
  std::vector<std::string> parts;
  size_t start = 0;
  bool absolute = !q.empty() && q[0] == '/';
  for (size_t i = 0; i <= q.size(); ++i) {
    if (i == q.size() || q[i] == '/') {
      if (i > start) parts.push_back(q.substr(start, i - start));
      start = i + 1;
    }
  }
  std::string cur = absolute ? "/" : "";
  for (size_t k = 0; k < parts.size(); ++k) {
    std::string cand = cur + parts[k];
    if (!Exists(cand)) {
      DIR* d = ::opendir(cur.empty() ? "." : cur.c_str());
      if (!d) return p;
      std::string found;
      while (dirent* e = ::readdir(d)) {
        if (EqualsNoCase(e->d_name, parts[k])) {
          found = e->d_name;
          break;
        }
      }
      ::closedir(d);
      if (found.empty()) return p;
      cand = cur + found;
    }
    cur = cand;
    if (k + 1 < parts.size()) cur += '/';
  }
  if (!q.empty() && q.back() == '/') cur += '/';
  return cur;
}

std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  return DirOf(std::string(buf, n));
}

}  // namespace kdtq::path
