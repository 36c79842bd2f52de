#include "common/textlines.h"

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes) {
  lines.clear();
  int64_t size = kdtq::path::FileSize(path);
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return false;
  std::string data;
  if (!kdtq::ReadWholeFile(path, data) || data.size() > maxBytes) return false;
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = data.find('\n', pos);
    std::string line = data.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? data.size() : e + 1;
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
  }
  return true;
}

bool ValueOfName(const std::vector<std::string>& lines, const std::string& name, std::string& value) {
  value.clear();
  if (name.empty()) return false;
  for (const std::string& line : lines) {
    size_t eq = line.find('=');
    if (eq == std::string::npos) continue;
    if (kdtq::EqualsNoCase(std::string_view(line).substr(0, eq), name)) {
      value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}
