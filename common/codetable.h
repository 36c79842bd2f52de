#pragma once
// The controller's instruction and symbol table: instruction rows (CS.CSV), the
// register areas, operand checks, named coils and index registers (CCODE.INI),
// and the register-name services built on them. One object per program or view;
// the instruction, area and check rows are read once per process and copied
// from process-wide caches by every later object. GUI thread only.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "common/paramarea.h"

namespace kdtq {
class IniFile;
}

struct CodeSym {
  uint8_t code = 255;     // instruction code; 255: the mnemonic has no code
  char ccode[10] = {};    // mnemonic
  uint8_t sym[6] = {};    // glyph bytes sym0 .. sym5 (0 = none)
  uint8_t opl = 0;        // stored element length
  int16_t CodeType = 0;   // drawing class bits
  int16_t CodeInf = 0;    // drawing pattern bits
  uint32_t indx = 0;      // 1: takes an index register
};

struct Mm_Nm_T {
  char m_nm[12] = {};     // area name
  int32_t max = -1;       // highest valid address, -1: none
  uint8_t useb = 0;       // may be written in register names
  uint8_t type = 0;       // 0 B, 1 I, 2 W, 3 R, 4 U, 5 V
  uint8_t rw = 0;         // 0x01 readable, 0x02 writable
  int32_t Kind = 0;       // 1: project-wide
  char Help1[100] = {};
  char Help2[100] = {};
};

struct Chk {
  uint16_t symbol = 0;    // glyph cell code (lead byte high)
  uint8_t def1 = 0;       // chkbit: where the symbol stands, what it carries above it
  uint8_t def2 = 0;       // chkbit: its connections, the letter case of its operand
  uint8_t def3 = 0;       // chkbit: the letter case of a name normalised for it
  char Help[100] = {};
};

// The bits of a check row.
namespace chkbit {
// def1
inline constexpr uint8_t kOwnName = 0x01;          // a name or text of its own above it (block, subroutine, label)
inline constexpr uint8_t kOperand = 0x02;          // a register operand name above it
inline constexpr uint8_t kNotInInstructions = 0x04;  // with kAnyColumn: not in a block of instruction rows
inline constexpr uint8_t kWireColumn = 0x08;       // allowed in the wire column
inline constexpr uint8_t kGlyphColumn = 0x10;      // allowed in a glyph column
inline constexpr uint8_t kInstructionKind = 0x20;  // makes its row an instruction row
inline constexpr uint8_t kLadderKind = 0x40;       // makes its row a ladder row of contacts and coils
inline constexpr uint8_t kAnyColumn = 0x80;        // also allowed in the columns that are multiples of 4
inline constexpr uint8_t kKinds = kInstructionKind | kLadderKind;
inline constexpr uint8_t kLadderValue = 0x88;      // def1 of exactly this value: a ladder row
// def2
inline constexpr uint8_t kConnectsRight = 0x01;
inline constexpr uint8_t kConnectsUp = 0x02;
inline constexpr uint8_t kConnectsDown = 0x04;
inline constexpr uint8_t kConnectsLeft = 0x08;
inline constexpr uint8_t kOperandUpper = 0x20;     // a relay operand: the compile upper-cases its letters
inline constexpr uint8_t kOperandLower = 0xC0;     // either bit: a register operand, lower-cased
// def3
inline constexpr uint8_t kParameterWindow = 0x01;  // a function block with a parameter window
inline constexpr uint8_t kNameUpper = 0x10;
inline constexpr uint8_t kNameLower = 0x20;
inline constexpr uint8_t kNameUpperAsTyped = 0x40;  // upper case, no register rewriting
}  // namespace chkbit

// CSTBL::SetAreaLimitsFor uses the parameter file's reader unless a test installs
// another (null restores it).
void SetPrmAreaTableReader(PrmAreaTableReader reader);

class CSTBL {
 public:
  static constexpr int kCacheRows = 200;       // rows per kind kept for the process
  static constexpr int kCodeMapSize = 200;     // instruction codes 0 .. 199
  static constexpr int kCircuitSize = 8192;    // bytes of one stored circuit
  static constexpr int kRecordSize = 100;      // element record buffer of the callers
  static constexpr int kLineBytes = 118;       // ruled-line template buffers
  static constexpr int kPlainText = 200;       // NormalizeRegName: text kept as typed
  static constexpr int kIndexArea = 100;       // areas 100 .. 102: index registers X, Y, Z

  // progPath (may be null) only names the program.
  explicit CSTBL(const char* progPath = nullptr);
  // The same, CCODE.INI taken from openIni (a caller that keeps the file's
  // object between tables; it is asked for the path the table would read).
  using IniOpener = std::function<std::shared_ptr<kdtq::IniFile>(const std::string& path)>;
  CSTBL(const char* progPath, const IniOpener& openIni);
  ~CSTBL();
  CSTBL(const CSTBL&) = delete;
  CSTBL& operator=(const CSTBL&) = delete;

