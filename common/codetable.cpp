/*
 * Turns CCODE.INI and CS.CSV into tables of instructions, register areas and symbol checks, and
 * uses them to cut circuit records and to translate register names. The constructor does the
 * loading; if a file is missing it stops early, and the tables not yet read stay empty.
 * Instruction, area and check rows are read once per process and then copied from a shared cache,
 * so an object can change its own copy without touching the others. Name parsing and formatting
 * meet in one number, area row plus one above a 20-bit address. Range queries depend on limits
 * that SetAreaLimits writes into the area rows for one program, so it has to run before them.
 */
#include "common/codetable.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>

#include "common/workfolder.h"
#include "common/commalist.h"
#include "common/commatext.h"
#include "common/addresstables.h"
#include "common/monitoraddr.h"
#include "common/programsettings.h"
#include "common/taskini.h"
#include "common/plainmessage.h"
#include "common/paramfile.h"
#include "common/textlines.h"
#include "common/numbertext.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

// Process-wide state shared by every table of the process.
struct Caches {
  // Row of codeSym for an instruction code, -1 for a code without a row. LoadCodeSym fills it only
  // when it really reads the CSV, so it belongs to the cached row order.
  int codeMap[CSTBL::kCodeMapSize];
  std::vector<CodeSym> codeSym;
  // -1 means not loaded yet, while 0 means loaded and without rows; TakeCached relies on the
  // difference. The other two counts work the same way.
  int codeSymCount = -1;
  std::vector<Mm_Nm_T> mmNm;
  int mmNmCount = -1;
  std::vector<Chk> chk;
  int chkCount = -1;
  Caches() { std::fill(std::begin(codeMap), std::end(codeMap), -1); }
};

// Built on the first call, so tables created during static initialisation still find it ready.
Caches& Cache() {
  static Caches c;
  return c;
}

// While this is null, SetAreaLimitsFor uses ReadPrmAreaTable.
PrmAreaTableReader g_areaReader = nullptr;

constexpr size_t kMaxCsvBytes = 1 << 20;  // the instruction table is a few kB
constexpr int kMaxSectionRows = 4096;     // rows read from one section at most

// Whether the names with `next` added fit a name region of regionSize bytes,
// which holds a table of 4-byte entries (one more than the names) before the
// names, each with its terminating zero.
bool FitsRegion(const std::vector<std::string>& names, const std::string& next, size_t regionSize) {
  // Counts the entries as they will be with next added, plus the extra one. Six-character coil
  // names cost 4 + 7 bytes each over a base of 4, so a 100-byte region takes eight (92 bytes) and
  // refuses the ninth (103).
  size_t used = 4 * (names.size() + 2);
  for (const auto& n : names) used += n.size() + 1;
  used += next.size() + 1;
  return used <= regionSize;
}

// The copy stops at size - 1 bytes, so the zero fill always leaves a terminator; size must be at
// least 1. Longer text is cut by bytes, not by characters.
void CopyField(char* dst, size_t size, const std::string& src) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src.data(), std::min(src.size(), size - 1));
}

// Strict decimal with an optional sign; def when not a number.
int DecimalOr(const std::string& text, int def) {
  std::string t = kdtq::Trim(text);
  // Eleven characters are enough for -2147483648, and the bound keeps the sum below far from
  // overflowing a long long.
  if (t.empty() || t.size() > 11) return def;
  size_t i = 0;
  bool neg = false;
  if (t[0] == '-' || t[0] == '+') {
    neg = t[0] == '-';
    i = 1;
  }
  // A sign without digits is not a number.
  if (i >= t.size()) return def;
  long long v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return def;
    v = v * 10 + (t[i] - '0');
  }
  if (neg) v = -v;
  if (v < INT32_MIN || v > INT32_MAX) return def;
  return static_cast<int>(v);
}

// 1 to 4 hexadecimal digits; -1 when there are none.
int HexMax(const std::string& text) {
  uint16_t v = 0;
  // A result of 0 from the parser is taken as "no digits", which keeps an empty cell (-1, no valid
  // address) apart from a written 0.
  if (ParseHexWord(text.c_str(), &v) == 0) return -1;
  return v;
}

int LowByteHex(const std::string& text) {
  uint16_t v = 0;
  ParseHexWord(text.c_str(), &v);
  return v & 0xFF;
}

// Reads the low 16 bits as a signed number, so 0xFFFF becomes -1. A count of 0 passed as count - 1
// therefore stays -1, the mark of an area without addresses.
int16_t Low16(int v) { return static_cast<int16_t>(static_cast<uint16_t>(v & 0xFFFF)); }

void ShowCp932(const char* utf8) { ShowPlainMessage(kdtq::Utf8ToCp932(utf8).c_str()); }

// Rows of one kind taken from the process-wide cache; false when the kind was
// not loaded yet.
template <class Row>
bool TakeCached(std::vector<Row>& rows, const std::vector<Row>& cache, int count) {
  if (count == -1) return false;
  // This is a copy, so changes such as new area limits stay inside the object that makes them.
  rows.assign(cache.begin(), cache.begin() + std::min<size_t>(static_cast<size_t>(count), cache.size()));
  return true;
}

