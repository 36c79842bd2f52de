#include "app/circuit/functionmenu.h"

#include <cstdlib>

#include "app/circuit/edittag.h"
#include "common/commalist.h"

namespace funcmenu {

namespace {

std::string Field(const std::vector<std::string>& fields, size_t i) { return i < fields.size() ? fields[i] : ""; }

// A field as a decimal number; 0 when it is none.
int Number(const std::string& text) {
  if (text.empty() || text.size() > 11) return 0;
  char* end = nullptr;
  const long v = std::strtol(text.c_str(), &end, 10);
  return *end == '\0' && end != text.c_str() ? static_cast<int>(v) : 0;
}

}  // namespace

std::vector<Entry> Layout(const std::vector<std::string>& file1, const std::vector<std::string>& file2) {
  std::vector<Entry> out;
  auto add = [&](int slot, int parent, Kind kind, const std::vector<std::string>& fields, uint32_t tag) {
    if (slot < 0 || slot >= kSlots) return -1;
    out.push_back(Entry{slot, parent, kind, Field(fields, 2), Field(fields, 3), tag});
    return static_cast<int>(out.size()) - 1;
  };
  // The slot of line i is i plus the function-block items made before it.
  const int last = static_cast<int>(file1.size()) - 1;
  int offset = 0;
  for (int i = 0; i <= last; ++i) {
    if (file1[i] == "0") continue;
    const std::vector<std::string> fields = SplitCommaList(file1[i]);
    if (Field(fields, 0) != "0") continue;
    const std::string code = Field(fields, 1);
    if (code == "10" || code == "11") {
      const bool output = code == "10";
      const int top = add(i + offset, -1, output ? Kind::OutputMenu : Kind::InlineMenu, fields, 0);
      int n = 0;
      for (const std::string& line : file2) {
        if (line == "0" || (!line.empty() && line[0] == ';')) continue;
        const std::vector<std::string> item = SplitCommaList(line);
        if (Field(item, 0) == "0") break;
        ++n;
        if (top >= 0)
          add(i + offset + n, top, output ? Kind::OutputItem : Kind::InlineItem, item, edittag::CodeTag(Field(item, 0)));
      }
      offset += n;
      continue;
    }
    // A symbol group: the following lines up to the next "0" line; the file's
    // last line is never one of its items.
    const int top = add(i + offset, -1, Kind::Group, fields, 0);
    int m = i + 1;
    for (; m < last; ++m) {
      if (file1[m] == "0") continue;
      const std::vector<std::string> item = SplitCommaList(file1[m]);
      if (Field(item, 0) == "0") break;
      if (top >= 0)
        add(m + offset, top, Kind::SymbolItem, item,
            edittag::KeyTag(Number(Field(item, 1)) + 112, Number(Field(item, 0))));
    }
    i = m - 1;  // on with the line that ended the group
  }
  return out;
}

}  // namespace funcmenu
