#pragma once
// The code reader of the program read-back: the areas of a drive's
// user-program area, as read into byte buffers, turned back into project files.
// The archive area becomes the project's comment archive, the conversion area a
// dump and "P_reg" entries, the label comment table "AutoReg"/"ri_reg"
// entries, and the 1 ms and 5 ms code the symbol stores (".smb") of the
// high-speed and the low-speed program: each instruction one circuit element
// record, its operand address turned back into an operand name through the
// instance's automatic address tables (a name is given where the tables have
// none, as the compiler's allocation would have given it).
//
// Every buffer is outside input: each decode is bounded by its buffer, and
// every file is written whole (a failure leaves the old file).
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "app/compiler/addressfiles.h"
#include "platform/inifile.h"

// Where the read-back shows its progress and messages (the window; tests
// record). Texts are CP932.
class ReadBackView {
 public:
  virtual ~ReadBackView() = default;
  // The status label (Label6) and a line of the message list (Memo1).
  virtual void Report(const std::string& line) = 0;
  // A line of the message list only.
  virtual void MemoLine(const std::string& line) = 0;
  // The archive label (Label9); the caller also puts the text in the list.
  virtual void SetArchiveLabel(const std::string& text) = 0;
  // A plain message box with the text as it stands.
  virtual void Box(const std::string& text) = 0;
  // Information box n: 1 "User Program area", 2 "1ms start address", 3 "5ms
  // start address", 4 "Cnv area start address", 5 "1ms code count", 6 "5ms code
  // count", 7 "MAX Page", 8 "Cnv area count", 11 project name in the archive,
  // 15 on timers, 16 off timers.
  virtual void SetInfo(int n, const std::string& text) = 0;
  // The progress bar: a new range (position 0), and steps forward.
  virtual void SetProgressRange(int maximum) = 0;
  virtual void StepProgress(int steps) = 0;
};

// A view that shows nothing (runs without a window); the last report is kept.
class SilentReadBackView : public ReadBackView {
 public:
  void Report(const std::string& line) override { last = line; }
  void MemoLine(const std::string&) override {}
  void SetArchiveLabel(const std::string&) override {}
  void Box(const std::string&) override {}
  void SetInfo(int, const std::string&) override {}
  void SetProgressRange(int) override {}
  void StepProgress(int) override {}
  std::string last;
};

// The names of the project being rebuilt (the window's state).
struct ReadBackProject {
  std::string folder;    // the project folder, ends with '/'
  std::string name;      // the project name
  std::string filePath;  // the project file: folder's parent + name + ".kdpn"
  std::string fileName;  // name + ".kdpn"
  std::string fastProgramName, slowProgramName;  // name + "_H", name + "_L"
  bool fastCodePresent = false, slowCodePresent = false;
};

// The tables the reader looks things up in, opened once per read-back.
struct ReadBackTables {
  std::unique_ptr<kdtq::IniFile> opcode;  // cbEditor/opcode.INI
  std::unique_ptr<kdtq::IniFile> ccode;   // CCODE.INI of the INI folder
  AddressFiles address;                   // the instance's RegAdd.INI, RlyAdd.INI
  // From opcode.INI [code]: the first and the last mnemonic of each
  // instruction code and all of them in file order; from CS.CSV: the record
  // length of each mnemonic (last line wins).
  std::map<int, std::string> firstMnemonic, lastMnemonic;
  std::map<int, std::vector<std::string>> mnemonics;
  std::map<std::string, int> recordLength;
  // From CS.CSV: the mnemonic of element code k (its line k + 1).
  std::vector<std::string> codeMnemonics;
  // Opens the tables: opcode.INI of editorFolder, CCODE.INI and CS.CSV of
  // iniDir, the address tables of addressFolder. false when one is missing.
  bool Open(const std::string& editorFolder, const std::string& iniDir, const std::string& addressFolder);
  // The code tables alone (what walking and sizing code needs).
  bool OpenCodeTables(const std::string& editorFolder, const std::string& iniDir);
};

// What a read-back brings back short of the circuits that were compiled: an
// element whose operand the drive's code does not carry (it comes back
// blank), an element whose opcode the code tables give to several elements
// (it comes back as the first of them), or a program whose code could not be
// turned back into circuits to its end (what came before is kept).
struct ReadBackGap {
  enum Kind { kMissing, kSharedOpcode, kProgramEnds };
  Kind kind = kMissing;
  std::string program;
  int circuit = 0, row = 0, column = 0;  // kProgramEnds: circuit = circuits kept
  std::string element;                   // its mnemonic
  int code = -1;                         // its element code
  std::string sharedWith;                // kSharedOpcode: the mnemonics of the opcode, "A, B"
};

