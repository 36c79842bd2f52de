// The capacity-table readers and the P-area name loader on arbitrary bytes: the
// first four input bytes choose the line (capacity code) and the column, the
// rest is the table file and, as it stands, the register list, the set file
// and a default text whose decimal point moves. Nothing may overrun, and every answer is a cell of the file or "-1".
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "app/parampages/capacitytables.h"
#include "app/parampages/pagecontext.h"
#include "app/parampages/pareanames.h"
#include "app/parampages/speeddecimals.h"
#include "fuzz/files/fuzzhome.h"
#include "platform/paths.h"
#include "tests/parampages/pageworkspace.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static const std::string home = [] {
    const std::string d = kdtq::fuzz::ScratchDir() + "home/";
    kdtq::path::MakeDirs(d + "mfiles/");
    return d;
  }();
  int line = 0, column = 0;
  if (size >= 4) {
    line = static_cast<int8_t>(data[0]) * 256 + data[1];
    column = static_cast<int8_t>(data[2]);
    data += 4;
    size -= 4;
  }
  const std::string body(reinterpret_cast<const char*>(data), size);
  kdtq::fuzz::ScratchFile("home/mfiles/Table.csv", body);
  const std::string setPath = kdtq::fuzz::ScratchFile("home/set.cds", body);

  kdtq::test::PageWorkspace w;
  PageContext& ctx = w.ctx;
  ctx.ProgramDir = home;
  ctx.PAreaNameFile = setPath;
  ctx.CurrentFile = setPath;

  const std::string a = ReadCapacityTableCell(ctx, "Table.csv", line, column);
  const std::optional<std::string> b = ReadCHCapacityTableCell(ctx, "Table.csv", line, column);
  const std::string c = ReadTableCell(ctx, "Table.csv", line, column);
  for (const std::string* cell : {&a, &c})
    if (*cell != "-1" && cell->size() > body.size()) std::abort();
  if (b && b->empty()) std::abort();
  // The body as a grid cell whose decimal point moves.
  const std::optional<std::string> moved = ShiftDecimalPlaces(body, line & 15, column & 15);
  if (moved && moved->size() > body.size() + 2 * kMaxSpeedDecimals + 2) std::abort();
  LoadPAreaNames(ctx, 0);
  LoadPAreaNames(ctx, 1);
  for (int row = kPAreaFirstRow; row < kPAreaFirstRow + kPAreaNameCount; ++row)
    if (w.grid1.Cell(kColSetBand, row) != w.grid2.Cell(kColSetBand, row)) std::abort();
  return 0;
}
