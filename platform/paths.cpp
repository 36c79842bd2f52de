#include "platform/paths.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <mutex>
#include <unordered_map>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/text.h"

namespace kdtq::path {

std::string ToSlash(std::string_view p) {
  std::string out(p);
  for (size_t i = cp932::Find(out, '\\'); i != cp932::npos; i = cp932::Find(out, '\\', i + 1)) out[i] = '/';
  return out;
}

static size_t LastSep(std::string_view p) { return cp932::FindLastAny(p, "/\\"); }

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
  size_t dot = cp932::FindLast(name, '.');
  return dot == cp932::npos ? std::string() : name.substr(dot);
}

std::string LowerExtOf(std::string_view p) { return cp932::LowerAscii(ExtOf(p)); }

std::string BaseNameOf(std::string_view p) {
  std::string name = FileNameOf(p);
  size_t dot = cp932::FindLast(name, '.');
  return dot == cp932::npos || dot == 0 ? name : name.substr(0, dot);
}

std::string ChangeExt(std::string_view p, std::string_view ext) {
  std::string dir = DirOf(p);
  std::string name = FileNameOf(p);
  size_t dot = cp932::FindLast(name, '.');
  if (dot != cp932::npos) name.resize(dot);
  return dir + name + std::string(ext);
}

static bool StatOf(const std::string& p, struct stat& st) {
  return !p.empty() && io::StatInRun(disk::Name(p), st);
}

bool Exists(const std::string& p) {
  struct stat st;
  return StatOf(p, st);
}
bool FileExists(const std::string& p) {
  struct stat st;
  return StatOf(p, st) && S_ISREG(st.st_mode);
}
bool DirExists(const std::string& p) {
  struct stat st;
  return StatOf(p, st) && S_ISDIR(st.st_mode);
}
bool MakeDir(const std::string& p) {
  if (DirExists(p)) return true;
  std::string q = p;
  while (q.size() > 1 && q.back() == '/') q.pop_back();
  return io::Changed(::mkdir(disk::Name(q).c_str(), 0777)) == 0 || DirExists(p);
}
bool MakeDirs(const std::string& p) {
  std::string q = ToSlash(p);
  for (size_t i = cp932::Find(q, '/', 1);; i = cp932::Find(q, '/', i + 1)) {
    std::string part = q.substr(0, i);
    if (!part.empty() && !DirExists(part) && io::Changed(::mkdir(disk::Name(part).c_str(), 0777)) != 0 && !DirExists(part))
      return false;
    if (i == cp932::npos) return true;
  }
}
int64_t FileSize(const std::string& p) {
  struct stat st;
  if (!StatOf(p, st)) return -1;
  return static_cast<int64_t>(st.st_size);
}
bool RemoveFile(const std::string& p) {
  return !p.empty() && io::Changed(::unlink(disk::Name(p).c_str())) == 0;
}
bool RemoveDir(const std::string& p) { return !p.empty() && io::Changed(::rmdir(disk::Name(p).c_str())) == 0; }

bool RenameNoReplace(const std::string& from, const std::string& to) {
  if (from.empty() || to.empty()) return false;
  const disk::Path f = disk::Name(from), t = disk::Name(to);
  if (io::Changed(::renameat2(AT_FDCWD, f.c_str(), AT_FDCWD, t.c_str(), RENAME_NOREPLACE)) == 0) return true;
  if (errno != EINVAL && errno != ENOSYS) return false;
  // A file system without the flag: link then unlink never replaces either.
  if (io::Changed(::link(f.c_str(), t.c_str())) != 0) return false;
  io::Changed(::unlink(f.c_str()));
  return true;
}

bool Rename(const std::string& from, const std::string& to) {
  bool ok = !from.empty() && !to.empty() && io::Changed(::rename(disk::Name(from).c_str(), disk::Name(to).c_str())) == 0;
  return ok;
}

bool CopyFile(const std::string& from, const std::string& to, bool overwrite) {
  if (!overwrite && Exists(to)) return false;
  std::string data;
  if (!ReadWholeFile(from, data)) return false;
  return AtomicWriteFile(to, data);
}

int64_t ModifiedTime(const std::string& p) {
  struct stat st;
  return StatOf(p, st) ? static_cast<int64_t>(st.st_mtime) : 0;
}

