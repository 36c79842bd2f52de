#pragma once
// Cross reference of one program: every place in its stored circuits where a
// register, an area, a coil name, a subroutine or a circuit number is used, as
// a sorted table of at most 30000 entries with ready-made location texts.
//
// Register mode: one CrossRegEntry per use of a register, grouped by register.
// Name mode: one CrossNameEntry per use of a name (coil, block or subroutine,
// circuit number, index register), grouped by name.
//
// The same object searches every program of the project (SearchProject) and
// renames operands in the stored circuits of its program (SetNewName,
// RenameOperands, ReplaceInCircuits), carrying comments and parameter values
// to the new names. The entries live in memory only.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "common/paramarea.h"
#include "platform/export.h"

class CSTBL;
struct SfileRecord;
class PrmProc;
class CommentProcess;

struct KDTQ_PACKED CrossRegEntry {
  uint8_t area;         // area row of the operand
  uint8_t argArea;      // the area again for a block argument; 0 for an element operand;
                        // the program's index in a project search
  uint16_t circuit;
  uint8_t line;         // element row / 3 + 1
  uint8_t column;       // element column / 8 + 1
  uint16_t address;
  uint8_t qualifier;    // 0..3 (element operands only)
  char classLetter;     // the instruction's class, or 'I' / 'O' for block arguments
  char name[20];        // register name (first entry of a group)
  char location[20];    // "cccc-ll(k)"
  char text[100];       // parameter value or register comment (first entry of a group)
  char secondName[50];  // the program (project search) or the new name (renaming)
  int16_t mark;         // group mark
};
static_assert(sizeof(CrossRegEntry) == 202, "register entry layout");

struct KDTQ_PACKED CrossNameEntry {
  uint8_t code;         // instruction code of the element
  uint8_t program;      // the program's index in a project search, else 0
  uint16_t circuit;
  uint8_t line;
  uint8_t column;
  char name[7];         // the name found, at most 6 characters
  char classLetter;
  char location[20];
  char callText[150];   // program calls: "file,name,circuit,line,column"
  char programName[50]; // the program (project search)
  int16_t mark;         // 13 for the first entry of a group, else 0
};
static_assert(sizeof(CrossNameEntry) == 236, "name entry layout");

// An operand as an element's operand slot stores it: area, qualifier (0, or
// 1..3 for X, Y, Z), number.
struct CrossOperandKey {
  uint8_t area = 255;   // 255: a name whose area the code table lacks
  uint8_t qualifier = 0;
  uint16_t number = 0;
  bool operator==(const CrossOperandKey&) const = default;
};

