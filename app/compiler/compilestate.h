#pragma once
// The state of one compile run, shared by its passes: the scan sums and the
// division, the program being compiled, its circuit buffer and code table, the
// compile tables, the execution-time tables and the label comment table. Each
// main window keeps its own (two instances compiling at once share nothing
// here); the values stay after a run and every run sets each of them again
// before it reads it.
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "app/compiler/addressfiles.h"
#include "app/compiler/compileresult.h"
#include "platform/inifile.h"

class CompileSink;
class CSTBL;

// Where the compile finds its files.
struct CompileFolders {
  std::string programFolder;  // the program's data home (ends with '/')
  std::string editorFolder;   // programFolder + "cbEditor/"
  std::string iniDir;         // registry "IniDir" (CCODE.INI, CS.CSV, the installed P_registerList.csv)
  std::string workDir;        // this instance's work folder (SPBList.lst, P_registerList.csv, the address tables)
  // The folder of the automatic address tables RegAdd.INI and RlyAdd.INI:
  // every holder of a run (tables, reset, allocation, image build) finds them
  // here. They are the instance's own, the files its monitors read too: the
  // work folder's (AddressFilePathIn), made from the installed ones of
  // cbEditor when missing; the installed ones are never written.
  std::string AddressFolder() const;
  // The folders of this program instance: data home, registry "IniDir", the
  // instance's work folder.
  static CompileFolders Current();
  // The folders of a program folder (editorFolder derived) with the given INI and work folders.
  static CompileFolders Of(const std::string& programFolder, const std::string& iniDir, const std::string& workDir);
};

// The compile table set, opened by each pass (LoadCompileTables).
// The numbers of an address table's value "K,H,L" (kBad where a field is no
// number) and how many fields it has.
struct AddressFields {
  static constexpr int kBad = -0x10000;
  int count = 0, k = kBad, h = kBad, l = kBad;
};

struct CompileTables {
  using NamePairs = std::vector<std::pair<std::string, std::string>>;
  std::shared_ptr<kdtq::IniFile> ccode;   // CCODE.INI of the INI folder
  // Fields 0 and 1 (the element's name and its mnemonic) of each line of
  // CS.CSV of the INI folder, split once while the file stays as it was: the
  // runs share one copy.
  std::shared_ptr<const NamePairs> csNames;
  const NamePairs& CsNames() const {
    static const NamePairs kNone;
    return csNames ? *csNames : kNone;
  }
  // What the run read from ccode for each memory area (its name, at most five
  // characters, from [mm_nm]) and for each operand prefix (its kind from
  // [RlyNAMTBL] or [RegNAMTBL]): each element of a program asks again.
  std::map<int, std::string> areaNames;
  std::map<std::pair<bool, std::string>, int> prefixKinds;
  // Likewise what opcode.INI gives for each instruction (by table, 0 for
  // [SPBcode], and key: its decoded entry, or none when it has no good one)
  // and whether ccode's [OPCODE] defines each mnemonic; each list holds for
  // the table object it was read from.
  struct InstructionEntry {
    bool found = false;
    std::array<uint8_t, 10> entry{};
    int returnBytes = 0;
  };
  std::map<std::pair<int, std::string>, InstructionEntry> instructions;
  const kdtq::IniFile* instructionsFrom = nullptr;
  std::map<std::string, bool> definedOpcodes;
  const kdtq::IniFile* definedOpcodesFrom = nullptr;
  // Address values already read as numbers (they depend on the text alone).
  std::map<std::string, AddressFields> addressFields;
  std::unique_ptr<kdtq::IniFile> spbList; // SPBList.lst of the work folder
  AddressFiles address;                   // RegAdd.INI, RlyAdd.INI of AddressFolder (shared objects)
  std::shared_ptr<kdtq::IniFile> opcode;  // opcode.INI of cbEditor
  // SPBcode.csv of cbEditor, shared like csNames.
  std::shared_ptr<const std::vector<std::string>> spbCodeLines;
  const std::vector<std::string>& SpbCodeLines() const {
    static const std::vector<std::string> kNone;
    return spbCodeLines ? *spbCodeLines : kNone;
  }
  std::string pRegisterListPath;          // P_registerList.csv of the work folder
  bool IsOpen() const { return ccode && opcode && address.IsOpen(); }
};

