/*
 * Lists where registers and names are used in the stored circuits of one program or a whole
 * project, and renames operands. Search and SearchProject parse the target, choose register mode
 * (1) or name mode (2), let Gather fill that mode's array, then sort and format it. Formatting
 * compares neighbouring rows, so sorting has to come first. The accessors read the finished rows.
 * RenameOperands turns name pairs into a sorted key map, patches circuits in memory, carries over
 * values and comments from the old state, and commits circuits and files together.
 */
#include "common/crossref.h"

#include "common/lebytes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "common/workfolder.h"
#include "common/commentfile.h"
#include "common/codetable.h"
#include "common/recordoperands.h"
#include "common/blockargs.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/paramfile.h"
#include "common/programfileset.h"
#include "common/storefile.h"
#include "common/textlines.h"
#include "common/numbertext.h"
#include "common/textcopy.h"
#include "common/linering.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kCircuitArea = 23;
// Areas below 26 answer to the relay target and can show a comment; areas above it answer to the
// register target.
constexpr int kBoundaryArea = 26;
constexpr size_t kMaxSubList = 1 << 20;

// Copies a blank-trimmed run of a record into out (size bytes incl. terminator).
void TrimmedRun(const unsigned char* p, int len, char* out, size_t size) {
  std::string s = kdtq::Trim(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(len)));
  // A longer run is cut to leave the terminator its place: with size 7, six characters remain.
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  char* z = static_cast<char*>(std::memchr(out, 0, n + 1));
  if (z) *z = 0;
}

// 1, 2 and 3 give 'X', 'Y' and 'Z', as 'W' + 1 is 'X'; any other number gives 0, meaning no
// letter. OperandKeyOf does the reverse.
char QualifierLetter(int q) { return q >= 1 && q <= 3 ? static_cast<char>('W' + q) : 0; }

constexpr int kRemainingTotal = 1024;  // parameter words a program's areas share
constexpr size_t kMaxPrograms = 255;   // the program's index is one byte

// Area in the top byte, qualifier in the next, number in the low 16 bits: area 5, qualifier 1,
// number 0x12 give 0x05010012. Key maps are both sorted and searched by this value.
uint32_t Packed(const CrossOperandKey& k) {
  return (static_cast<uint32_t>(k.area) << 24) | (static_cast<uint32_t>(k.qualifier) << 16) | k.number;
}

// An operand slot has four bytes: area, qualifier, then the number with its low byte first. MapKey
// writes the same form back.
CrossOperandKey KeyAt(const unsigned char* p) {
  CrossOperandKey k;
  k.area = p[0];
  k.qualifier = p[1];
  k.number = GetLe16(p + 2);
  return k;
}

// The new key of an operand slot through a map sorted by old key; false when
// the slot's key is not renamed.
bool MapKey(const CrossReference::KeyMap& map, unsigned char* p) {
  // lower_bound needs a map sorted by Packed, as MakeKeyMap returns it. A slot is looked up once,
  // by the key it held, so with the pairs A to B and B to A the two operands change places instead
  // of ending alike.
  uint32_t k = Packed(KeyAt(p));
  auto it = std::lower_bound(map.begin(), map.end(), k,
                             [](const auto& e, uint32_t v) { return Packed(e.first) < v; });
  if (it == map.end() || Packed(it->first) != k) return false;
  p[0] = it->second.area;
  p[1] = it->second.qualifier;
  PutLe16(p + 2, it->second.number);
  return true;
}

}  // namespace

// Search runs last, because it reads the paths, arrays and tables set up here. A table or comments
// object passed in is borrowed and has to outlive this one. Without progPath no search is made and
// params_ stays null, but the folders are set, so SearchProject can still run.
CrossReference::CrossReference(const char* progPath, const char* target, int type, CSTBL* table,
                               CommentProcess* comments) {
  if (table) {
    table_ = table;
  } else {
    table_ = new CSTBL(nullptr);
    ownTable_ = true;
  }
  if (progPath) {
    std::string file = kdtq::path::FileNameOf(kdtq::path::ToSlash(progPath));
    CopyText(programFile_, file.c_str(), static_cast<int>(sizeof programFile_));
    std::string ext = kdtq::path::ExtOf(file);
    // The extension of the given name decides which store is read; a name without one means the
    // .smb store.
    if (ext.empty()) ext = ".smb";
    std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(progPath, ".par")) + 16);
    FileNameCreateCopy(buf.data(), progPath, ".par");
    paramPath_ = buf.data();
    buf.assign(static_cast<size_t>(FileNameCreateSize(progPath, ext.c_str())) + 16, 0);
    FileNameCreateCopy(buf.data(), progPath, ext.c_str());
    storePath_ = buf.data();
    SfileIndex index;
    circuitMax_ = ReadIndex(storePath_.c_str(), &index);
    // Either value sets the flag. RenameOperands then does not enlarge the areas, and writes the
    // parameter file only when values were copied.
    indexFlag_ = index.head.argCount != 0 || index.head.engineValue != 0;
  }
  // The empty parentheses zero the arrays, so the accessors give empty texts before a first
  // search.
  regs_.reset(new CrossRegEntry[kMaxEntries]());
  names_.reset(new CrossNameEntry[kMaxEntries]());
  circuit_.reset(new unsigned char[kSfileRecordMax]());
  if (progPath) {
    progPath_ = progPath;
    params_ = std::make_unique<PrmProc>(progPath);
    comments_ = comments;
    // Sets the program's limits in the table in use, which may be one the caller shares with other
    // objects.
    table_->SetAreaLimits(params_->AreaTable());
    areaTable_ = params_->AreaTable();
  }
  CopyText(circuitCaption_, GetMsgPtr("CircuitMSG"), static_cast<int>(sizeof circuitCaption_));
  CopyText(lineCaption_, GetMsgPtr("Line"), static_cast<int>(sizeof lineCaption_));
  CopyText(columnCaption_, GetMsgPtr("Clmn"), static_cast<int>(sizeof columnCaption_));
  CopyText(fromToCaption_, GetMsgPtr("FromTo"), static_cast<int>(sizeof fromToCaption_));
  workDir_ = ReadRegStringWorkDir(nullptr, nullptr);
  subListPath_ = workDir_ + kdtq::path::ToSlash(MainIniReadString("ProjectFileList", "PrintIF3", ""));
  codDir_ = kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("CodDir", nullptr, "")));
  if (progPath) Search(target, type);
}

CrossReference::~CrossReference() {
  // A table passed in stays with its owner.
  if (ownTable_) delete table_;
  FreeMsgFiles();
}

// ---------------------------------------------------------------- target

bool CrossReference::SubroutineExists(const char* name) const {
  // The name is joined to the folder only after it has passed as a plain name.
  if (!FunctionArgument::IsPlainName(name)) return false;
  return kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(codDir_ + name + ".cod"));
}

// The list is read again at each call. One that cannot be read counts as holding no name.
bool CrossReference::InSubList(const char* name) const {
  std::vector<std::string> lines;
  if (!ReadTextLines(subListPath_, lines, kMaxSubList)) return false;
  for (const std::string& l : lines)
    if (kdtq::EqualsNoCase(l, name)) return true;
  return false;
}

