/*
 * Holds the newest lines in a fixed set of slots. Add writes to slot count_ & mask_ and raises
 * count_, so a full ring overwrites its oldest text. Readers count on from Start(), the slot of
 * the oldest readable line; after wrapping one slot stays outside the readable range, which is why
 * Count() stops at mask_. Loading feeds file lines through Add, and saving joins the readable
 * lines into one text for a single atomic write.
 */
#include "common/linering.h"

#include <cstring>
#include <new>

#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"

namespace {
// Each mask is a power of two less one, so an AND with it wraps an index.
constexpr uint32_t kMasks[] = {255, 511, 1023, 2047, 4095, 8191};
bool g_failNextAllocation = false;
}  // namespace

void STRBuf::FailNextAllocationForTest() { g_failNextAllocation = true; }

STRBuf::STRBuf(int sizeClass, int lineLimit) : lineLimit_(lineLimit < 1 ? 1 : lineLimit) {
  if (sizeClass < 0 || sizeClass > 5) sizeClass = 0;
  mask_ = kMasks[sizeClass];
  slots_.resize(mask_ + 1);
  used_.assign(mask_ + 1, false);
  std::memset(work_, 0, sizeof work_);
}

STRBuf::~STRBuf() = default;

int STRBuf::Add(const char* line) {
  if (!line) return -1;
  size_t len = std::strlen(line);
  if (len >= static_cast<size_t>(lineLimit_)) return -1;
  // With mask 255 the 257th line (count_ 256) lands in slot 0 again.
  uint32_t s = count_ & mask_;
  try {
    if (g_failNextAllocation) {
      g_failNextAllocation = false;
      throw std::bad_alloc();
    }
    slots_[s].assign(line, len);
  } catch (const std::bad_alloc&) {
    // Nothing stored and the count unchanged; the caller learns it.
    return -1;
  }
  used_[s] = true;
  ++count_;
  // With mask 255 the 256th line sets this: Count() stays 255 and Start() becomes 257 & 255 = 1.
  if (count_ > mask_) wrapped_ = true;
  return static_cast<int>((count_ - 1) & mask_);
}

int STRBuf::AddText(const char* line) { return Add(line); }

// Looks back past empty lines, so A, A, A is held as A and two empty lines: the third A still
// finds the first.
int STRBuf::AddUnlessRepeat(const char* line) {
  if (!line) return -1;
  if (*line) {
    for (int i = Count() - 1; i >= 0; --i) {
      const char* held = Line(i);
      if (!held || !*held) continue;
      if (std::strcmp(held, line) == 0) return Add("");
      break;
    }
  }
  return Add(line);
}

bool STRBuf::DeleteLine(int i) {
  int n = Count();
  if (i < 0 || i >= n) return false;
  // The readable lines are laid out again from slot 0 without line i.
  std::vector<std::string> slots(mask_ + 1);
  std::vector<bool> used(mask_ + 1, false);
  int to = 0;
  for (int j = 0; j < n; ++j) {
    if (j == i) continue;
    uint32_t from = static_cast<uint32_t>(Start() + j) & mask_;
    slots[to].swap(slots_[from]);
    used[to] = used_[from];
    ++to;
  }
  slots_.swap(slots);
  used_.swap(used);
  // The ring counts as unwrapped again, so slot numbers that Add returned earlier may no longer
  // match their lines.
  count_ = static_cast<uint32_t>(to);
  wrapped_ = false;
  return true;
}

int STRBuf::ReplaceLine(const char* line, int i) {
  if (!line || i < 0 || i >= Count() || std::strlen(line) >= static_cast<size_t>(kMaxLine)) return -1;
  uint32_t s = static_cast<uint32_t>(Start() + i) & mask_;
  slots_[s] = line;
  used_[s] = true;
  return static_cast<int>(s);
}

const char* STRBuf::GetLine(int index) const {
  uint32_t s = static_cast<uint32_t>(index) & mask_;
  return used_[s] ? slots_[s].c_str() : nullptr;
}

const char* STRBuf::Line(int i) const { return GetLine(Start() + i); }

const char* STRBuf::FormatLine(int i, const char* prefix, const char* suffix) {
  std::string s = prefix ? prefix : "";
  const char* l = Line(i);
  if (l) s += l;
  if (suffix) s += suffix;
  std::memset(work_, 0, sizeof work_);
  // The last byte of work_ stays zero, so a cut text is still terminated; the next call overwrites
  // the result.
  std::memcpy(work_, s.data(), std::min(s.size(), sizeof work_ - 1));
  return work_;
}

bool STRBuf::LoadFromFile(const std::string& path) {
  std::vector<std::string> lines;
  if (!kdtq::path::FileExists(path) || !ReadTextLines(path, lines, kMaxFileBytes)) return false;
  // Lines that Add refuses are skipped, and the load still succeeds.
  for (const std::string& line : lines) Add(line.c_str());
  fileName_ = kdtq::path::ChangeExt(kdtq::path::FileNameOf(path), "");
  return true;
}

bool STRBuf::LoadFresh(const std::string& path) {
  // Clearing comes first, so a missing file leaves the ring empty.
  Clear();
  return LoadFromFile(path);
}

std::string STRBuf::Joined(int first, int n, const char* end) const {
  std::string out;
  for (int i = 0; i < n; ++i) {
    const char* l = GetLine(Start() + first + i);
    if (l) out += l;
    out += end;
  }
  return out;
}

bool STRBuf::SaveToFile(const std::string& path) const { return kdtq::AtomicWriteFile(path, Joined(0, Count(), "\n")); }

bool STRBuf::SaveRangeToFile(const std::string& path, int first, int n, const char* lineEnd) const {
  if (first < 0 || n < 0 || first + n > Count()) return false;
  return kdtq::AtomicWriteFile(path, Joined(first, n, lineEnd ? lineEnd : "\r"));
}

void STRBuf::Clear() {
  count_ = 0;
  wrapped_ = false;
  fileName_.clear();
  // Swapping with an empty string gives up the slot's memory; the word store, stamp and extra are
  // left alone.
  for (auto& s : slots_) std::string().swap(s);
  used_.assign(mask_ + 1, false);
}

int STRBuf::PushWord(uint16_t word) {
  // A full store drops the word and returns the same count again.
  if (words_.size() < mask_) words_.push_back(word);
  return static_cast<int>(words_.size());
}