// Execution times in nanoseconds: instruction codes 0..99 and function blocks
// by their position in opcode.INI [SPBcode], 0..19.
struct ExecTimeTables {
  static constexpr int kCodes = 100;
  static constexpr int kBlocks = 20;
  std::array<int32_t, kCodes> execTime{};
  std::array<int32_t, kBlocks> spbExecTime{};
  // Loader state between LoadExecTimeTables and FreeExecTimeTables.
  std::vector<std::string> csLines;
  std::shared_ptr<kdtq::IniFile> opcode;
};

// Registers used as function-block arguments, four bytes each (kind, byte 0
// of the address code, address high, low), in the order of their addition.
struct LabelCommentTable {
  static constexpr int kCapacity = 250;
  std::array<uint8_t, kCapacity * 4> bytes{};
  int16_t count = 0;
  void Clear();
  bool Contains(const uint8_t record[4]) const;
  // Appends a record; false (nothing stored) when the table is full.
  bool Append(const uint8_t record[4]);
};

class CompileOutputs;

class CompileState {
 public:
  explicit CompileState(CompileSink* sink = nullptr, CompileFolders folders = CompileFolders::Current());
  ~CompileState();
  CompileState(const CompileState&) = delete;
  CompileState& operator=(const CompileState&) = delete;

  CompileSink* sink;
  CompileFolders folders;

  uint32_t plchTimeSum = 0;
  uint32_t plclTimeSum = 0;
  int plchDivisions = 1;     // 1..5 slices of the high-speed program
  int plclPeriodFactor = 1;  // low-speed period in units of 5 ms (1 or 2)
  uint32_t plchSliceLimit = 0;
  int plchUserBreaks = 0;    // PLCBRKs the user placed in the high-speed program

  std::string programName;  // the program being compiled
  int circuitNo = 0;        // the circuit a pass is at
  std::string parPath;      // its .par file
  std::shared_ptr<const CSTBL> codeTable;
  std::string codeTableProgram;  // the program codeTable was made for
  std::vector<uint8_t> circuitBuffer;  // 8192 bytes while a pass runs

  CompileTables tables;
  ExecTimeTables times;
  LabelCommentTable labels;
  bool labelFileOpen = false;  // between LabelCommentFile(0) and (1)
  // The run's output set: code files wait there for the run's end (none: each
  // is written when made).
  CompileOutputs* outputs = nullptr;

  // What the run reports to its sink, and how much of it the sink has seen.
  CompileResult result;
  size_t reportedLines = 0;
  // The element being compiled: the lines made meanwhile name it.
  CompilePlace place;
  // The division box's choice (0 automatic, 1..3 for 2, 3 or 4 slices), read
  // when the run starts.
  int divisionChoice = 0;

  // Starts a run: an empty result, the division choice read from the sink,
  // the task groups of the programs asked afresh, the address tables' folder
  // made ready afresh. EndRun: the run is over.
  void BeginRun();
  void EndRun();
  // The folder of the address tables (folders.AddressFolder()): the tables
  // missing there are made from the installed ones. In a run only at its
  // first ask: the run's later asks take the folder as it stands.
  const std::string& AddressFolder();
  // A line at the end of the message list (CP932), naming the element being
  // compiled; the text of a message key.
  void Memo(const std::string& line);
  void MemoKey(const char* key);
  // Hands the result to the sink: the lines it has not seen and the figures.
  void Report();
  // The same while the run's files go to the disk (CompileSink::ReportWhileWriting).
  void ReportWhileWriting();
  // The lines alone, before something that may show a box of its own: the
  // boxes keep their figures until the run has its own.
  void ReportLines();
  // Message boxes, after the sink has shown the lines that lead to them.
  void PlainBox(const std::string& text);
  void ErrorBox(const char* key);
  // The task group of a program (0 high-speed, 1 low-speed, -1 none), asked
  // of the sink once per program and run.
  int ParentOf(const std::string& program);

 private:
  // The lines the sink has not seen, and the figures, by the sink's call.
  void HandOver(void (CompileSink::*report)(const CompileResult&, size_t));

  std::map<std::string, int> parents_;
  bool inRun_ = false;
  std::optional<std::string> addressFolder_;
};
