#pragma once
// Files named by stored text (a table name in a definition file, a file name
// in a conversion table) inside one folder of the data home.
#include <string>

// The path of `name` below `folder` ('\' read as '/', sub-folders allowed, a
// name spelled with other letter case found too). Empty for an empty name and
// for one that would leave the folder (absolute, a drive letter, a ".."
// component).
std::string FileBelowFolder(const std::string& folder, const std::string& name);
