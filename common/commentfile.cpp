/*
 * Keeps six-byte register comments in memory and in files. An entry is an address and a text at
 * the same index of two parallel arrays. Entries lie in area order, so an area starts at the sum
 * of the counts before it, and each change has to keep arrays, area count and total in step.
 * CcmData reads, searches, changes and writes one such file. CommentProcess holds two, picks one
 * by the Kind of the register's area, and clears misplaced areas before writing. Reading replaces
 * what memory holds, so changes must be saved first.
 */
#include "common/commentfile.h"

#include <cerrno>
#include <cstring>
#include <mutex>
#include <set>
#include <tuple>
#include <vector>

#include "common/workfolder.h"
#include "common/codetable.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "common/numbertext.h"
#include "common/intformat.h"
#include "common/writefailuretext.h"
#include "platform/fileio.h"
#include "platform/diskname.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// Glyph codes of the circuit image: a text holding one is no comment.
constexpr unsigned kGlyphFirst = 0x8540;
constexpr unsigned kGlyphLast = 0x869E;

std::string TrimBlanks(std::string s) {
  size_t b = s.find_first_not_of(' ');
  if (b == std::string::npos) return "";
  size_t e = s.find_last_not_of(' ');
  return s.substr(b, e - b + 1);
}

// The first n bytes of text (up to its terminator), blanks trimmed.
std::string First(const char* text, size_t n) { return TrimBlanks(std::string(text, strnlen(text, n))); }

// The third character decides, in either letter case: clearing bit 0x20 turns 'x' (0x78) into 'X'
// (0x58). Shorter names have no qualifier.
bool IsQualified(const std::string& name) {
  if (name.size() < 3) return false;
  char c = static_cast<char>(name[2] & ~0x20);
  return c == 'X' || c == 'Y' || c == 'Z';
}

// Steps by whole characters: after a lead byte that gives no glyph the trail byte is skipped too,
// so it is not taken for the lead of a false pair. The bytes 85 40 give 0x8540, the first code of
// the range.
bool HoldsGlyph(const std::string& t) {
  for (size_t i = 0; i + 1 < t.size(); ++i) {
    auto lead = static_cast<unsigned char>(t[i]);
    if (!CcmData::IsLeadByte(lead)) continue;
    unsigned code = lead << 8 | static_cast<unsigned char>(t[i + 1]);
    if (code >= kGlyphFirst && code <= kGlyphLast) return true;
    ++i;
  }
  return false;
}

// Reads count u16 values at pos of bytes; false when the file is too short.
bool ReadWords(const std::string& bytes, size_t& pos, uint16_t* out, size_t count) {
  // The length is compared with pos first, since the unsigned subtraction would wrap for a pos
  // beyond the end. On failure neither pos nor out changes.
  if (bytes.size() < pos || bytes.size() - pos < count * 2) return false;
  std::memcpy(out, bytes.data() + pos, count * 2);
  pos += count * 2;
  return true;
}

// Tells the user once about a comment file that cannot be used: every reader
// of the program's comments (the circuit window, its monitor, the compile)
// reads the file again, and the same bytes are named only the first time. A
// file that changed since is named again.
void ReportUnusable(const std::string& file, const std::string& fault) {
  // Shared by all objects and threads, hence the mutex. The key joins path, size and modification
  // time.
  static std::mutex guard;
  static std::set<std::tuple<std::string, int64_t, int64_t>> told;
  const kdtq::io::FileStamp stamp = kdtq::io::StampOf(kdtq::disk::Name(file));
  {
    std::lock_guard<std::mutex> lock(guard);
    // emplace reports false for a key already in the set, which ends the call without a box. The
    // lock ends before the box is shown, so no other thread waits for the box through it.
    if (!told.emplace(file, stamp.size, stamp.mtimeNs).second) return;
  }
  const std::string name = kdtq::path::FileNameOf(file);
  ShowPlainMessage(
      FormatTextArgs(LookupMsgText("CmtDamaged"), {TextArg::Text(name.c_str()), TextArg::Text(fault.c_str())}).c_str());
}

}  // namespace

