#pragma once
// A ring of text lines with a power-of-two number of slots, and beside it a store
// of 16-bit words with a block stamp and an extra field for the controller's
// block transfers. Lines are shorter than the ring's line limit (100 characters
// unless the owner asks for more); once the ring has wrapped it exposes the
// newest mask lines.
#include <cstdint>
#include <string>
#include <vector>

class STRBuf {
 public:
  static constexpr int kMaxLine = 100;  // the default line limit: a stored line is shorter
  static constexpr int kWorkSize = 500;
  static constexpr size_t kMaxFileBytes = 64u << 20;  // larger files are not read

  STRBuf() : STRBuf(5) {}
  // Size class 0..5 gives 256..8192 slots; any other class is taken as 0.
  // lineLimit: a stored line is shorter than this (at least 1).
  explicit STRBuf(int sizeClass, int lineLimit = kMaxLine);
  ~STRBuf();
  STRBuf(const STRBuf&) = delete;
  STRBuf& operator=(const STRBuf&) = delete;

  // The slot used, or -1 when the line is too long or could not be stored
  // (nothing stored, count unchanged).
  int Add(const char* line);
  // Same as Add.
  int AddText(const char* line);
  // Adds the line, or an empty line when it is not empty and equals the most
  // recent non-empty line held (so a run of equal texts shows once).
  int AddUnlessRepeat(const char* line);
  // Removes readable line i; the later lines move up by one. false when i is
  // not a readable line.
  bool DeleteLine(int i);
  // Replaces the text of readable line i; the slot, or -1 (nothing changed)
  // when i is not a readable line or the text is too long.
  int ReplaceLine(const char* line, int i);
  int Count() const { return wrapped_ ? static_cast<int>(mask_) : static_cast<int>(count_); }
  // Line i, 0 = oldest readable; null for a slot that holds none.
  const char* Line(int i) const;
  // Line at index AND the capacity mask.
  const char* GetLine(int index) const;
  // prefix + line i + suffix in the work buffer (cut to fit).
  const char* FormatLine(int i, const char* prefix, const char* suffix);

  // Adds the file's lines (a missing file changes nothing). false when missing.
  bool LoadFromFile(const std::string& path);
  // Clear, then LoadFromFile.
  bool LoadFresh(const std::string& path);
  // Every readable line followed by LF; the file is replaced whole or not at all.
  bool SaveToFile(const std::string& path) const;
  // Lines first .. first + n - 1, each followed by lineEnd (CR alone unless
  // asked otherwise); replaced whole or not at all.
  bool SaveRangeToFile(const std::string& path, int first, int n, const char* lineEnd = "\r") const;
  void Clear();

  uint32_t Mask() const { return mask_; }
  int LineLimit() const { return lineLimit_; }
  // Test hook: the next line's storage cannot be allocated.
  static void FailNextAllocationForTest();
  const std::string& FileName() const { return fileName_; }

  // Word store: at most mask words. Returns the number of words held.
  int PushWord(uint16_t word);
  const std::vector<uint16_t>& Words() const { return words_; }
  uint32_t stamp = 0;
  uint32_t extra = 0;

 private:
  std::string Joined(int first, int n, const char* end) const;
  int Start() const { return wrapped_ ? static_cast<int>((count_ + 1) & mask_) : 0; }

  char work_[kWorkSize];
  uint32_t mask_;
  int lineLimit_ = kMaxLine;
  uint32_t count_ = 0;
  bool wrapped_ = false;
  std::vector<std::string> slots_;
  std::vector<bool> used_;
  std::string fileName_;
  std::vector<uint16_t> words_;
};
