// The INI writer on any file from outside: writes (one by one and in batches), key deletions, sections
// emptied of their values and section erasures over any existing content must stay inside the lines, keep the file
// whole, and every value written must read back from the file afterwards.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

// A name from a small alphabet (both letter cases), so that writes meet each
// other and the names already in the file.
std::string Name(const std::string& token, const char* alphabet) {
  std::string n;
  for (size_t i = 0; i < token.size() && i < 3; ++i) n += alphabet[static_cast<unsigned char>(token[i]) % 4];
  return n.empty() ? std::string(1, alphabet[0]) : n;
}

// A value that reads back as written: no line ends, no blanks or control
// characters or quotes at its ends (they are trimmed or unquoted on reading).
bool TrimmedOnReading(char c) { return static_cast<unsigned char>(c) <= 0x20 || c == '"' || c == '\''; }
std::string Value(const std::string& token) {
  std::string v;
  for (char c : token)
    if (c != '\r' && c != '\n') v += c;
  while (!v.empty() && TrimmedOnReading(v.front())) v.erase(v.begin());
  while (!v.empty() && TrimmedOnReading(v.back())) v.pop_back();
  return v;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // Input: the file as it is, a zero byte, then operations: an op byte and
  // three zero-ended tokens (section, key, value) each.
  const std::string in(reinterpret_cast<const char*>(data), size);
  const size_t split = in.find('\0');
  const std::string path = kdtq::fuzz::ScratchFile("writer.ini", in.substr(0, split));
  std::vector<std::string> tokens;
  for (size_t p = split == std::string::npos ? in.size() : split + 1; p < in.size();) {
    size_t e = in.find('\0', p);
    if (e == std::string::npos) e = in.size();
    tokens.push_back(in.substr(p, e - p));
    p = e + 1;
  }
  kdtq::IniFile ini(path);
  ini.SetAutoFlush(size % 3 != 0);
  // What must read back: lower-cased (section, key) -> value; absent keys are
  // not looked at (the file may hold them under other spellings).
  std::map<std::pair<std::string, std::string>, std::string> written;
  for (size_t i = 0; i + 2 < tokens.size(); i += 3) {
    const unsigned op = tokens[i].empty() ? 0 : static_cast<unsigned char>(tokens[i][0]) % 7;
    const std::string section = Name(tokens[i], "pqPr"), key = Name(tokens[i + 1], "abAc");
    const std::string value = Value(tokens[i + 2]);
    const auto id = std::make_pair(kdtq::UpperAscii(section), kdtq::UpperAscii(key));
    bool ok = true;
    switch (op) {
      case 0:
        ok = ini.WriteString(section, key, value);
        if (ok) written[id] = value;
        break;
      case 1:
        // A batch that names the key twice: the later value stands.
        ok = ini.WriteStrings(section, {{key, "x"}, {key, value}});
        if (ok) written[id] = value;
        break;
      case 2: {
        const int n = static_cast<int>(value.size()) * 1000 - 5;
        ok = ini.WriteInteger(section, key, n);
        if (ok) written[id] = std::to_string(n);
        break;
      }
      case 3:
        ok = ini.WriteBool(section, key, value.size() & 1);
        if (ok) written[id] = (value.size() & 1) ? "1" : "0";
        break;
      case 4:
        ini.DeleteKey(section, key);
        written.erase(id);
        break;
      case 5:
        // A key of the file's own whose name cannot be written back (a line
        // break inside it) is refused; the written ones are emptied.
        ini.EmptySectionValues(section);
        for (auto& [written_id, written_value] : written)
          if (written_id.first == id.first) written_value.clear();
        break;
      default:
        ini.EraseSection(section);
        for (auto it = written.begin(); it != written.end();)
          it = it->first.first == id.first ? written.erase(it) : std::next(it);
        break;
    }
    if (!ok) __builtin_trap();  // the scratch file can always be written
  }
  if (!ini.Flush()) __builtin_trap();
  const kdtq::IniFile back(path);
  for (const auto& [id, value] : written)
    if (back.ReadString(id.first, id.second, "\x01 absent") != value) __builtin_trap();
  return 0;
}
