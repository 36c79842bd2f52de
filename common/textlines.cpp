/*
 * Turns a small text file into a list of lines and looks up name=value pairs in such a list.
 * ReadTextLines checks the size, loads the file and passes the bytes to SplitTextLines, whose
 * result ValueOfName can search.
 */
#include "common/textlines.h"

#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

std::vector<std::string> SplitTextLines(std::string_view data, LineEnds ends) {
  std::vector<std::string> lines;
  if (ends == LineEnds::kLfOrCrLf) {
    for (std::string_view line : kdtq::cp932::Lines(data)) lines.emplace_back(line);
    return lines;
  }
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = kdtq::cp932::FindAny(data, "\r\n", pos);
    lines.emplace_back(data.substr(pos, e == kdtq::cp932::npos ? kdtq::cp932::npos : e - pos));
    if (e == kdtq::cp932::npos) break;
    pos = e + 1;
    // CR LF counts as one end, CR CR as two: "a\r\nb" gives a and b, "a\r\rb" gives a, an empty
    // line and b.
    if (data[e] == '\r' && pos < data.size() && data[pos] == '\n') ++pos;
  }
  return lines;
}

bool ReadTextLines(const std::string& path, std::vector<std::string>& lines, size_t maxBytes, LineEnds ends) {
  lines.clear();
  int64_t size = kdtq::path::FileSize(path);
  // A negative size means there is no usable file. The limit is tested before loading, and again
  // on the bytes read because the file may have grown in between.
  if (size < 0 || static_cast<uint64_t>(size) > maxBytes) return false;
  std::string data;
  if (!kdtq::ReadWholeFile(path, data) || data.size() > maxBytes) return false;
  lines = SplitTextLines(data, ends);
  return true;
}

bool ValueOfName(const std::vector<std::string>& lines, const std::string& name, std::string& value) {
  value.clear();
  if (name.empty()) return false;
  for (const std::string& line : lines) {
    size_t eq = kdtq::cp932::Find(line, '=');
    if (eq == kdtq::cp932::npos) continue;
    // Nothing is trimmed, so "Name =1" is not found under "Name". The value runs from the first
    // '=' to the end of the line: "a=b=c" gives "b=c" for a.
    if (kdtq::EqualsNoCase(std::string_view(line).substr(0, eq), name)) {
      value = line.substr(eq + 1);
      return true;
    }
  }
  return false;
}
