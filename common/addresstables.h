#pragma once
// The register and relay address tables ("RegAdd.INI", "RlyAdd.INI") of an
// instance. The compiler records the addresses it hands out in them, the
// reverse load reads and marks them, and the circuit monitor, the trend and the
// relay monitor look names up in them: all of them use the one file these
// functions name, so compiled and monitored addresses always agree.
//
// The tables live in the instance's work folder: a model choice puts its
// model's tables there, a project open its own, a save takes them along. When
// the work folder has none yet, the installed tables of the data home
// ("cbEditor/") are copied there first; the installed ones are never written,
// and another instance (another work folder) never sees this one's.
#include <string>

// The table `name` of this instance (its work folder, its data home).
std::string AddressFilePath(const std::string& name);

// The same for the given work folder and program folder (the data home that
// holds "cbEditor/"); both may lack the trailing separator. The name is found
// without regard to case. When the work folder has no such file and the
// installed one cannot be copied there, the path of the missing file. Without
// a work folder, the installed table (to be read only).
std::string AddressFilePathIn(const std::string& workDir, const std::string& programFolder,
                              const std::string& name);