// One read-back run as the reader sees it.
struct ReadBackRun {
  ReadBackTables tables;
  ReadBackProject project;
  ReadBackView* view = nullptr;
  // What the user completes or checks, in the order met; emptied by each run.
  std::vector<ReadBackGap> gaps;
  // The project read back was given empty operand comment files: the drive's
  // code carries no operand comments.
  bool commentsNotCarried = false;
  // Every program of the drive came back to its end.
  bool Complete() const;
};

// The line of one gap (CP932): program, circuit, cell, element and what to do.
std::string ReadBackGapLine(const ReadBackGap& gap);
// The lines of the box that ends a read-back (CP932), one per gap: program,
// circuit, cell, element and what to do.
std::vector<std::string> ReadBackGapLines(const ReadBackRun& run);
// The box's text: a heading (an incomplete program's, else the one of blanks
// to complete) and the lines, at most maxLines of them (the rest is counted),
// then, once, that the operand comments did not come back; empty when nothing
// came back short.
std::string ReadBackEndText(const ReadBackRun& run, size_t maxLines = 40);

// The elements of a user-program image (the drive's memory, addresses
// 0x4000..0x7FFF, as a download puts it there) whose operand its code does
// not carry, as a read-back of it would list them; -1 when the image holds no
// code (its header words are not those of a user-program area). An
// instruction that cannot be walked ends the count of its program.
int UncarriedElementsOfImage(ReadBackTables& tables, const uint8_t* memory, size_t size);

// Modes of RebuildSymbolFiles.
enum ReadBackMode : int {
  kReadBackArchive = 0,     // the archive bytes to folder + name + ".zip"
  kReadBackConversion = 1,  // the conversion area to folder + name + ".cvb"
  kReadBackFastCode = 2,    // the 1 ms code to the high-speed program's ".smb"
  kReadBackSlowCode = 3,    // the 5 ms code to the low-speed program's ".smb"
};

// Writes or decodes count bytes (see ReadBackMode). 0 done; -1 after a message
// (a file that could not be written, an instruction that cannot be decoded).
// The symbol store holds the circuits decoded before a failure.
int RebuildSymbolFiles(ReadBackRun& run, int count, const uint8_t* bytes, int mode);

// Length in bytes of the instruction with opcode b0 (and function-block number
// b1), -1 when the reader cannot size it.
int InstructionLength(ReadBackRun& run, int b0, int b1);
// Element code of opcode b0 through opcode.INI [code] and CCODE.INI [OPCODE];
// -1 when either has no entry.
int ElementCodeOfOpcode(ReadBackRun& run, int b0);
// Element record length of opcode b0 through [code] and CS.CSV; -1 when none.
int ElementLengthOfOpcode(ReadBackRun& run, int b0);
// Memory kind of a name prefix, by the compile's rule: CCODE.INI [RlyNAMTBL]
// for an upper-case prefix other than "WI" (relays, the index registers IX, IY,
// IZ, the temporary marks), [RegNAMTBL] otherwise; -1 when absent.
int MemoryKindOfName(ReadBackRun& run, const std::string& prefix);
// Name of function block number, "0" when none.
std::string SpbNameOfNumber(ReadBackRun& run, int number);
// Register operand count r of the block (q := its relay operand count); -1
// when the block has no entry.
int SpbOperandCounts(ReadBackRun& run, const std::string& name, int& q);
// The byte of two upper-case hexadecimal digits (any other character counts 0).
uint8_t HexDigitsToByte(char high, char low);

// Operand lookups of one instruction (size bytes): the memory kind, out = the
// name's number bytes (high, low); -1 after a box when no name can be had.
int UnReferAddress_Reg(ReadBackRun& run, const uint8_t* instruction, int size, uint8_t out[2]);
int UnReferAddress_Rly(ReadBackRun& run, const uint8_t* instruction, int size, int code, uint8_t out[2], int mode);
// Records name = value in the section and marks the pool entry of the value
// in use ("UsedAdd"/"Address"; the index form "ri_UsedAdd"/"ri_temp"). 0, or
// -1 when the pool has no such value (the entry stays written).
int RegisterAutoAddress(ReadBackRun& run, const std::string& section, const std::string& name,
                        const std::string& value);
int RegisterIndexAddress(ReadBackRun& run, const std::string& section, const std::string& name,
                         const std::string& value);

// The label comment table as "AutoReg"/"ri_reg" entries, and the conversion
// area's operand groups as "P_reg" entries. 0, or -1 when an entry cannot be
// registered.
int RestoreAutoRegisterTable(ReadBackRun& run, const uint8_t* bytes, int count);
int RestorePRegisterTable(ReadBackRun& run, const uint8_t* bytes, int count);

// Writes a file whole; on failure reports "UnLoadWriteErr" with the path.
bool WriteReadBackFile(ReadBackRun& run, const std::string& path, const std::string& bytes);
