#pragma once
// Small helpers on files: a file's length and read-only attribute, an INI
// section's values.
#include <string>
#include <vector>

namespace kdtq {
class IniFile;
}

int FileLength(const char* path);
void ClearReadOnly(const char* path);
void ReadIniSectionValues(const kdtq::IniFile* ini, std::vector<std::string>& list, const std::string& section);