// Keeps the rows of a kind for the process. Above the cache's capacity the
// message is shown and later tables take nothing of this kind.
template <class Row>
void StoreCached(const std::vector<Row>& rows, std::vector<Row>& cache, int& count, const char* overflowUtf8) {
  if (static_cast<int>(rows.size()) <= CSTBL::kCacheRows) {
    cache = rows;
    count = static_cast<int>(rows.size());
  } else {
    ShowCp932(overflowUtf8);
    cache.clear();
    // Zero rather than -1, so later objects accept an empty table instead of reading the section
    // and showing the message again. The object that read the rows keeps all of them.
    count = 0;
  }
}

bool IsQualifier(char c) {
  // The cast to unsigned char is needed because toupper is undefined for the negative values that
  // double-byte text gives a signed char.
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c == 'X' || c == 'Y' || c == 'Z';
}

// The converted text goes back without its terminator, which works because a case change keeps the
// length and the old terminator stays in place.
void UpperInPlace(char* s) {
  std::string u = kdtq::UpperAscii(s);
  std::memcpy(s, u.data(), u.size());
}

void LowerInPlace(char* s) {
  std::string l = kdtq::cp932::LowerAscii(s);
  std::memcpy(s, l.data(), l.size());
}

// Index of the column named name in the header items, -1 when absent.
int ColumnOf(const std::vector<std::string>& header, const char* name) {
  // The comparison is case-sensitive, and the first of two equal headings wins.
  for (size_t i = 0; i < header.size(); ++i)
    if (header[i] == name) return static_cast<int>(i);
  return -1;
}

// Accepts the -1 of ColumnOf, so a missing column and a short row both read as empty text and the
// field gets its default.
std::string ItemAt(const std::vector<std::string>& items, int col) {
  if (col < 0 || col >= static_cast<int>(items.size())) return std::string();
  return items[col];
}

std::string RowKey(int k) {
  // At least two digits: row 3 is "03", row 120 is "120".
  char key[16];
  std::snprintf(key, sizeof key, "%02d", k);
  return key;
}

}  // namespace

void SetPrmAreaTableReader(PrmAreaTableReader reader) { g_areaReader = reader; }

// Tables that already exist keep their rows, but getcrec looks codes up in the shared map and
// finds nothing until a new table reads the CSV again.
void ResetCodeTableCachesForTest() { Cache() = Caches(); }

int CSTBL::CodeMapEntry(int code) {
  if (code < 0 || code >= kCodeMapSize) return -1;
  return Cache().codeMap[code];
}

CSTBL::CSTBL(const char* progPath) : CSTBL(progPath, IniOpener()) {}

// The line templates come first because they need no file and must exist even when loading stops.
// CCODE.INI has to be open before the CSV is read, since its sections turn the CSV's mnemonics and
// type names into numbers.
CSTBL::CSTBL(const char* progPath, const IniOpener& openIni) {
  InitLineTemplates();
  if (progPath && *progPath) {
    std::string p = kdtq::path::ToSlash(progPath);
    progName_ = kdtq::path::ChangeExt(kdtq::path::FileNameOf(p), "");
    hasProgName_ = true;
  }
  iniDir_ = IniDirPath();
  std::unique_ptr<kdtq::IniFile> mainIni(OpenMainIni());
  if (!mainIni) return;  // the main INI access has shown its message
  char work[512] = {};
  ReadRegStringWorkDir(work, "");
  regLabelPath_ = kdtq::path::ToSlash(work) + mainIni->ReadString("ProjectFileList", "RegLabel", "");
  ssubF_ = mainIni->ReadString("DefFile", "ssub_f", "");
  funcFile1_ = mainIni->ReadString("DefFile", "FuncFile1", "");
  mainIni.reset();

  std::string ccodePath = kdtq::path::FindCaseInsensitive(iniDir_ + "CCODE.INI");
  if (!kdtq::path::FileExists(ccodePath)) {
    kdtq::MessageBox("Can't Find CCODE.INI!", "QVDLL.DLL", kdtq::kMbIconError);
    return;
  }
  ccode_ = openIni ? openIni(ccodePath) : std::make_shared<kdtq::IniFile>(ccodePath);
  // An opener that returns nothing is not an error; the file is then opened directly.
  if (!ccode_) ccode_ = std::make_shared<kdtq::IniFile>(ccodePath);
  std::string csvPath = kdtq::path::FindCaseInsensitive(iniDir_ + "CS.CSV");
  if (!kdtq::path::FileExists(csvPath)) {
    kdtq::MessageBox("Can't Find cs.csv!", "QVDLL.DLL", kdtq::kMbIconError);
    return;
  }
  opcodes_ = ccode_->ReadSectionValues("OPCODE");
  LoadCodeSym(csvPath);
  LoadCoilTables();
  LoadMmNmTable();
  LoadChkTable();
  lstab_ = ccode_->ReadString("LoadStoreTable", "lstab", "");
}

CSTBL::~CSTBL() = default;

