#include "common/crossref.h"

#include "common/lebytes.h"

#include <algorithm>
#include <cstring>
#include <numeric>
#include <unordered_map>
#include <vector>

#include "common/workfolder.h"
#include "common/commentfile.h"
#include "common/codetable.h"
#include "common/blockargs.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/paramfile.h"
#include "common/storefile.h"
#include "common/textlines.h"
#include "common/numbertext.h"
#include "common/textcopy.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kCircuitArea = 23;
constexpr int kBoundaryArea = 26;
constexpr size_t kMaxSubList = 1 << 20;

// Copies a blank-trimmed run of a record into out (size bytes incl. terminator).
void TrimmedRun(const unsigned char* p, int len, char* out, size_t size) {
  std::string s = kdtq::Trim(std::string_view(reinterpret_cast<const char*>(p), static_cast<size_t>(len)));
  size_t n = std::min(s.size(), size - 1);
  std::memcpy(out, s.data(), n);
  out[n] = 0;
  char* z = static_cast<char*>(std::memchr(out, 0, n + 1));
  if (z) *z = 0;
}

char QualifierLetter(int q) { return q >= 1 && q <= 3 ? static_cast<char>('W' + q) : 0; }

}  // namespace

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
    if (ext.empty()) ext = ".smb";
    std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(progPath, ".par")) + 16);
    FileNameCreateCopy(buf.data(), progPath, ".par");
    paramPath_ = buf.data();
    buf.assign(static_cast<size_t>(FileNameCreateSize(progPath, ext.c_str())) + 16, 0);
    FileNameCreateCopy(buf.data(), progPath, ext.c_str());
    storePath_ = buf.data();
    SfileIndex index;
    ReadIndex(storePath_.c_str(), &index);
    indexFlag_ = index.head.argCount != 0 || index.head.engineValue != 0;
  }
  regs_.reset(new CrossRegEntry[kMaxEntries]());
  names_.reset(new CrossNameEntry[kMaxEntries]());
  circuit_.reset(new unsigned char[kSfileRecordMax]());
  if (progPath) {
    params_ = std::make_unique<PrmProc>(progPath);
    comments_ = comments;
    table_->SetAreaLimits(params_->AreaTable());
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
  if (ownTable_) delete table_;
  FreeMsgFiles();
}

// ---------------------------------------------------------------- target

bool CrossReference::SubroutineExists(const char* name) const {
  if (!FunctionArgument::IsPlainName(name)) return false;
  return kdtq::path::FileExists(kdtq::path::FindCaseInsensitive(codDir_ + name + ".cod"));
}

bool CrossReference::InSubList(const char* name) const {
  std::vector<std::string> lines;
  if (!ReadTextLines(subListPath_, lines, kMaxSubList)) return false;
  for (const std::string& l : lines)
    if (kdtq::EqualsNoCase(l, name)) return true;
  return false;
}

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
    if (len == 2) return 0;
    *value = 0;
    char q = static_cast<char>(t[2] & ~0x20);
    bool qualified = q == 'X' || q == 'Y' || q == 'Z';
    if (qualified) {
      if (len == 3) return -1;
      t[2] = '0';
    }
    if (a == kCircuitArea) {
      bool digits = true;
      for (size_t i = 2; i < len; ++i) digits = digits && t[i] >= '0' && t[i] <= '9';
      if (digits) {
        int n = 0;
        ParseDecimal(t + 2, &n);
        if (n <= 1024 || len == 6) *value = static_cast<uint32_t>(n);
      }
      // Other characters give no circuit number: only the text comparison of
      // the circuit-label elements can match then.
      return 0;
    }
    uint16_t address = 0;
    ParseHexWord(t + 2, &address);
    *value = address;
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
      return 100 + k;
    }
  }
  upper();
  targetArea_ = kTargetName;
  return 129;
}

// ---------------------------------------------------------------- search

