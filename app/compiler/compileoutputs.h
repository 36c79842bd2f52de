#pragma once
// The files one compile run makes (the code files and the address tables),
// kept in memory while the run goes on and put on disk together when it ends:
// one folder batch per folder, so the disk takes the data of all of them
// together and a kill or a failed write before the end leaves the files of the
// last run as they were. While the run goes on, the steps that read one of
// these files read it from here.
#include <map>
#include <string>

class CompileOutputs {
 public:
  // bytes are the new contents of path (a later Put of the same path replaces them).
  void Put(const std::string& path, std::string bytes);
  // The bytes the run keeps for path, else the file's; false when there are
  // neither (or the file cannot be read).
  bool Read(const std::string& path, std::string& out) const;
  bool Exists(const std::string& path) const;
  bool Holds(const std::string& path) const { return files_.count(path) != 0; }
  bool Empty() const { return files_.empty(); }
  // Puts every file in place. Returns the number of files that keep their old
  // bytes (0: all written); the run holds nothing afterwards.
  int Commit();

 private:
  std::map<std::string, std::string> files_;  // path on disk -> bytes
};