// Takes the first reading that fits: one of four words, a known subroutine, an area by its two
// letters, an index register, a coil, and at last any text as a name. A subroutine named like a
// register is therefore taken as the subroutine. The result is the element code to look for (129
// for names, 100 to 102 for coils), 0 otherwise, or -1 for a qualifier without a number.
int CrossReference::ParseTarget(uint32_t* value) {
  char* t = targetText_;
  *value = kAnyAddress;
  areaTarget_ = false;
  CheckNumberText(t, 0);
  size_t len = std::strlen(t);
  if (len == 0) return 0;
  static const struct {
    const char* word;
    int area;
    int result;
  } kWords[] = {{"SubRoutine", kTargetName, 129},
                {"All", kTargetAll, 0},
                {"Relay", kTargetRelay, 0},
                {"Resister", kTargetRegister, 0}};
  for (const auto& w : kWords) {
    if (std::strcmp(t, w.word) == 0) {
      targetArea_ = w.area;
      return w.result;
    }
  }
  auto upper = [&] {
    std::string u = kdtq::UpperAscii(t);
    CopyText(t, u.c_str(), static_cast<int>(sizeof targetText_));
  };
  if (SubroutineExists(t) || InSubList(t)) {
    upper();
    targetArea_ = kTargetName;
    return 129;
  }
  int areas = table_->MmNmCount();
  for (int a = 0; a < areas && len >= 2; ++a) {
    const char* nm = table_->MmNmAt(a)->m_nm;
    if (!nm[0] || !nm[1] || nm[0] != t[0] || nm[1] != t[1]) continue;
    targetArea_ = a;
    areaTarget_ = true;
    // Two letters alone mean the whole area: value still holds kAnyAddress.
    if (len == 2) return 0;
    *value = 0;
    char q = static_cast<char>(t[2] & ~0x20);
    bool qualified = q == 'X' || q == 'Y' || q == 'Z';
    if (qualified) {
      if (len == 3) return -1;
      // The letter gives way to a 0 for the moment, so that everything from t[2] on reads as one
      // hexadecimal number: X12 becomes 012, which is 0x12.
      t[2] = '0';
    }
    uint16_t address = 0;
    if (a == kCircuitArea) {
      // Circuit numbers are decimal; a six-character symbol is always a circuit
      // number (0 when it holds other characters), any other symbol that gives
      // no circuit number reads as hexadecimal like every other area.
      bool digits = true;
      for (size_t i = 2; i < len; ++i) digits = digits && t[i] >= '0' && t[i] <= '9';
      int n = 0;
      if (digits) ParseDecimal(t + 2, &n);
      if (digits && (n <= 1024 || len == 6)) {
        *value = static_cast<uint32_t>(n);
        return 0;
      }
      if (len == 6) return 0;
      ParseHexWord(t + 2, &address);
      *value = address;
      return 0;
    }
    ParseHexWord(t + 2, &address);
    *value = address;
    // Puts the letter back, since CheckQualifier reads it from targetText_ later. q is the
    // upper-case form, so a target starting with a small letter gets it back small.
    if (qualified) t[2] = (t[0] >= 'a' && t[0] <= 'z') ? static_cast<char>(q | 0x20) : q;
    return 0;
  }
  *value = 0;
  for (int k = 0; k < 3; ++k) {
    const char* reg = table_->IndexName(k);
    if (reg && std::strcmp(t, reg) == 0) {
      targetArea_ = kTargetIndexReg + k;
      return 0;
    }
  }
  for (int k = 0; k < 3; ++k) {
    const char* name = table_->CoilName(k);
    std::string coil = kdtq::Trim(name ? name : "");
    if (!coil.empty() && kdtq::EqualsNoCase(coil, t)) {
      targetArea_ = kTargetCoil + k;
      // The element code of coil k is 100 + k, so the second coil gives 101, which Gather compares
      // with the code in the record.
      return 100 + k;
    }
  }
  upper();
  targetArea_ = kTargetName;
  return 129;
}

// ---------------------------------------------------------------- search

int CrossReference::Search(const char* target, int type) {
  // Types 1, 2 and 3 keep only elements of class L, S or F; any other type takes every class, and
  // type 4 also orders the rows by circuit and line instead of by operand. The result is 0 for an
  // empty list too, and -1 without a store or for a target that cannot be parsed.
  if (!target) return 0;
  if (storePath_.empty()) {
    count_ = 0;
    return -1;
  }
  Reset();
  classLetter_ = type == 1 ? 'L' : type == 2 ? 'S' : type == 3 ? 'F' : '+';
  circuitMax_ = crctmax(storePath_.c_str());
  scannedCircuits_ = std::max(circuitMax_, 0);
  CopyText(targetText_, target, static_cast<int>(sizeof targetText_));
  uint32_t value = kAnyAddress;
  int result = ParseTarget(&value);
  count_ = result;
  if (targetText_[0] == 0) {
    count_ = 0;
    return 0;
  }
  if (result < 0) return result;
  // Index registers have rows of their own in the area table; their uses are
  // names, found in name mode like the other names.
  bool areaRow = areaTarget_ && targetArea_ != kCircuitArea &&
                 !(targetArea_ >= CSTBL::kIndexArea && targetArea_ < CSTBL::kIndexArea + 3);
  // Mode 1 fills regs_ with areas and addresses, mode 2 fills names_. Circuits, index registers,
  // coils and subroutines go to mode 2. Gather, the sorting, the formatting and the accessors all
  // depend on this choice.
  mode_ = (areaRow || targetArea_ == kTargetAll || targetArea_ == kTargetRelay || targetArea_ == kTargetRegister) ? 1 : 2;
  count_ = 0;
  Gather(storePath_, circuitMax_, 0, value, classLetter_, result);
  if (count_ > 0) {
    if (type == 4) {
      if (mode_ == 1)
        SortByCircuit(regs_.get(), count_);
      else
        SortByCircuit(names_.get(), count_);
    } else if (mode_ == 1) {
      SortRegByKey(regs_.get(), count_);
    } else {
      SortNameByKey(names_.get(), count_);
    }
  }
  FormatEntries();
  return 0;
}

void CrossReference::Reset() {
  // Both arrays are cleared in full, since the accessors accept any index below kMaxEntries. The
  // area table is taken from the parameters again, which drops growth noted by FitAreaTable.
  maxAddress_ = 0;
  count_ = 0;
  stopped_ = false;
  projectSearch_ = false;
  opcode_ = -1;
  scannedCircuits_ = 0;
  if (params_) areaTable_ = params_->AreaTable();
  areaEnlarged_ = false;
  std::memset(regs_.get(), 0, sizeof(CrossRegEntry) * kMaxEntries);
  std::memset(names_.get(), 0, sizeof(CrossNameEntry) * kMaxEntries);
}

void CrossReference::SetNameEntries(const std::vector<CrossNameEntry>& entries) {
  // Takes finished rows as a list in name mode; they are neither sorted nor formatted here, and
  // rows beyond kMaxEntries are left out.
  Reset();
  mode_ = 2;
  count_ = static_cast<int>(std::min<size_t>(entries.size(), kMaxEntries));
  if (count_ > 0) std::memcpy(names_.get(), entries.data(), sizeof(CrossNameEntry) * static_cast<size_t>(count_));
}

bool CrossReference::Room() {
  // Asked before each row is added. A full list shows its box once: stopped_ then refuses later
  // rows, ends the loops of Gather and makes SearchProject return -2.
  if (stopped_) return false;
  if (count_ < kMaxEntries) return true;
  ShowErrorBox("cross_m[9]");
  stopped_ = true;
  return false;
}