  // Element record at circuit[*pos] (circuit holds kCircuitSize bytes) copied to
  // out (outSize bytes): its length, 0 at the end of the circuit, -1 for a bad
  // record. *pos advances by the length.
  int getcrec(const unsigned char* circuit, int* pos, unsigned char* out, int outSize = kRecordSize) const;

  // Register names. name buffers hold at least nameSize bytes (names are at most
  // 6 characters).
  int NormalizeRegName(char* name, int chkIndex, size_t nameSize = 7) const;
  void FormatRegName(int area, int address, char* out, size_t outSize = 7) const;
  int FormatOperandName(int area, int qualifier, uint16_t address, char* out, size_t outSize = 7) const;
  int ParseRegName(char* name) const;
  const char* RegCodeToName(int code) const;
  int MakeRegCode(int area, int address) const;
  int FindRegArea(const char* name) const;
  int GetRegKind(const char* name) const;
  const char* RegTypeLetter(const char* name) const;
  // The text (blanks around it ignored) names an operand an element can be
  // compiled with: an index register, or a register or relay of an area in
  // use with a hexadecimal address (an index letter X, Y or Z in the third
  // place). An output also takes the coil names, PLCBRK and a circuit
  // reference. Letters are taken in either case, as the compile folds them.
  bool IsOperandName(std::string_view text, bool output) const;
  int FindChk(const unsigned char* symbol) const;
  int FindChkCode(uint16_t code) const;

  void SetAreaLimitsFor(const char* progPath);
  void SetAreaLimits(const PrmAreaTable& table);
  bool IsAddressInRange(const char* name, int area, int address) const;
  int RegCountToEnd(const char* name) const;
  int GetRelayMonitorAddress(char* name, int* address) const;

  // Row of a mnemonic in the OPCODE list (file order), -1 when absent.
  int OpcodeOf(const char* mnemonic) const;
  // First instruction row whose code equals code, -1 when none.
  int RowOfCode(int code) const;

  // Register labels (the label file of the work folder). dest / out hold
  // destSize / outSize bytes. GetRegLabel: 1 when a label was copied; a given
  // progPath makes its program current. AddRegLabel: 0, or -1 when refused or
  // not written; an empty label removes the key. GetRegHelp: the label, else
  // the area's help text, else empty.
  int GetRegLabel(const char* regName, char* dest, int destSize, const char* progPath);
  int AddRegLabel(const char* regName, const char* label);
  char* GetRegHelp(const char* regName, char* out, int outSize);

  // Tables.
  int CodeSymCount() const { return static_cast<int>(codeSym_.size()); }
  const CodeSym* CodeSymAt(int row) const;
  int MmNmCount() const { return static_cast<int>(mmNm_.size()); }
  const Mm_Nm_T* MmNmAt(int row) const;
  Mm_Nm_T* MmNmAt(int row);
  int ChkCount() const { return static_cast<int>(chk_.size()); }
  const Chk* ChkAt(int row) const;

  // Name lists: coil names are 6 characters padded with blanks. null past the end.
  int CoilCount() const { return static_cast<int>(coil_.size()); }
  const char* CoilName(int i) const;
  int ReturnNameCount() const { return static_cast<int>(rtn_.size()); }
  const char* ReturnName(int i) const;
  int IndexNameCount() const { return static_cast<int>(indx_.size()); }
  const char* IndexName(int i) const;

  // Ruled-line templates 1 .. 3 (118-byte buffers, zero-terminated cell runs).
  const char* LineTemplate(int k) const;

  const std::string& ProgramName() const { return progName_; }
  bool HasProgramName() const { return hasProgName_; }
  const std::string& FuncFile1() const { return funcFile1_; }
  const std::string& LoadStoreText() const { return lstab_; }
  const std::string& IniDir() const { return iniDir_; }

  // The process-wide code map entry of an instruction code (-1: none).
  static int CodeMapEntry(int code);

 private:
  void LoadCodeSym(const std::string& csvPath);
  void LoadCoilTables();
  void LoadMmNmTable();
  void LoadChkTable();
  void InitLineTemplates();
  int AreaMax(int area) const;

  std::string iniDir_;
  std::shared_ptr<kdtq::IniFile> ccode_;
  std::string progName_;
  bool hasProgName_ = false;
  std::string ssubF_;
  std::string funcFile1_;
  std::vector<std::pair<std::string, std::string>> opcodes_;
  std::vector<CodeSym> codeSym_;
  std::vector<std::string> coil_;
  std::vector<std::string> rtn_;
  std::vector<std::string> indx_;
  std::vector<Mm_Nm_T> mmNm_;
  std::vector<Chk> chk_;
  char lines_[3][kLineBytes] = {};
  std::string lstab_;
  std::string regLabelPath_;
  // The task file's boundaries, read once per table (a circuit engine owns its
  // table, so once per engine), and the parameter areas the limits were last
  // set from: setting the same limits again costs nothing.
  bool taskBoundsRead_ = false;
  int taskRMax_ = 4096;
  int taskM_ = 0;
  bool limitsSet_ = false;
  PrmAreaTable limitsFrom_{};
};

// Forgets the process-wide rows and code map (tests that change the tables).
void ResetCodeTableCachesForTest();
