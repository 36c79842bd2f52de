#pragma once
#include <cstdint>
#include <string>
#include <string_view>

// Firmware version from the last 28 bytes of a ".mot" file (eight hexadecimal
// digits, most significant first). 0 done; -1 missing or shorter than 28 bytes;
// -2 the digits are not hexadecimal.
int ReadMotVersion(const std::string& path, uint32_t* version);
// The same from the file's bytes.
int MotVersionOf(std::string_view data, uint32_t* version);
