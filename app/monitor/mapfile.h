#pragma once
// The symbols of a linker map file, as the user-defined channel dialog offers
// them: two layouts, told apart by the first line. Pure functions over CP932 text.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kdmon {

struct MapSymbol {
  std::string name;
  uint32_t address = 0;
};

// The file's lines as a reader with a 256-byte buffer sees them: a longer line
// arrives in pieces of at most 255 characters, each one a line.
std::vector<std::string> MapFileLines(std::string_view data);
// The symbols of the lines, sorted by name without regard to case.
std::vector<MapSymbol> ParseMapLines(const std::vector<std::string>& lines);

}  // namespace kdmon
