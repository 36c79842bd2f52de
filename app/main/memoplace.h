#pragma once
// A line of the message memo that names a place of a program (its name, the
// circuit, then "[line][slot]", as the store and the compile write them):
// read from the line, and shown in the program's circuit window.
#include <optional>
#include <string>
#include <vector>

class QPoint;
class TMainForm;

struct MemoPlace {
  std::string program;
  int circuit = 0, line = 0, slot = 0;
};

// The place a memo line (code page 932) names: one of programs as a word of
// its own, the first number after it, and the first "[line][slot]" after
// that; nothing when the line does not name all of them.
std::optional<MemoPlace> MemoPlaceOf(const std::string& line, const std::vector<std::string>& programs);

// Brings the program's circuit window forward (opening it when it is not
// open) and moves its cursor to the place; false when no window shows it.
bool ShowMemoPlace(TMainForm* main, const MemoPlace& place);

// The memo's double click at a point of its viewport: the place its line names.
void InformationMemoDblClick(TMainForm* main, const QPoint& at);
