/*
 * Keeps the operands, types and labels of function blocks placed in a circuit, found by row and
 * column. The constructor reads fixed block definitions; SetEntry stores operands for a position,
 * while LoadSubroutine fills an entry from a .cod argument file. Several lookups stop at the first
 * free entry, so used entries must stay together at the front. Line and column edits renumber
 * entries in place, and a deleted line's blocks stay marked with row -1 so that RestoreMarked can
 * bring them back.
 */
#include "common/blockargs.h"

#include <algorithm>

#include <cstdio>
#include <cstring>
#include <vector>

#include "common/commatext.h"
#include "common/programsettings.h"
#include "common/textlines.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"
#include "platform/cp932scan.h"

namespace {

struct GlyphKind {
  uint16_t code;
  int kind;
  const char* icon;
};

constexpr GlyphKind kGlyphKinds[] = {
    {0xEBCB, 113, "S_DIF.ICO"},   {0xEBCC, 114, "S_LDF.ICO"},   {0xEBD2, 115, "S_PIF.ICO"},
    {0xEBCD, 116, "S_ARC.ICO"},   {0xEBCE, 117, "S_SAF.ICO"},   {0xEBE9, 118, "S_FAVRG.ICO"},
    {0xEBEA, 119, "S_FFILT.ICO"}, {0xEBEB, 120, "S_FPIDF.ICO"}, {0xEBEC, 121, "S_FLAGF.ICO"},
    {0xEBED, 122, "S_FDLEY.ICO"}, {0xEBEE, 123, "S_FPULS.ICO"}, {0xEBEF, 124, "S_FXPTN.ICO"},
    {0xEBF0, 125, "S_FLIMT.ICO"}, {0xEBF1, 126, "S_FHYST.ICO"}, {0xEBF3, 127, "S_SUBF.ICO"},
    {0xEBE1, 128, "S_SBF.ICO"},   {0xEBF2, 129, "S_SUBL.ICO"},  {0xEBE2, 130, "S_SBF.ICO"},
};
constexpr const char* kDefaultIcon = "S_SBF.ICO";

// Definition and argument files are small configuration texts.
constexpr size_t kMaxDefinitionFile = 1 << 20;
constexpr size_t kMaxArgumentFile = 64 * 1024;

// Shared by all objects: the text EntryText returns lasts only until its next call. g_typeCodes
// serves ArgTypeCodes the same way.
char g_entryText[100];
unsigned char g_typeCodes[FunctionArgument::kArgs];

bool IsArgumentFileKind(int kind) { return kind == 128 || kind == 130; }
bool IsCallKind(int kind) { return kind == 127 || kind == 129; }

void CopyField(char* dst, size_t size, const std::string& src) {
  std::memset(dst, 0, size);
  std::memcpy(dst, src.data(), src.size() < size - 1 ? src.size() : size - 1);
}

// Decimal integer of a text, 0 when the text is not a number.
int DecimalOrZero(const std::string& text) {
  std::string t = kdtq::Trim(text);
  // Nine characters at most keep v within a 32-bit int: the largest value is 999999999.
  if (t.empty() || t.size() > 9) return 0;
  size_t i = (t[0] == '-' || t[0] == '+') ? 1 : 0;
  if (i == t.size()) return 0;
  int v = 0;
  for (; i < t.size(); ++i) {
    if (t[i] < '0' || t[i] > '9') return 0;
    v = v * 10 + (t[i] - '0');
  }
  return t[0] == '-' ? -v : v;
}

int ClampArgs(int n) { return n < 0 ? 0 : (n > FunctionArgument::kArgs ? FunctionArgument::kArgs : n); }

}  // namespace

