#pragma once
// The whole project compare without its window: the open project (the files of
// the work folder) against a saved project file "<D><N>.kdpn" whose files lie
// in the folder "<D><N>/" beside it.
#include <string>

#include "dialogs/comparecolumns.h"

namespace kdtq {
class IniFile;
}

// The header row (current name, compared name with the Hikaku text), then the
// steps in order: system definitions, listed files, INI files, programs.
// comparedFile is a path (UTF-8), currentName the open project's name (CP932).
void RunProjectCompare(CompareColumns& columns, const kdtq::IniFile& mainIni, const std::string& comparedFile,
                       const std::string& currentName, const std::string& workFolder, const std::string& iniDir);
