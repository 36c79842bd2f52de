/*
 * Opens the tables a compile reads, answers lookups in them and lets them go afterwards.
 * LoadCompileTables has to succeed before CheckOpcodeDefined and LookupInstructionCode are of use:
 * both work on st.tables and remember their answers there until the next load or
 * FreeCompileTables. Parsed text tables, INI objects and code tables live longer, in function
 * statics, so a run holds shared pointers to them and a release drops just its own share. TableInt
 * and ScaledFieldValue turn the text of table fields into the numbers DecodeInstructionEntry
 * packs.
 */
#include "app/compiler/compiletables.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <map>
#include <utility>
#include <vector>

#include "app/compiler/compilesink.h"
#include "app/compiler/compilestate.h"
#include "common/codetable.h"
#include "common/commatext.h"
#include "common/messages.h"
#include "common/writefailuretext.h"
#include "common/pregisterlist.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {
// Installed tables are some tens of kilobytes.
constexpr size_t kMaxTableBytes = 4u << 20;

// The folder is joined to the name as it stands, so it has to end with its separator.
std::string Find(const std::string& folder, const char* name) {
  return kdtq::path::FindCaseInsensitive(folder + name);
}

// Returns false so that a failed check can report and leave in one statement.
bool Fail(CompileState& st, const char* key) {
  const std::string text = LookupMsgText(key);
  st.Memo(text);
  st.PlainBox(text);
  return false;
}

// What was made of an installed text table when last read, kept while the
// file's stamp is the one it had then (compared at each use) and shared by the
// runs that use it.
template <typename T>
struct KeptTable {
  std::string path;
  kdtq::io::FileStamp stamp;
  std::shared_ptr<const T> made;

  // now: the file's stamp, taken before it is read (a change while it is read
  // is read again at the next use).
  std::shared_ptr<const T> Take(const std::string& file, const kdtq::io::FileStamp& now) const {
    // An invalid stamp counts as a change, so a file that cannot be stamped is read again at each
    // use.
    if (file != path || !now.valid || now != stamp) return nullptr;
    return made;
  }
  std::shared_ptr<const T> Keep(const std::string& file, const kdtq::io::FileStamp& before, T value) {
    // Replacing the value does not disturb a run that still uses the old one: it holds its own
    // pointer to it.
    path = file;
    stamp = before;
    made = std::make_shared<const T>(std::move(value));
    return made;
  }
};

}  // namespace

std::shared_ptr<kdtq::IniFile> CompileTableFile(const std::string& path) {
  static std::map<std::string, std::shared_ptr<kdtq::IniFile>> files;
  std::shared_ptr<kdtq::IniFile>& file = files[path];
  // An object with unsaved changes could answer with values that are not in the file, so a fresh
  // one takes its place; whoever still holds the old one keeps it alive.
  if (!file || file->Unsaved()) file = std::make_shared<kdtq::IniFile>(path);
  return file;
}

// Base 0 lets the prefix choose the radix: "0x1F" gives 31, and a leading zero means octal, so
// "010" gives 8. Reading stops at the first character that does not fit ("12ab" gives 12); def is
// returned when not even one digit was read.
int TableInt(const std::string& text, int def) {
  std::string t = kdtq::Trim(text);
  if (t.empty()) return def;
  char* end = nullptr;
  long v = std::strtol(t.c_str(), &end, 0);
  return end && end != t.c_str() ? static_cast<int>(v) : def;
}

std::shared_ptr<const CSTBL> KeptCodeTable(const std::string& smb) {
  // What a table is made from: the folders' names, then the files' stamps.
  struct Inputs {
    std::vector<std::string> names;
    // One place behind names, because the folder in names[0] has no stamp: [0] is the main INI,
    // [1] the project entries, [2] CCODE.INI, [3] CS.CSV. Project entries without a valid stamp do
    // not stop a table from being kept.
    std::vector<kdtq::io::FileStamp> stamps;
    bool operator==(const Inputs&) const = default;
  };
  const std::string iniDir = IniDirPath();
  const MainIniPaths main = MainIniFiles();
  Inputs now;
  // The order here fixes which stamp is which in the validity test below.
  now.names = {iniDir, main.mainIni, main.projectEntries, Find(iniDir, "CCODE.INI"), Find(iniDir, "CS.CSV")};
  for (size_t i = 1; i < now.names.size(); ++i)
    now.stamps.push_back(now.names[i].empty() ? kdtq::io::FileStamp{} : kdtq::io::StampInRun(kdtq::disk::Name(now.names[i])));
  static std::map<std::string, std::pair<Inputs, std::shared_ptr<const CSTBL>>> kept;
  auto it = kept.find(smb);
  if (it != kept.end() && it->second.first == now) return it->second.second;
  // Stamps taken before the files are read: a change while they are read
  // makes a new table at the next call.
  auto table = std::make_shared<const CSTBL>(smb.c_str(), CompileTableFile);
  // A table made without its main INI, CCODE.INI or CS.CSV (its box shown)
  // is not kept: the next run looks again.
  if (now.stamps[0].valid && now.stamps[2].valid && now.stamps[3].valid)
    kept[smb] = {std::move(now), table};
  else if (it != kept.end())
    kept.erase(it);
  return table;
}

