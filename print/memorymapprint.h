#pragma once
// The memory map on paper: how the controller's memory is divided between the
// automatic registers, the function-block instances (B per POU), the index
// registers, the extended registers, the timer and counter instances and the
// free rest, with the limits of the memory type. The numbers come from the task
// INI's [Boundary], the label INI's [InstanceMemory], the memory size of the
// type in IODEF.ini and the type's maxima in the main INI; the lines and their
// texts from Print.ini [Boundary] (a three-level tree) and [BoundList] (the kind
// of each level-3 line).
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

class PrintDocument;

struct MemoryMapInputs {
  std::string type;  // [Boundary] Type
  long long pou = 512, rmax = 4096, m = 0, fm = 0, ten = 0, men = 0, rm = 0;
  long long io = 0;         // memory size of the type
  std::string instanceRm;   // [InstanceMemory] RM, SFM (comma lists)
  std::string instanceSfm;
  std::string memMax;       // [BoundaryMemMax] <type> (comma list)
};

// A value of the map; empty when it cannot be computed (a POU of 0, a number
// too large): printed as "?".
using MemoryMapValue = std::optional<long long>;
inline constexpr int kMemoryMapValueCount = 22;

// The values in print order: A, 1024A, A, B, B x POU, POU, C, 1024C, C, E,
// 1024E, H, Ten, Men, D, 1024(C + E) + D, 16F, S, g1, g2, g3, g4.
std::array<MemoryMapValue, kMemoryMapValueCount> MemoryMapValues(const MemoryMapInputs& in);

// The text of a level-3 line of the given kind for value v (1 " %dKW", 2 the
// value before the text, 3 the global register range, 4 text, value and the
// extra text, 5 the extended register range; other kinds the text alone).
std::string MemoryMapLineText(int kind, const MemoryMapValue& v, const std::string& text, const std::string& extra);

struct MemoryMapEntry {
  int level = 1;  // 1..3
  std::string text;
};
// Reader of a section of the layout file: key = value in file order.
using MemoryMapSectionReader = std::function<std::vector<std::pair<std::string, std::string>>(const std::string&)>;
// The lines of the map: every key of [Boundary] a level-1 line, every key of its
// section a level-2 line, every key of that one's section a level-3 line taking
// the next value and the next kind of [BoundList].
std::vector<MemoryMapEntry> MemoryMapEntries(const std::array<MemoryMapValue, kMemoryMapValueCount>& values,
                                             const std::string& type, const MemoryMapSectionReader& read);

// Reads the inputs of the open project (false when the task INI, the label INI
// or IODEF.ini is missing).
bool ReadMemoryMapInputs(MemoryMapInputs& in);
// The memory map of the open project: 40 lines a page, each page with the frame
// and the page header. Nothing when an input file is missing.
void PrintMemoryMap(PrintDocument& document);