FunctionArgument::FunctionArgument()
    : instances_(new FunctionInstance[kInstances]), definitions_(new FunctionDefinition[kDefinitions]) {
  ClearInstanceTable();
  for (int i = 0; i < kDefinitions; ++i) {
    FunctionDefinition& d = definitions_[i];
    std::memset(&d, 0, sizeof d);
    std::memset(d.types, 'F', sizeof d.types);
  }
  // Set before the early returns below, so argument files can still be looked up when an INI file
  // is missing.
  codDir_ = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("CodDir", nullptr, "")));
  mainIni_.reset(OpenMainIni());
  if (!mainIni_) return;

  std::string iniDir = IniDirPath();
  std::string ccode = mainIni_->ReadString("IniFile", "Ccode", "");
  std::string ccodePath = ccode.empty() ? std::string() : kdtq::path::FindCaseInsensitive(iniDir + kdtq::path::ToSlash(ccode));
  if (ccodePath.empty() || !kdtq::path::FileExists(ccodePath)) {
    kdtq::MessageBox("Can't Find CCODE.INI!(FuncArg)", "NOLTFILE.DLL", kdtq::kMbIconError);
    return;
  }
  ccodeIni_ = std::make_unique<kdtq::IniFile>(ccodePath);
  defFile_ = mainIni_->ReadString("DefFile", "FuncFile1", "");
  if (!defFile_.empty()) {
    std::string defPath = kdtq::path::FindCaseInsensitive(iniDir + kdtq::path::ToSlash(defFile_));
    if (kdtq::path::FileExists(defPath)) ReadDefinitions(defPath);
  }

  const char* section = "FunctionInfomation";
  nameKey_ = mainIni_->ReadString(section, "NAME", "");
  for (int i = 0; i < kArgs; ++i) {
    char key[16];
    std::snprintf(key, sizeof key, "PARAM%d", i + 1);
    labelKeys_[i] = mainIni_->ReadString(section, key, "");
  }
  typesKey_ = mainIni_->ReadString(section, "argument", "");
  outputsKey_ = mainIni_->ReadString(section, "outputnum", "");
  resultKey_ = mainIni_->ReadString(section, "type", "");
  textSuffix_ = mainIni_->ReadString(section, "TextSuffix", "");
}

FunctionArgument::~FunctionArgument() = default;

// Needs ccodeIni_ and mainIni_ open. Each accepted line takes the next record, from 1 on, and
// codeMap_ points its kind there; when two lines give the same kind, the later one wins.
void FunctionArgument::ReadDefinitions(const std::string& path) {
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, kMaxDefinitionFile)) return;
  int l = 1;
  CommaText items;
  for (const std::string& line : lines) {
    // Records 1..147 take definitions; the record after the last one stays
    // empty and the next one describes program calls.
    if (l > kMaxDefinitionLines) break;
    items.SetText(line.c_str());
    // Items 3, 4, 6 and 7 are required; shorter lines describe nothing.
    if (items.Count() < 8) continue;
    // Item 4 is an opcode name; one that OPCODE lacks yields -1, and the line is skipped without
    // using up a record.
    int kind = ccodeIni_->ReadInteger("OPCODE", items.Get(4), -1);
    if (kind < 0 || kind >= kCodeMapSize) continue;
    codeMap_[kind] = l;
    FunctionDefinition& d = definitions_[l];
    d.code = kind;
    d.count = ClampArgs(DecimalOrZero(items.Get(6)));
    std::memset(d.types, 0, sizeof d.types);
    const char* types = items.Get(7);
    std::memcpy(d.types, types, strnlen(types, sizeof d.types));
    CopyField(d.name, sizeof d.name, items.Get(3));
    for (int i = 0; i < 11 && 8 + i < items.Count(); ++i) CopyField(d.labels[i], sizeof d.labels[i], items.Get(8 + i));
    ++l;
  }
  // After 10 accepted lines l is 11: record 11 stays empty and both call kinds share record 12.
  codeMap_[127] = l + 1;
  codeMap_[129] = l + 1;
  FunctionDefinition& sub = definitions_[l + 1];
  CopyField(sub.name, sizeof sub.name, mainIni_->ReadString("Message", "SubRoutineName", ""));
  std::memset(sub.types, 0, sizeof sub.types);
  std::memset(sub.types, 'F', 16);
}