// The copy through c_str() ends at the first zero byte. "ABCDEF" with two blanks behind it has its
// last non-blank at index 5, and 5 + 1 is not more than 6, so it fits. Leading blanks do count.
bool CommentTooLong(const std::string& text) {
  const std::string whole(text.c_str());
  const size_t end = whole.find_last_not_of(' ');
  return end != std::string::npos && end + 1 > static_cast<size_t>(kCmtTextSize);
}

// A table passed in is borrowed and has to outlive the object; one built here belongs to
// ownTable_.
CcmData::CcmData(const char* path, CSTBL* table, bool quiet) : table_(table), quiet_(quiet) {
  if (!table_) {
    ownTable_ = std::make_unique<CSTBL>(nullptr);
    table_ = ownTable_.get();
  }
  Read(path);
}

CcmData::~CcmData() = default;

void CcmData::Clear() {
  head_ = CmtHead{};
  std::memset(counts_, 0, sizeof counts_);
  std::memset(addr_, 0, sizeof addr_);
  std::memset(text_, 0, sizeof text_);
}

bool CcmData::IsLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0xAF) || (b >= 0xE0 && b <= 0xFC); }

// Walks from the start of the text, because a byte alone does not tell whether it is a lead or a
// trail. In 82 A0 82 A0 the walk visits 0 and 2: pos 2 starts a character, while pos 1 is stepped
// over and gives false. A lead right before the terminator counts as one byte, so the walk cannot
// pass the end.
bool CcmData::IsDoubleByteAt(const char* text, int pos) {
  if (!text || pos < 0) return false;
  int i = 0;
  while (i < pos) {
    if (text[i] == 0) return false;
    i += (IsLeadByte(static_cast<unsigned char>(text[i])) && text[i + 1] != 0) ? 2 : 1;
  }
  if (i > pos) return false;  // pos is the second byte of a character
  auto lead = static_cast<unsigned char>(text[pos]);
  if (lead == 0 || !IsLeadByte(lead)) return false;
  auto trail = static_cast<unsigned char>(text[pos + 1]);
  return (trail >= 0x40 && trail <= 0x7E) || (trail >= 0x80 && trail <= 0xFC);
}