void CSTBL::LoadCodeSym(const std::string& csvPath) {
  Caches& c = Cache();
  // On a hit the shared code map is already filled as well, since both come from the same reading.
  if (TakeCached(codeSym_, c.codeSym, c.codeSymCount)) return;
  std::vector<std::string> lines;
  if (!ReadTextLines(csvPath, lines, kMaxCsvBytes) || lines.empty()) {
    // An unreadable table counts as empty; a later object tries again.
    return;
  }
  CommaText header(lines[0].c_str());
  std::vector<std::string> names;
  for (int i = 0; i < header.Count(); ++i) names.emplace_back(header.Get(i));
  // Columns are found by their heading, so their order in the CSV is free; an absent one leaves
  // its field at a default.
  const int cCcode = ColumnOf(names, "ccode");
  int cSym[6];
  for (int k = 0; k < 6; ++k) {
    char n[8];
    std::snprintf(n, sizeof n, "sym%d", k);
    cSym[k] = ColumnOf(names, n);
  }
  const int cOpl = ColumnOf(names, "opl");
  const int cCrct = ColumnOf(names, "crct");
  const int cPat = ColumnOf(names, "pat");
  const int cIndx = ColumnOf(names, "indx");

  for (size_t k = 1; k < lines.size(); ++k) {
    if (kdtq::Trim(lines[k]).empty()) continue;  // blank lines describe nothing
    CommaText f(lines[k].c_str());
    CodeSym row;
    std::string mnemonic = cCcode >= 0 ? f.Get(cCcode) : "";
    int code = -1;
    if (!mnemonic.empty() && ccode_->ValueExists("OPCODE", mnemonic))
      code = DecimalOr(ccode_->ReadString("OPCODE", mnemonic, ""), -1);
    // A mnemonic without an OPCODE number has code -1 and is stored as 255. Its row is still
    // added, which keeps row numbers in step with the CSV's non-blank lines.
    row.code = static_cast<uint8_t>(code & 0xFF);
    CopyField(row.ccode, sizeof row.ccode, mnemonic);
    for (int s = 0; s < 6; ++s) row.sym[s] = cSym[s] >= 0 ? static_cast<uint8_t>(f.GetInt(cSym[s], -1) & 0xFF) : 0;
    row.opl = cOpl >= 0 ? static_cast<uint8_t>(f.GetInt(cOpl, -1) & 0xFF) : 0;
    if (cCrct >= 0 && *f.Get(cCrct)) row.CodeType = static_cast<int16_t>(ccode_->ReadInteger("CodeType", f.Get(cCrct), 0));
    if (cPat >= 0 && *f.Get(cPat)) row.CodeInf = static_cast<int16_t>(ccode_->ReadInteger("CodeInf", f.Get(cPat), 0));
    row.indx = cIndx >= 0 && f.GetInt(cIndx, -1) != 0 ? 1 : 0;
    codeSym_.push_back(row);
    // When a code occurs twice the map keeps the last row, while RowOfCode answers with the first.
    if (row.code < kCodeMapSize) c.codeMap[row.code] = static_cast<int>(codeSym_.size()) - 1;
  }
  StoreCached(codeSym_, c.codeSym, c.codeSymCount, "static CodeSym配列再コンパイルせよ！");
}

void CSTBL::LoadCoilTables() {
  struct Region {
    const char* section;
    std::vector<std::string>* names;
    size_t bytes;
    bool coil;
  } regions[] = {{"coil_tbl", &coil_, 100, true}, {"rtn_s", &rtn_, 100, false}, {"indx_tbl", &indx_, 300, false}};
  // These three lists are not cached; each object reads them again.
  for (auto& r : regions) {
    r.names->clear();
    int n = static_cast<int>(ccode_->ReadSection(r.section).size());
    // Keys run "0", "1", "2" and so on. A missing key still adds an entry, so a name's index stays
    // equal to its key.
    for (int i = 0; i < n && i < kMaxSectionRows; ++i) {
      std::vector<std::string> items = SplitCommaList(ccode_->ReadString(r.section, std::to_string(i), ""), 2);
      std::string name = items.empty() ? std::string() : items[0];
      if (r.coil) {
        // Coil names are held at exactly six characters, padded with blanks; IsOperandName pads
        // its text the same way before comparing.
        name = name.substr(0, std::min<size_t>(name.size(), 6));
        name.resize(6, ' ');
      }
      // Names that do not fit the region's bytes are left out.
      if (!FitsRegion(*r.names, name, r.bytes)) break;
      r.names->push_back(name);
    }
  }
}

void CSTBL::LoadMmNmTable() {
  Caches& c = Cache();
  if (TakeCached(mmNm_, c.mmNm, c.mmNmCount)) return;
  // One key of the section is "struct", which names the columns, so it is not counted as a row. An
  // empty section gives -1 and the loop does not run.
  int n = static_cast<int>(ccode_->ReadSection("mm_nm").size()) - 1;
  std::vector<std::string> st = SplitCommaList(ccode_->ReadString("mm_nm", "struct", ""));
  const int cName = ColumnOf(st, "m_nm"), cMax = ColumnOf(st, "max"), cUseb = ColumnOf(st, "useb"),
            cType = ColumnOf(st, "type"), cRw = ColumnOf(st, "rw"), cKind = ColumnOf(st, "Kind"),
            cHelp1 = ColumnOf(st, "Help1"), cHelp2 = ColumnOf(st, "Help2");
  for (int k = 0; k < n && k < kMaxSectionRows; ++k) {
    std::vector<std::string> f = SplitCommaList(ccode_->ReadString("mm_nm", RowKey(k), ""));
    Mm_Nm_T row;
    row.max = 0;
    CopyField(row.m_nm, sizeof row.m_nm, ItemAt(f, cName));
    // An empty or unreadable limit becomes -1, which IsAddressInRange treats as an area without
    // valid addresses.
    if (cMax >= 0) row.max = HexMax(ItemAt(f, cMax));
    row.useb = static_cast<uint8_t>(DecimalOr(ItemAt(f, cUseb), 0));
    row.type = static_cast<uint8_t>(DecimalOr(ItemAt(f, cType), 0));
    row.rw = static_cast<uint8_t>(DecimalOr(ItemAt(f, cRw), 0));
    row.Kind = DecimalOr(ItemAt(f, cKind), 0);
    CopyField(row.Help1, sizeof row.Help1, ItemAt(f, cHelp1));
    CopyField(row.Help2, sizeof row.Help2, ItemAt(f, cHelp2));
    mmNm_.push_back(row);
  }
  StoreCached(mmNm_, c.mmNm, c.mmNmCount, "static Mm_Nm_T配列再コンパイルせよ！");
}

