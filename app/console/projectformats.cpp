/*
 * Fills the decimal places and digits of P-area records from comma-separated code lines, turning
 * each line's code into a packed format byte. ApplyProjectCodeFiles resets the table first and
 * applies the _H file before the _L file, so the later line wins when a register occurs more than
 * once.
 */
#include "app/console/projectformats.h"

#include "common/commalist.h"
#include "common/driveframe.h"
#include "common/textlines.h"
#include "platform/paths.h"

namespace {

// A compiled program's code file is far below this.
constexpr size_t kMaxCodeFileBytes = 64u << 20;

uint8_t ByteOfField(const std::string& field) {
  // Missing characters are filled with '0' on the right: "7" is read as "70" and an empty field as
  // "00".
  const char pair[3] = {field.size() > 0 ? field[0] : '0', field.size() > 1 ? field[1] : '0', 0};
  return HexPairToByte(pair);
}

}  // namespace

int PAreaFormatOfCode(int code) {
  switch (code) {
    case 0x70:
    case 0x74:
      return 0x14;
    case 0x71:
      return 0x15;
    case 0x72:
    case 0x73:
      return 0x05;
    case 0x75:
      return 0x13;
    case 0x76:
    case 0x78:
      return 0x35;
    case 0x77:
      return 0x34;
    case 0x79:
    case 0x7A:
      return 0x25;
    default:
      return 0;
  }
}

void ApplyCodeFileLines(const std::vector<std::string>& lines, PAreaRecords& table) {
  // The last line is the program's closing instruction: never applied.
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::vector<std::string> fields = SplitCommaList(lines[i], 6);
    if (fields.size() != 5) continue;  // four bytes and the empty field after the last comma
    const int reg = ByteOfField(fields[1]);
    if (reg >= kPAreaCount) continue;
    const int format = PAreaFormatOfCode(ByteOfField(fields[0]));
    // For "70,05,00,00," the format is 0x14, so record 5 gets Dot 1 and Keta 4. A code without a
    // format sets both to 0.
    table[reg].Dot = format >> 4;
    table[reg].Keta = format & 7;
  }
}

ProjectFormatsResult ApplyProjectCodeFiles(const std::string& project, PAreaRecords& table) {
  const std::string name = kdtq::path::BaseNameOf(kdtq::path::FileNameOf(project));
  const std::string base = kdtq::path::ChangeExt(project, "");
  ProjectFormatsResult result;
  result.pAreaNameFile = base + "/SPBList.lst";
  for (PAreaRecord& r : table) {
    r.Dot = 0;
    r.Keta = 5;
  }
  for (const char* task : {"_H.mcf", "_L.mcf"}) {
    const std::string path = base + "/" + name + task;
    // A file that is absent or cannot be read is passed over and not counted.
    if (!kdtq::path::FileExists(path)) continue;
    std::vector<std::string> lines;
    if (!ReadTextLines(path, lines, kMaxCodeFileBytes)) continue;
    ApplyCodeFileLines(lines, table);
    ++result.codeFilesRead;
  }
  return result;
}
