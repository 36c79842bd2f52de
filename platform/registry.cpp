#include "platform/registry.h"

#include <cstdlib>

#include "platform/inifile.h"
#include "platform/paths.h"

namespace kdtq::reg {
namespace {

struct Location {
  std::string file;
  std::string section;
  bool ok = false;
};

// "Software\Vendor\Program[\Sub...]" -> file Vendor/Program.ini, section "\Sub..."
Location Locate(const std::string& key) {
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
  std::string dir = ConfigRoot() + parts[1] + "/";
  path::MakeDirs(dir);
  loc.file = dir + parts[2] + ".ini";
  loc.ok = true;
  return loc;
}

constexpr const char* kStr = "sz:";
constexpr const char* kInt = "dword:";

bool Raw(const std::string& key, const std::string& name, std::string& raw) {
  Location loc = Locate(key);
  if (!loc.ok) return false;
  IniFile ini(loc.file);
  if (!ini.ValueExists(loc.section, name)) return false;
  raw = ini.ReadString(loc.section, name, "");
  return true;
}

bool Put(const std::string& key, const std::string& name, const std::string& raw) {
  Location loc = Locate(key);
  if (!loc.ok) return false;
  IniFile ini(loc.file);
  return ini.WriteString(loc.section, name, raw);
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
  Location loc = Locate(key);
  if (!loc.ok) return false;
  IniFile ini(loc.file);
  return ini.DeleteKey(loc.section, name);
}

}  // namespace kdtq::reg