void CSTBL::LoadChkTable() {
  Caches& c = Cache();
  if (TakeCached(chk_, c.chk, c.chkCount)) return;
  int n = static_cast<int>(ccode_->ReadSection("chk").size()) - 1;
  std::vector<std::string> st = SplitCommaList(ccode_->ReadString("chk", "struct", ""));
  const int cSym = ColumnOf(st, "sym"), cD1 = ColumnOf(st, "def1"), cD2 = ColumnOf(st, "def2"),
            cD3 = ColumnOf(st, "def3"), cHelp = ColumnOf(st, "Help");
  for (int k = 0; k < n && k < kMaxSectionRows; ++k) {
    std::vector<std::string> f = SplitCommaList(ccode_->ReadString("chk", RowKey(k), ""));
    Chk row;
    std::string sym = ItemAt(f, cSym);
    // The check row names its symbol; the glyph code comes from the SYMBOL section. Rows without a
    // name keep the default code of Chk.
    if (!sym.empty()) row.symbol = static_cast<uint16_t>(ccode_->ReadInteger("SYMBOL", sym, 0) & 0xFFFF);
    row.def1 = static_cast<uint8_t>(LowByteHex(ItemAt(f, cD1)));
    row.def2 = static_cast<uint8_t>(LowByteHex(ItemAt(f, cD2)));
    row.def3 = static_cast<uint8_t>(LowByteHex(ItemAt(f, cD3)));
    CopyField(row.Help, sizeof row.Help, ItemAt(f, cHelp));
    chk_.push_back(row);
  }
  StoreCached(chk_, c.chk, c.chkCount, "static Chk配列再コンパイルせよ！");
}

void CSTBL::InitLineTemplates() {
  std::memset(lines_, 0, sizeof lines_);
  auto put = [](char* buf, int& at, unsigned char a, unsigned char b) {
    buf[at++] = static_cast<char>(a);
    buf[at++] = static_cast<char>(b);
  };
  // Offset in the template being filled; it goes back to 0 before each one. The templates come to
  // 84, 88 and 88 bytes: 2 + 2 + 39 * 2 + 2 for the first, and 43 * 2 + 2 for the last, which has
  // no leading blanks.
  int at = 0;
  put(lines_[0], at, ' ', ' ');
  put(lines_[0], at, 0xEB, 0xA5);
  for (int i = 0; i < 39; ++i) put(lines_[0], at, 0x86, 0xA2);
  put(lines_[0], at, 0xEB, 0xA4);
  at = 0;
  put(lines_[1], at, ' ', ' ');
  put(lines_[1], at, 0xEB, 0xA5);
  for (int i = 0; i < 41; ++i) put(lines_[1], at, 0x86, 0xA2);
  put(lines_[1], at, 0xEB, 0xA2);
  at = 0;
  for (int i = 0; i < 43; ++i) put(lines_[2], at, 0x86, 0xA2);
  put(lines_[2], at, 0xEB, 0xA2);
}

const char* CSTBL::LineTemplate(int k) const {
  if (k < 1 || k > 3) return nullptr;
  return lines_[k - 1];
}

// The pointers returned by these accessors, and the name texts below, belong to this object and
// must not outlive it.
const CodeSym* CSTBL::CodeSymAt(int row) const {
  return row >= 0 && row < CodeSymCount() ? &codeSym_[row] : nullptr;
}
const Mm_Nm_T* CSTBL::MmNmAt(int row) const { return row >= 0 && row < MmNmCount() ? &mmNm_[row] : nullptr; }
// The writable form is how SetAreaLimits stores a program's limits; it reaches this object's rows
// only.
Mm_Nm_T* CSTBL::MmNmAt(int row) { return row >= 0 && row < MmNmCount() ? &mmNm_[row] : nullptr; }
const Chk* CSTBL::ChkAt(int row) const { return row >= 0 && row < ChkCount() ? &chk_[row] : nullptr; }

const char* CSTBL::CoilName(int i) const { return i >= 0 && i < CoilCount() ? coil_[i].c_str() : nullptr; }
const char* CSTBL::ReturnName(int i) const { return i >= 0 && i < ReturnNameCount() ? rtn_[i].c_str() : nullptr; }
const char* CSTBL::IndexName(int i) const { return i >= 0 && i < IndexNameCount() ? indx_[i].c_str() : nullptr; }

