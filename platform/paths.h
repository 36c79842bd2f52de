#pragma once
// Path helpers. Folders end with '/'. Names read from stored files may use '\' or
// '/' alike; installed configuration files are found even when their stored name
// differs in case from the file on disk. Paths are code page 932 text, scanned by
// character; every function that touches the disk opens the UTF-8 name of
// platform/diskname.h.
#include <cstdint>
#include <ctime>
#include <string>
#include <string_view>

namespace kdtq::path {

// '\' -> '/' (a CP932 trail byte 0x5C is kept as it is).
std::string ToSlash(std::string_view p);
// Appends '/' unless empty or already ending in a separator.
std::string WithTrailingSep(std::string_view dir);
// Folder part including the final separator ("" when none).
std::string DirOf(std::string_view p);
// File name part after the last separator.
std::string FileNameOf(std::string_view p);
// Extension of the file name part including the dot ("" when none).
std::string ExtOf(std::string_view p);
// Extension with its ASCII letters in lower case (".KDPN" -> ".kdpn").
std::string LowerExtOf(std::string_view p);
// File name part without its extension; a name whose only dot is its first
// character is kept whole.
std::string BaseNameOf(std::string_view p);
// Replaces the extension of the file name part (ext includes the dot; "" removes it).
std::string ChangeExt(std::string_view p, std::string_view ext);

bool Exists(const std::string& p);      // file or folder
bool FileExists(const std::string& p);  // regular file
bool DirExists(const std::string& p);
bool MakeDir(const std::string& p);    // one level; true when it exists afterwards
bool MakeDirs(const std::string& p);   // all levels
int64_t FileSize(const std::string& p);  // -1 when missing
bool RemoveFile(const std::string& p);
bool RemoveDir(const std::string& p);  // an empty folder
// Renames a file; refused (false) when the target exists, as on Windows.
bool RenameNoReplace(const std::string& from, const std::string& to);
// Renames a file or folder, replacing a file of the target name.
bool Rename(const std::string& from, const std::string& to);
bool CopyFile(const std::string& from, const std::string& to, bool overwrite);  // atomic on the target
// Last modification time of a file in seconds since the epoch; 0 when it is not there.
int64_t ModifiedTime(const std::string& p);
// Sets the last access and modification times of a file.
bool SetModifiedTime(const std::string& p, std::time_t t);

// Returns p when it exists; otherwise each component is looked up
// case-insensitively in its folder. Returns the path as found, or p unchanged
// when no match exists (so a later open reports the missing file by its name).
std::string FindCaseInsensitive(const std::string& p);

// Folder of the running executable, ending in '/'.
std::string ExeDir();

}  // namespace kdtq::path
