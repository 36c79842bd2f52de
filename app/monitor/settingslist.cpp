/*
 * Keeps a name=value file as a plain vector of lines, so that saving writes unknown lines back in
 * their order. Reads and changes by name go through IndexOfName, a linear search that decides
 * which duplicate counts. The two number parsers accept only a complete match and write their
 * output only on success, so a caller's default survives bad input.
 */
#include "app/monitor/settingslist.h"

#include <charconv>

#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/text.h"

namespace kdmon {

void SettingsList::SetText(std::string_view text) {
  // The old lines go first, so text must not point into them.
  lines_.clear();
  for (std::string_view line : kdtq::cp932::Lines(text)) lines_.emplace_back(line);
}

bool SettingsList::LoadFromFile(const std::string& path) {
  std::string data;
  if (!kdtq::ReadWholeFile(path, data) || data.size() > kMaxFileBytes) return false;
  SetText(data);
  return true;
}

std::string SettingsList::Text() const {
  std::string out;
  for (const std::string& l : lines_) {
    out += l;
    out += "\r\n";
  }
  return out;
}

bool SettingsList::SaveToFile(const std::string& path) const { return kdtq::AtomicWriteFile(path, Text()); }

int SettingsList::IndexOfName(std::string_view name) const {
  // An empty name would otherwise match a line that starts with '='.
  if (name.empty()) return -1;
  for (size_t i = 0; i < lines_.size(); ++i) {
    std::string_view l = lines_[i];
    size_t eq = l.find('=');
    if (eq == std::string_view::npos) continue;
    if (kdtq::EqualsNoCase(l.substr(0, eq), name)) return static_cast<int>(i);
  }
  return -1;
}

std::string SettingsList::Value(std::string_view name) const {
  int i = IndexOfName(name);
  if (i < 0) return {};
  const std::string& l = lines_[i];
  // Only the first '=' separates: "A=b=c" has the value "b=c".
  return l.substr(l.find('=') + 1);
}

void SettingsList::SetValue(std::string_view name, std::string_view value) {
  std::string line(name);
  line += '=';
  line += value;
  // Later duplicates stay unchanged, and the replaced line takes the caller's spelling of the
  // name.
  int i = IndexOfName(name);
  if (i >= 0)
    lines_[i] = line;
  else
    lines_.push_back(line);
}

bool SettingsList::IntValue(std::string_view name, int& out) const {
  if (IndexOfName(name) < 0) return false;
  return ParseDecimal(Value(name), out);
}

bool ParseDecimal(std::string_view text, int& out) {
  if (text.empty()) return false;
  // from_chars accepts '-' but not '+', so a plus is skipped by hand.
  size_t start = (text[0] == '+') ? 1 : 0;
  if (start == text.size()) return false;
  int v = 0;
  auto [p, ec] = std::from_chars(text.data() + start, text.data() + text.size(), v);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  // Without this test "+-5" would pass as -5.
  if (start == 1 && text.size() > 1 && text[1] == '-') return false;
  out = v;
  return true;
}

bool ParseHex32(std::string_view text, uint32_t& out) {
  // Eight digits always fit 32 bits; longer text is refused even if its extra digits are leading
  // zeros. A "0x" prefix fails below, as parsing stops at the x.
  if (text.empty() || text.size() > 8) return false;
  uint32_t v = 0;
  auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), v, 16);
  if (ec != std::errc() || p != text.data() + text.size()) return false;
  out = v;
  return true;
}

}  // namespace kdmon