// Asks the INI file rather than the loaded rows, so it also knows opcodes that have no line in the
// CSV.
int CSTBL::OpcodeOf(const char* mnemonic) const {
  if (!mnemonic || !*mnemonic || !ccode_) return -1;
  return ccode_->ReadInteger("OPCODE", mnemonic, -1);
}

int CSTBL::RowOfCode(int code) const {
  for (int i = 0; i < CodeSymCount(); ++i)
    if (codeSym_[i].code == code) return i;
  return -1;
}

// Copies the record at *pos and moves *pos behind it. The result is the record's length, 0 at the
// end of the circuit, or -1 for bad data. *pos changes only on success, so a caller that loops
// must stop at 0 as well as at -1.
int CSTBL::getcrec(const unsigned char* circuit, int* pos, unsigned char* out, int outSize) const {
  if (!circuit || !pos || !out) return -1;
  if (*pos > kCircuitSize) {
    ShowPlainMessage("CSTBL::getcrec Error!");
    return -1;
  }
  // Standing exactly at the end is refused without the message above, as is a negative position.
  if (*pos < 0 || *pos >= kCircuitSize) return -1;
  const unsigned char* rec = circuit + *pos;
  if (rec[0] == 0) return 0;
  if (rec[0] != 'L') return -1;
  // The code is the fourth byte, so four bytes must exist before it is read.
  if (*pos + 4 > kCircuitSize) return -1;
  int code = rec[3];
  int row = CodeMapEntry(code);
  // The map is shared by the process while the rows are this object's, so the index is checked
  // against the rows really held.
  if (row < 0 || row >= CodeSymCount()) return -1;
  int length = codeSym_[row].opl;
  // These codes carry operands: the low four bits of byte 4 count groups of four bytes added to
  // the fixed length. With opl 8 and byte 4 equal to 0x23 the record is 8 + 4 * 3 = 20 bytes long.
  if ((code >= 94 && code <= 97) || (code >= 113 && code <= 130)) {
    if (*pos + 5 > kCircuitSize) return -1;
    length += 4 * (rec[4] & 15);
  }
  // A record must lie inside the circuit and fit the caller's buffer.
  if (length <= 0 || *pos + length > kCircuitSize || length > outSize) return -1;
  std::memcpy(out, rec, static_cast<size_t>(length));
  *pos += length;
  return length;
}

// Compares the first two characters case-sensitively and skips areas whose useb is 0. ParseRegName
// does not look at useb, so a name can parse there and still have no area here.
int CSTBL::FindRegArea(const char* name) const {
  if (!name || !name[0] || !name[1]) return -1;
  for (int i = 0; i < MmNmCount(); ++i)
    if (mmNm_[i].useb && std::strncmp(mmNm_[i].m_nm, name, 2) == 0) return i;
  return -1;
}

int CSTBL::NormalizeRegName(char* name, int chkIndex, size_t nameSize) const {
  if (!name || nameSize < 1) return -1;
  // A check row decides the letter case before the lookup, which is case-sensitive; -1 leaves the
  // name as typed. The bits are tested in order, and a row with none of them refuses every name.
  if (chkIndex != -1) {
    if (chkIndex < 0 || chkIndex >= ChkCount()) return -1;
    uint8_t d3 = chk_[chkIndex].def3;
    if (d3 & chkbit::kNameUpper) {
      UpperInPlace(name);
    } else if (d3 & chkbit::kNameLower) {
      LowerInPlace(name);
    } else if (d3 & chkbit::kNameUpperAsTyped) {
      UpperInPlace(name);
      return kPlainText;
    } else {
      return -1;
    }
  }
  int area = FindRegArea(name);
  // Names of this area hold a decimal number, as ParseRegName reads them, so they are not
  // rewritten to four hexadecimal digits.
  if (area == 23) return 23;
  if (area < 0) {
    for (int i = 0; i < IndexNameCount() && i < 3; ++i)
      if (std::strcmp(name, indx_[i].c_str()) == 0) return kIndexArea + i;
    return -1;
  }
  CheckNumberText(name, 0);
  char out[32] = {};
  uint16_t addr = 0;
  size_t len = std::strlen(name);
  if (len >= 3 && IsQualifier(name[2])) {
    // The qualifier takes the place of the first of four digits. With area letters "ab", "abX12"
    // is formatted as "ab0012" and then becomes "abX012".
    char q = name[2];
    ParseHexWord(name + 3, &addr);
    std::snprintf(out, sizeof out, "%s%04X", mmNm_[area].m_nm, addr);
    out[2] = q;
  } else {
    ParseHexWord(len >= 2 ? name + 2 : "", &addr);
    std::snprintf(out, sizeof out, "%s%04X", mmNm_[area].m_nm, addr);
  }
  out[6] = 0;
  kdtq::FormatBounded(name, nameSize, "%s", out);
  return area;
}

void CSTBL::FormatRegName(int area, int address, char* out, size_t outSize) const {
  if (!out || outSize == 0) return;
  out[0] = 0;
  // Index registers have whole names and no address, so they are answered before the area table is
  // consulted.
  if (area >= kIndexArea && area < kIndexArea + 3) {
    if (const char* n = IndexName(area - kIndexArea)) kdtq::FormatBounded(out, outSize, "%s", n);
    return;
  }
  if (area < 0 || area >= MmNmCount()) return;
  kdtq::FormatBounded(out, outSize, "%2s%04X", mmNm_[area].m_nm, static_cast<unsigned>(address));
}