// Follows the order of the file's layout and tests each size or count before copying the bytes it
// governs into the fixed arrays. Every failure leaves the object empty, not half read.
int CcmData::Read(const char* path) {
  Clear();
  whole_ = true;
  fault_.clear();
  std::string file = path ? path : "";
  // Read at every drawing: whether it is there is asked of the system only
  // when some file changed.
  if (!kdtq::path::FileExists(file)) return 0;
  const int64_t size = kdtq::path::FileSize(file);
  if (size < kCmtHeadSize) {
    // Read as empty; a file with a part of a head only is no whole file.
    whole_ = size == 0;
    if (!whole_) fault_ = LookupMsgText("CmtFaultShort");
    return 0;
  }
  std::string bytes;
  // What is wrong with the file (a text of the message files, its place
  // filled with number): the object is left empty and the user told once.
  auto unusable = [&](const char* key, int number, bool tell) {
    // number was taken by value, so clearing head_ here does not spoil a count that came from it.
    Clear();
    whole_ = false;
    fault_ = FormatTextArgs(LookupMsgText(key), {TextArg::Number(number)});
    if (tell && !quiet_) ReportUnusable(file, fault_);
  };
  auto damaged = [&](const char* key, int number = 0) {
    unusable(key, number, true);
    return -1;
  };
  if (!kdtq::ReadWholeFile(file, bytes)) return damaged("CmtFaultRead", errno);
  // Tested again on the bytes really read, as the file may have changed since its size was asked
  // for.
  if (bytes.size() < static_cast<size_t>(kCmtHeadSize)) return damaged("CmtFaultShort");
  std::memcpy(&head_, bytes.data(), sizeof head_);
  // addr_ and text_ hold kCmtMaxEntries entries, so this bound has to come before both copies.
  if (head_.entries > kCmtMaxEntries) return damaged("CmtFaultTooMany", head_.entries);
  if (head_.format != 1 && head_.format != 2) {
    // A form this system does not know reads as empty without a word; Fault
    // says why for a caller that must not write it back.
    unusable("CmtFaultForm", head_.format, false);
    return 0;
  }
  size_t pos = kCmtHeadSize;
  // The last four areas are not stored in the older layout and stay at the zeros that Clear left.
  if (head_.format == 1 || head_.areaFlag == 0) {
    if (!ReadWords(bytes, pos, counts_, kCmtOldAreas)) return damaged("CmtFaultShort");
  } else {
    // Counts beyond the 26 areas are passed over so the addresses are read where they are.
    const size_t stored = head_.areaCount;
    if (!ReadWords(bytes, pos, counts_, std::min<size_t>(stored, kCmtAreas))) return damaged("CmtFaultShort");
    if (stored > kCmtAreas) {
      // With areaCount 28, 26 words go to counts_ and (28 - 26) * 2 = 4 bytes are stepped over.
      if (bytes.size() - pos < (stored - kCmtAreas) * 2) return damaged("CmtFaultShort");
      pos += (stored - kCmtAreas) * 2;
    }
  }
  // The areas must not claim more entries than the file holds.
  long sum = 0;
  // AreaStart and Find use the counts as indexes, so their sum may not pass the entries. A smaller
  // sum is accepted.
  for (uint16_t c : counts_) sum += c;
  if (sum > head_.entries) return damaged("CmtFaultCounts", head_.entries);
  const size_t n = head_.entries;
  if (!ReadWords(bytes, pos, addr_, n)) return damaged("CmtFaultShort");
  // ReadWords has left pos within the bytes, so this subtraction cannot wrap.
  if (bytes.size() - pos < n * kCmtTextSize) return damaged("CmtFaultShort");
  std::memcpy(text_, bytes.data() + pos, n * kCmtTextSize);
  return 0;
}

// Changes head_ to the current layout first, so a file read in the older form is written with 26
// counts; the remaining head bytes go back as they were read. Ten entries give 32 + 52 + 20 + 60 =
// 164 bytes.
std::string CcmData::FileBytes() {
  head_.format = 2;
  head_.areaFlag = 1;
  head_.areaCount = kCmtAreas;
  head_.version = static_cast<int16_t>(ReadRegInt("Version", 0));
  const size_t n = head_.entries;
  std::string bytes(reinterpret_cast<const char*>(&head_), sizeof head_);
  bytes.append(reinterpret_cast<const char*>(counts_), sizeof counts_);
  bytes.append(reinterpret_cast<const char*>(addr_), n * 2);
  bytes.append(reinterpret_cast<const char*>(text_), n * kCmtTextSize);
  return bytes;
}

int CcmData::Write(const char* path) {
  kdtq::ClearWriteFailure();
  if (!path || !kdtq::AtomicWriteFile(path, FileBytes())) {
    ShowPlainMessage(WithWriteFailure(LookupMsgText("Sym_Msg20")).c_str());
    return -1;
  }
  return 0;
}

// Letter case has to match, and only rows whose name ends after two characters are taken. The loop
// stops at the smaller of 26 and the table's rows, so a result of 0 or more can index counts_.
int CcmData::AreaOf(const char* name) const {
  if (!name || strnlen(name, 2) < 2) return -1;
  for (int a = 0; a < kCmtAreas && a < table_->MmNmCount(); ++a) {
    const char* m = table_->MmNmAt(a)->m_nm;
    if (m[0] == name[0] && m[1] == name[1] && m[2] == 0) return a;
  }
  return -1;
}