void CrossReference::Gather(const std::string& store, int circuits, int program, uint32_t value, char classLetter,
                            int targetCode) {
  // getcrec copies one record to rec and moves pos on. The length d tells the form: 4 has no
  // operand, 6 and 8 have data from byte 4, 10 has a name there, and a longer one is a call with
  // its name at byte 5 and four-byte arguments from byte 11. Bytes 1 and 2 give the place, byte 3
  // the code. Nothing is reset here, so SearchProject can add up the rows of several programs.
  const std::string& lstab = table_->LoadStoreText();
  unsigned char rec[kSfileRecordMax];
  for (int c = 1; c <= circuits && !stopped_; ++c) {
    if (sfileread(store.c_str(), c, circuit_.get()) <= 0) continue;
    int pos = 0;
    while (!stopped_) {
      int d = table_->getcrec(circuit_.get(), &pos, rec, sizeof rec);
      if (d == 0) break;
      // A shorter record has no code at byte 3. The rest of this circuit is given up, and the scan
      // goes on with the next one.
      if (d < 4) {
        ShowDllErrorBox("Unjust code Curcuit No.%d", c);
        break;
      }
      int code = rec[3];
      // A code beyond the end of the table gets a blank as its letter, which the L, S and F lists
      // leave out.
      char letter = static_cast<size_t>(code) < lstab.size() ? lstab[static_cast<size_t>(code)] : ' ';
      if (classLetter != '+' && letter != classLetter) continue;
      if (opcode_ >= 0) {
        // A project search for an instruction lists the elements of its code.
        if (code == opcode_) AddName(rec, c, letter, targetText_, program);
        continue;
      }
      if (d == 4) {
        // Elements without an operand are listed only for a coil target, whose code ParseTarget
        // has returned.
        if (mode_ == 2 && targetCode >= 100 && targetCode <= 102 && code == targetCode) {
          const char* coil = table_->CoilName(targetCode - 100);
          AddName(rec, c, letter, kdtq::Trim(coil ? coil : "").c_str(), program);
        }
      } else if (d == 6 || d == 8) {
        if (targetArea_ == kCircuitArea || rec[4] == 100 || rec[4] == 101) {
          AddCircuitRefHit(c, value, d, rec, letter, program);
        } else if (d == 8 && code != 76 && code != 77 && (code < 94 || code > 97) && code != 110) {
          // The match ignores the qualifier, so CheckQualifier may take the new row back. A target
          // without a number has no qualifier to compare.
          if (AddElementHit(value, rec, letter, c, program) && value != kAnyAddress) CheckQualifier(rec[5]);
        }
      } else if (d == 10) {
        char name[7];
        TrimmedRun(rec + 4, 6, name, sizeof name);
        // At most four characters are compared, in either letter case, so ABCD1 finds ABCD2 too.
        if (mode_ == 2 && kdtq::CompareNoCase(std::string_view(name).substr(0, std::min<size_t>(4, std::strlen(name))),
                                              std::string_view(targetText_).substr(0, std::min<size_t>(4, std::strlen(targetText_)))) == 0)
          AddName(rec, c, letter, name, program);
      } else if (d > 10) {
        int n = rec[4] & 15;
        // The low four bits of byte 4 count the arguments, and the second test keeps each slot
        // inside the record: with d = 19, slots 0 and 1 fit (11 + 4 + 4 = 19) and slot 2 does not.
        for (int k = 0; k < n && 11 + 4 * k + 4 <= d && !stopped_; ++k)
          if (AddArgumentHit(value, rec, k, c, program) && value != kAnyAddress) CheckQualifier(rec[11 + 4 * k + 1]);
        char name[7];
        TrimmedRun(rec + 5, 6, name, sizeof name);
        // A call has to carry exactly the target's name; the word SubRoutine lists every call.
        if (mode_ == 2 && (std::strcmp(name, targetText_) == 0 || std::strcmp(targetText_, "SubRoutine") == 0))
          AddName(rec, c, letter, name, program);
      }
    }
  }
}

bool CrossReference::AreaMatches(int area) const {
  // Name mode has no register rows, and areas 92 to 94 and the circuit area give none in either
  // mode. Area 26 is neither below nor above the boundary, so only the All target or the area
  // itself finds it.
  if (mode_ == 2 || (area >= 92 && area <= 94) || area == kCircuitArea) return false;
  switch (targetArea_) {
    case kTargetRegister: return area > kBoundaryArea;
    case kTargetRelay: return area < kBoundaryArea;
    case kTargetAll: return true;
    default: return area == targetArea_;
  }
}

bool CrossReference::AddElementHit(uint32_t value, const unsigned char* rec, char letter, int circuit, int program) {
  // Area and address are tested before Room, so a full list is reported only when a further row is
  // really due.
  uint16_t address = GetLe16(rec + 6);
  if (!AreaMatches(rec[4]) || (value != kAnyAddress && value != address)) return false;
  if (!Room()) return false;
  CrossRegEntry& e = regs_[count_++];
  e = {};
  e.area = rec[4];
  e.qualifier = rec[5];
  // Holds the program's index here, not an area. SortProject and FormatRegEntry read it that way
  // in a project search.
  e.argArea = static_cast<uint8_t>(program);
  e.address = address;
  e.classLetter = letter;
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  return true;
}

bool CrossReference::AddArgumentHit(uint32_t value, const unsigned char* rec, int k, int circuit, int program) {
  const unsigned char* arg = rec + 11 + 4 * k;
  uint16_t address = GetLe16(arg + 2);
  if (!AreaMatches(arg[0]) || (value != kAnyAddress && value != address)) return false;
  if (!Room()) return false;
  int n = rec[4] & 15;
  // The high four bits count the outputs, which come last. For 0x25 there are five arguments, two
  // of them outputs: 0 to 2 get 'I', 3 and 4 get 'O'.
  int m = rec[4] >> 4;
  CrossRegEntry& e = regs_[count_++];
  e = {};
  e.area = arg[0];
  // A project search needs the program's index here for sorting and grouping. In a single program
  // the argument's own area stands here and enters SortKey2.
  e.argArea = projectSearch_ ? static_cast<uint8_t>(program) : arg[0];
  e.address = address;
  e.classLetter = k < n - m ? 'I' : 'O';
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  return true;
}

void CrossReference::AddCircuitRefHit(int circuit, uint32_t value, int d, const unsigned char* rec, char letter,
                                      int program) {
  // Builds the name to show for a circuit or index register reference and passes it to AddName,
  // which keeps it in name mode only. Records of other forms are left without a row.
  int code = rec[3];
  if (code == 76 || code == 77) return;
  const char* letters = kCircuitArea < table_->MmNmCount() ? table_->MmNmAt(kCircuitArea)->m_nm : "";
  char name[16];
  if (d == 6 && code == 98) {
    uint16_t n = GetLe16(rec + 4);
    if (value != kAnyAddress && value != n) return;
    // A jump without a target keeps the area's two letters, with four blanks in place of the
    // digits. Circuit 12 gives the letters and 0012.
    if (n == kNoJumpTarget)
      kdtq::FormatBounded(name, sizeof name, "%.2s    ", letters);
    else
      kdtq::FormatBounded(name, sizeof name, "%.2s%04d", letters, n);
  } else if (d == 8 && code == 110) {
    // This record holds four characters of text instead of a number, so they are compared, in
    // either letter case, with what follows the target's two letters.
    const char* after = std::strlen(targetText_) >= 2 ? targetText_ + 2 : "";
    if (value != kAnyAddress &&
        kdtq::CompareNoCase(std::string_view(after).substr(0, std::min<size_t>(4, std::strlen(after))),
                            std::string_view(reinterpret_cast<const char*>(rec + 4), 4)) != 0)
      return;
    kdtq::FormatBounded(name, sizeof name, "%.2s%.4s", letters, reinterpret_cast<const char*>(rec + 4));
  } else if (d == 8 && rec[4] >= 100 && rec[4] <= 102) {
    // Index registers are numbered from 100 in this byte, so 101 reads the table's name 1. The
    // whole name has to equal the target.
    const char* reg = table_->IndexName(rec[4] - 100);
    if (!reg || !kdtq::EqualsNoCase(targetText_, reg)) return;
    CopyText(name, reg, static_cast<int>(sizeof name));
  } else {
    return;
  }
  AddName(rec, circuit, letter, name, program);
}

