#include "common/parametersetfile.h"

#include <sys/stat.h>

#include "platform/diskname.h"
#include "platform/inifile.h"

bool IsReadOnlyFile(const std::string& path) {
  struct stat st;
  if (::stat(kdtq::disk::Name(path).c_str(), &st) != 0) return false;
  return !(st.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH));
}

namespace {

// The file in memory with the content written into it; false when refused.
bool Compose(kdtq::IniFile& file, const ParameterSetWrite& c) {
  if (c.count < 0 || (c.count > 0 && (!c.block1 || !c.block2)) || IsReadOnlyFile(file.FileName())) return false;
  // Every key in memory first, then one replace of the whole file.
  file.SetAutoFlush(false);
  bool ok = true;
  ok = file.WriteStrings("info", c.info) && ok;
  std::vector<std::pair<std::string, std::string>> block1, block2;
  for (int n = 0; n < c.count; ++n) {
    const std::string key = std::to_string(n);
    block1.emplace_back(key, std::to_string(c.block1[n]));
    block2.emplace_back(key, std::to_string(c.block2[n]));
  }
  // Each section in one pass: a set has a thousand keys.
  ok = file.WriteStrings("Parameter1", block1) && ok;
  ok = file.WriteStrings("Parameter2", block2) && ok;
  if (c.more) ok = c.more(file) && ok;
  // A key that would not read back (a line break in a value) is refused before
  // anything reaches the disk.
  return ok;
}

}  // namespace

int WriteParameterSetFile(const std::string& path, const ParameterSetWrite& c) {
  kdtq::IniFile file(path);
  if (!Compose(file, c)) return -1;
  return file.Flush() ? 0 : -1;
}

int ParameterSetFileText(const std::string& path, const ParameterSetWrite& c, std::string& text) {
  kdtq::IniFile file(path);
  if (!Compose(file, c)) return -1;
  text = file.Text();
  return 0;
}
