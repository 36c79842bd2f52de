// Any bytes as the two function files of the circuit editor's popup (split at
// the first zero byte): the layout never crashes, every item lies in its own
// slot of the table, and every item's menu is a top item made before it.
#include <cstdint>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

#include "app/circuit/functionmenu.h"
#include "platform/cp932scan.h"

namespace {

void Check(bool ok) {
  if (!ok) std::abort();
}

// The lines as the file reader gives them.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> out;
  for (std::string_view line : kdtq::cp932::Lines(text)) out.emplace_back(line);
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string all(reinterpret_cast<const char*>(data), size);
  const size_t cut = all.find('\0');
  const std::string first = all.substr(0, cut), second = cut == std::string::npos ? "" : all.substr(cut + 1);
  const std::vector<funcmenu::Entry> entries = funcmenu::Layout(Lines(first), Lines(second));
  std::set<int> slots;
  for (size_t k = 0; k < entries.size(); ++k) {
    const funcmenu::Entry& e = entries[k];
    Check(e.slot >= 0 && e.slot < funcmenu::kSlots);
    Check(slots.insert(e.slot).second);
    if (e.parent >= 0) {
      Check(static_cast<size_t>(e.parent) < k && entries[e.parent].parent < 0);
      Check(e.kind == funcmenu::Kind::SymbolItem || e.kind == funcmenu::Kind::OutputItem ||
            e.kind == funcmenu::Kind::InlineItem);
    } else {
      Check(e.kind == funcmenu::Kind::Group || e.kind == funcmenu::Kind::OutputMenu ||
            e.kind == funcmenu::Kind::InlineMenu);
    }
  }
  return 0;
}