const FunctionDefinition* FunctionArgument::DefinitionOf(int kind) const {
  if (kind <= 0 || kind >= kCodeMapSize) return nullptr;
  int rec = codeMap_[kind];
  if (rec <= 0 || rec >= kDefinitions) return nullptr;
  return &definitions_[rec];
}

void FunctionArgument::ClearArgument(FunctionArgSlot* slot) {
  slot->area = 0;
  slot->qualifier = 0;
  slot->address = 0;
  slot->empty = 1;
  slot->secondFlag = 0;
}

// Zeroing alone is not enough: IsComplete would take a slot with empty 0 for a given operand, and
// 'F' is the type letter that ArgTypeCodes reports as 0xFF.
void FunctionArgument::ClearInstance(FunctionInstance& e) {
  std::memset(&e, 0, sizeof e);
  for (FunctionArgSlot& s : e.slots) ClearArgument(&s);
  std::memset(e.types, 'F', sizeof e.types);
  e.resultType = 'F';
}

// Clears just the first touched_ entries, so code that fills an entry must raise touched_ past its
// index, or the entry would outlive the clear.
void FunctionArgument::ClearInstanceTable() {
  for (int i = 0; i < touched_; ++i) ClearInstance(instances_[i]);
  touched_ = 0;
}

int FunctionArgument::KindOfCode(uint16_t code) {
  for (const GlyphKind& g : kGlyphKinds)
    if (g.code == code) return g.kind;
  return 0;
}

const char* FunctionArgument::IconFileOfCode(uint16_t code) {
  for (const GlyphKind& g : kGlyphKinds)
    if (g.code == code) return g.icon;
  return kDefaultIcon;
}

void FunctionArgument::RemoveBlanks(char* text) {
  if (!text) return;
  char* out = text;
  for (char* p = text; *p; ++p)
    if (*p != ' ') *out++ = *p;
  *out = 0;
}

bool FunctionArgument::IsPlainName(const char* name) {
  if (!name || !*name) return false;
  // A trail byte 0x5C is part of its character, never a separator.
  return !kdtq::cp932::Contains(name, "..") && kdtq::cp932::FindAny(name, "/\\") == kdtq::cp932::npos;
}

// Overwrites the entry at this position or takes the first free one, which is reached only when no
// earlier entry matched. With a full table and no match, nothing is stored.
void FunctionArgument::SetEntry(int row, int column, int kind, int count, int outputs, const FunctionArgSlot* slots) {
  count = ClampArgs(count);
  for (int i = 0; i < kInstances; ++i) {
    FunctionInstance& e = instances_[i];
    bool match = e.row == row && e.column == column;
    bool free = IsFree(e);
    if (!match && !free) continue;
    touched_ = std::max(touched_, i + 1);
    const FunctionDefinition* def = DefinitionOf(kind);
    if (free) {
      e.row = row;
      e.column = column;
    }
    // An argument-file block already in the table keeps what its file gave. New entries and other
    // kinds take count and types from the definition, or 0 and 'F' without one.
    if (free || !IsArgumentFileKind(kind)) {
      e.required = def ? def->count : 0;
      if (def)
        std::memcpy(e.types, def->types, sizeof e.types);
      else
        std::memset(e.types, 'F', sizeof e.types);
      if (!IsArgumentFileKind(kind)) std::memset(e.fileName, 0, sizeof e.fileName);
    }
    e.kind = kind;
    e.count = count;
    e.outputs = outputs;
    // With a count of 3, slots 0 to 2 are copied and the rest cleared, so no operand of an
    // earlier, longer list remains.
    for (int k = 0; k < kArgs; ++k) {
      if (k < count && slots)
        e.slots[k] = slots[k];
      else
        ClearArgument(&e.slots[k]);
    }
    return;
  }
}