// With counts 3, 0, 2 the areas 1 and 2 both start at index 3, and area 3 starts at 5.
int CcmData::AreaStart(int area) const {
  int start = 0;
  for (int a = 0; a < area; ++a) start += counts_[a];
  return start;
}

// A true result guarantees an area that Find can use. After false the outputs must not be used:
// they may be unset, or area may be -1. A name of two characters means address 0.
bool CcmData::ParseName(const char* regName, int* area, uint16_t* address) const {
  if (!regName) return false;
  std::string name = First(regName, 6);
  if (IsQualified(name)) return false;
  *address = 0;
  if (name.size() > 2) ParseHexWord(name.c_str() + 2, address);
  *area = AreaOf(name.c_str());
  return *area >= 0;
}

// Scans the whole run of the area, since Set appends and the addresses are not sorted. area must
// be 0..25; it is not tested here.
int CcmData::Find(int area, uint16_t address) const {
  const int start = AreaStart(area);
  for (int k = start; k < start + counts_[area]; ++k)
    if (addr_[k] == address) return k;
  return -1;
}

// A text of six bytes fills its slot without a terminator, so the length is bounded by the slot.
std::string CcmData::Text(int k) const {
  if (k < 0 || k >= head_.entries) return "";
  return std::string(text_[k], strnlen(text_[k], kCmtTextSize));
}

// out becomes an empty string before anything can fail. A full slot has no terminator, so one is
// set behind the copy.
int CcmData::Get(const char* regName, char* out) const {
  if (out) out[0] = 0;
  int area;
  uint16_t address;
  if (!out || !ParseName(regName, &area, &address)) return -1;
  int k = Find(area, address);
  if (k < 0) return -1;
  std::memcpy(out, text_[k], kCmtTextSize);
  out[kCmtTextSize] = 0;
  return static_cast<int>(std::strlen(out));
}

// The answer for an empty area comes first, so it is -2 even when the address is out of range.
int CcmData::GetByAddress(int area, int address, char* out) const {
  if (out) out[0] = 0;
  if (area < 0 || area >= kCmtAreas || counts_[area] == 0) return -2;
  if (!out || address < 0 || address > 0xFFFF) return -1;
  const int k = Find(area, static_cast<uint16_t>(address));
  if (k < 0) return -1;
  std::memcpy(out, text_[k], kCmtTextSize);
  out[kCmtTextSize] = 0;
  return static_cast<int>(std::strlen(out));
}

// Overwrites an entry in place or opens one at the end of its area. A text that is empty after
// trimming changes nothing and gives 0, so a comment cannot be blanked here; Remove takes it away.
int CcmData::Set(const char* regName, const char* text, int mode) {
  if (!regName || !text) return 0;
  if (First(regName, 6).empty()) return 0;
  std::string txt = First(text, kCmtTextSize);
  if (txt.empty()) return 0;
  // The slot keeps 6 bytes: a double-byte character starting at byte 5 would
  // lose its second half and becomes a blank instead.
  int cutAt = -1;
  // The test runs on the untrimmed text, while cutAt counts in the trimmed one. With two leading
  // blanks and a character starting at byte 5, cutAt is 5 - 2 = 3, where txt holds the lone lead
  // byte.
  if (IsDoubleByteAt(text, kCmtTextSize - 1))
    cutAt = kCmtTextSize - 1 - static_cast<int>(std::strspn(text, " "));

  int area;
  uint16_t address;
  const bool named = ParseName(regName, &area, &address);
  if (HoldsGlyph(txt)) {
    // A text copied from the circuit image: the register keeps its comment.
    char present[kCmtTextSize + 1];
    if (!named || Get(regName, present) < 0) return 0;
    txt = present;
    cutAt = -1;
  }
  if (!named) return -1;
  int k = Find(area, address);
  if (k < 0) {
    if (head_.entries >= kCmtMaxEntries) {
      ShowPlainMessage(kdtq::Utf8ToCp932("コメント一杯").c_str());
      return -2;
    }
    // The new entry goes behind the last of its area, which keeps the areas in order. With counts
    // 3 and 2, an entry for area 0 goes to index 3 and those of area 1 move to 4 and 5. The test
    // above leaves room for the move.
    k = AreaStart(area) + counts_[area];
    const int n = head_.entries;
    std::memmove(&addr_[k + 1], &addr_[k], sizeof(addr_[0]) * static_cast<size_t>(n - k));
    std::memmove(&text_[k + 1], &text_[k], sizeof(text_[0]) * static_cast<size_t>(n - k));
    addr_[k] = address;
    std::memset(text_[k], 0, kCmtTextSize);
    ++counts_[area];
    ++head_.entries;
  } else if (mode == 1) {
    return 0;
  }
  // Built in a zeroed slot, so a shorter text leaves no bytes of a longer one behind.
  char slot[kCmtTextSize] = {};
  std::memcpy(slot, txt.data(), std::min<size_t>(txt.size(), kCmtTextSize));
  if (cutAt >= 0 && cutAt < kCmtTextSize) slot[cutAt] = ' ';
  std::memcpy(text_[k], slot, kCmtTextSize);
  return 0;
}

