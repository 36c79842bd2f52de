#pragma once
// Where the program's folders are, recorded in the registry at every start so a
// moved installation works without set-up.
#include <memory>
#include <string>

#include "platform/inifile.h"

struct MainConfig {
  std::string ExeDir;   // the program's data home, ends with '/'
  std::string WorkDir;  // this instance's work folder
  std::string CodDir;
  std::string IniDir;
  int English = 0;
  std::unique_ptr<kdtq::IniFile> MainIni;
  std::string TitleText;
};

// Fills cfg for instance `instance`; false when the main INI file is missing
// (after its message boxes): the program must end.
bool PrepareFolders(MainConfig& cfg, int instance);
