// INI files from outside, and the sections, keys and values callers pass: any
// bytes must read without overrun, and a write that reports success must read
// back as written, from memory and from the file.
#include <cstdlib>

#include "fuzz/files/fuzzhome.h"
#include "platform/inifile.h"
#include "platform/text.h"

namespace {

// Takes a piece of at most 255 bytes, its length given by the next byte.
std::string Take(std::string_view& in) {
  if (in.empty()) return std::string();
  size_t n = static_cast<unsigned char>(in[0]) % 24;
  in.remove_prefix(1);
  n = std::min(n, in.size());
  std::string piece(in.substr(0, n));
  in.remove_prefix(n);
  return piece;
}

// The value ReadString gives back for a value written as it is.
bool ReadsBackAsItIs(const std::string& v) {
  if (v != kdtq::Trim(v)) return false;
  return !(v.size() >= 2 && (v[0] == '"' || v[0] == '\'') && v.back() == v[0]);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view in(reinterpret_cast<const char*>(data), size);
  const std::string section = Take(in), key = Take(in), value = Take(in);
  const std::string file = kdtq::fuzz::ScratchFile("fuzz.ini", reinterpret_cast<const uint8_t*>(in.data()), in.size());

  kdtq::IniFile ini(file);
  for (const std::string& s : ini.ReadSections()) {
    ini.ReadSectionValues(s);
    ini.ReadSectionLines(s);
  }
  ini.ReadString(section, key, "");
  ini.ReadInteger(section, key, 0);
  ini.ValueExists(section, key);
  ini.ReadSection(section);

  if (ini.WriteString(section, key, value) && section == kdtq::Trim(section) && key == kdtq::Trim(key) &&
      ReadsBackAsItIs(value)) {
    if (ini.ReadString(section, key, value + "?") != value) std::abort();
    if (kdtq::IniFile(file).ReadString(section, key, value + "?") != value) std::abort();
  }
  ini.DeleteKey(section, key);
  ini.EraseSection(section);
  return 0;
}