int CSTBL::FormatOperandName(int area, int qualifier, uint16_t address, char* out, size_t outSize) const {
  if (!out || outSize == 0) return -1;
  out[0] = 0;
  if (area >= kIndexArea && area < kIndexArea + 3) {
    const char* n = IndexName(area - kIndexArea);
    if (!n) return -1;
    kdtq::FormatBounded(out, outSize, "%s", n);
    return 0;
  }
  if (area >= 92 && area <= 94) return -1;
  if (area < 0 || area >= MmNmCount() || mmNm_[area].useb == 0) return -1;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%2s%04X", mmNm_[area].m_nm, address);
  buf[6] = 0;
  // The qualifier overwrites the first address digit, as in NormalizeRegName: 1 + 0x57 is 0x58,
  // the letter X, and 3 gives Z.
  if (qualifier >= 1 && qualifier <= 3 && std::strlen(buf) >= 3) {
    buf[2] = static_cast<char>(qualifier + 0x57);
    if (static_cast<unsigned char>(buf[0]) > 0x61) buf[2] = static_cast<char>(std::tolower(static_cast<unsigned char>(buf[2])));
  }
  kdtq::FormatBounded(out, outSize, "%s", buf);
  return 0;
}

// Positive results hold area and address. 0 means an empty name, -2 a malformed one, -3 a valid
// number of area 23 and -1 a number of that area outside 1..1024. Unknown letters are not reported
// here: they give the area number MmNmCount(), which callers must reject.
int CSTBL::ParseRegName(char* name) const {
  if (!name || !name[0]) return 0;
  if (std::strlen(name) > 6) return -2;
  if (std::strlen(name) < 2) return -2;
  int i = MmNmCount();
  for (int k = 0; k < MmNmCount(); ++k)
    if (std::strncmp(mmNm_[k].m_nm, name, 2) == 0) {
      i = k;
      break;
    }
  char* rest = name + 2;
  if (i == 23) {
    if (CheckNumberText(rest, 2) != -1) return -2;
    int n = 0;
    ParseDecimal(rest, &n);
    return n >= 1 && n <= 1024 ? -3 : -1;
  }
  if (CheckNumberText(rest, 16) != -1) return -2;
  uint16_t addr = 0;
  ParseHexWord(rest, &addr);
  // The added 1 keeps area 0, address 0 apart from the 0 of an empty name. Area 5 with address
  // 0x1A gives 0x600000 + 0x1A = 0x60001A. At most four digits can follow the letters, so the
  // address cannot reach the area bits.
  return ((i + 1) << 20) + addr;
}

bool CSTBL::IsOperandName(std::string_view text, bool output) const {
  const std::string name = kdtq::Trim(text);
  if (name.empty() || name.size() > 6 || name.find(' ') != std::string::npos) return false;
  for (int i = 0; i < IndexNameCount(); ++i)
    if (kdtq::EqualsNoCase(name, indx_[i])) return true;
  // Coil names are valid only where the instruction writes, and unlike index names they must match
  // in case.
  if (output) {
    char padded[8];
    std::snprintf(padded, sizeof padded, "%-6s", name.c_str());
    for (int i = 0; i < CoilCount(); ++i)
      if (std::strncmp(coil_[i].c_str(), padded, 6) == 0) return true;
    if (name == "PLCBRK") return true;
  }
  // An area's letters and at least one digit of the address.
  if (name.size() < 3) return false;
  // Area letters are matched case-sensitively, so the name is tried in both cases; only its first
  // two characters are changed.
  for (const bool upper : {false, true}) {
    char parse[8] = {};
    std::memcpy(parse, name.data(), name.size());
    for (int k = 0; k < 2; ++k) {
      const unsigned char ch = static_cast<unsigned char>(parse[k]);
      parse[k] = static_cast<char>(upper ? std::toupper(ch) : std::tolower(ch));
    }
    const char q = static_cast<char>(std::toupper(static_cast<unsigned char>(parse[2])));
    const bool qualified = q == 'X' || q == 'Y' || q == 'Z';
    if (qualified) {
      // A qualifier needs at least one digit after it. It is then replaced by 0 so that the rest
      // parses as a number: "abX12" is tested as "ab012".
      if (name.size() < 4) continue;
      parse[2] = '0';
    }
    const int code = ParseRegName(parse);
    if (code == -3 && output && !qualified) return true;
    if (code <= 0 || parse[0] == 'J') continue;
    // Undoes the packing of ParseRegName: 0x60001A / 0x100000 - 1 is 5. Unknown letters arrive
    // here as MmNmCount() and fail the next test.
    const int area = code / (1 << 20) - 1;
    if (area >= 0 && area < MmNmCount() && mmNm_[area].useb) return true;
  }
  return false;
}

const char* CSTBL::RegCodeToName(int code) const {
  // One buffer serves every call, so the text must be copied before the next call and not be used
  // from two threads. Codes that stand for no register give an empty text.
  static char buf[32];
  buf[0] = 0;
  if (code == 0 || code == -1 || code == -2) return buf;
  int area = code / (1 << 20) - 1;
  int addr = code & 0xFFFFF;
  if (area < 0 || area >= MmNmCount()) return buf;
  std::snprintf(buf, sizeof buf, "%2s%04X", mmNm_[area].m_nm, static_cast<unsigned>(addr & 0xFFFF));
  return buf;
}

