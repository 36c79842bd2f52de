#include "platform/registry.h"

#include <cstdlib>
#include <map>
#include <memory>
#include <unordered_map>

#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/inifile.h"
#include "platform/paths.h"

namespace kdtq::reg {
namespace {

struct Location {
  std::string folder;   // under the configuration root: "Vendor/"
  std::string file;     // "Vendor/Program.ini"
  std::string section;  // "\" or "\Sub\Key"
  bool ok = false;
};

// "Software\Vendor\Program[\Sub...]" -> file Vendor/Program.ini, section "\Sub..."
Location Parse(const std::string& key) {
  Location loc;
  std::string k = path::ToSlash(key);
  while (!k.empty() && k.front() == '/') k.erase(0, 1);
  std::string parts[3];
  size_t pos = 0;
  for (int i = 0; i < 3; ++i) {
    size_t e = k.find('/', pos);
    if (i < 2 && e == std::string::npos) return loc;
    parts[i] = k.substr(pos, e == std::string::npos ? std::string::npos : e - pos);
    pos = e == std::string::npos ? k.size() : e + 1;
  }
  if (parts[1].empty() || parts[2].empty()) return loc;
  for (const std::string& p : {parts[1], parts[2]})
    if (p == "." || p == ".." || p.find('/') != std::string::npos) return loc;
  std::string sub = pos < k.size() ? k.substr(pos) : std::string();
  loc.section = "\\";
  for (char c : sub) loc.section += (c == '/') ? '\\' : c;
  while (loc.section.size() > 1 && loc.section.back() == '\\') loc.section.pop_back();
  loc.folder = parts[1] + "/";
  loc.file = loc.folder + parts[2] + ".ini";
  loc.ok = true;
  return loc;
}

const Location& Locate(const std::string& key) {
  static std::unordered_map<std::string, Location> known;
  auto it = known.find(key);
  if (it != known.end()) return it->second;
  return known.emplace(key, Parse(key)).first->second;
}

std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

std::string ValueKey(const std::string& section, const std::string& name) { return Lower(section) + '\n' + Lower(name); }

// One registry file as this process knows it.
struct KeyFile {
  std::string path;
  std::unique_ptr<IniFile> ini;  // writes keep the file's layout
  std::unordered_map<std::string, std::string> values;
  io::FileStamp stamp;
  bool loaded = false;
  uint64_t checkedInRun = 0;  // the run of lookups in which stamp was last compared
};

struct Cache {
  std::map<std::string, KeyFile> files;  // by path
};
Cache& TheCache() {
  static Cache c;
  return c;
}

void Load(KeyFile& f) {
  f.stamp = io::StampOf(disk::Name(f.path));
  f.ini = std::make_unique<IniFile>(f.path);
  f.values.clear();
  for (const std::string& section : f.ini->ReadSections())
    for (auto& kv : f.ini->ReadSectionValues(section)) f.values.emplace(ValueKey(section, kv.first), kv.second);
  f.loaded = true;
}

// The cached file of loc, read again when its file changed: every use looks
// at the file once (another instance or another program may have written it),
// a read during a run of lookups (IniFileRun) only at the run's first; a
// write always starts from the file as it is.
KeyFile& Current(const Location& loc, bool writing = false) {
  const std::string path = ConfigRoot() + loc.file;
  KeyFile& f = TheCache().files[path];
  if (f.path.empty()) f.path = path;
  if (ComparedInThisRun(f.checkedInRun, writing) && f.loaded) return f;
  if (!f.loaded || (writing ? io::StampOf(disk::Name(path)) : io::StampInRun(disk::Name(path))) != f.stamp) Load(f);
  return f;
}

bool Raw(const std::string& key, const std::string& name, std::string& raw) {
  const Location& loc = Locate(key);
  if (!loc.ok) return false;
  KeyFile& f = Current(loc);
  auto it = f.values.find(ValueKey(loc.section, name));
  if (it == f.values.end()) return false;
  raw = it->second;
  return true;
}

// Applies a change to the file (read afresh first when another writer changed
// it) and to the cache, then tells the other readers. holds: what the change
// leaves the name holding; nothing is written when the file holds it already.
template <typename Change>
bool Write(const std::string& key, const std::string& name, Change change, const std::string* holds = nullptr) {
  const Location& loc = Locate(key);
  if (!loc.ok) return false;
  KeyFile& f = Current(loc, true);
  if (holds) {
    const auto it = f.values.find(ValueKey(loc.section, name));
    if (it != f.values.end() && it->second == *holds) return true;
  }
  path::MakeDirs(ConfigRoot() + loc.folder);
  const bool ok = change(*f.ini, loc.section);
  // The cache follows the file: a failed write leaves the file as it was. A
  // write that left every line as it was (a value written again) did not
  // touch the file, so what was read stands.
  if (!ok || f.ini->Unsaved() || io::StampOf(disk::Name(f.path)) != f.stamp) Load(f);
  return ok;
}

constexpr const char* kStr = "sz:";
constexpr const char* kInt = "dword:";

bool Put(const std::string& key, const std::string& name, const std::string& raw) {
  return Write(
      key, name, [&](IniFile& ini, const std::string& section) { return ini.WriteString(section, name, raw); }, &raw);
}

}  // namespace

std::string ConfigRoot() {
  const char* e = std::getenv("KDTQ_CONFIG_HOME");
  if (e && *e) return path::WithTrailingSep(e);
  e = std::getenv("XDG_CONFIG_HOME");
  if (e && *e) return path::WithTrailingSep(e);
  e = std::getenv("HOME");
  return path::WithTrailingSep(std::string(e && *e ? e : "/tmp")) + ".config/";
}

Type Query(const std::string& key, const std::string& name) {
  std::string raw;
  if (!Raw(key, name, raw)) return Type::None;
  if (raw.rfind(kStr, 0) == 0) return Type::String;
  if (raw.rfind(kInt, 0) == 0) return Type::Integer;
  return Type::None;
}

bool ReadString(const std::string& key, const std::string& name, std::string& out) {
  std::string raw;
  if (!Raw(key, name, raw) || raw.rfind(kStr, 0) != 0) return false;
  out = raw.substr(3);
  return true;
}

bool ReadInt(const std::string& key, const std::string& name, int32_t& out) {
  std::string raw;
  if (!Raw(key, name, raw) || raw.rfind(kInt, 0) != 0) return false;
  char* end = nullptr;
  long long v = std::strtoll(raw.c_str() + 6, &end, 10);
  if (!end || *end) return false;
  out = static_cast<int32_t>(v);
  return true;
}

bool WriteString(const std::string& key, const std::string& name, const std::string& value) {
  // A line break would end the stored line early; registry strings hold none.
  for (char c : value)
    if (c == '\r' || c == '\n') return false;
  return Put(key, name, kStr + value);
}

bool WriteInt(const std::string& key, const std::string& name, int32_t value) {
  return Put(key, name, kInt + std::to_string(value));
}

bool DeleteValue(const std::string& key, const std::string& name) {
  return Write(key, name, [&](IniFile& ini, const std::string& section) { return ini.DeleteKey(section, name); });
}

void DropCache() { TheCache().files.clear(); }

}  // namespace kdtq::reg