// Nothing in st.tables changes until the checks and the list copy have passed, so a load that
// fails there leaves the previous contents in place.
bool LoadCompileTables(CompileState& st) {
  const CompileFolders& f = st.folders;
  if (f.iniDir.empty()) return Fail(st, "CompileComment3");
  const std::string ccode = Find(f.iniDir, "CCODE.INI");
  if (!kdtq::path::FileExists(ccode)) return Fail(st, "CompileComment4");
  const std::string cs = Find(f.iniDir, "CS.CSV");
  if (!kdtq::path::FileExists(cs)) return Fail(st, "CompileComment5");
  if (!kdtq::path::FileExists(Find(st.AddressFolder(), kRlyAddFile))) return Fail(st, "CompileComment6");
  if (!kdtq::path::FileExists(Find(st.AddressFolder(), kRegAddFile))) return Fail(st, "CompileComment7");
  const std::string opcode = Find(f.editorFolder, "opcode.INI");
  if (!kdtq::path::FileExists(opcode)) return Fail(st, "CompileComment8");
  const std::string spbCode = Find(f.editorFolder, "SPBcode.csv");
  if (!kdtq::path::FileExists(spbCode)) return Fail(st, "CompileComment9");

  // The work folder keeps its own P-register list; a new one starts from the
  // installed list.
  const std::string list = f.workDir + pregs::kFileName;
  // Forgets an earlier failure, so that the reason read after a failed copy belongs to this copy.
  kdtq::ClearWriteFailure();
  if (!kdtq::path::FileExists(list) && !kdtq::path::CopyFile(Find(f.iniDir, pregs::kFileName), list, false)) {
    st.MemoKey("CompileComment11");
    // A work folder that takes no file: which one, and why.
    const std::string why = LastWriteFailureText();
    if (!why.empty()) st.Memo(why);
    return false;
  }

  CompileTables& t = st.tables;
  t.ccode = CompileTableFile(ccode);
  // Answers remembered from an earlier run may not match the files as they are now, so they go
  // before the new set is opened.
  t.areaNames.clear();
  t.instructions.clear();
  t.definedOpcodes.clear();
  t.addressFields.clear();
  t.prefixKinds.clear();
  // The instruction table split into names once while the file is unchanged.
  static KeptTable<CompileTables::NamePairs> csTable;
  static KeptTable<std::vector<std::string>> spbTable;
  const kdtq::io::FileStamp csStamp = kdtq::io::StampInRun(kdtq::disk::Name(cs));
  const kdtq::io::FileStamp spbStamp = kdtq::io::StampInRun(kdtq::disk::Name(spbCode));
  t.csNames = csTable.Take(cs, csStamp);
  if (!t.csNames) {
    std::vector<std::string> lines;
    ReadTextLines(cs, lines, kMaxTableBytes);
    CompileTables::NamePairs names;
    names.reserve(lines.size());
    // No line is skipped, not even one without fields: CheckOpcodeDefined uses the line's position
    // as its index.
    for (const std::string& line : lines) {
      CommaText c(line.c_str());
      names.emplace_back(c.Get(0), c.Get(1));
    }
    t.csNames = csTable.Keep(cs, csStamp, std::move(names));
  }
  // A new object at each load, unlike ccode and opcode: this list belongs to the work folder, not
  // to the installed tables.
  t.spbList = std::make_unique<kdtq::IniFile>(Find(f.workDir, "SPBList.lst"));
  t.address = AddressFiles::Open(st.AddressFolder());
  t.opcode = CompileTableFile(opcode);
  t.spbCodeLines = spbTable.Take(spbCode, spbStamp);
  if (!t.spbCodeLines) {
    std::vector<std::string> lines;
    ReadTextLines(spbCode, lines, kMaxTableBytes);
    t.spbCodeLines = spbTable.Keep(spbCode, spbStamp, std::move(lines));
  }
  t.pRegisterListPath = list;
  return true;
}

void FreeCompileTables(CompileState& st) {
  CompileTables& t = st.tables;
  // Has to come before the address files are replaced by an empty set below.
  if (t.address.IsOpen()) t.address.Flush();
  t.ccode.reset();
  t.csNames.reset();
  t.spbList.reset();
  t.address = {};
  t.opcode.reset();
  t.spbCodeLines.reset();
  t.pRegisterListPath.clear();
  t.areaNames.clear();
  t.instructions.clear();
  t.definedOpcodes.clear();
  t.addressFields.clear();
  t.prefixKinds.clear();
  st.codeTable.reset();
  st.codeTableProgram.clear();
  st.circuitBuffer.clear();
  // clear() alone would leave the buffer's capacity allocated.
  st.circuitBuffer.shrink_to_fit();
}