int CSTBL::MakeRegCode(int area, int address) const {
  if (area < 0 || area >= MmNmCount()) return -1;
  char text[32];
  // Goes through text so that the rules of ParseRegName apply. Three digits are a minimum: 5
  // becomes "005", and an address above 0xFFFF makes the name too long and yields -2.
  std::snprintf(text, sizeof text, "%s%03X", mmNm_[area].m_nm, static_cast<unsigned>(address));
  return ParseRegName(text);
}

int CSTBL::GetRegKind(const char* name) const {
  int area = FindRegArea(name);
  return area < 0 ? 0 : mmNm_[area].Kind;
}

const char* CSTBL::RegTypeLetter(const char* name) const {
  static const char* const kLetters[] = {"B", "I", "W", "R", "U", "V"};
  int area = FindRegArea(name);
  if (area < 0 || mmNm_[area].type > 5) return "N";
  return kLetters[mmNm_[area].type];
}

int CSTBL::FindChkCode(uint16_t code) const {
  for (int i = 0; i < ChkCount(); ++i)
    if (chk_[i].symbol == code) return i;
  // Not found is the row count, not -1; ChkAt answers null for it.
  return ChkCount();
}

int CSTBL::FindChk(const unsigned char* symbol) const {
  // The code is composed lead byte high, so bytes EB A2 are looked up as 0xEBA2. A zero first byte
  // counts as no symbol.
  if (!symbol || symbol[0] == 0) return ChkCount();
  return FindChkCode(static_cast<uint16_t>((symbol[0] << 8) | symbol[1]));
}

void CSTBL::SetAreaLimitsFor(const char* progPath) {
  PrmAreaTableReader reader = g_areaReader ? g_areaReader : ReadPrmAreaTable;
  PrmAreaTable table;
  // When the table cannot be read, the limits already set stay in force.
  if (!reader || !progPath || !reader(progPath, &table)) return;
  SetAreaLimits(table);
}

void CSTBL::SetAreaLimits(const PrmAreaTable& t) {
  auto set = [this](int row, int max) {
    if (Mm_Nm_T* a = MmNmAt(row)) a->max = max;
  };
  auto setType = [this](int row, int max, uint8_t type) {
    if (Mm_Nm_T* a = MmNmAt(row)) {
      a->max = max;
      a->type = type;
    }
  };
  // The task bounds are read once per object, so later changes to them do not reach it. The first
  // call always sets every limit; after that, a table equal byte for byte to the last one changes
  // nothing.
  if (!taskBoundsRead_) {
    NoltTask task;
    taskRMax_ = task.ReadInteger("Boundary", "RMax", 4096);
    taskM_ = task.ReadInteger("Boundary", "M", 0);
    taskBoundsRead_ = true;
  } else if (limitsSet_ && std::memcmp(&limitsFrom_, &t, sizeof t) == 0) {
    return;
  }
  limitsFrom_ = t;
  limitsSet_ = true;
  const int rmax = taskRMax_, m = taskM_;
  const long long mb = m / 64 - 2;
  // These areas are closed first, so a bound that works out to zero below leaves them without
  // valid addresses instead of with another program's limits.
  for (int row : {0, 1, 27, 28, 118, 24, 64, 65, 119}) set(row, -1);
  if (mb != 0) {
    long long bits = mb * 16384;
    set(0, bits <= 65536 ? static_cast<int>(bits) : 65535);
    set(1, bits <= 131072 ? static_cast<int>(bits - 65536) : 65535);
    set(27, static_cast<int>(mb * 1024 - 1));
    set(28, static_cast<int>(mb * 1024 - 2));
    set(118, static_cast<int>(mb * 1024 - 2));
  }
  // With RMax 4096 there are 65536 bits and area 24 ends at 65535. Area 64 ends at 4095 and areas
  // 65 and 119 at 4094, one address earlier; RegCountToEnd adds 2 for those to get back to the
  // count.
  if (rmax != 0) {
    long long bits = static_cast<long long>(rmax) * 16;
    set(24, bits <= 65536 ? static_cast<int>(bits - 1) : 65535);
    set(64, rmax - 1);
    set(65, rmax - 2);
    set(119, rmax - 2);
  }
  set(5, Low16(t.B0 - 1));
  for (int row = 6; row <= 12; ++row) set(row, 4103);
  for (int row = 13; row <= 16; ++row) set(row, 16);
  for (int row = 17; row <= 21; ++row) set(row, Low16(t.NP - 1));
  set(38, Low16(t.B0 / 16 - 1));
  // A sixteenth of the count, less one: 1024 gives 63. A count below 16 gives -1 and closes the
  // area.
  for (int row : {39, 40, 41}) set(row, Low16(t.LS / 16 - 1));
  for (int row : {42, 43}) set(row, Low16(t.US / 16 - 1));
  for (int row : {44, 45}) set(row, Low16(t.DS / 16 - 1));
  for (int row : {46, 47}) set(row, Low16(t.TS / 16 - 1));
  for (int row : {49, 50}) set(row, Low16(t.TR / 16 - 1));
  for (int row = 52; row <= 56; ++row) set(row, Low16(t.NP / 16 - 1));
  for (int row : {48, 66}) set(row, Low16(t.TS - 1));
  for (int row : {51, 67}) set(row, Low16(t.TR - 1));
  for (int row : {57, 68}) set(row, Low16(t.NP - 1));
  set(59, Low16(t.mi - 1));
  set(60, Low16(t.mr - 1));
  set(70, Low16(t.ki - 1));
  set(71, Low16(t.kr - 1));
  // Pattern groups: the table holds ten group counts per kind; larger counts
  // use those ten.
  const int pi = std::min(t.PI, 10), pr = std::min(t.PR, 10);
  setType(72, t.PI - 1, 1);
  // Each group's limit is twice its count less one, so a group of 5 ends at address 9. Group i
  // uses entry i - 1 of the table.
  for (int i = 1; i <= pi; ++i) setType(72 + i, Low16(2 * t.piGroups[i - 1] - 1), 1);
  // Unused groups get 0, not -1, so address 0 alone stays in range. The max keeps a negative count
  // from starting below the first group.
  for (int i = std::max(pi, 0) + 1; i < 10; ++i) set(72 + i, 0);
  setType(82, t.PR - 1, 3);
  for (int i = 1; i <= pr; ++i) setType(82 + i, Low16(2 * t.prGroups[i - 1] - 1), 3);
  for (int i = std::max(pr, 0) + 1; i < 10; ++i) set(82 + i, 0);
}