bool SetModifiedTime(const std::string& p, std::time_t t) {
  struct timespec ts[2];
  ts[0].tv_sec = t;
  ts[0].tv_nsec = 0;
  ts[1] = ts[0];
  return !p.empty() && io::Changed(::utimensat(AT_FDCWD, disk::Name(p).c_str(), ts, 0)) == 0;
}

namespace {
// The spelling each path was last found under: a lookup that finds it still
// there takes it without reading the folders again (which of several
// spellings a folder holds together is found was never fixed: folders list
// their names in no set order).
struct FoundSpellings {
  std::mutex mutex;
  std::unordered_map<std::string, std::string> found;
};
FoundSpellings& Spellings() {
  static FoundSpellings s;
  return s;
}

// Each component looked up in its folder without regard to case; p when one
// is not there.
std::string FindBySpelling(const std::string& p) {
  std::string q = ToSlash(p);
  std::vector<std::string> parts;
  for (std::string_view part : cp932::Split(q, '/'))
    if (!part.empty()) parts.emplace_back(part);
  bool absolute = !q.empty() && q[0] == '/';
  std::string cur = absolute ? "/" : "";
  size_t k = 0;
  // The folders above the name are most often spelt as the disk spells them:
  // only the name is looked for among its folder's entries then.
  if (parts.size() >= 2) {
    std::string parent = cur;
    for (size_t i = 0; i + 1 < parts.size(); ++i) parent += parts[i] + '/';
    if (Exists(parent)) {
      cur = std::move(parent);
      k = parts.size() - 1;
    }
  }
  std::vector<disk::Entry> entries;
  for (; k < parts.size(); ++k) {
    std::string cand = cur + parts[k];
    if (!Exists(cand)) {
      if (!disk::List(cur.empty() ? "." : cur, entries)) return p;
      std::string found;
      for (const disk::Entry& e : entries)
        if (EqualsNoCase(e.name, parts[k])) {
          found = e.name;
          break;
        }
      if (found.empty()) return p;
      cand = cur + found;
    }
    cur = cand;
    if (k + 1 < parts.size()) cur += '/';
  }
  if (!q.empty() && q.back() == '/') cur += '/';
  return cur;
}

// p as the disk spells it; exists: whether a file or folder is there.
std::string Resolve(const std::string& p, bool& exists) {
  exists = true;
  if (Exists(p)) return p;
  FoundSpellings& s = Spellings();
  {
    std::string last;
    {
      std::lock_guard<std::mutex> lock(s.mutex);
      const auto it = s.found.find(p);
      if (it != s.found.end()) last = it->second;
    }
    if (!last.empty() && Exists(last)) return last;
  }
  std::string found = FindBySpelling(p);
  if (found != p) {
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.found.size() >= 4096) s.found.clear();
    s.found[p] = found;
    return found;
  }
  exists = false;
  return found;
}

// What the thread's run of lookups (see IniFileRun) found: within one run a
// name is looked for once, found or not, the run comparing each file with the
// disk once, until the process changes the disk (a file it makes may be the
// one looked for).
struct RunSpellings {
  io::RunMemoStamp stamp;
  std::unordered_map<std::string, std::pair<std::string, bool>> found;  // spelling, whether there
};
RunSpellings& ThreadRunSpellings() {
  thread_local RunSpellings spellings;
  return spellings;
}
}  // namespace

std::string FindCaseInsensitive(const std::string& p) {
  if (p.empty()) return p;
  RunSpellings* memo = &ThreadRunSpellings();
  bool stale = false;
  if (!io::InLookupRun(memo->stamp, stale)) {
    memo = nullptr;
  } else {
    if (stale || memo->found.size() >= 4096) memo->found.clear();
    if (const auto it = memo->found.find(p); it != memo->found.end()) return it->second.first;
  }
  bool exists = false;
  std::string found = Resolve(p, exists);
  if (memo) memo->found.emplace(p, std::make_pair(found, exists));
  return found;
}

std::string ExeDir() {
  char buf[PATH_MAX];
  ssize_t n = ::readlink("/proc/self/exe", buf, sizeof buf - 1);
  if (n <= 0) return "./";
  buf[n] = 0;
  return DirOf(disk::FromOutside(std::string_view(buf, n)));
}

}  // namespace kdtq::path