bool CrossReference::AddName(const unsigned char* rec, int circuit, char letter, const char* name, int program) {
  // Name entries belong to name mode; a register search has no table for them.
  if (mode_ != 2 || !Room()) return false;
  CrossNameEntry& e = names_[count_++];
  e = {};
  e.code = rec[3];
  e.program = static_cast<uint8_t>(program);
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  CopyText(e.name, name, static_cast<int>(sizeof e.name));
  e.classLetter = letter;
  return true;
}

void CrossReference::CheckQualifier(int qualifier) {
  // Has to run right after a row was added, as it takes back the last one. A target with X keeps a
  // row of qualifier 1 and drops one of 0, 2 or 3; a target without X, Y or Z as its third
  // character keeps them all.
  char letter = static_cast<char>(targetText_[0] && targetText_[1] ? targetText_[2] & ~0x20 : 0);
  if (letter != 'X' && letter != 'Y' && letter != 'Z') return;
  if (letter != QualifierLetter(qualifier) && count_ > 0) regs_[--count_] = {};
}

// ---------------------------------------------------------------- sorting

uint32_t CrossReference::SortKey(const CrossRegEntry& e) {
  // The fields take 8, 16 and 8 bits and do not overlap: area 5, address 0x12, qualifier 1 give
  // 0x05001201. Rows of one operand become neighbours, which FormatRegEntry needs to find the
  // groups.
  return (static_cast<uint32_t>(e.area) << 24) + (static_cast<uint32_t>(e.address) << 8) + e.qualifier;
}

uint32_t CrossReference::SortKey2(const CrossRegEntry& e) {
  return (static_cast<uint32_t>(e.argArea) << 24) + (static_cast<uint32_t>(e.circuit) << 8) + e.line;
}

uint32_t CrossReference::SortKey3(const CrossNameEntry& e) {
  uint32_t k = (static_cast<uint32_t>(e.code) << 24) + (static_cast<uint32_t>(e.program) << 16) + e.circuit;
  return k * 32u + e.line;
}

void CrossReference::SortRegByKey(CrossRegEntry* e, int count) {
  std::stable_sort(e, e + count, [](const CrossRegEntry& a, const CrossRegEntry& b) {
    uint32_t ka = SortKey(a), kb = SortKey(b);
    return ka != kb ? ka < kb : SortKey2(a) < SortKey2(b);
  });
}

void CrossReference::SortNameByKey(CrossNameEntry* e, int count) {
  // Entries keep the places their names hold; the entries of one name (letter
  // case ignored) are put in key order among those places.
  std::unordered_map<std::string, std::vector<int>> places;
  // Keeps the names in the order they first appear. For rows A, B, A the name A owns places 0 and
  // 2 and B owns place 1, so the two A rows are ordered between 0 and 2 and B stays where it is.
  std::vector<std::string> order;
  for (int i = 0; i < count; ++i) {
    std::string key = kdtq::UpperAscii(std::string_view(e[i].name, strnlen(e[i].name, sizeof e[i].name)));
    auto it = places.find(key);
    if (it == places.end()) {
      order.push_back(key);
      it = places.emplace(key, std::vector<int>()).first;
    }
    it->second.push_back(i);
  }
  std::vector<CrossNameEntry> group;
  for (const std::string& key : order) {
    const std::vector<int>& at = places[key];
    group.clear();
    // The rows are copied out first, because the sorted ones are written back over the same
    // places.
    for (int i : at) group.push_back(e[i]);
    std::stable_sort(group.begin(), group.end(), [](const CrossNameEntry& a, const CrossNameEntry& b) {
      // Compared as signed numbers, so keys with the top bit set come first: code 127 (low bits
      // 111) goes before code 129 (low bits 001).
      return static_cast<int32_t>(SortKey3(a)) < static_cast<int32_t>(SortKey3(b));
    });
    for (size_t j = 0; j < at.size(); ++j) e[at[j]] = group[j];
  }
}

template <typename Entry>
void CrossReference::SortByCircuit(Entry* e, int count) {
  // The operand plays no part here, so its rows may lie apart, and FormatEntries starts a new
  // group each time the operand changes. Rows of one line keep the order they were found in.
  std::stable_sort(e, e + count, [](const Entry& a, const Entry& b) {
    return a.circuit != b.circuit ? a.circuit < b.circuit : a.line < b.line;
  });
}
template void CrossReference::SortByCircuit<CrossRegEntry>(CrossRegEntry*, int);
template void CrossReference::SortByCircuit<CrossNameEntry>(CrossNameEntry*, int);

// ---------------------------------------------------------------- texts

void CrossReference::FormatEntries() {
  // Tells the formatters that no row came before; prevReg_ and prevName_ may still hold rows of an
  // earlier list.
  group_ = -1;
  for (int i = 0; i < count_; ++i) {
    if (mode_ == 1)
      FormatRegEntry(regs_[i]);
    else
      FormatNameEntry(names_[i]);
  }
  // Rows behind the last one are zeroed in both arrays, so a reader that runs past the count meets
  // mark 0 and empty texts.
  int from = std::max(count_, 0);
  if (from < kMaxEntries) {
    std::memset(&regs_[from], 0, sizeof(CrossRegEntry) * static_cast<size_t>(kMaxEntries - from));
    std::memset(&names_[from], 0, sizeof(CrossNameEntry) * static_cast<size_t>(kMaxEntries - from));
  }
}

// A row that differs from the last group head in area, address or qualifier, or in program during
// a project search, becomes a head. Only heads get a name, a text and a mark other than 0. Just
// the last head is compared, so equal operands have to lie together to form one group.
void CrossReference::FormatRegEntry(CrossRegEntry& e) {
  bool first = group_ == -1 || e.area != prevReg_.area || e.address != prevReg_.address ||
               e.qualifier != prevReg_.qualifier || (projectSearch_ && e.argArea != prevReg_.argArea);
  // secondName has two uses: the program's name in a project search, and the new name that
  // SetNewName stores.
  if (projectSearch_ && e.argArea < programs_.size())
    CopyText(e.secondName, programs_[e.argArea].c_str(), static_cast<int>(sizeof e.secondName));
  if (first) {
    char name[16] = {};
    table_->FormatRegName(e.area, e.address, name, sizeof name);
    char q = QualifierLetter(e.qualifier);
    // The qualifier takes the third place of the formatted name, small when the first letter is
    // small.
    if (q && std::strlen(name) >= 3) name[2] = (name[0] >= 'a' && name[0] <= 'z') ? static_cast<char>(q | 0x20) : q;
    CopyText(e.name, name, static_cast<int>(sizeof e.name));
    if (e.address > maxAddress_) maxAddress_ = e.address;
    if (targetArea_ >= 0 && areaTarget_) {
      GroupText(e);
    }
    prevReg_ = e;
    // A head's mark counts the rows of the group before it, not its own, and the first head gets
    // 1. Groups of 3, 2 and 4 rows give the marks 1, 3 and 2. group_ then counts this group from
    // 0, raised once for each row below.
    e.mark = static_cast<int16_t>(group_ == -1 ? 1 : group_);
    group_ = 0;
  } else {
    e.mark = 0;
  }
  kdtq::FormatBounded(e.location, sizeof e.location, "%04d-%02d(%c)", e.circuit, e.line, e.classLetter);
  ++group_;
}