// One renaming: the old operand name and the new one.
using CrossRename = std::pair<std::string, std::string>;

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
  // The same over every program of the project (the list files [ProjectFileList]
  // "PrintIF1".."PrintIF3" under the work folder), the program's index as the
  // entries' second area. 0, -1 for a rejected symbol, -2 when the table filled.
  int SearchProject(const char* symbol);

  // Accessors by entry index on the table of the current mode ("" or 0 outside
  // the table).
  int ReferenceCountAt(int i) const;
  const char* LocationTextAt(int i) const;
  const char* OperandNameAt(int i) const;
  // Comment or parameter value of an operand group, or a call entry's call text.
  const char* CommentTextAt(int i) const;
  const char* ReferenceListAt(int i) const { return CommentTextAt(i); }
  // Second name of an operand entry (program or new name), or the label
  // entry's program.
  const char* ProgramNameAt(int i) const;
  int NumberAt(int i) const;
  int HasQualifier(int i) const;
  bool IsProjectSearch() const { return projectSearch_; }
  // Length of the longest program name of the last project search, plus 2.
  int ProgramNameWidth() const { return programNameWidth_; }
  // Circuits scanned by the last search (all programs for a project search).
  int ScannedCircuits() const { return scannedCircuits_; }
  int CircuitCount() const { return circuitMax_; }
  // The program's area table as the last search or renaming took it, with the
  // enlargements of the renaming.
  const PrmAreaTable& AreaTable() const { return areaTable_; }
  bool AreaTableEnlarged() const { return areaEnlarged_; }
  bool HasInstanceData() const { return indexFlag_; }

  // ---- renaming ----
  // The operand key of a name (area 255 when the code table lacks it).
  CrossOperandKey OperandKeyOf(const char* name) const;
  // Gives the group of oldName its new name; with autoNumber the following
  // groups of the same area (areas of Kind 2) are numbered on from it. The
  // number of names changed by the numbering.
  int SetNewName(const char* oldName, const char* newName, bool autoNumber);
  // The (old, new) pairs that SetNewName left in the table.
  std::vector<CrossRename> PendingRenames() const;
  // Renames every pair over circuits first..last (line, column -1: any); each
  // element's operand is mapped through the list once. Enlarges the area table
  // as the new names need (asking first), carries comments and parameter
  // values, saves the parameter and comment files. The number of operand slots
  // rewritten, or -1 (bad range, a circuit that cannot be read as records, a
  // failed write: the program's circuits, values and comments then stay as
  // they were, on disk and in this object). The store with every changed
  // circuit, the parameter file and the comment files are put in place as one
  // set: a kill at any moment leaves the program all old or (once the next
  // start finished the set) all new.
  int RenameOperands(const std::vector<CrossRename>& pairs, int first, int last, int line, int column);
  int ReplaceInCircuits(const char* oldName, const char* newName, int first, int last, int line, int column);
  void CopyOperandData(const char* oldName, const char* newName);
  void FitAreaTable(int area, int number);
  // Circuits written back by the last ReplaceInCircuits or RenameOperands.
  int RewrittenCircuits() const { return rewritten_; }
  // The circuits the last of them could not rename (the one that could not be
  // read as records, or every changed circuit when the write failed).
  const std::vector<int>& FailedCircuits() const { return failedCircuits_; }
  // The first circuit that stopped the last renaming; 0 when none did.
  int FailedCircuit() const { return failedCircuits_.empty() ? 0 : failedCircuits_.front(); }
  // The file the last of them could not write ("" when none): the renaming
  // then changed nothing.
  const std::string& FailedFile() const { return failedFile_; }
  // Whether FailedFile could not be read whole (a damaged comment or parameter
  // file, which the renaming leaves as it is) rather than not written.
  bool FailedFileUnreadable() const { return failedRead_; }

  // Rewrites the operand keys of one stored circuit (size bytes in a buffer of
  // kSfileRecordMax bytes) through map; only key bytes inside its records
  // change. The number of keys rewritten, or -1 for a bad record.
  using KeyMap = std::vector<std::pair<CrossOperandKey, CrossOperandKey>>;
  static int ReplaceKeysInCircuit(const CSTBL& table, unsigned char* circuit, int size, const KeyMap& map, int line,
                                  int column);

  // Clears the table and fills it in name mode with the given entries (at most
  // kMaxEntries), as a caller gathered them (the printed jump list).
  void SetNameEntries(const std::vector<CrossNameEntry>& entries);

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
  static uint32_t SortKey3(const CrossNameEntry& e);  // compared as signed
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
  void Reset();
  void Gather(const std::string& store, int circuits, int program, uint32_t value, char classLetter, int targetCode);
  // Renames through map in circuits first..last of the store; the circuits
  // that change go to changed. The count, or -1 for a bad circuit.
  int ReplaceKeys(const KeyMap& map, int first, int last, int line, int column, std::vector<SfileRecord>& changed);
  // Puts the renamed circuits, the parameter file (withParams) and the
  // comment files in place as one set. 0, or -1 (failedFile_ set; nothing changed).
  int CommitRenamed(const std::vector<SfileRecord>& circuits, bool withParams, CommentProcess& comments);
  static KeyMap MakeKeyMap(std::vector<std::pair<CrossOperandKey, CrossOperandKey>> pairs);
  void ProjectPrograms(std::vector<std::string>& names);
  void SortProject();
  bool AreaMatches(int area) const;
  bool AddElementHit(uint32_t value, const unsigned char* rec, char letter, int circuit, int program);
  bool AddArgumentHit(uint32_t value, const unsigned char* rec, int k, int circuit, int program);
  void AddCircuitRefHit(int circuit, uint32_t value, int d, const unsigned char* rec, char letter, int program);
  void CheckQualifier(int qualifier);
  bool AddName(const unsigned char* rec, int circuit, char letter, const char* name, int program = 0);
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
  std::string progPath_;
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
  bool projectSearch_ = false;
  int opcode_ = -1;  // project search of an instruction: its code
  std::vector<std::string> programs_;
  int programNameWidth_ = 0;
  int scannedCircuits_ = 0;
  PrmAreaTable areaTable_{};
  bool areaEnlarged_ = false;
  int rewritten_ = 0;
  std::vector<int> failedCircuits_;
  std::string failedFile_;
  bool failedRead_ = false;
  // Renaming: the objects holding the old values and comments while it runs.
  PrmProc* oldParams_ = nullptr;
  CommentProcess* oldComments_ = nullptr;
  CommentProcess* renameComments_ = nullptr;
  bool valuesCopied_ = false;
  bool commentsCopied_ = false;
};
