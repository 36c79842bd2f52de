/*
 * Turns one section of the operand list file into captions and entries, and puts descriptions back
 * into it. Entries are addressed by their position in file order, so reading drops only the
 * caption line and lines without an equals sign, and names new to the list go to its end. Names
 * are padded with blanks up to a minimum length when read, and the blanks are trimmed off again
 * for writing.
 */
#include "app/circuit/operandlistfile.h"

#include "common/commalist.h"
#include "common/pregisterlist.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/text.h"

// "現在未使用" in code page 932.
const char* const kReservedTextJa = "\x8C\xBB\x8D\xDD\x96\xA2\x8E\x67\x97\x70";

namespace {

// Bytes of the first n characters of CP932 text (a double-byte character is one).
size_t CharsPrefix(const std::string& s, size_t n) {
  size_t i = 0;
  for (size_t k = 0; k < n && i < s.size(); ++k) i = kdtq::cp932::Next(s, i);
  return i;
}

// Pads by bytes and leaves a longer name whole; Operand() does the cutting, by characters.
std::string PaddedName(std::string name) {
  if (name.size() < static_cast<size_t>(kOperandNameSize)) name.resize(kOperandNameSize, ' ');
  return name;
}

}  // namespace

std::string OperandEntry::Operand() const { return name.substr(0, CharsPrefix(name, kOperandNameSize)); }

const char* OperandSection(int kind) { return kind == 0 ? "Register" : "Relay"; }

int JumpPosition(int kind, int item) {
  if (item < 0) return -1;
  if (kind == 0) return item < static_cast<int>(RegisterJumpTable.size()) ? RegisterJumpTable[item] : -1;
  return item < static_cast<int>(RelayJumpTable.size()) ? RelayJumpTable[item] : -1;
}

// The relay jump table is not ascending, so the loop looks at each item up to the -1 that ends the
// table. Relay position 395 gives item 10, which starts at 393, although item 8 starts only at
// 401.
int KindItemOf(int kind, int position) {
  int best = -1;
  for (int item = 0, at = JumpPosition(kind, 0); at >= 0; at = JumpPosition(kind, ++item))
    if (at <= position && (best < 0 || at > JumpPosition(kind, best))) best = item;
  return best;
}

bool IsPRegisterPosition(int position) {
  return position >= kPRegisterFirst && position < kPRegisterFirst + kPRegisterCount;
}

bool IsReservedDescription(const std::string& description) {
  return description == kReservedTextJa || description == kReservedTextEn;
}

OperandList ReadOperandList(const kdtq::IniFile& file, int kind) {
  OperandList list;
  const char* section = OperandSection(kind);
  list.captions = SplitCommaList(file.ReadString(section, "Section", ""));
  for (const std::string& line : file.ReadSectionLines(section)) {
    const size_t eq = kdtq::cp932::Find(line, '=');
    if (eq == kdtq::cp932::npos) continue;
    std::string key = line.substr(0, eq);
    // Kept as an entry, the caption line would shift every later position against the jump tables.
    if (kdtq::EqualsNoCase(kdtq::Trim(key), "Section")) continue;
    list.entries.push_back({PaddedName(std::move(key)), line.substr(eq + 1)});
  }
  return list;
}

void ApplyPRegisterNames(OperandList& list, const pregs::PRegisterList& names) {
  for (size_t i = 0; i < names.Count(); ++i) {
    if (!names.IsData(i) || names.FieldCount(i) < 3) continue;
    const pregs::Entry e = names.EntryAt(i);
    const std::string description = e.pNumber + " " + e.text;
    bool found = false;
    for (OperandEntry& entry : list.entries)
      if (pregs::SameName(entry.name, e.name)) {
        entry.description = description;
        found = true;
        break;
      }
    if (!found) list.entries.push_back({PaddedName(e.name), description});
  }
}

// Cuts five characters: "P-07 Speed" gives "Speed", and a description of five characters or fewer
// gives an empty text.
std::string PRegisterText(const std::string& description) {
  return description.substr(CharsPrefix(description, 5));
}

bool WriteRegisterDescriptions(const std::string& path, const std::vector<OperandEntry>& entries) {
  kdtq::IniFile file(path);
  file.SetAutoFlush(false);
  // The file's keys compare trimmed: a name padded with blanks finds its line,
  // whose key keeps the spelling it has.
  for (const OperandEntry& e : entries) file.WriteString("Register", kdtq::Trim(e.name), e.description);
  return file.Flush();
}
