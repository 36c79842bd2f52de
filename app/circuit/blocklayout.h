#pragma once
// How a function block's parameter window is laid out: the built-in table of
// box places (one row per position of the block in the [SBEList] section of
// the window settings file "cbEditor/SPB.ini") and the block's own section
// "<label>_Form" of that file (each box's operand list, which boxes show, and
// the places of the buttons).
#include <array>
#include <string>
#include <vector>

namespace kdtq {
class IniFile;
}

struct LayoutPlace {
  int top;
  int left;
};

// Rows 0 .. 17 serve the fixed blocks; the general blocks (element code 128)
// have a row each after them.
inline constexpr int kLayoutRows = 32;
inline constexpr int kLayoutArguments = 20;
inline constexpr int kArgumentBoxes = 2 * kLayoutArguments;

// Row r, argument j: the Top and Left of both boxes of argument j (the operand
// box and the value box lie at the same place); further entries are 0.
extern const std::array<std::array<LayoutPlace, kLayoutArguments>, kLayoutRows> SpbBlockLayout;

struct ButtonPlace {
  int top = 0;
  int left = 0;
  bool given = false;  // the section names it
};

struct BlockFormSettings {
  // Position of the label among the [SBEList] keys (exact comparison), -1 when
  // it is not there; a position of kLayoutRows or more has no layout row.
  int position = -1;
  // Operand list of each box: 0 registers, anything else relays ("EditType";
  // an item that is no integer reads 0).
  std::array<int, kArgumentBoxes> editType{};
  // "Edit<k>Visible" is not 0 (default shown).
  std::array<bool, kArgumentBoxes> visible{};
  ButtonPlace ok, cancel, apply;
  // "ArgumentNames" is not 0: the picture leaves the arguments' names to the
  // window, which writes them at the boxes in the user's language (a picture
  // of a site's own that names them itself leaves the key out).
  bool argumentNames = false;

  bool HasLayoutRow() const { return position >= 0 && position < kLayoutRows; }
};

// The settings file beside the program.
std::string SpbIniPath();
// The settings of the block with that label (leading and trailing blanks are
// removed from it first).
BlockFormSettings ReadBlockForm(const kdtq::IniFile& spbIni, const std::string& label);
// The block has a parameter window: its label is a key of [SBEList], compared
// without regard to letter case (the circuit window's test before it opens one).
bool HasBlockForm(const kdtq::IniFile& spbIni, const std::string& label);

// Where a box of width x height stands beside `box` (a value box shown next
// to its operand box): right of it, below, left of it or above it, the first
// of these places that keeps kBoxGap pixels from every box of `taken` (the
// boxes of the same size placed so far) and lies right of and below the
// window's origin; else the first such place further right on its row.
inline constexpr int kBoxGap = 2;
LayoutPlace BesidePlace(const LayoutPlace& box, int width, int height, const std::vector<LayoutPlace>& taken);
