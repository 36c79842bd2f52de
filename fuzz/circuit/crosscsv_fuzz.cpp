// Any file as a cross reference list: the reader keeps within its row, column
// and field bounds, and a table it read writes back and reads again the same
// (within the bounds, every field round trips through the quoting).
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "app/circuit/crosscsv.h"

namespace {
void Check(bool ok) {
  if (!ok) std::abort();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Small bounds so the fuzzer reaches them.
  const crosscsv::Table small = crosscsv::ReadTable(text, 5, 3);
  Check(small.size() <= 5);
  for (const auto& row : small) {
    Check(!row.empty() && row.size() <= 3);
    for (const auto& f : row) Check(f.size() <= crosscsv::kMaxFieldBytes);
  }
  const crosscsv::Table table = crosscsv::ReadTable(text);
  Check(table.size() <= crosscsv::kMaxRows);
  const crosscsv::Table again = crosscsv::ReadTable(crosscsv::WriteTable(table));
  Check(again == table);
  return 0;
}