// The record must have at least four bytes. With record[3] = 4 the mnemonic is the second field of
// the line at index 5, counted from 0. A number past the last line, an empty mnemonic and one
// without an [OPCODE] value all end in the same box.
bool CheckOpcodeDefined(CompileState& st, const uint8_t* record) {
  const size_t line = static_cast<size_t>(record[3]) + 1;
  std::string mnemonic;
  if (line < st.tables.CsNames().size()) mnemonic = st.tables.CsNames()[line].second;
  bool defined = false;
  if (!mnemonic.empty() && st.tables.ccode) {
    // The remembered answers are valid for one INI object; a different one starts them afresh.
    if (st.tables.definedOpcodesFrom != st.tables.ccode.get()) {
      st.tables.definedOpcodes.clear();
      st.tables.definedOpcodesFrom = st.tables.ccode.get();
    }
    auto known = st.tables.definedOpcodes.find(mnemonic);
    // Undefined mnemonics are remembered too: a repeated one shows the box again but is not looked
    // up again.
    if (known == st.tables.definedOpcodes.end())
      known = st.tables.definedOpcodes
                  .emplace(mnemonic, !st.tables.ccode->ReadString("OPCODE", mnemonic, "").empty())
                  .first;
    defined = known->second;
  }
  if (!defined) {
    st.PlainBox(LookupMsgText("CompileNoOpcode"));
    return false;
  }
  return true;
}

// For kind 0 the value "0x10,2,3,4,5,7,1.5" gives the entry 16, 3, 4, 5, 6, 7 and four zeros, with
// returnBytes 2: field 1 goes to returnBytes, and field 6 is scaled (1.5 * 4 = 6) and placed
// before field 5. Other kinds take just the opcode and returnBytes.
bool DecodeInstructionEntry(const std::string& value, int kind, uint8_t entry[10], int& returnBytes) {
  CommaText c(value.c_str());
  if (std::string(c.Get(0)).empty()) return false;
  // Keeps the low eight bits: 300 becomes 44 and -1 becomes 255. A field that is no number becomes
  // 0.
  auto byte = [&](int i) { return static_cast<uint8_t>(TableInt(c.Get(i), 0) & 0xFF); };
  // Filled aside and copied at the end; bytes that get no field stay 0.
  uint8_t e[10] = {};
  e[0] = byte(0);
  if (kind == 0) {
    e[1] = byte(2);
    e[2] = byte(3);
    e[3] = byte(4);
    e[4] = static_cast<uint8_t>(TableInt(ScaledFieldValue(c.Get(6), 4), 0) & 0xFF);
    e[5] = byte(5);
  }
  returnBytes = TableInt(c.Get(1), 0);
  std::memcpy(entry, e, sizeof e);
  return true;
}

int LookupInstructionCode(CompileState& st, const std::string& key, uint8_t entry[10], int kind,
                          int& returnBytes) {
  // As with the defined opcodes, decoded entries count for one INI object and are dropped when
  // another takes its place.
  if (st.tables.instructionsFrom != st.tables.opcode.get()) {
    st.tables.instructions.clear();
    st.tables.instructionsFrom = st.tables.opcode.get();
  }
  // Kinds other than 0 read the same section, so they share one slot for a key. The same key under
  // kind 0 is a separate entry.
  const auto slot = std::make_pair(kind == 0 ? 0 : 1, key);
  auto it = st.tables.instructions.find(slot);
  if (it == st.tables.instructions.end()) {
    const std::string value =
        st.tables.opcode ? st.tables.opcode->ReadString(kind == 0 ? "SPBcode" : "code", key, "") : "";
    CompileTables::InstructionEntry e;
    // A failed decoding is stored as well, with found false. Later calls for that key show the box
    // without reading the INI again.
    e.found = DecodeInstructionEntry(value, kind, e.entry.data(), e.returnBytes);
    it = st.tables.instructions.emplace(slot, e).first;
  }
  if (!it->second.found) {
    st.PlainBox(LookupMsgText("CompileNoBlockDefinition"));
    return kCompileFailed;
  }
  std::memcpy(entry, it->second.entry.data(), it->second.entry.size());
  returnBytes = it->second.returnBytes;
  return 0;
}

std::string ScaledFieldValue(const std::string& text, int factor) {
  // Read without the locale: a table is written with a decimal point.
  std::string t = kdtq::Trim(text);
  // from_chars does not accept a leading plus sign, so "+1.5" would otherwise count as no number.
  if (!t.empty() && t[0] == '+') t.erase(0, 1);
  double v = 0;
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // from_chars also takes "inf" and "nan", which must not reach the rounding below.
  if (r.ec != std::errc() || !std::isfinite(v)) v = 0;
  double scaled = v * factor;
  // A product outside the 32-bit range gives "0", not the nearest limit.
  if (scaled > 2147483647.0 || scaled < -2147483648.0) scaled = 0;
  // lround rounds halves away from zero: "0.625" times 4 is 2.5 and gives "3".
  return std::to_string(static_cast<long>(std::lround(scaled)));
}
