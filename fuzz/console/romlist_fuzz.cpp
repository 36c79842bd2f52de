// The model selection's ROM files: arbitrary bytes as a ROM version list (both
// group namings) and as a ROM conversion table, with two version texts taken
// from the input. Nothing may overrun; a list never gives more than six groups
// of nine versions, and the check answers only 0 or -1.
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/console/romversions.h"
#include "common/textlines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<std::string> lines = SplitTextLines(text, LineEnds::kLfOrCrLf);
  for (bool kdplx : {false, true})
    for (const RomVersionSeries& s : ParseRomVersionList(lines, kdplx))
      if (s.groups.size() > 6) std::abort();
  const std::string from(text.substr(0, std::min<size_t>(5, text.size())));
  const std::string to(text.substr(std::min<size_t>(5, text.size()), 5));
  const int r = RomConversionOfLines(lines, from, to);
  if (r != 0 && r != -1) std::abort();
  return 0;
}
