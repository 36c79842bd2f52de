/*
 * Reads a regular file's length, makes a file writable for its owner and copies the values of an
 * INI section without their keys.
 */
#include "common/filehelpers.h"

#include <sys/stat.h>

#include "platform/diskname.h"
#include "platform/inifile.h"

int FileLength(const char* path) {
  struct stat st;
  if (!path || ::stat(kdtq::disk::Name(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return 0;
  // Longer files are reported as the largest int, since the cast could not hold their size.
  return st.st_size > 0x7FFFFFFF ? 0x7FFFFFFF : static_cast<int>(st.st_size);
}

void ClearReadOnly(const char* path) {
  struct stat st;
  if (!path || ::stat(kdtq::disk::Name(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  if (!(st.st_mode & S_IWUSR)) ::chmod(kdtq::disk::Name(path).c_str(), (st.st_mode | S_IWUSR) & 07777);
}

void ReadIniSectionValues(const kdtq::IniFile* ini, std::vector<std::string>& list, const std::string& section) {
  // A null ini leaves the list as it was.
  if (!ini) return;
  list.clear();
  for (auto& kv : ini->ReadSectionValues(section)) list.push_back(kv.second);
}