// Leaves the operand slots alone. Types, outputs and result type keep their values when the file
// does not name them.
void FunctionArgument::ReadArgumentFile(FunctionInstance& e, const std::string& path, const char* fileName, int row,
                                        int column, int kind) {
  e.row = row;
  e.column = column;
  e.kind = kind;
  std::memset(e.fileName, 0, sizeof e.fileName);
  std::strncpy(e.fileName, fileName, sizeof e.fileName - 1);
  std::vector<std::string> lines;
  ReadTextLines(path, lines, kMaxArgumentFile);
  std::string v;
  // The texts in the interface's language, where the file has them: the
  // name and label keys followed by the language's ending. The labels the
  // file names under its plain keys count the arguments either way.
  auto text = [&](const std::string& key, std::string& out) {
    if (!textSuffix_.empty() && !key.empty() && ValueOfName(lines, key + textSuffix_, out) && !out.empty()) return true;
    return ValueOfName(lines, key, out);
  };
  text(nameKey_, v);
  CopyField(e.blockName, sizeof e.blockName, v);
  if (ValueOfName(lines, typesKey_, v) && !v.empty()) {
    std::memset(e.types, 0, sizeof e.types);
    std::memcpy(e.types, v.data(), v.size() < sizeof e.types - 1 ? v.size() : sizeof e.types - 1);
  }
  if (ValueOfName(lines, outputsKey_, v) && !v.empty()) e.outputs = ClampArgs(DecimalOrZero(v));
  if (ValueOfName(lines, resultKey_, v) && !v.empty()) e.resultType = v[0];
  for (auto& label : e.labels) std::memset(label, 0, sizeof label);
  int n = 0;
  // Counting stops at the first label that is absent or empty: with the first, second and fourth
  // present, n is 2.
  while (n < kArgs && ValueOfName(lines, labelKeys_[n], v) && !v.empty()) {
    // Reads v again for display; the plain label just found is the fallback when the language has
    // none.
    text(labelKeys_[n], v);
    CopyField(e.labels[n], sizeof e.labels[n], v);
    ++n;
  }
  e.required = n;
  e.count = n;
}

namespace {

// The argument file of a block name (blanks already removed), or empty when
// the name could not be one or no such file exists.
std::string ArgumentFilePath(const std::string& codDir, const char* name) {
  // The name must fit fileName with its terminator, because LoadSubroutine and EntryText compare
  // it with that stored text.
  if (!FunctionArgument::IsPlainName(name) || std::strlen(name) >= sizeof(FunctionInstance::fileName)) return {};
  std::string path = kdtq::path::FindCaseInsensitive(codDir + name + ".cod");
  return kdtq::path::FileExists(path) ? path : std::string();
}

}  // namespace

bool FunctionArgument::HasArgumentFile(const char* name) const {
  if (!name) return false;
  char plain[sizeof(FunctionInstance::fileName)] = {};
  std::strncpy(plain, name, sizeof plain - 1);
  RemoveBlanks(plain);
  return !ArgumentFilePath(codDir_, plain).empty();
}

// Returns how many arguments the named block requires, and removes the blanks from the caller's
// name itself. The result is also 0 without a file, or when the table is full with no deleted
// entry to reuse.
int FunctionArgument::LoadSubroutine(char* name, int circuit, int row, int column, int kind) {
  (void)circuit;
  RemoveBlanks(name);
  const std::string path = ArgumentFilePath(codDir_, name);
  if (path.empty()) {
    for (int i = 0; i < kInstances && !IsFree(instances_[i]); ++i) {
      FunctionInstance& e = instances_[i];
      if (e.row == row && e.column == column) {
        e.required = 0;
        e.count = 0;
        break;
      }
    }
    return 0;
  }
  // Runs at most twice: if the first pass finds neither the position nor a free entry, the code
  // below frees the last one for the second.
  for (;;) {
    for (int i = 0; i < kInstances; ++i) {
      FunctionInstance& e = instances_[i];
      if (e.row == row && e.column == column) {
        touched_ = std::max(touched_, i + 1);
        // The file is read only when kind or name changed, so editing it on disk does not by
        // itself refresh a loaded entry.
        if (!(e.kind == kind && std::strncmp(e.fileName, name, sizeof e.fileName) == 0))
          ReadArgumentFile(e, path, name, row, column, kind);
        return e.required;
      }
      if (IsFree(e)) {
        touched_ = std::max(touched_, i + 1);
        ReadArgumentFile(e, path, name, row, column, kind);
        return e.required;
      }
    }
    // Table full: reuse an entry of a deleted line. The entries behind it move
    // up, so the entries in use stay together at the front.
    int marked = -1;
    for (int i = 0; i < kInstances; ++i)
      if (instances_[i].row == -1) {
        marked = i;
        break;
      }
    if (marked < 0) return 0;
    // With marked 10, the kInstances - 11 entries behind it each move down one. RestoreMarked can
    // no longer bring the overwritten block back.
    std::memmove(&instances_[marked], &instances_[marked + 1],
                 sizeof(FunctionInstance) * static_cast<size_t>(kInstances - 1 - marked));
    touched_ = kInstances;
    ClearInstance(instances_[kInstances - 1]);
  }
}

