#pragma once
// Register comments (at most 6 bytes of text each). A comment file holds a
// 32-byte head, the entry counts of 26 register areas, then the addresses and
// the 6-byte texts of all entries, grouped by area in area order. A program's
// local registers have their comments in its ".cmt" file; project-wide areas
// (Kind 1 in the code table) have theirs in the project's comment file.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/export.h"

class CSTBL;

inline constexpr int kCmtAreas = 26;
inline constexpr int kCmtOldAreas = 22;   // area counts of the older layout
inline constexpr int kCmtMaxEntries = 3570;
inline constexpr int kCmtTextSize = 6;
inline constexpr int kCmtHeadSize = 32;

struct KDTQ_PACKED CmtHead {
  uint16_t reserved0;
  uint16_t format;     // 2; 1 = older layout
  int16_t version;     // registry "Version" when written
  uint8_t keep6[6];
  uint16_t areaFlag;   // 1; 0 = older layout
  uint16_t areaCount;  // 26
  uint8_t keep16[6];
  uint16_t entries;    // at most 3570
  uint8_t keep24[8];
};
static_assert(sizeof(CmtHead) == kCmtHeadSize);

// Whether text (up to its terminator, trailing blanks aside) is longer than
// the kCmtTextSize bytes a comment holds: stored, it would be cut. Every road
// that makes a comment names such a text and stores none of it.
bool CommentTooLong(const std::string& text);

class CcmData {
 public:
  // table: the code table for the area names; null builds one for this object.
  // quiet: a damaged file shows no box (the caller tells the user, Whole()).
  CcmData(const char* path, CSTBL* table, bool quiet = false);
  ~CcmData();
  CcmData(const CcmData&) = delete;
  CcmData& operator=(const CcmData&) = delete;

  // A missing file gives an empty object; an unreadable or damaged one an
  // empty object and a box naming the file and what is wrong with it (once
  // for the same bytes); one of an unknown form or shorter than its head an
  // empty object without a box. 0, or -1 for a damaged or unreadable file.
  int Read(const char* path);
  // Whether the last Read took the file whole. false for a file that could not
  // be read, a damaged one, one of an unknown form and one shorter than its
  // head: each reads as an empty object, and writing that back would lose the
  // file's bytes. A missing or empty file is whole.
  bool Whole() const { return whole_; }
  // What kept the last Read from taking the file whole, for a message (code
  // page 932): "" when it was whole. A file that cannot be used is named to
  // the user once (unless quiet), however often it is read unchanged.
  const std::string& Fault() const { return fault_; }
  // Writes the current layout; the file is replaced whole or not at all. 0 or -1.
  int Write(const char* path);
  // The bytes Write writes.
  std::string FileBytes();
  // out (7 bytes) gets the comment of regName: its length, or -1.
  int Get(const char* regName, char* out) const;
  // out (7 bytes) gets the comment of address in area (0..25): its length, -1
  // when the address has none, -2 when the area holds no comment at all.
  int GetByAddress(int area, int address, char* out) const;
  // Stores text (its first 6 bytes) as regName's comment; mode 1 keeps an
  // existing one. 0, -1 (no comment area) or -2 (file full).
  int Set(const char* regName, const char* text, int mode);
  // Whether Set with these would store text (or its first 6 bytes) as the
  // comment: false when it would keep the present comment or store nothing.
  bool Takes(const char* regName, const char* text, int mode) const;
  // Removes the entries of an area (by the first two characters of areaName, or
  // areaIndex 0..25 when areaName is null). 0 or -1.
  int ClearArea(const char* areaName, int areaIndex);
  // Removes regName's comment, if it has one. 0, or -1 when the name has no
  // comment area.
  int Remove(const char* regName);

  static bool IsLeadByte(unsigned char b);
  // True when text[pos] starts a complete double-byte character.
  static bool IsDoubleByteAt(const char* text, int pos);

  // Area row (0..25) whose name is the first two characters of name; -1.
  int AreaOf(const char* name) const;

  const CmtHead& Head() const { return head_; }
  int Entries() const { return head_.entries; }
  int AreaCount(int area) const { return area >= 0 && area < kCmtAreas ? counts_[area] : 0; }
  uint16_t Address(int k) const { return addr_[k]; }
  std::string Text(int k) const;

 private:
  void Clear();
  int AreaStart(int area) const;
  // Trimmed first 6 characters of regName, area and address; false when the
  // name has no comment (index qualifier, unknown area).
  bool ParseName(const char* regName, int* area, uint16_t* address) const;
  int Find(int area, uint16_t address) const;

  std::unique_ptr<CSTBL> ownTable_;
  CSTBL* table_;
  bool quiet_ = false;
  bool whole_ = true;
  std::string fault_;
  CmtHead head_{};
  uint16_t counts_[kCmtAreas] = {};
  uint16_t addr_[kCmtMaxEntries] = {};
  char text_[kCmtMaxEntries][kCmtTextSize] = {};
};

class CommentProcess {
 public:
  // progPath names the program; table null builds one. quiet: as for CcmData.
  CommentProcess(const char* progPath, CSTBL* table, bool quiet = false);
  ~CommentProcess();
  CommentProcess(const CommentProcess&) = delete;
  CommentProcess& operator=(const CommentProcess&) = delete;

  // Reads both files again. 0.
  int Load();
  // The first of the project's and the program's file that the last read did
  // not take whole (CcmData::Whole), or "" when both were.
  std::string UnreadableFile() const;
  // Drops entries kept in the wrong file, then writes the project's and the
  // program's file. 0, or -1 when a write failed.
  int Save();
  // What Save writes, for a caller that commits it together with other files:
  // the project's and the program's file, each its path and its bytes.
  std::vector<std::pair<std::string, std::string>> SaveFiles();
  int GetComment(const char* regName, char* out) const;
  int SetComment(const char* regName, const char* text, int mode);
  // Removes regName's comment from the file that keeps it. 0, or -1.
  int RemoveComment(const char* regName);
  // Whether SetComment with these would store text as the comment (CcmData::Takes).
  bool TakesComment(const char* regName, const char* text, int mode) const;
  // Removes the entries of area areaIndex (0..25) from the program's and the
  // project's comments in memory (areaName is not used); the project's result.
  int ClearArea(const char* areaName, int areaIndex);

  const std::string& GlobalPath() const { return globalPath_; }
  const std::string& LocalPath() const { return localPath_; }
  CcmData& Local() { return *local_; }
  CcmData& Global() { return *global_; }

 private:
  int KindOf(int area) const;
  // Drops the entries kept in the wrong file (project-wide areas in the
  // program's file and the other way round).
  void DropMisplaced();

  std::unique_ptr<CSTBL> ownTable_;
  CSTBL* table_;
  std::unique_ptr<CcmData> local_;
  std::unique_ptr<CcmData> global_;
  std::string globalPath_;
  std::string localPath_;
};