void CrossReference::GroupText(CrossRegEntry& e) {
  // Areas 70 and 71 show the parameter value, and only for an operand without a qualifier. Areas
  // below the boundary show the comment, if a comments object was given.
  if ((e.area == 70 || e.area == 71) && e.qualifier == 0) {
    if (projectSearch_) return;  // the values belong to each program
    char value[kPrmTextSize] = {};
    if (params_ && params_->ValueText(e.area, e.address, value, 2) == 0)
      CopyText(e.text, value, static_cast<int>(sizeof e.text));
  } else if (e.area < kBoundaryArea && comments_) {
    CommentText(e);
  }
}

void CrossReference::FormatNameEntry(CrossNameEntry& e) {
  // At most six characters of the name are compared, with exact letter case.
  bool first = group_ == -1 || std::strncmp(e.name, prevName_.name, 6) != 0 ||
               (projectSearch_ && e.program != prevName_.program);
  if (first) {
    prevName_ = e;
    // In name mode the mark only tells a head from the other rows: it is fixed and counts nothing.
    e.mark = 13;
    group_ = 0;
  } else {
    e.mark = 0;
  }
  kdtq::FormatBounded(e.location, sizeof e.location, "%04d-%02d(%c)", e.circuit, e.line, e.classLetter);
  if (projectSearch_) {
    if (e.program < programs_.size())
      CopyText(e.programName, programs_[e.program].c_str(), static_cast<int>(sizeof e.programName));
  } else if (e.code == 127 || e.code == 129) {
    // Program file, name, circuit, line and column, joined by commas. CommentTextAt returns this
    // text in name mode.
    kdtq::FormatBounded(e.callText, sizeof e.callText, "%s,%s,%d,%d,%d", programFile_, e.name, e.circuit, e.line,
                        e.column);
  }
  ++group_;
}

void CrossReference::CommentText(CrossRegEntry& e) {
  char text[32] = {};
  // GetComment gives the comment's length (0 when the register has none, -1 on error).
  if (comments_->GetComment(e.name, text) > 0) CopyText(e.text, text, static_cast<int>(sizeof e.text));
}

// ---------------------------------------------------------------- project

void CrossReference::ProjectPrograms(std::vector<std::string>& names) {
  // A name's place in the vector is the program index stored in the rows, so the list must not
  // change while rows refer to it. The limit counts accepted names; blank or refused lines do not
  // use it up.
  names.clear();
  programNameWidth_ = 0;
  STRBuf lines(0);
  for (const char* key : {"PrintIF1", "PrintIF2", "PrintIF3"}) {
    std::string file = kdtq::path::ToSlash(MainIniReadString("ProjectFileList", key, ""));
    if (!file.empty()) lines.LoadFromFile(workDir_ + file);
  }
  for (int i = 0; i < lines.Count() && names.size() < kMaxPrograms; ++i) {
    const char* line = lines.Line(i);
    std::string name = kdtq::Trim(line ? line : "");
    // A list line names a program of the work folder, never a path.
    if (name.empty() || !FunctionArgument::IsPlainName(name.c_str())) continue;
    names.push_back(name);
    // The width of the longest name plus two: a longest name of 8 characters gives 10.
    programNameWidth_ = std::max(programNameWidth_, static_cast<int>(name.size()) + 2);
  }
}

int CrossReference::SearchProject(const char* symbol) {
  // Tries a known subroutine, the word Relay, an instruction and then the readings of ParseTarget;
  // the first that fits wins. An instruction sets opcode_, which makes Gather list by element
  // code. Targets that end as All or as a circuit give 0 without a scan. An overflowing list gives
  // -2, but the rows found until then are still sorted and formatted.
  Reset();
  projectSearch_ = true;
  programs_.clear();
  programNameWidth_ = 0;
  classLetter_ = '+';
  mode_ = 1;
  if (!symbol) return 0;
  CopyText(targetText_, symbol, static_cast<int>(sizeof targetText_));
  CheckNumberText(targetText_, 0);
  if (!targetText_[0]) return 0;
  uint32_t value = kAnyAddress;
  areaTarget_ = false;
  if (SubroutineExists(targetText_) || InSubList(targetText_)) {
    std::string u = kdtq::UpperAscii(targetText_);
    CopyText(targetText_, u.c_str(), static_cast<int>(sizeof targetText_));
    targetArea_ = kTargetName;
    mode_ = 2;
  } else if (std::strcmp(targetText_, "Relay") == 0) {
    targetArea_ = kTargetRelay;
  } else if (int op = table_->OpcodeOf(targetText_); op >= 0) {
    std::string u = kdtq::UpperAscii(targetText_);
    CopyText(targetText_, u.c_str(), static_cast<int>(sizeof targetText_));
    opcode_ = op;
    targetArea_ = kTargetName;
    mode_ = 2;
  } else {
    if (ParseTarget(&value) < 0) return -1;
    // ParseTarget has supplied the number; the area is asked of the table again. A text without an
    // area becomes All, which ends the search just below.
    targetArea_ = table_->FindRegArea(targetText_);
    areaTarget_ = targetArea_ >= 0;
    if (targetArea_ < 0) targetArea_ = kTargetAll;
  }
  if (targetArea_ == kTargetAll) return 0;
  ProjectPrograms(programs_);
  if (targetArea_ == kCircuitArea) return 0;
  for (size_t i = 0; i < programs_.size() && !stopped_; ++i) {
    std::string store = kdtq::path::FindCaseInsensitive(workDir_ + programs_[i] + ".smb");
    // A listed program without a store is passed over but keeps its index, so the rows of later
    // programs still point to the right name.
    if (!kdtq::path::FileExists(store)) continue;
    int circuits = crctmax(store.c_str());
    if (circuits <= 0) continue;
    scannedCircuits_ += circuits;
    // No coil has the code -1, so elements without an operand are matched only through opcode_.
    Gather(store, circuits, static_cast<int>(i), value, classLetter_, -1);
  }
  if (count_ > 0) SortProject();
  FormatEntries();
  return stopped_ ? -2 : 0;
}

void CrossReference::SortProject() {
  if (mode_ == 1) {
    // Operand, then program, then place; the area leads so that a search of
    // every relay keeps the operands of different areas apart.
    auto key = [](const CrossRegEntry& e) {
      // Area from bit 32, address from bit 16, qualifier from bit 8 and the program's index in the
      // low byte: together they need more than 32 bits.
      return (static_cast<uint64_t>(e.area) << 32) | (static_cast<uint64_t>(e.address) << 16) |
             (static_cast<uint64_t>(e.qualifier) << 8) | e.argArea;
    };
    std::stable_sort(regs_.get(), regs_.get() + count_, [&](const CrossRegEntry& a, const CrossRegEntry& b) {
      uint64_t ka = key(a), kb = key(b);
      if (ka != kb) return ka < kb;
      return (static_cast<uint32_t>(a.circuit) << 16 | static_cast<uint32_t>(a.line) << 8) <
             (static_cast<uint32_t>(b.circuit) << 16 | static_cast<uint32_t>(b.line) << 8);
    });
  } else {
    std::stable_sort(names_.get(), names_.get() + count_, [](const CrossNameEntry& a, const CrossNameEntry& b) {
      return static_cast<int32_t>(SortKey3(a)) < static_cast<int32_t>(SortKey3(b));
    });
  }
}