int CrossReference::Search(const char* target, int type) {
  if (!target) return 0;
  if (storePath_.empty()) {
    count_ = 0;
    return -1;
  }
  maxAddress_ = 0;
  std::memset(regs_.get(), 0, sizeof(CrossRegEntry) * kMaxEntries);
  std::memset(names_.get(), 0, sizeof(CrossNameEntry) * kMaxEntries);
  classLetter_ = type == 1 ? 'L' : type == 2 ? 'S' : type == 3 ? 'F' : '+';
  circuitMax_ = crctmax(storePath_.c_str());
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
  mode_ = (areaRow || targetArea_ == kTargetAll || targetArea_ == kTargetRelay || targetArea_ == kTargetRegister) ? 1 : 2;
  Gather(value, classLetter_, result);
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

bool CrossReference::Room() {
  if (stopped_) return false;
  if (count_ < kMaxEntries) return true;
  ShowErrorBox("cross_m[9]");
  stopped_ = true;
  return false;
}

void CrossReference::Gather(uint32_t value, char classLetter, int targetCode) {
  count_ = 0;
  stopped_ = false;
  const std::string& lstab = table_->LoadStoreText();
  unsigned char rec[kSfileRecordMax];
  for (int c = 1; c <= circuitMax_ && !stopped_; ++c) {
    if (sfileread(storePath_.c_str(), c, circuit_.get()) <= 0) continue;
    int pos = 0;
    while (!stopped_) {
      int d = table_->getcrec(circuit_.get(), &pos, rec, sizeof rec);
      if (d == 0) break;
      if (d < 4) {
        ShowDllErrorBox("Unjust code Curcuit No.%d", c);
        break;
      }
      int code = rec[3];
      char letter = static_cast<size_t>(code) < lstab.size() ? lstab[static_cast<size_t>(code)] : ' ';
      if (classLetter != '+' && letter != classLetter) continue;
      if (d == 4) {
        if (mode_ == 2 && targetCode >= 100 && targetCode <= 102 && code == targetCode) {
          const char* coil = table_->CoilName(targetCode - 100);
          AddName(rec, c, letter, kdtq::Trim(coil ? coil : "").c_str());
        }
      } else if (d == 6 || d == 8) {
        if (targetArea_ == kCircuitArea || rec[4] == 100 || rec[4] == 101) {
          AddCircuitRefHit(c, value, d, rec, letter);
        } else if (d == 8 && code != 76 && code != 77 && (code < 94 || code > 97) && code != 110) {
          if (AddElementHit(value, rec, letter, c) && value != kAnyAddress) CheckQualifier(rec[5]);
        }
      } else if (d == 10) {
        char name[7];
        TrimmedRun(rec + 4, 6, name, sizeof name);
        if (mode_ == 2 && kdtq::CompareNoCase(std::string_view(name).substr(0, std::min<size_t>(4, std::strlen(name))),
                                              std::string_view(targetText_).substr(0, std::min<size_t>(4, std::strlen(targetText_)))) == 0)
          AddName(rec, c, letter, name);
      } else if (d > 10) {
        int n = rec[4] & 15;
        for (int k = 0; k < n && 11 + 4 * k + 4 <= d && !stopped_; ++k)
          if (AddArgumentHit(value, rec, k, c) && value != kAnyAddress) CheckQualifier(rec[11 + 4 * k + 1]);
        char name[7];
        TrimmedRun(rec + 5, 6, name, sizeof name);
        if (mode_ == 2 && (std::strcmp(name, targetText_) == 0 || std::strcmp(targetText_, "SubRoutine") == 0))
          AddName(rec, c, letter, name);
      }
    }
  }
}

bool CrossReference::AreaMatches(int area) const {
  if (mode_ == 2 || (area >= 92 && area <= 94) || area == kCircuitArea) return false;
  switch (targetArea_) {
    case kTargetRegister: return area > kBoundaryArea;
    case kTargetRelay: return area < kBoundaryArea;
    case kTargetAll: return true;
    default: return area == targetArea_;
  }
}

bool CrossReference::AddElementHit(uint32_t value, const unsigned char* rec, char letter, int circuit) {
  uint16_t address = GetLe16(rec + 6);
  if (!AreaMatches(rec[4]) || (value != kAnyAddress && value != address)) return false;
  if (!Room()) return false;
  CrossRegEntry& e = regs_[count_++];
  e = {};
  e.area = rec[4];
  e.qualifier = rec[5];
  e.address = address;
  e.classLetter = letter;
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  return true;
}

bool CrossReference::AddArgumentHit(uint32_t value, const unsigned char* rec, int k, int circuit) {
  const unsigned char* arg = rec + 11 + 4 * k;
  uint16_t address = GetLe16(arg + 2);
  if (!AreaMatches(arg[0]) || (value != kAnyAddress && value != address)) return false;
  if (!Room()) return false;
  int n = rec[4] & 15;
  int m = rec[4] >> 4;
  CrossRegEntry& e = regs_[count_++];
  e = {};
  e.area = arg[0];
  e.argArea = arg[0];
  e.address = address;
  e.classLetter = k < n - m ? 'I' : 'O';
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  return true;
}

void CrossReference::AddCircuitRefHit(int circuit, uint32_t value, int d, const unsigned char* rec, char letter) {
  int code = rec[3];
  if (code == 76 || code == 77) return;
  const char* letters = kCircuitArea < table_->MmNmCount() ? table_->MmNmAt(kCircuitArea)->m_nm : "";
  char name[16];
  if (d == 6 && code == 98) {
    uint16_t n = GetLe16(rec + 4);
    if (value != kAnyAddress && value != n) return;
    kdtq::FormatBounded(name, sizeof name, "%.2s%04d", letters, n);
  } else if (d == 8 && code == 110) {
    const char* after = std::strlen(targetText_) >= 2 ? targetText_ + 2 : "";
    if (value != kAnyAddress &&
        kdtq::CompareNoCase(std::string_view(after).substr(0, std::min<size_t>(4, std::strlen(after))),
                            std::string_view(reinterpret_cast<const char*>(rec + 4), 4)) != 0)
      return;
    kdtq::FormatBounded(name, sizeof name, "%.2s%.4s", letters, reinterpret_cast<const char*>(rec + 4));
  } else if (d == 8 && rec[4] >= 100 && rec[4] <= 102) {
    const char* reg = table_->IndexName(rec[4] - 100);
    if (!reg || !kdtq::EqualsNoCase(targetText_, reg)) return;
    CopyText(name, reg, static_cast<int>(sizeof name));
  } else {
    return;
  }
  AddName(rec, circuit, letter, name);
}

bool CrossReference::AddName(const unsigned char* rec, int circuit, char letter, const char* name) {
  // Name entries belong to name mode; a register search has no table for them.
  if (mode_ != 2 || !Room()) return false;
  CrossNameEntry& e = names_[count_++];
  e = {};
  e.code = rec[3];
  e.circuit = static_cast<uint16_t>(circuit);
  e.line = static_cast<uint8_t>(rec[1] / 3 + 1);
  e.column = static_cast<uint8_t>(rec[2] / 8 + 1);
  CopyText(e.name, name, static_cast<int>(sizeof e.name));
  e.classLetter = letter;
  return true;
}

void CrossReference::CheckQualifier(int qualifier) {
  char letter = static_cast<char>(targetText_[0] && targetText_[1] ? targetText_[2] & ~0x20 : 0);
  if (letter != 'X' && letter != 'Y' && letter != 'Z') return;
  if (letter != QualifierLetter(qualifier) && count_ > 0) regs_[--count_] = {};
}

// ---------------------------------------------------------------- sorting

uint32_t CrossReference::SortKey(const CrossRegEntry& e) {
  return (static_cast<uint32_t>(e.area) << 24) + (static_cast<uint32_t>(e.address) << 8) + e.qualifier;
}

uint32_t CrossReference::SortKey2(const CrossRegEntry& e) {
  return (static_cast<uint32_t>(e.argArea) << 24) + (static_cast<uint32_t>(e.circuit) << 8) + e.line;
}

uint32_t CrossReference::SortKey3(const CrossNameEntry& e) {
  uint32_t k = (static_cast<uint32_t>(e.code) << 24) + e.circuit;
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
    for (int i : at) group.push_back(e[i]);
    std::stable_sort(group.begin(), group.end(),
                     [](const CrossNameEntry& a, const CrossNameEntry& b) { return SortKey3(a) < SortKey3(b); });
    for (size_t j = 0; j < at.size(); ++j) e[at[j]] = group[j];
  }
}

