#include "platform/datahome.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <unordered_set>
#include <vector>

#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"

namespace kdtq {
namespace {
std::string g_home;
}

std::string InstalledDataDir() {
  std::string exe = path::ExeDir();
  // An installed program lives in <prefix>/bin; its data in <prefix>/share/KdTqWorkdesk.
  std::string share = exe + "../share/KdTqWorkdesk/";
  if (path::DirExists(share)) return share;
  return exe;
}

namespace {

// What a program run leaves in the folder it uses as its data home (a build
// tree run from its own folder): the instances' work folders "Temp", "Temp2",
// ..., the instance locks, the registry counter and the journals. They are
// that run's state, not installed data, and a new data home starts without them.
bool IsRunState(const std::string& name) {
  if (name.empty() || name[0] == '.' || name == "Journal") return true;
  if (name.compare(0, 4, "Temp") != 0) return false;
  return name.find_first_not_of("0123456789", 4) == std::string::npos;
}

int SeedTree(const std::string& from, const std::string& to, bool top) {
  std::string src = path::WithTrailingSep(from);
  std::string dst = path::WithTrailingSep(to);
  if (!path::MakeDirs(dst)) return -1;
  std::vector<disk::Entry> entries;
  if (!disk::List(src, entries)) return -1;
  // What the home holds already, read in one listing (each start passes every
  // installed file).
  std::vector<disk::Entry> present;
  if (!disk::List(dst, present)) return -1;
  std::unordered_set<std::string> held;
  for (const disk::Entry& e : present) held.insert(e.diskName);
  int copied = 0;
  bool failed = false;
  for (const disk::Entry& e : entries) {
    // The manual is read where it is installed, never copied into a home.
    if (top && (IsRunState(e.name) || e.name == "manual")) continue;
    std::string s = src + e.name;
    std::string t = dst + e.name;
    if (e.isDir) {
      int n = SeedTree(s, t, false);
      if (n < 0) failed = true; else copied += n;
    } else if (e.isFile && !held.count(e.diskName)) {
      // Programs and libraries stay where they are installed.
      struct stat st;
      if (::stat(disk::Name(s).c_str(), &st) == 0 && (st.st_mode & 0111)) continue;
      if (path::CopyFile(s, t, false)) {
        io::Changed(::chmod(disk::Name(t).c_str(), 0644));
        ++copied;
      } else {
        failed = true;
      }
    }
  }
  return failed ? -1 : copied;
}

}  // namespace

int SeedMissing(const std::string& from, const std::string& to) { return SeedTree(from, to, true); }

std::string DataHome() {
  if (!g_home.empty()) return g_home;
  const char* e = std::getenv("KDTQ_HOME");
  if (e && *e) {
    g_home = path::WithTrailingSep(disk::FromOutside(e));
    path::MakeDirs(g_home);
    if (path::DirExists(InstalledDataDir() + "Ini")) SeedMissing(InstalledDataDir(), g_home);
    return g_home;
  }
  std::string exe = path::ExeDir();
  if (::access(disk::Name(exe).c_str(), W_OK) == 0 && InstalledDataDir() == exe) {
    g_home = exe;
    return g_home;
  }
  const char* x = std::getenv("XDG_DATA_HOME");
  const char* h = std::getenv("HOME");
  std::string base = (x && *x) ? path::WithTrailingSep(disk::FromOutside(x))
                               : path::WithTrailingSep(disk::FromOutside(h && *h ? h : "/tmp")) + ".local/share/";
  g_home = base + "KdTqWorkdesk/";
  if (path::DirExists(InstalledDataDir() + "Ini")) SeedMissing(InstalledDataDir(), g_home);
  return g_home;
}

void ResetDataHomeForTest() { g_home.clear(); }

}  // namespace kdtq
