#pragma once
// A program's function-block argument table: the definitions of the fixed block
// kinds (read once from the definition file named by the main INI file) and the
// instance table of the circuit being worked on (at most 300 blocks of 20
// argument slots), kept in step with line and column edits of the image.
//
// Block kinds are instruction codes 113..130 given by the block's glyph:
// 113..126 fixed blocks, 128 and 130 blocks described by an argument file
// (<name>.cod in the CodDir folder), 127 and 129 calls of another program.
#include <cstdint>
#include <memory>
#include <string>

namespace kdtq {
class IniFile;
}

struct FunctionArgSlot {
  uint8_t area;        // row of the area table; 70 / 71 are the constant areas
  uint8_t qualifier;   // index qualifier 0..3
  uint16_t address;
  uint8_t empty;       // 1: no operand
  uint8_t secondFlag;  // 0 in every slot written here; other values count as not set
};
static_assert(sizeof(FunctionArgSlot) == 6, "argument slot layout");

struct FunctionDefinition {
  char name[100];
  int32_t code;
  int32_t count;
  char types[20];        // one type letter per argument ('F' accepts every area)
  char labels[20][100];
};

struct FunctionInstance {
  int32_t row;       // image row of the glyph; 0 with column 0: free; -1: of a deleted line
  int32_t column;
  int32_t kind;
  int32_t count;     // arguments stored
  int32_t required;  // arguments the block needs
  int32_t outputs;
  FunctionArgSlot slots[20];
  char fileName[20];
  char blockName[100];
  char labels[20][100];
  char types[20];
  char resultType;
};

class FunctionArgument {
 public:
  static constexpr int kInstances = 300;
  static constexpr int kDefinitions = 150;
  static constexpr int kCodeMapSize = 200;
  static constexpr int kArgs = 20;
  static constexpr int kMaxDefinitionLines = kDefinitions - 3;  // records 1..147

  FunctionArgument();
  ~FunctionArgument();
  FunctionArgument(const FunctionArgument&) = delete;
  FunctionArgument& operator=(const FunctionArgument&) = delete;

  void ClearInstanceTable();
  static void ClearArgument(FunctionArgSlot* slot);
  // Kind of a glyph code (0 for a code that is no block).
  static int KindOfCode(uint16_t code);
  // Icon file name of a glyph code (the general block's icon for any other code).
  static const char* IconFileOfCode(uint16_t code);
  static void RemoveBlanks(char* text);
  // A name read from the circuit image may become part of a file name: true
  // when it is not empty and holds no folder separator and no "..".
  static bool IsPlainName(const char* name);

  void SetEntry(int row, int column, int kind, int count, int outputs, const FunctionArgSlot* slots);
  // A block that takes its arguments from a file (kinds 128 and 130) exists
  // when the file of its name does; blanks in the name are not part of it.
  bool HasArgumentFile(const char* name) const;
  // name: blanks are removed in place. Result: the arguments the block needs.
  int LoadSubroutine(char* name, int circuit, int row, int column, int kind);
  int GetEntry(int row, int column, FunctionArgSlot* slots, int* outputs) const;
  // The block at (row, column) is gone: its entry no longer answers for the
  // cell (kept in its slot as a deleted line's entries are).
  void DropEntry(int row, int column);
  int EntryAt(int index, int* row, int* column) const;
  bool IsComplete(int row, int column) const;
  // Label index (0..19), or the block name for -1; 100-byte buffer of the unit.
  const char* EntryText(const char* fileName, int row, int column, int index) const;
  // Expected value-type code per argument (0 B, 1 I, 3 R, 0xFF any); 20-byte buffer of the unit.
  const unsigned char* ArgTypeCodes(int row, int column, int kind) const;
  int GetResultType(int row, int column) const;

  void InsertLine(int row);
  void DeleteLine(int row);
  void RestoreMarked(int row);
  void InsertColumn(int row, int column);
  void DeleteColumn(int row, int column);

  // The definition of a kind (null for kind 0 or a kind without one).
  const FunctionDefinition* DefinitionOf(int kind) const;
  const FunctionInstance& Instance(int index) const { return instances_[index]; }
  const std::string& CodDir() const { return codDir_; }

 private:
  static bool IsFree(const FunctionInstance& e) { return e.row == 0 && e.column == 0; }
  static void ClearInstance(FunctionInstance& e);
  void ReadDefinitions(const std::string& path);
  void ReadArgumentFile(FunctionInstance& e, const std::string& path, const char* fileName, int row, int column,
                        int kind);
  void MoveColumns(int row, int column, int delta);

  std::unique_ptr<kdtq::IniFile> mainIni_;
  std::unique_ptr<kdtq::IniFile> ccodeIni_;
  std::string codDir_;
  std::string defFile_;
  std::string nameKey_;
  std::string labelKeys_[kArgs];
  std::string typesKey_;
  std::string outputsKey_;
  std::string resultKey_;
  // Ending of the name and label keys that hold an argument file's texts in
  // the interface's language (empty: the plain keys only).
  std::string textSuffix_;
  std::unique_ptr<FunctionInstance[]> instances_;
  // Every instance from this index on is as ClearInstance leaves it, so a
  // clear of the table (at every drawn circuit) clears only those before it.
  int touched_ = kInstances;
  std::unique_ptr<FunctionDefinition[]> definitions_;
  int32_t codeMap_[kCodeMapSize] = {};
};