template <typename Entry>
void CrossReference::SortByCircuit(Entry* e, int count) {
  std::stable_sort(e, e + count, [](const Entry& a, const Entry& b) {
    return a.circuit != b.circuit ? a.circuit < b.circuit : a.line < b.line;
  });
}
template void CrossReference::SortByCircuit<CrossRegEntry>(CrossRegEntry*, int);
template void CrossReference::SortByCircuit<CrossNameEntry>(CrossNameEntry*, int);

// ---------------------------------------------------------------- texts

void CrossReference::FormatEntries() {
  group_ = -1;
  for (int i = 0; i < count_; ++i) {
    if (mode_ == 1)
      FormatRegEntry(regs_[i]);
    else
      FormatNameEntry(names_[i]);
  }
  int from = std::max(count_, 0);
  if (from < kMaxEntries) {
    std::memset(&regs_[from], 0, sizeof(CrossRegEntry) * static_cast<size_t>(kMaxEntries - from));
    std::memset(&names_[from], 0, sizeof(CrossNameEntry) * static_cast<size_t>(kMaxEntries - from));
  }
}

void CrossReference::FormatRegEntry(CrossRegEntry& e) {
  bool first = group_ == -1 || e.area != prevReg_.area || e.address != prevReg_.address ||
               e.qualifier != prevReg_.qualifier;
  if (first) {
    char name[16] = {};
    table_->FormatRegName(e.area, e.address, name, sizeof name);
    char q = QualifierLetter(e.qualifier);
    if (q && std::strlen(name) >= 3) name[2] = (name[0] >= 'a' && name[0] <= 'z') ? static_cast<char>(q | 0x20) : q;
    CopyText(e.name, name, static_cast<int>(sizeof e.name));
    if (e.address > maxAddress_) maxAddress_ = e.address;
    if (targetArea_ >= 0 && areaTarget_) {
      GroupText(e);
    }
    prevReg_ = e;
    e.mark = static_cast<int16_t>(group_ == -1 ? 1 : group_);
    group_ = 0;
  } else {
    e.mark = 0;
  }
  kdtq::FormatBounded(e.location, sizeof e.location, "%04d-%02d(%c)", e.circuit, e.line, e.classLetter);
  ++group_;
}

