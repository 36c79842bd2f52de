#pragma once
// The memory-move and trace-back tables on paper, and the check the print
// dialog makes before it offers them. Each task has two memory-move and two
// trace-back tables, comma-separated files of the work folder named in the
// main INI [ProjectFileList] (MemMoveTask1-1 .. MemMoveTask2-2, slots 0 to 3;
// TraceBackTask1-1 .. TraceBackTask2-2, slots 4 to 7). Line 0 holds the column
// titles, every other line one entry: columns 1 and 3 a register address,
// columns 2 and 4 the program the address before them belongs to.
#include <string>
#include <vector>

class CSTBL;
class PrintDocument;

inline constexpr int kMemoryMoveSlots = 0;
inline constexpr int kTraceBackSlots = 4;

// Whether a table file has data: two lines at least, and a second field on its
// second line that is not empty.
bool MemoryTableHasData(const std::string& path);
// Refills the four slots of a group (kMemoryMoveSlots or kTraceBackSlots) with
// the names of its files that exist and have data; true when one has.
bool CheckMemoryData(int group);
// The file name of a slot (0..7) after the last check of its group; empty when
// that file has no data.
const std::string& MemoryDataSlot(int slot);

// Kind of a register address followed by the program it belongs to: the kind
// of its area (0 none, 1 project-global, 2 a program area, 3 a shared area), and 4
// for an address of a program area beyond that program's limits.
int MemoryMoveAddressKind(CSTBL& table, const std::string& address, const std::string& program);

// One table file: its lines split into fields, and the texts shown for them.
struct MemoryMoveTable {
  std::vector<std::vector<std::string>> fields;  // per line
  std::vector<std::vector<std::string>> shown;   // per line, the text each field shows
};
// Reads a table of the work folder (false when it is missing or too large).
bool ReadMemoryMoveTable(CSTBL& table, const std::string& fileName, MemoryMoveTable& out);
// Column starts (page percent) of columns 0 to 6: each column as wide as its
// longest shown text at the memory-move character width.
std::vector<double> MemoryMoveColumnStarts(const MemoryMoveTable& t, int pageWidth, int pageHeight);

// One table: a list of its own (a page break unless it is the document's first
// page), 41 rows a page.
void PrintMemoryMoveList(PrintDocument& document, const std::string& fileName);
// The tables of a group with data (the slots of the last check).
void PrintMemoryMoveLists(PrintDocument& document, int group);
