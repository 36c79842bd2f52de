// A control block editor project's code file taken for P-area formats:
// arbitrary bytes as its lines. Nothing may overrun, and every record keeps
// attributes the drive's byte can hold.
#include <cstdlib>
#include <string_view>

#include "app/console/projectformats.h"
#include "common/textlines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  PAreaRecords table{};
  ApplyCodeFileLines(SplitTextLines(text, LineEnds::kLfOrCrLf), table);
  for (const PAreaRecord& r : table)
    if (r.Dot < 0 || r.Dot > 3 || r.Keta < 0 || r.Keta > 7 || r.Drive != 0 || r.Unit != 0) std::abort();
  return 0;
}
