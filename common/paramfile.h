#pragma once
// A program's parameter file (".par" in the work folder): a 98-byte head of
// register and parameter area sizes followed by the value blocks of the
// parameter registers (ki, kr, TS, TR, NP, PI groups, PR groups). PrmProc keeps
// one program's values, formats and parses single values for the editor, and
// writes the file back. A new program starts from the main INI [Default] counts.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "common/paramarea.h"
#include "platform/export.h"

inline constexpr int kPrmHeadSize = 98;
inline constexpr int kPrmGroups = 10;
inline constexpr int kPrmFormat = 2;
inline constexpr int kPrmPiEntry = 4;  // bytes of one PI group entry
inline constexpr int kPrmPrEntry = 8;  // bytes of one PR group entry
// Value kinds (area numbers of the code table).
inline constexpr int kPrmKindTS = 13;
inline constexpr int kPrmKindTR = 15;
inline constexpr int kPrmKindNP = 18;
inline constexpr int kPrmKindKi = 70;
inline constexpr int kPrmKindKr = 71;
// Size of the text buffers ValueText, ParamText and FormatTimerText fill.
inline constexpr size_t kPrmTextSize = 32;

struct KDTQ_PACKED PrmHead {
  uint16_t reserved0;
  uint16_t format;   // 2
  int16_t version;   // registry "Version" when written
  uint8_t zero[26];
  uint16_t b0, ls, us, ds, mi, mr;  // sizes of register areas without values
  uint16_t ts, tr, np, ki, kr;      // value counts
  uint16_t pi;                      // PI groups in use
  uint16_t piGroup[kPrmGroups];     // entries of PI groups 1..10
  uint16_t pr;                      // PR groups in use
  uint16_t prGroup[kPrmGroups];     // entries of PR groups 1..10
};
static_assert(sizeof(PrmHead) == kPrmHeadSize);

class PrmProc {
 public:
  // progPath supplies the program's file name; the file is read at once.
  explicit PrmProc(const char* progPath);
  ~PrmProc() = default;
  PrmProc(const PrmProc&) = delete;
  PrmProc& operator=(const PrmProc&) = delete;

  void Reload() { ReadFile(parPath_.c_str()); }
  void Save() { WriteFile(parPath_.c_str()); }
  // Reads path with its extension replaced by ".par". A missing file or a head
  // of another format changes nothing; short blocks read as zeros.
  void ReadFile(const char* path);
  // Whether the last ReadFile found no file, an empty one, or one it could
  // read: false for a file it could not read, one shorter than its head and one
  // of another format, whose bytes writing back would lose.
  bool Whole() const { return whole_; }
  // A path without a folder is taken in the work folder with extension ".par".
  // The file is replaced whole or not at all; 0 or -1 (after a message).
  int WriteFile(const char* path);
  // The bytes WriteFile writes.
  std::string FileBytes();

  void HeadToAreaTable(const PrmHead& head);
  // The table's counts become the current counts (B0, LS, US, DS, mi, NP and ki
  // rounded up to even, in the table itself); value arrays grow, never shrink.
  void SetAreaTable(PrmAreaTable& table);
  // Every value array anew, zeroed, exactly as long as the head's count of its
  // kind (empty for a count of 0); used when the image is rebuilt from the controller.
  void AllocateArrays();

  // mode 2: text (kPrmTextSize bytes) gets the value's text; mode 1: the value
  // is set from text. 0, or -1 for a bad kind, index or value.
  int ValueText(int kind, int index, char* text, int mode);
  // flags bit 1: nameOut (7 bytes) gets the register name and valueText
  // (kPrmTextSize bytes, optional) the value text, both "ERROR" on failure;
  // radix 16 shows NP and ki in hexadecimal. flags bit 0: sets the value from
  // valueText, emptied when refused. 0 or -1.
  int ParamText(int kind, int index, char* nameOut, char* valueText, int radix, int flags);

  const std::string& ParPath() const { return parPath_; }
  const std::string& ProgramName() const { return progName_; }
  const PrmHead& DefaultHead() const { return defaultHead_; }
  const PrmHead& Head() const { return head_; }
  const PrmAreaTable& AreaTable() const { return area_; }

  // Values; each array holds at least the head's count of its kind.
  std::vector<int16_t> ki;
  std::vector<float> kr;
  std::vector<float> ts;
  std::vector<float> tr;
  std::vector<uint16_t> np;
  std::vector<uint8_t> piGroup[kPrmGroups];  // 4-byte entries
  std::vector<uint8_t> prGroup[kPrmGroups];  // 8-byte entries

 private:
  std::string workDir_;
  std::string parPath_;
  std::string progName_;
  PrmHead defaultHead_{};
  PrmHead head_{};
  PrmAreaTable area_{};
  bool whole_ = true;
};

// Timer texts: "01H30M15.5S" = 5415.5 seconds; a plain number is seconds.
// The first 6 characters count case-insensitively; text is not changed. 0.
int ParseTimerText(const char* text, float* out);
// "01H30M15.50S", "01H00M", "59S", "00.50S"; below 0.01 s: "00.01S" above
// 0.009 s, else "00.00S". out holds kPrmTextSize bytes. 0.
int FormatTimerText(double seconds, char* out);

// The area table of the program at progPath as its parameter file (or the main
// INI defaults) gives it; fits PrmAreaTableReader. Always true.
bool ReadPrmAreaTable(const char* progPath, PrmAreaTable* out);
