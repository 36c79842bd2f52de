#pragma once
// The layout of the circuit editor's popup items made from the two function
// files. The first file holds symbol groups (a line "0,<group>,<name>,<caption>"
// followed by its items "<header mode>,<key>,<name>,<caption>") and
// function-block menus ("0,10,..." puts a block at the end of the line,
// "0,11,..." inside it); both menus list the items of the second file, one
// block per line ("<code text>,...,<name>,<caption>", ";" comments) up to a line
// whose first field is "0". Fields are comma text (blanks separate too unless
// quoted). No Qt here: the window code makes menu items from the entries.
#include <cstdint>
#include <string>
#include <vector>

namespace funcmenu {

// Slots of the item table: an item whose slot would lie past it is left out.
inline constexpr int kSlots = 256;

enum class Kind { Group, OutputMenu, InlineMenu, SymbolItem, OutputItem, InlineItem };

struct Entry {
  int slot = 0;
  int parent = -1;  // index of the top item among the entries; -1 for a top item
  Kind kind = Kind::Group;
  std::string name;     // component and picture name (field 2), may be empty
  std::string caption;  // field 3
  uint32_t tag = 0;     // items only: a key Tag or a code Tag (edittag.h)
};

// The entries in menu order (a top item before its items).
std::vector<Entry> Layout(const std::vector<std::string>& file1, const std::vector<std::string>& file2);

}  // namespace funcmenu