// ---------------------------------------------------------------- accessors

int CrossReference::ReferenceCountAt(int i) const {
  // The bound is the size of the arrays, not count_: the zeroed rows behind the last give 0 or an
  // empty text. The accessors below follow the same rule.
  if (i < 0 || i >= kMaxEntries) return 0;
  return mode_ == 1 ? regs_[i].mark : names_[i].mark;
}

const char* CrossReference::LocationTextAt(int i) const {
  if (i < 0 || i >= kMaxEntries) return "";
  return mode_ == 1 ? regs_[i].location : names_[i].location;
}

const char* CrossReference::OperandNameAt(int i) const {
  if (i < 0 || i >= kMaxEntries) return "";
  return mode_ == 1 ? regs_[i].name : names_[i].name;
}

const char* CrossReference::CommentTextAt(int i) const {
  if (i < 0 || i >= kMaxEntries) return "";
  return mode_ == 1 ? regs_[i].text : names_[i].callText;
}

const char* CrossReference::ProgramNameAt(int i) const {
  if (i < 0 || i >= kMaxEntries) return "";
  return mode_ == 1 ? regs_[i].secondName : names_[i].programName;
}

int CrossReference::NumberAt(int i) const {
  if (i < 0 || i >= kMaxEntries || mode_ != 1) return 0;
  return regs_[i].address;
}

int CrossReference::HasQualifier(int i) const {
  // Name mode answers 1 before the index is looked at.
  if (mode_ != 1) return 1;
  if (i < 0 || i >= kMaxEntries) return 0;
  return regs_[i].qualifier != 0 ? 1 : 0;
}

// ---------------------------------------------------------------- renaming


CrossOperandKey CrossReference::OperandKeyOf(const char* name) const {
  // Turns a register name into the key that operand slots hold. A null name gives a default key.
  CrossOperandKey k;
  if (!name) return k;
  int area = table_->FindRegArea(name);
  // 255 marks a name without an area; callers test for it before they use the key.
  k.area = area < 0 || area > 254 ? 255 : static_cast<uint8_t>(area);
  size_t len = std::strlen(name);
  char q = len >= 3 ? static_cast<char>(name[2] & ~0x20) : 0;
  if (q == 'X' || q == 'Y' || q == 'Z') {
    // X, Y and Z become 1 to 3, and the number starts one character later: two letters followed by
    // X0012 give qualifier 1 and number 0x12.
    k.qualifier = static_cast<uint8_t>(q - 'W');
    ParseHexWord(name + 3, &k.number);
  } else {
    ParseHexWord(len >= 2 ? name + 2 : "", &k.number);
  }
  return k;
}

int CrossReference::SetNewName(const char* oldName, const char* newName, bool autoNumber) {
  if (mode_ != 1 || !oldName || !newName) return 0;
  int target = -1;
  // Only group heads are searched, since the other rows have mark 0. The first head of that name
  // gets the new one.
  for (int i = 0; i < count_ && target < 0; ++i)
    if (regs_[i].mark != 0 && std::strcmp(regs_[i].name, oldName) == 0) target = i;
  if (target < 0) return 0;
  CopyText(regs_[target].secondName, newName, static_cast<int>(sizeof regs_[target].secondName));
  if (!autoNumber) return 0;
  // The numbering goes on from the number the new name's key holds, in the new
  // name's area, over the following groups of the same area.
  CrossOperandKey start = OperandKeyOf(newName);
  if (start.area == 255 || table_->GetRegKind(newName) != 2) return 0;
  int n = start.number;
  int changed = 0;
  // With a new name of number 15, the target gets 15 and the next groups 16 and 17. The target is
  // formatted again too, and counts as changed only when the table's form differs from the text
  // just stored. Numbering ends after 0xFFFF.
  for (int i = target; i < count_ && n <= 0xFFFF; ++i) {
    CrossRegEntry& e = regs_[i];
    if (i > target && e.area != regs_[i - 1].area) break;
    if (e.mark == 0) continue;
    const Mm_Nm_T* row = table_->MmNmAt(e.area);
    // A group of another kind is passed over without using up a number.
    if (!row || row->Kind != 2) continue;
    char name[16] = {};
    table_->FormatRegName(start.area, n, name, sizeof name);
    ++n;
    // A name that is already right uses up its number but is not counted as changed.
    if (std::strcmp(e.secondName, name) == 0) continue;
    CopyText(e.secondName, name, static_cast<int>(sizeof e.secondName));
    ++changed;
  }
  return changed;
}

std::vector<CrossRename> CrossReference::PendingRenames() const {
  std::vector<CrossRename> out;
  if (mode_ != 1) return out;
  // Heads alone are taken, so the other rows of a group do not repeat its pair.
  for (int i = 0; i < count_; ++i)
    if (regs_[i].mark != 0 && regs_[i].secondName[0]) out.emplace_back(regs_[i].name, regs_[i].secondName);
  return out;
}

// The sort has to be stable, because unique keeps the first of equal keys: from A to B followed by
// A to C, A to B holds.
CrossReference::KeyMap CrossReference::MakeKeyMap(KeyMap pairs) {
  // Sorted by old key; the first pair of an old key holds.
  std::stable_sort(pairs.begin(), pairs.end(),
                   [](const auto& a, const auto& b) { return Packed(a.first) < Packed(b.first); });
  pairs.erase(std::unique(pairs.begin(), pairs.end(),
                          [](const auto& a, const auto& b) { return a.first == b.first; }),
              pairs.end());
  return pairs;
}

int CrossReference::ReplaceKeysInCircuit(const CSTBL& table, unsigned char* circuit, int size, const KeyMap& map,
                                         int line, int column) {
  // Patches the operand keys of one circuit in its own buffer and returns how many slots changed,
  // or -1 for a broken record. Slots patched before the broken record stay changed in the buffer,
  // so on -1 the caller must not store it.
  if (!circuit || size <= 0 || size > kSfileRecordMax) return -1;
  unsigned char rec[kSfileRecordMax];
  int pos = 0;
  int count = 0;
  for (;;) {
    // getcrec moves pos on and rec is only a copy, so the start of the record is kept to reach its
    // bytes in circuit.
    const int at = pos;
    int d = table.getcrec(circuit, &pos, rec, static_cast<int>(sizeof rec));
    if (d == 0) break;
    // A record must lie inside the stored bytes: only those are written back.
    if (d < 4 || at + d > size) return -1;
    int code = rec[3];
    // Records of these lengths and codes are not searched for keys; in an eight-byte record of
    // code 110, for one, the four bytes are text.
    if (d < 8 || d == 10 || (d == 8 && code == 110) || code == 76 || code == 77) continue;
    int l = rec[1] / 3 + 1;
    int c = rec[2] / 8 + 1;
    // Line and column together pick a single place, a line alone takes everything from that line
    // on, and with line -1 the column is ignored.
    if (line != -1 && column != -1) {
      if (l != line || c != column) continue;
    } else if (line != -1 && l < line) {
      continue;
    }
    int changed = 0;
    if (d == 8 && MapKey(map, circuit + at + 4)) ++changed;
    if (d > 11) {
      int n = rec[4] & 15;
      for (int k = 0; k < n && 11 + 4 * k + 4 <= d; ++k)
        if (MapKey(map, circuit + at + 11 + 4 * k)) ++changed;
    }
    count += changed;
    // When a single place is wanted, the first changed record there ends the walk.
    if (changed && line != -1 && column != -1) break;
  }
  return count;
}