// An unknown row answers like a closed area, so a count computed as limit + 1 becomes 0.
int CSTBL::AreaMax(int area) const {
  const Mm_Nm_T* a = MmNmAt(area);
  return a ? a->max : -1;
}

bool CSTBL::IsAddressInRange(const char* name, int area, int address) const {
  // A name, when given, replaces both the area and the address passed in.
  if (name) {
    size_t len = std::strlen(name);
    if (len == 0 || len > 6 || len < 2) return false;
    area = MmNmCount();
    for (int k = 0; k < MmNmCount(); ++k)
      if (std::strncmp(mmNm_[k].m_nm, name, 2) == 0) {
        area = k;
        break;
      }
    char rest[8] = {};
    std::memcpy(rest, name + 2, len - 2);
    // Numbers of area 23 are decimal, so the hexadecimal check does not apply to them.
    if (area != 23 && CheckNumberText(rest, 16) != -1) return false;
    uint16_t v = 0;
    ParseHexWord(rest, &v);
    address = v;
  }
  // For these areas no limit is consulted, so any address is accepted.
  if (area == 23 || (area >= 92 && area <= 94)) return true;
  if (area < 0 || area >= MmNmCount() || mmNm_[area].max < 0) return false;
  return address <= mmNm_[area].max;
}

// Counts the registers from name to the end of its area, at most 8 or 16. The result is zero or
// negative when the address lies at or past the end, so callers must test for that.
int CSTBL::RegCountToEnd(const char* name) const {
  int area = FindRegArea(name);
  if (area < 0) return 0;
  uint16_t v = 0;
  // FindRegArea has matched two characters by now, so name + 2 still lies inside the string.
  ParseHexWord(name + 2, &v);
  const int address = v;
  int end, cap = 8;
  // These areas take their end from the limit of area 2, sixteen to one: a limit of 1023 gives 64,
  // and from address 0x3E two remain.
  if (area >= 29 && area <= 36) {
    end = (AreaMax(2) + 1) / 16;
  } else if (area == 37) {
    end = (AreaMax(4) + 1) / 16;
  } else if (area == 47) {
    end = AreaMax(46) + 1;
  } else if (area == 50) {
    end = AreaMax(49) + 1;
  } else if (area == 28 || area == 118) {
    // The limit stops one address before the last, hence + 2. A limit of 2046 gives 2048, and from
    // address 2040 eight remain.
    end = AreaMax(28) + 2, cap = 16;
  } else if (area == 63) {
    end = AreaMax(63) + 2, cap = 16;
  } else if (area == 65 || area == 119) {
    end = AreaMax(65) + 2, cap = 16;
  } else if (area == 97 || area == 135) {
    end = AreaMax(97) + 2, cap = 16;
  } else if (area == 99 || area == 136) {
    end = AreaMax(99) + 2, cap = 16;
  } else {
    end = AreaMax(area) + 1;
  }
  return std::min(end - address, cap);
}

int CSTBL::GetRelayMonitorAddress(char* name, int* address) const {
  if (!name || !name[0] || !address) return -1;
  *address = 0;
  // Only the first six characters of the name form the key.
  std::string key(name, std::min<size_t>(std::strlen(name), 6));
  const std::string path = AddressFilePath("RlyAdd.INI");
  kdtq::IniFile ini(path);
  std::string value = ini.ReadString("relay", key, "");
  int kind = 0;
  int addr = 0;
  bool ok = ParseAddressDefinition(value, &kind, &addr);
  if (!ok) {
    ShowCp932("モニタ機能においてアドレスが定義されていない");
    return -1;
  }
  // On success the name is overwritten by a single character, the kind, so a caller that still
  // needs the name must keep a copy. On failure the name is unchanged and the address is 0.
  name[0] = static_cast<char>(kind & 0xFF);
  name[1] = 0;
  *address = addr;
  return 0;
}
