/*
 * Fetches single cells from the capacity tables. The readers resolve the name with
 * CapacityTablePath and hand the path to LookUp, which reads the file, splits the wanted line and
 * answers with a Found value; the readers then decide which misses get a box. The two capacity
 * readers share CapacityCell and differ in the columns they accept, while ReadTableCell takes a
 * plain line number and names each kind of miss.
 */
#include "app/parampages/capacitytables.h"

#include <vector>

#include "app/parampages/valuetext.h"
#include "common/commalist.h"
#include "common/folderfile.h"
#include "common/textlines.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// A cell that itself holds -1 comes back as the same text, so a caller cannot tell it from a
// failed lookup.
const char* const kFailed = "-1";
// Far beyond any table; keeps the line number inside an int.
constexpr int kMaxCapacityCode = 1 << 20;

// What a lookup found of one cell.
enum class Found { kCell, kNoFile, kNoLine, kNoField };

// Tests file, line and field in that order and writes cell only when the answer is kCell.
Found LookUp(const std::string& path, int line, int column, std::string& cell) {
  std::vector<std::string> lines;
  if (path.empty() || !kdtq::path::FileExists(path) ||
      !ReadTextLines(path, lines, kMaxCapacityTableBytes, LineEnds::kAnyOfCrLf))
    return Found::kNoFile;
  if (line < 0 || static_cast<size_t>(line) >= lines.size()) return Found::kNoLine;
  const std::vector<std::string> fields = SplitCommaList(lines[static_cast<size_t>(line)]);
  if (column < 0 || static_cast<size_t>(column) >= fields.size()) return Found::kNoField;
  cell = fields[static_cast<size_t>(column)];
  return Found::kCell;
}

// The path as a box names it: the found file, or where it was looked for.
std::string ShownPath(const PageContext& ctx, const std::string& name, const std::string& path) {
  return path.empty() ? kdtq::path::WithTrailingSep(ctx.ProgramDir) + "mfiles/" + name : path;
}

// The two capacity readers: the cell of an accepted column, or "-1" with their reports.
std::string CapacityCell(const PageContext& ctx, const std::string& name, int capacity, int column,
                         bool (*accepted)(int)) {
  const std::string path = CapacityTablePath(ctx.ProgramDir, name);
  // Tested before the column, so a missing table is reported even when the column would be refused
  // too.
  if (path.empty() || !kdtq::path::FileExists(path)) {
    ShowReport(ctx, ShownPath(ctx, name, path) + ConsoleMessage(ctx, kMessageCapacityTableMissing));
    return kFailed;
  }
  if (!accepted(column)) {
    const std::string text = ConsoleMessage(ctx, kMessageCapacityColumnRefused);
    ShowReport(ctx, text);
    LogReport(ctx, text);
    return kFailed;
  }
  std::string cell;
  if (capacity < 0 || capacity > kMaxCapacityCode) return kFailed;
  // The two heading lines come first: capacity code 0 is at index 2, code 5 at index 7.
  switch (LookUp(path, capacity + 2, column, cell)) {
    case Found::kCell: return cell;
    // Reached although the file was found above, for example when it is larger than
    // kMaxCapacityTableBytes.
    case Found::kNoFile:
      ShowReport(ctx, path + ConsoleMessage(ctx, kMessageCapacityTableMissing));
      return kFailed;
    default: return kFailed;
  }
}

bool CapacityColumn(int c) {
  switch (c) {
    case 1: case 3: case 4: case 5: case 6: case 7: case 8: case 12: case 15: case 16: case 17: return true;
    default: return false;
  }
}

bool CHCapacityColumn(int c) { return c >= 1 && c <= 13; }

}  // namespace

std::string CapacityTablePath(const std::string& programDir, const std::string& name) {
  return FileBelowFolder(kdtq::path::WithTrailingSep(programDir) + "mfiles/", name);
}

std::string ReadCapacityTableCell(const PageContext& ctx, const std::string& name, int capacity, int column) {
  return CapacityCell(ctx, name, capacity, column, CapacityColumn);
}

std::optional<std::string> ReadCHCapacityTableCell(const PageContext& ctx, const std::string& name, int capacity,
                                                   int column) {
  const std::optional<int> v = StrictDecimal(CapacityCell(ctx, name, capacity, column, CHCapacityColumn));
  if (!v) return std::nullopt;
  return std::to_string(*v);
}

std::string ReadTableCell(const PageContext& ctx, const std::string& name, int line, int column) {
  const std::string path = CapacityTablePath(ctx.ProgramDir, name);
  std::string cell;
  // Each case below either returns or sets this, so it is not null at the conversion after the
  // switch.
  const char* missing = nullptr;
  switch (LookUp(path, line, column, cell)) {
    case Found::kCell: return cell;
    case Found::kNoFile: missing = "ファイルが見つからない"; break;
    case Found::kNoLine: missing = "ファイル内の指定行にデータが無い"; break;
    case Found::kNoField: missing = "ファイル内の指定列にデータが無い"; break;
  }
  ShowReport(ctx, ShownPath(ctx, name, path) + kdtq::Utf8ToCp932(missing));
  return kFailed;
}
