#include "common/parametersetfile.h"

#include <sys/stat.h>

#include "platform/diskname.h"
#include "platform/inifile.h"

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(kdtq::disk::Name(path).c_str(), &st) != 0) return false;
  return !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

int WriteParameterSetFile(const std::string& path, const ParameterSetWrite& c) {
  if (c.count < 0 || (c.count > 0 && (!c.block1 || !c.block2)) || IsReadOnlyFile(path)) return -1;
  kdtq::IniFile file(path);
  // Every key in memory first, then one replace of the whole file.
  file.SetAutoFlush(false);
  bool ok = true;
  for (const auto& [key, value] : c.info) ok = file.WriteString("info", key, value) && ok;
  for (int n = 0; n < c.count; ++n) {
    const std::string key = std::to_string(n);
    ok = file.WriteInteger("Parameter1", key, c.block1[n]) && ok;
    ok = file.WriteInteger("Parameter2", key, c.block2[n]) && ok;
  }
  if (c.more) ok = c.more(file) && ok;
  // A key that would not read back (a line break in a value) is refused before
  // anything reaches the disk.
  if (!ok) return -1;
  return file.Flush() ? 0 : -1;
}
