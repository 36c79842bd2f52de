#pragma once
// The model information file "infomation.ini" in the program's data home: the
// installed model data (models, modes, capacities, ROM versions, model tabs,
// conversion tables) and, in [info], the current model selection that the
// console, the parameter pages, the drive exchange and the monitor read.
//
// InfoIni is the console's one object on it. Every read sees the file as it is
// on disk (it is read again when another writer changed it) and every write
// goes to the disk at once, so it never holds a stale copy and never writes one
// back over another writer's change.
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "platform/inifile.h"

// The integer reading rule of the model information file and of parameter set
// files: "0x"/"0X" followed by hexadecimal digits (longer than two characters)
// is hexadecimal, otherwise a decimal integer; an empty text, a text that is no
// integer or one outside 32 bits gives def. Blanks around the number are allowed.
int IntegerOfText(std::string_view text, int def);

class InfoIni {
 public:
  // The file "infomation.ini" in folder (ends with '/'); a name spelled with
  // other letter case is found too.
  static std::string PathIn(const std::string& folder);

  explicit InfoIni(std::string path);

  const std::string& FileName() const { return path_; }

  int ReadInteger(const std::string& section, const std::string& key, int def);
  // false when the file could not be written (it is then unchanged on disk).
  bool WriteInteger(const std::string& section, const std::string& key, int value);
  std::string ReadString(const std::string& section, const std::string& key, const std::string& def);
  // The key names of a section in file order, as the choices that it feeds list
  // them: a key that occurs twice ("//" of a capacity list) counts twice, so the
  // position of a name is its code. Empty when the section is absent.
  std::vector<std::string> ReadKeyList(const std::string& section);

  // The file itself for readers that need more (fresh, as above). Writes through
  // it must be followed by Written().
  kdtq::IniFile& File();
  void Written();

 private:
  void Refresh();

  std::string path_;
  kdtq::IniFile file_;
  kdtq::io::FileStamp stamp_;
};

// The data home keeps its own copy of the model information file, seeded once
// from the installed one; a later installation's new models would never reach
// it. When the installed file's [Version] Release differs from the home copy's,
// the home copy is replaced by the installed file with the home's [info] (the
// current selection) kept, in one atomic replace. 1 replaced, 0 nothing to do
// (same folder, same release, a file missing), -1 the home copy could not be
// replaced (it is then unchanged).
int RefreshModelInformation(const std::string& homeDir, const std::string& installedDir);
