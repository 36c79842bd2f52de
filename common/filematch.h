#pragma once
// Files of one folder that match a name or a wildcard pattern ('*' any run of
// characters, '?' one character, single- or double-byte), compared without
// regard to the case of ASCII letters as the system's file names are; a
// double-byte character only ever matches itself. Only plain names are matched:
// a pattern holding a folder separator matches nothing. Names and patterns are
// code page 932 text, scanned by character.
#include <string>
#include <string_view>
#include <vector>

bool WildcardMatch(const std::string& pattern, const std::string& name);
// Regular files of folder (ends with '/') whose names match, in folder order, as
// the system names them. unreadable (optional) receives the names on disk that
// the pattern matches as bytes but that have no reading in the system (see
// platform/diskname.h), for the caller to report.
std::vector<std::string> FindMatchingFiles(const std::string& folder, const std::string& pattern,
                                           std::vector<std::string>* unreadable = nullptr);
// The files of folder that each of patterns matches, the folder listed once:
// pattern after pattern, each one's matches as FindMatchingFiles gives them (a
// file two patterns match comes twice).
std::vector<std::string> FindFilesMatchingAny(const std::string& folder, const std::vector<std::string>& patterns);

// A name that can only be a file directly in a folder: not empty, not "." or
// "..", valid code page 932 text (no lead byte without its trail byte), no
// folder separator ('/', or '\\' outside a double-byte character), no "..", no
// drive prefix, no control character.
bool IsPlainFileName(std::string_view name);