// Repeats refusals of Set without changing anything; a change to those rules has to be made in
// both.
bool CcmData::Takes(const char* regName, const char* text, int mode) const {
  if (!regName || !text || First(regName, 6).empty()) return false;
  const std::string txt = First(text, kCmtTextSize);
  // A text of circuit glyphs keeps the present comment.
  if (txt.empty() || HoldsGlyph(txt)) return false;
  int area;
  uint16_t address;
  if (!ParseName(regName, &area, &address)) return false;
  return mode != 1 || Find(area, address) < 0;
}

// Closes the gap in both arrays and zeroes the freed tail. With start 3, count 2 and 10 entries,
// 5..9 move to 3..7, and 8 and 9 are cleared.
int CcmData::ClearArea(const char* areaName, int areaIndex) {
  const int area = areaName ? AreaOf(First(areaName, 2).c_str()) : areaIndex;
  if (area < 0 || area >= kCmtAreas) return -1;
  const int count = counts_[area];
  if (count == 0) return 0;
  const int start = AreaStart(area);
  const int n = head_.entries;
  std::memmove(&addr_[start], &addr_[start + count], sizeof(addr_[0]) * static_cast<size_t>(n - start - count));
  std::memmove(&text_[start], &text_[start + count], sizeof(text_[0]) * static_cast<size_t>(n - start - count));
  std::memset(&addr_[n - count], 0, sizeof(addr_[0]) * static_cast<size_t>(count));
  std::memset(&text_[n - count], 0, sizeof(text_[0]) * static_cast<size_t>(count));
  counts_[area] = 0;
  head_.entries = static_cast<uint16_t>(n - count);
  return 0;
}

int CcmData::Remove(const char* regName) {
  int area;
  uint16_t address;
  if (!regName || !ParseName(regName, &area, &address)) return -1;
  const int k = Find(area, address);
  if (k < 0) return 0;
  const int n = head_.entries;
  std::memmove(&addr_[k], &addr_[k + 1], sizeof(addr_[0]) * static_cast<size_t>(n - k - 1));
  std::memmove(&text_[k], &text_[k + 1], sizeof(text_[0]) * static_cast<size_t>(n - k - 1));
  addr_[n - 1] = 0;
  std::memset(text_[n - 1], 0, kCmtTextSize);
  --counts_[area];
  head_.entries = static_cast<uint16_t>(n - 1);
  return 0;
}

namespace {
std::string ProgramFilePath(const char* name, const char* ext) {
  std::vector<char> buf(static_cast<size_t>(FileNameCreateSize(name, ext)));
  FileNameCreateCopy(buf.data(), name, ext);
  return buf.data();
}
}  // namespace