// slots needs room for kArgs items. When the position has no entry, the result is 0 and slots and
// outputs keep their contents.
int FunctionArgument::GetEntry(int row, int column, FunctionArgSlot* slots, int* outputs) const {
  for (int i = 0; i < kInstances; ++i) {
    const FunctionInstance& e = instances_[i];
    if (IsFree(e)) return 0;
    if (e.row != row || e.column != column) continue;
    int count = ClampArgs(e.count);
    if (slots) {
      for (int k = 0; k < kArgs; ++k) {
        if (k < count)
          slots[k] = e.slots[k];
        else
          ClearArgument(&slots[k]);
      }
    }
    if (outputs) {
      if (IsCallKind(e.kind)) {
        if (e.count >= e.outputs) *outputs = e.outputs;
      } else {
        *outputs = 0;
      }
    }
    return e.count;
  }
  return 0;
}

void FunctionArgument::DropEntry(int row, int column) {
  // Without this test a request for row -1 would drop deleted blocks that RestoreMarked still
  // needs.
  if (row <= 0) return;
  for (int i = 0; i < kInstances && !IsFree(instances_[i]); ++i)
    if (instances_[i].row == row && instances_[i].column == column) instances_[i].row = 0;
}

int FunctionArgument::EntryAt(int index, int* row, int* column) const {
  if (index < 0 || index >= kInstances) return 0;
  const FunctionInstance& e = instances_[index];
  if (IsFree(e)) return 0;
  *row = e.row;
  *column = e.column;
  return GetEntry(e.row, e.column, nullptr, nullptr);
}

bool FunctionArgument::IsComplete(int row, int column) const {
  for (int i = 0; i < kInstances; ++i) {
    const FunctionInstance& e = instances_[i];
    if (IsFree(e)) return false;
    if (e.row != row || e.column != column) continue;
    if (IsCallKind(e.kind)) return true;
    // Every argument the block needs holds an operand: a block whose argument
    // file was read has its count before any operand is given.
    if (e.required != e.count) return false;
    // For a block that needs 3 arguments, slots 0 to 2 must all be filled and have secondFlag
    // clear.
    for (int k = 0; k < ClampArgs(e.required); ++k)
      if (e.slots[k].empty || e.slots[k].secondFlag) return false;
    return true;
  }
  return false;
}

// An index of -1 asks for the block name, 0 and up for an argument label. The file name must match
// too, so texts of another block at this position are not returned; no match gives an empty text.
const char* FunctionArgument::EntryText(const char* fileName, int row, int column, int index) const {
  std::memset(g_entryText, 0, sizeof g_entryText);
  if (!fileName || index < -1 || index >= kArgs) return g_entryText;
  for (int i = 0; i < kInstances; ++i) {
    const FunctionInstance& e = instances_[i];
    if (e.row != row || e.column != column || std::strncmp(e.fileName, fileName, sizeof e.fileName) != 0) continue;
    const char* src = index < 0 ? e.blockName : e.labels[index];
    std::memcpy(g_entryText, src, sizeof g_entryText - 1);
    break;
  }
  return g_entryText;
}