void CrossReference::GroupText(CrossRegEntry& e) {
  if ((e.area == 70 || e.area == 71) && e.qualifier == 0) {
    char value[kPrmTextSize] = {};
    if (params_ && params_->ValueText(e.area, e.address, value, 2) == 0)
      CopyText(e.text, value, static_cast<int>(sizeof e.text));
  } else if (e.area < kBoundaryArea && comments_) {
    CommentText(e);
  }
}

void CrossReference::FormatNameEntry(CrossNameEntry& e) {
  bool first = group_ == -1 || std::strncmp(e.name, prevName_.name, 6) != 0;
  if (first) {
    prevName_ = e;
    e.mark = 13;
    group_ = 0;
  } else {
    e.mark = 0;
  }
  kdtq::FormatBounded(e.location, sizeof e.location, "%04d-%02d(%c)", e.circuit, e.line, e.classLetter);
  if (e.code == 127 || e.code == 129)
    kdtq::FormatBounded(e.callText, sizeof e.callText, "%s,%s,%d,%d,%d", programFile_, e.name, e.circuit, e.line,
                        e.column);
  ++group_;
}

void CrossReference::CommentText(CrossRegEntry& e) {
  char text[32] = {};
  // GetComment gives the comment's length (0 when the register has none, -1 on error).
  if (comments_->GetComment(e.name, text) > 0) CopyText(e.text, text, static_cast<int>(sizeof e.text));
}
