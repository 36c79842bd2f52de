/*
 * Builds the work folder text of this instance and the paths of program files in it. A folder
 * already decided is preferred; otherwise it is derived from the WorkDir setting and the process
 * number.
 */
#include "common/workfolder.h"

#include <cstring>
#include <string>

#include "circuitfile/enginestate.h"
#include "common/programsettings.h"
#include "platform/paths.h"

namespace {
char g_workDir[500];

std::string DerivedWorkDir() {
  // A folder without its final separator would make instance 2 use the parent
  // folder + "2": every folder text ends with a separator first.
  std::string dir = kdtq::path::ToSlash(ReadRegString("WorkDir", nullptr, ""));
  if (!dir.empty()) dir = kdtq::path::WithTrailingSep(dir);
  // For process 2, "C:/work/" becomes "C:/work2/".
  int n = GetProcessNum();
  if (n >= 2) {
    if (!dir.empty()) dir.pop_back();
    dir += std::to_string(n) + "/";
  }
  return dir;
}

std::string WorkDirText() {
  const std::string* decided = DecidedWorkDir();
  return decided ? *decided : DerivedWorkDir();
}

std::string ProgramPath(const char* name, const char* ext) {
  std::string file = kdtq::path::FileNameOf(name ? name : "");
  return WorkDirText() + kdtq::path::ChangeExt(file, ext ? ext : "");
}
}  // namespace

char* ReadRegStringWorkDir(char* dest, const char*) {
  std::string dir = WorkDirText();
  std::memset(g_workDir, 0, sizeof g_workDir);
  std::strncpy(g_workDir, dir.c_str(), sizeof g_workDir - 1);
  // dest needs room for up to 500 bytes, the terminator included.
  if (dest) std::strcpy(dest, g_workDir);
  return g_workDir;
}

// Counts the terminator, so a buffer of this size fits what FileNameCreateCopy writes for the same
// arguments.
int FileNameCreateSize(const char* name, const char* ext) {
  return static_cast<int>(ProgramPath(name, ext).size()) + 1;
}

void FileNameCreateCopy(char* dest, const char* name, const char* ext) {
  if (!dest) return;
  std::string p = ProgramPath(name, ext);
  std::memcpy(dest, p.c_str(), p.size() + 1);
}
