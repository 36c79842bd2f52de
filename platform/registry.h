#pragma once
// A small key store standing in for the per-user registry. A program key such as
// "Software\HalvardOstrel\TqSeriesWorkdesk" maps to the file
// <config>/HalvardOstrel/TqSeriesWorkdesk.ini; its subkeys are sections
// ("[\]" is the key itself, "[\Sub\Key]" a subkey). Strings and integers keep
// their types. <config> is KDTQ_CONFIG_HOME, else $XDG_CONFIG_HOME, else ~/.config.
//
// Each file is read once and kept in memory; a write goes to the file at once
// (written through) and to the memory. Every read first checks the file by one
// stat, so a file changed by another instance or another program is seen at
// once and parsed again.
#include <cstdint>
#include <string>

namespace kdtq::reg {

// The key every part of the program keeps its values under.
inline constexpr const char* kProgramKey = "Software\\HalvardOstrel\\TqSeriesWorkdesk";

enum class Type { None, String, Integer };

std::string ConfigRoot();  // folder holding the "HalvardOstrel" folder, ends with '/'

// Type of a value (None when missing).
Type Query(const std::string& key, const std::string& name);
// false when the value is missing or is not a string.
bool ReadString(const std::string& key, const std::string& name, std::string& out);
// false when the value is missing or is not an integer.
bool ReadInt(const std::string& key, const std::string& name, int32_t& out);
bool WriteString(const std::string& key, const std::string& name, const std::string& value);
bool WriteInt(const std::string& key, const std::string& name, int32_t value);
bool DeleteValue(const std::string& key, const std::string& name);

// Forgets what was read (tests that change the configuration folder).
void DropCache();

}  // namespace kdtq::reg
