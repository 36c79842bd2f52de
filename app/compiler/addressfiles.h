#pragma once
// The automatic address tables RegAdd.INI and RlyAdd.INI of a program
// instance (CompileFolders::AddressFolder). Everyone who holds one of them during a run (the compile tables, the
// reset, the code generators, the allocation, the read-back) holds the same
// object, so each write is seen by the next read without going to the disk;
// the object is written to the disk, by one atomic replace, when a step ends
// (FlushAddressFiles). The object is kept when no holder is left: the next
// holder gets it as the file on disk is (read again when the file changed
// since, or when a step left writes that never reached the disk).
#include <memory>
#include <optional>
#include <string>

#include "platform/inifile.h"

inline constexpr const char* kRegAddFile = "RegAdd.INI";
inline constexpr const char* kRlyAddFile = "RlyAdd.INI";

// The shared object of the file folder + name (the name is found without
// regard to case; a missing file reads as empty and is made by the first flush).
std::shared_ptr<kdtq::IniFile> SharedAddressFile(const std::string& folder, const std::string& name);

struct AddressFiles {
  std::shared_ptr<kdtq::IniFile> reg, rly;
  // Both files of the folder.
  static AddressFiles Open(const std::string& folder);
  bool IsOpen() const { return reg && rly; }
  // Writes what changed in memory to the disk; false when a file could not be
  // written (the file on disk is then as it was).
  bool Flush() const;
};

class CompileOutputs;

// A compile run's hold on the folder's tables: while it lasts the tables stay
// open (so each step sees the last one's writes without reading the disk) and
// Flush keeps their writes in memory; the run hands them to its output set
// (PutInto), which writes them together with the code files.
class AddressHold {
 public:
  explicit AddressHold(const std::string& folder);
  ~AddressHold();
  AddressHold(const AddressHold&) = delete;
  AddressHold& operator=(const AddressHold&) = delete;
  // The bytes of each table that differs from its file go into the set (a
  // table that holds its file's bytes is left out: the set would leave it as
  // it is).
  void PutInto(CompileOutputs& outputs);
  // The set was written: the tables hold nothing unsaved.
  void Saved();
  // The run's writes are not to be kept: the tables are read again as the
  // files on disk are.
  void Discard() const;

 private:
  AddressFiles files_;
  // What PutInto put into the set for each table; none when it was left out.
  std::optional<std::string> regPut_, rlyPut_;
};
