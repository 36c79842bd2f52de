#pragma once
// Files of one folder that match a name or a wildcard pattern ('*' any run of
// characters, '?' one character), compared without regard to ASCII case as the
// system's file names are. Only plain names are matched: a pattern holding a
// folder separator matches nothing.
#include <string>
#include <string_view>
#include <vector>

bool WildcardMatch(const std::string& pattern, const std::string& name);
// Regular files of folder (ends with '/') whose names match, in folder order.
std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern);

// A name that can only be a file directly in a folder: not empty, not "." or
// "..", no folder separator ('/', or '\\' outside a double-byte character), no
// "..", no drive prefix, no control character.
bool IsPlainFileName(std::string_view name);