int CrossReference::ReplaceKeys(const KeyMap& map, int first, int last, int line, int column,
                                std::vector<SfileRecord>& changed) {
  // Writes nothing to the store. The patched circuits are copied to changed, because circuit_ is
  // used again for the next one. On -1, changed may already hold earlier circuits, and the caller
  // has to discard them.
  int total = 0;
  for (int c = first; c <= last; ++c) {
    int size = sfileread(storePath_.c_str(), c, circuit_.get());
    if (size <= 0) continue;
    int n = ReplaceKeysInCircuit(*table_, circuit_.get(), size, map, line, column);
    if (n < 0) {
      // Nothing is written: the program keeps its old names throughout.
      failedCircuits_.push_back(c);
      ShowDllErrorBox("Unjust code Curcuit No.%d", c);
      return -1;
    }
    if (n == 0) continue;
    changed.push_back({c, std::string(reinterpret_cast<const char*>(circuit_.get()), static_cast<size_t>(size))});
    total += n;
  }
  return total;
}

int CrossReference::CommitRenamed(const std::vector<SfileRecord>& circuits, bool withParams,
                                  CommentProcess& comments) {
  // Puts the parameter file, both comment files and the store into one commit. SaveFiles also
  // drops misplaced comments in memory, so the comments object may differ from its files after a
  // failure.
  std::vector<ProgramFileBytes> files;
  if (withParams) files.emplace_back(params_->ParPath(), params_->FileBytes());
  for (auto& f : comments.SaveFiles()) files.push_back(std::move(f));
  std::vector<ProgramStoreUpdate> stores;
  if (!circuits.empty()) stores.push_back({storePath_, circuits, nullptr});
  std::string failed;
  if (CommitProgramFiles(stores, files, &failed) == 0) return 0;
  // When the commit names no file, the store is reported.
  failedFile_ = failed.empty() ? storePath_ : failed;
  return -1;
}

int CrossReference::ReplaceInCircuits(const char* oldName, const char* newName, int first, int last, int line,
                                      int column) {
  // Changes the circuits only; values and comments stay with the old name until CopyOperandData or
  // RenameOperands moves them. Gives the number of changed operands, 0 when both names have the
  // same key, or -1.
  rewritten_ = 0;
  failedCircuits_.clear();
  failedFile_.clear();
  failedRead_ = false;
  // Without a store the count is -1, so the test below refuses every range.
  int circuits = storePath_.empty() ? -1 : crctmax(storePath_.c_str());
  if (first < 1 || last > circuits || first > last) {
    ShowErrorBox("ChgErr1");
    return -1;
  }
  CrossOperandKey from = OperandKeyOf(oldName);
  CrossOperandKey to = OperandKeyOf(newName);
  if (from.area == 255 || to.area == 255) return -1;
  if (from == to) return 0;
  std::vector<SfileRecord> changed;
  const int count = ReplaceKeys(MakeKeyMap({{from, to}}), first, last, line, column, changed);
  if (count < 0) return -1;
  // Every changed circuit in one rewrite of the store: all of them or none (a
  // failed write has shown the store's message).
  if (!changed.empty() && sfilewriteset(storePath_.c_str(), changed, 0) != 0) {
    for (const SfileRecord& r : changed) failedCircuits_.push_back(r.circuitNo);
    failedFile_ = storePath_;
    return -1;
  }
  rewritten_ = static_cast<int>(changed.size());
  return count;
}

void CrossReference::FitAreaTable(int area, int number) {
  // The table word that counts an area, and whether the area counts bits
  // (rounded up to whole words of 16) or words (16 per number).
  static const struct {
    // from and to belong to the range, and word is an index into kWords, so the two tables have to
    // be changed together.
    int from, to, word;
    bool words;
  } kAreas[] = {
      {5, 5, 0, false},   {6, 8, 1, false},   {9, 10, 2, false},  {11, 12, 3, false}, {13, 14, 4, false},
      {48, 48, 4, false}, {15, 16, 5, false}, {51, 51, 5, false}, {17, 21, 6, false}, {38, 38, 0, true},
      {49, 50, 0, true},  {39, 41, 1, true},  {42, 43, 2, true},  {44, 45, 3, true},  {46, 47, 4, true},
      {52, 57, 6, true},  {59, 59, 7, false}, {60, 60, 8, false}, {70, 70, 9, false}, {71, 71, 10, false},
      {72, 72, 11, false}, {82, 82, 12, false},
  };
  static int32_t PrmAreaTable::*const kWords[] = {
      &PrmAreaTable::B0, &PrmAreaTable::LS, &PrmAreaTable::US, &PrmAreaTable::DS, &PrmAreaTable::TS,
      &PrmAreaTable::TR, &PrmAreaTable::NP, &PrmAreaTable::mi, &PrmAreaTable::mr, &PrmAreaTable::ki,
      &PrmAreaTable::kr, &PrmAreaTable::PI, &PrmAreaTable::PR,
  };
  if (number < 0) return;
  for (const auto& a : kAreas) {
    if (area < a.from || area > a.to) continue;
    // Bits are rounded up to the next full word: number 37 needs (37 / 16) * 16 + 16 = 48, and 16
    // needs 32. An area counted in words needs 16 for each number, so number 5 gives 6 * 16 = 96.
    int64_t need = a.words ? (int64_t{number} + 1) * 16 : (int64_t{number} / 16) * 16 + 16;
    int32_t& word = areaTable_.*kWords[a.word];
    if (word < need) {
      // The word only grows, so after a run over all new names it holds the largest need.
      // areaEnlarged_ makes RenameOperands ask the user.
      word = static_cast<int32_t>(std::min<int64_t>(need, INT32_MAX));
      areaEnlarged_ = true;
    }
    return;
  }
}

namespace {

// Copies one parameter value of a kind from the old values to the current ones;
// false when either number lies outside its values.
bool CopyValue(const PrmProc& from, int a, PrmProc& to, int b, int kind) {
  // The two member pointers let one body serve every kind: one names the vector of values, the
  // other its count in the head.
  auto copy = [&](auto PrmProc::*values, uint16_t PrmHead::*count) {
    const auto& src = from.*values;
    auto& dst = to.*values;
    // An index has to be below both the head's count and the vector's real size, so a mismatch of
    // the two cannot lead outside the values.
    if (a >= from.Head().*count || static_cast<size_t>(a) >= src.size()) return false;
    if (b >= to.Head().*count || static_cast<size_t>(b) >= dst.size()) return false;
    dst[static_cast<size_t>(b)] = src[static_cast<size_t>(a)];
    return true;
  };
  switch (kind) {
    case kPrmKindTS: return copy(&PrmProc::ts, &PrmHead::ts);
    case kPrmKindTR: return copy(&PrmProc::tr, &PrmHead::tr);
    case kPrmKindNP: return copy(&PrmProc::np, &PrmHead::np);
    case kPrmKindKi: return copy(&PrmProc::ki, &PrmHead::ki);
    case kPrmKindKr: return copy(&PrmProc::kr, &PrmHead::kr);
    default: return false;
  }
}

}  // namespace

