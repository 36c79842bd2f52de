#pragma once
// Cross reference of one program: every place in its stored circuits where a
// register, an area, a coil name, a subroutine or a circuit number is used, as
// a sorted table of at most 30000 entries with ready-made location texts.
//
// Register mode: one CrossRegEntry per use of a register, grouped by register.
// Name mode: one CrossNameEntry per use of a name (coil, block or subroutine,
// circuit number, index register), grouped by name.
#include <cstdint>
#include <memory>
#include <string>

#include "platform/export.h"

class CSTBL;
class PrmProc;
class CommentProcess;

struct KDTQ_PACKED CrossRegEntry {
  uint8_t area;         // area row of the operand
  uint8_t argArea;      // the area again for a block argument; 0 for an element operand
  uint16_t circuit;
  uint8_t line;         // element row / 3 + 1
  uint8_t column;       // element column / 8 + 1
  uint16_t address;
  uint8_t qualifier;    // 0..3 (element operands only)
  char classLetter;     // the instruction's class, or 'I' / 'O' for block arguments
  char name[20];        // register name (first entry of a group)
  char location[20];    // "cccc-ll(k)"
  char text[100];       // parameter value or register comment (first entry of a group)
  int16_t mark;         // group mark
};
static_assert(sizeof(CrossRegEntry) == 152, "register entry layout");

struct KDTQ_PACKED CrossNameEntry {
  uint8_t code;         // instruction code of the element
  uint8_t reserved;     // 0
  uint16_t circuit;
  uint8_t line;
  uint8_t column;
  char name[7];         // the name found, at most 6 characters
  char classLetter;
  char location[20];
  char callText[150];   // program calls: "file,name,circuit,line,column"
  int16_t mark;         // 13 for the first entry of a group, else 0
};
static_assert(sizeof(CrossNameEntry) == 186, "name entry layout");

class CrossReference {
 public:
  static constexpr int kMaxEntries = 30000;
  static constexpr uint32_t kAnyAddress = 0x80000000u;
  // Target areas besides area rows.
  static constexpr int kTargetAll = -1;
  static constexpr int kTargetRelay = -2;
  static constexpr int kTargetRegister = -3;
  static constexpr int kTargetName = -5;
  static constexpr int kTargetIndexReg = 100;  // + k
  static constexpr int kTargetCoil = 103;      // + k

  // progPath null: no program; Search then finds nothing. table null: the
  // object builds and owns its own instruction table.
  CrossReference(const char* progPath, const char* target, int type, CSTBL* table, CommentProcess* comments);
  ~CrossReference();
  CrossReference(const CrossReference&) = delete;
  CrossReference& operator=(const CrossReference&) = delete;

  // type 1 'L', 2 'S', 3 'F', 4 all classes sorted by circuit, other values all
  // classes. 0, or -1 for a target of area letters and a lone X, Y or Z (and
  // for an object built without a program).
  int Search(const char* target, int type);

  int Count() const { return count_; }
  int Mode() const { return mode_; }  // 1 register mode, 2 name mode
  int TargetArea() const { return targetArea_; }
  const char* TargetText() const { return targetText_; }
  const CrossRegEntry* RegEntries() const { return regs_.get(); }
  const CrossNameEntry* NameEntries() const { return names_.get(); }
  int MaxAddress() const { return maxAddress_; }
  const char* CircuitCaption() const { return circuitCaption_; }
  const char* ColumnCaption() const { return columnCaption_; }

  // Sort keys (unsigned 32-bit, wrapping as the stored key does).
  static uint32_t SortKey(const CrossRegEntry& e);
  static uint32_t SortKey2(const CrossRegEntry& e);
  static uint32_t SortKey3(const CrossNameEntry& e);
  // The sorts and the group formatting of a gathered table (count entries).
  static void SortRegByKey(CrossRegEntry* e, int count);
  static void SortNameByKey(CrossNameEntry* e, int count);
  template <typename Entry>
  static void SortByCircuit(Entry* e, int count);

 private:
  // Parses targetText_ (trimmed in place); sets targetArea_ and *value.
  int ParseTarget(uint32_t* value);
  bool SubroutineExists(const char* name) const;
  bool InSubList(const char* name) const;
  void Gather(uint32_t value, char classLetter, int targetCode);
  bool AreaMatches(int area) const;
  bool AddElementHit(uint32_t value, const unsigned char* rec, char letter, int circuit);
  bool AddArgumentHit(uint32_t value, const unsigned char* rec, int k, int circuit);
  void AddCircuitRefHit(int circuit, uint32_t value, int d, const unsigned char* rec, char letter);
  void CheckQualifier(int qualifier);
  bool AddName(const unsigned char* rec, int circuit, char letter, const char* name);
  bool Room();
  void FormatEntries();
  void FormatRegEntry(CrossRegEntry& e);
  void FormatNameEntry(CrossNameEntry& e);
  // Parameter value or register comment of a group's first entry.
  void GroupText(CrossRegEntry& e);
  void CommentText(CrossRegEntry& e);

  std::unique_ptr<PrmProc> params_;
  CSTBL* table_ = nullptr;
  bool ownTable_ = false;
  CommentProcess* comments_ = nullptr;
  int circuitMax_ = -1;
  char programFile_[100] = {};
  std::string paramPath_;
  std::string storePath_;
  char classLetter_ = '+';
  int targetArea_ = kTargetAll;
  bool areaTarget_ = false;  // the target named an area row
  int mode_ = 1;
  int group_ = -1;
  char targetText_[20] = {};
  std::unique_ptr<unsigned char[]> circuit_;
  bool indexFlag_ = false;
  char circuitCaption_[20] = {};
  char lineCaption_[10] = {};
  char columnCaption_[10] = {};
  char fromToCaption_[10] = {};
  std::string codDir_;
  std::string workDir_;
  std::string subListPath_;
  CrossRegEntry prevReg_ = {};
  std::unique_ptr<CrossRegEntry[]> regs_;
  CrossNameEntry prevName_ = {};
  std::unique_ptr<CrossNameEntry[]> names_;
  int count_ = 0;
  int maxAddress_ = 0;
  bool stopped_ = false;
};