const unsigned char* FunctionArgument::ArgTypeCodes(int row, int column, int kind) const {
  std::memset(g_typeCodes, 0xFF, sizeof g_typeCodes);
  const char* types = nullptr;
  for (int i = 0; i < kInstances; ++i) {
    const FunctionInstance& e = instances_[i];
    if (IsFree(e)) break;
    if (e.row != row || e.column != column || e.kind != kind) continue;
    types = e.types;
    break;
  }
  // A fixed block whose arguments were never stored (just placed) has no
  // entry yet: its kind's definition asks the same types as an entry would.
  if (!types && !IsArgumentFileKind(kind))
    if (const FunctionDefinition* def = DefinitionOf(kind)) types = def->types;
  for (int k = 0; types && k < kArgs; ++k) {
    switch (types[k]) {
      case 'B': g_typeCodes[k] = 0; break;
      case 'I': g_typeCodes[k] = 1; break;
      case 'R': g_typeCodes[k] = 3; break;
      default: break;
    }
  }
  return g_typeCodes;
}

// These codes are one above those of ArgTypeCodes, since 0 here means no result type: 'I' is 2
// here and 1 there.
int FunctionArgument::GetResultType(int row, int column) const {
  for (int i = 0; i < kInstances; ++i) {
    const FunctionInstance& e = instances_[i];
    if (IsFree(e)) break;
    if (e.row != row || e.column != column) continue;
    switch (e.resultType) {
      case 'B': return 1;
      case 'I': return 2;
      case 'R': return 4;
      default: break;
    }
  }
  return 0;
}

// A line takes three rows: InsertLine(4) leaves an entry at row 2 and moves one at row 5 to 8.
void FunctionArgument::InsertLine(int row) {
  for (int i = 0; i < kInstances && !IsFree(instances_[i]); ++i)
    if (instances_[i].row >= row) instances_[i].row += 3;
}

// DeleteLine(4) on entries at rows 2, 5 and 8 gives 2, -1 and 5: rows 4 to 6 are marked and later
// ones move up three. The deleted line's entries must stand before those of later lines, because
// from the first later entry on rows are only shifted, not marked.
void FunctionArgument::DeleteLine(int row) {
  FunctionInstance* t = instances_.get();
  int i = 0;
  while (i < kInstances && !IsFree(t[i])) {
    if (t[i].row == -1) t[i].row = 0;  // an older deletion can no longer be undone
    if (t[i].row < row) {
      ++i;
      continue;
    }
    while (i < kInstances && !IsFree(t[i]) && t[i].row < row + 3) {
      // Only this line's blocks join its undo run; a mark of an earlier
      // deletion met here becomes permanent as at the start of a step.
      t[i].row = t[i].row > 0 ? -1 : 0;
      ++i;
    }
    while (i < kInstances && t[i].row != 0) {
      if (t[i].row >= row) t[i].row -= 3;
      ++i;
    }
    ++i;
  }
}

// Gives the first unbroken run of marked entries the one row passed in. To undo a deletion,
// InsertLine must come first; called afterwards, it would shift the restored blocks as well.
void FunctionArgument::RestoreMarked(int row) {
  int i = 0;
  while (i < kInstances && instances_[i].row != -1) ++i;
  while (i < kInstances && instances_[i].row == -1) instances_[i++].row = row;
}

// Finds the row's first entry at or beyond column, then shifts it and the entries directly behind
// it in that row. The row's entries must therefore be stored together in column order.
void FunctionArgument::MoveColumns(int row, int column, int delta) {
  for (int i = 0; i < kInstances && !IsFree(instances_[i]); ++i) {
    if (instances_[i].row != row || instances_[i].column < column) continue;
    for (int j = i; j < kInstances && !IsFree(instances_[j]) && instances_[j].row == row; ++j)
      instances_[j].column += delta;
    return;
  }
}

// Inserting at column 4 turns columns 2, 4 and 8 into 2, 6 and 10; DeleteColumn with the same
// arguments turns them back.
void FunctionArgument::InsertColumn(int row, int column) { MoveColumns(row, column, 2); }
void FunctionArgument::DeleteColumn(int row, int column) { MoveColumns(row, column, -2); }