void CrossReference::CopyOperandData(const char* oldName, const char* newName) {
  // Within RenameOperands the old state comes from oldParams_ and oldComments_, so for A to B and
  // B to C each new name gets the value its old name had at the start. Called alone, it reads the
  // files afresh and changes memory only.
  if (!params_ || !oldName || !newName) return;
  CrossOperandKey from = OperandKeyOf(oldName);
  CrossOperandKey to = OperandKeyOf(newName);
  if (from.area == 255 || to.area == 255) return;
  // Outside a renaming the files hold the old values and comments.
  std::unique_ptr<PrmProc> ownParams;
  std::unique_ptr<CommentProcess> ownComments;
  PrmProc* oldParams = oldParams_;
  if (!oldParams) oldParams = (ownParams = std::make_unique<PrmProc>(progPath_.c_str())).get();
  CommentProcess* current = renameComments_ ? renameComments_ : comments_;
  const bool same = from.area == to.area;
  if (same && (from.area == kPrmKindKi || from.area == kPrmKindKr)) {
    // The flag makes RenameOperands include the parameter file in the commit. This branch ends
    // without touching comments.
    if (CopyValue(*oldParams, from.number, *params_, to.number, from.area)) valuesCopied_ = true;
    return;
  }
  if (same && (from.area == 72 || from.area == 82)) {
    // Entry counts of the parameter groups (integer groups for area 72, real
    // groups for area 82), one word per group.
    if (from.number >= kPrmGroups || to.number >= kPrmGroups) return;
    // The table is copied out, one group's count is changed, and the whole table is set back.
    PrmAreaTable t = params_->AreaTable();
    const PrmAreaTable& old = oldParams->AreaTable();
    if (from.area == 72)
      t.piGroups[to.number] = old.piGroups[from.number];
    else
      t.prGroups[to.number] = old.prGroups[from.number];
    params_->SetAreaTable(t);
    valuesCopied_ = true;
    return;
  }
  if (to.area >= kBoundaryArea) return;
  CommentProcess* oldComments = oldComments_;
  if (!oldComments) oldComments = (ownComments = std::make_unique<CommentProcess>(progPath_.c_str(), table_)).get();
  // An old name without a comment leaves the new name's comment as it is; mode 2 lets an existing
  // one be replaced.
  char text[kCmtTextSize + 1] = {};
  if (current && oldComments->GetComment(oldName, text) > 0 && current->SetComment(newName, text, 2) == 0)
    commentsCopied_ = true;
  if (same && (from.area == kPrmKindTS || from.area == kPrmKindTR || from.area == kPrmKindNP) &&
      CopyValue(*oldParams, from.number, *params_, to.number, from.area))
    valuesCopied_ = true;
}

int CrossReference::RenameOperands(const std::vector<CrossRename>& pairs, int first, int last, int line,
                                   int column) {
  // Collects the pairs, checks that the files can be read whole, patches the circuits in memory,
  // settles the area sizes, carries over values and comments, and commits last. An error before
  // the copying leaves files, values and comments untouched; a failed commit is followed by
  // reading both again. The result is the number of changed operands, or -1.
  rewritten_ = 0;
  failedCircuits_.clear();
  failedFile_.clear();
  failedRead_ = false;
  if (!params_ || storePath_.empty()) return -1;
  int circuits = crctmax(storePath_.c_str());
  if (first < 1 || first > last || last > circuits) {
    ShowErrorBox("ChgErr1");
    return -1;
  }
  // The list is taken once: each operand is renamed by the first pair that
  // names it, whatever the other pairs do.
  std::vector<CrossRename> renames;
  KeyMap keys;
  std::unordered_set<uint32_t> seen;
  areaTable_ = params_->AreaTable();
  areaEnlarged_ = false;
  const char* question = CalcRemainingArea(kRemainingTotal, areaTable_) < 0 ? "ChgMsg5" : "ChgMsg3";
  for (const CrossRename& p : pairs) {
    CrossOperandKey from = OperandKeyOf(p.first.c_str());
    CrossOperandKey to = OperandKeyOf(p.second.c_str());
    if (p.first.empty() || p.second.empty() || from.area == 255 || to.area == 255) continue;
    // Stands before the test for equal names, so an operand that keeps its name still counts
    // toward the area sizes.
    FitAreaTable(to.area, to.number);
    if (p.first == p.second || from == to) continue;
    // Of A to B and a later A to C only the first enters keys and renames, so circuits and values
    // follow the same pairs.
    if (!seen.insert(Packed(from)).second) continue;
    keys.emplace_back(from, to);
    renames.push_back(p);
  }
  // The values and comments as the program's files hold them now. A file of
  // the set that cannot be read whole would be written back without what it
  // holds: nothing is renamed, and the caller names the file.
  PrmProc oldParams(progPath_.c_str());
  // Opened quiet: a damaged file shows no box here, as its name is handed to the caller in
  // failedFile_.
  CommentProcess oldComments(progPath_.c_str(), table_, true);
  std::string unreadable = oldComments.UnreadableFile();
  if (unreadable.empty() && !oldParams.Whole()) unreadable = params_->ParPath();
  if (!unreadable.empty()) {
    failedFile_ = unreadable;
    failedRead_ = true;
    return -1;
  }
  std::vector<SfileRecord> changed;
  // Comes before the question and the parameter changes, so a broken circuit ends the renaming
  // with nothing to undo.
  int count = keys.empty() ? 0 : ReplaceKeys(MakeKeyMap(keys), first, last, line, column, changed);
  if (count < 0) return -1;

  // Areas grow on top of the current table, never shrink.
  if (!indexFlag_ && areaEnlarged_ &&
      ShowMsgBox(question, "Cross5", kdtq::kMbYesNo | kdtq::kMbIconQuestion | kdtq::kMbDefButton2) == kdtq::kIdYes) {
    PrmAreaTable t = params_->AreaTable();
    for (int32_t PrmAreaTable::*w : {&PrmAreaTable::B0, &PrmAreaTable::LS, &PrmAreaTable::US, &PrmAreaTable::DS,
                                     &PrmAreaTable::TS, &PrmAreaTable::TR, &PrmAreaTable::NP, &PrmAreaTable::mi,
                                     &PrmAreaTable::mr, &PrmAreaTable::ki, &PrmAreaTable::kr, &PrmAreaTable::PI,
                                     &PrmAreaTable::PR})
      t.*w = std::max(t.*w, areaTable_.*w);
    params_->SetAreaTable(t);
  }
  // Values and comments go over once the areas have their final size, read
  // from the program's files as they were before the renaming.
  std::unique_ptr<CommentProcess> ownComments;
  renameComments_ =
      comments_ ? comments_ : (ownComments = std::make_unique<CommentProcess>(progPath_.c_str(), table_, true)).get();
  oldParams_ = &oldParams;
  oldComments_ = &oldComments;
  valuesCopied_ = false;
  commentsCopied_ = false;
  // CopyValue refuses a number beyond the current values, so the areas have to be enlarged before
  // this loop.
  for (const CrossRename& p : renames) CopyOperandData(p.first.c_str(), p.second.c_str());
  // Both point to locals of this call. A later CopyOperandData called alone must find null here
  // and read the files.
  oldParams_ = nullptr;
  oldComments_ = nullptr;
  // The circuits, the values and the comments change together or not at all.
  CommentProcess& comments = *renameComments_;
  // May point to the object made above, which ends with this call; the reference keeps it in reach
  // for the commit.
  renameComments_ = nullptr;
  if (CommitRenamed(changed, !indexFlag_ || valuesCopied_, comments) != 0) {
    for (const SfileRecord& r : changed) failedCircuits_.push_back(r.circuitNo);
    // The objects in memory hold what the files still hold.
    params_ = std::make_unique<PrmProc>(progPath_.c_str());
    // Reads the comment files again, which throws away the comments set by the loop above.
    comments.Load();
    return -1;
  }
  rewritten_ = static_cast<int>(changed.size());
  return count;
}
