#pragma once
// Files of one folder that match a name or a wildcard pattern ('*' any run of
// characters, '?' one character), compared without regard to ASCII case as the
// system's file names are. Only plain names are matched: a pattern holding a
// folder separator matches nothing.
#include <string>
#include <vector>

bool WildcardMatch(const std::string& pattern, const std::string& name);
// Regular files of folder (ends with '/') whose names match, in folder order.
std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern);