// Both CcmData objects use the same table, so a register has the same area number in each.
// ownTable_ is declared before them and is therefore destroyed after them.
CommentProcess::CommentProcess(const char* progPath, CSTBL* table, bool quiet) : table_(table) {
  if (!table_) {
    ownTable_ = std::make_unique<CSTBL>(progPath);
    table_ = ownTable_.get();
  }
  std::string global = MainIniReadString("ProjectFileList", "GlobalCmt", "Global.gct");
  if (global.empty()) global = "Global.gct";
  globalPath_ = ProgramFilePath(global.c_str(), ".gct");
  localPath_ = ProgramFilePath(progPath ? progPath : "", ".cmt");
  global_ = std::make_unique<CcmData>(globalPath_.c_str(), table_, quiet);
  local_ = std::make_unique<CcmData>(localPath_.c_str(), table_, quiet);
}

std::string CommentProcess::UnreadableFile() const {
  if (!global_->Whole()) return globalPath_;
  if (!local_->Whole()) return localPath_;
  return std::string();
}

CommentProcess::~CommentProcess() = default;

// A missing row counts as Kind 0, which sends the area to the program's file.
int CommentProcess::KindOf(int area) const {
  const Mm_Nm_T* row = table_->MmNmAt(area);
  return row ? row->Kind : 0;
}

// Unsaved changes are lost, as each Read clears its object. The results are not passed on;
// UnreadableFile tells of a failure.
int CommentProcess::Load() {
  global_->Read(globalPath_.c_str());
  local_->Read(localPath_.c_str());
  return 0;
}

int CommentProcess::ClearArea(const char* /*areaName*/, int areaIndex) {
  local_->ClearArea(nullptr, areaIndex);
  return global_->ClearArea(nullptr, areaIndex);
}

// Each file is replaced on its own, and a failure of the first does not stop the second, so one
// can be new while the other is old.
int CommentProcess::Save() {
  DropMisplaced();
  int g = global_->Write(globalPath_.c_str());
  int l = local_->Write(localPath_.c_str());
  return g == 0 && l == 0 ? 0 : -1;
}

// Works on the objects in memory, so the dropped entries are gone there too, whether or not a
// write follows.
void CommentProcess::DropMisplaced() {
  for (int a = 0; a < kCmtAreas; ++a) (KindOf(a) == 1 ? local_ : global_)->ClearArea(nullptr, a);
}

std::vector<std::pair<std::string, std::string>> CommentProcess::SaveFiles() {
  DropMisplaced();
  return {{globalPath_, global_->FileBytes()}, {localPath_, local_->FileBytes()}};
}

int CommentProcess::GetComment(const char* regName, char* out) const {
  if (out) out[0] = 0;
  if (!regName || !out) return -1;
  const int area = local_->AreaOf(First(regName, 6).c_str());
  if (area < 0) return -1;
  if (KindOf(area) == 1) {
    int r = global_->Get(regName, out);
    if (r != 0) return r;
  }
  return local_->Get(regName, out);
}

bool CommentProcess::TakesComment(const char* regName, const char* text, int mode) const {
  if (!regName) return false;
  const int area = local_->AreaOf(First(regName, 6).c_str());
  if (area < 0) return false;
  return (KindOf(area) == 1 ? global_ : local_)->Takes(regName, text, mode);
}

// Either object could give the area, as they share the table; its Kind then picks the file that
// keeps the comment.
int CommentProcess::SetComment(const char* regName, const char* text, int mode) {
  if (!regName) return -1;
  const int area = local_->AreaOf(First(regName, 6).c_str());
  if (area < 0) return -1;
  return (KindOf(area) == 1 ? global_ : local_)->Set(regName, text, mode);
}

int CommentProcess::RemoveComment(const char* regName) {
  if (!regName) return -1;
  const int area = local_->AreaOf(First(regName, 6).c_str());
  if (area < 0) return -1;
  return (KindOf(area) == 1 ? global_ : local_)->Remove(regName);
}
