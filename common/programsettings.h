#pragma once
// Registry values of the program key, the main INI file (found through the
// registry), and the user INI file kept in the work folder. Process-wide cached
// state, used from the GUI thread only.
#include <string>

namespace kdtq {
class IniFile;
}

// Registry string; a missing or empty value gives def (nothing written), a value
// of another type is replaced by def. Result: a 500-byte process-wide buffer.
const char* ReadRegString(const char* name, char* dest, const char* def);
// Registry integer; a missing or unreadable value is written with def.
int ReadRegInt(const char* name, int def);
// Writes a registry string / integer under the program key.
bool WriteRegString(const char* name, const char* value);
bool WriteRegInt(const char* name, int value);

// The main INI section that lists a project's files, and the file of the work
// folder that keeps the entries a project adds to it (the names of its built
// image and code files): every main INI object reads the section with that
// file's entries, and writes of the section go to that file, never to the
// installed main INI. The installed list names the file, so it is one of the
// project's files.
inline constexpr const char* kProjectFileListSection = "ProjectFileList";
inline constexpr const char* kProjectEntriesFile = "ProjectEntries.ini";

// A new INI object of the main INI file (caller frees), or null after a message
// box when the file does not exist.
kdtq::IniFile* OpenMainIni();
// The files a main INI object reads: the main INI file and the work folder's
// project entries file (empty without a work folder).
struct MainIniPaths {
  std::string mainIni, projectEntries;
};
MainIniPaths MainIniFiles();
// Value from the main INI file (opened once); result in a 500-byte buffer.
const char* MainIniReadString(const char* section, const char* key, const char* def);

bool OpenUserIni();
// The user INI object after OpenUserIni (null when it could not be opened).
kdtq::IniFile* UserIniFile();
// [Save] key of the user INI file; a missing key is written with def.
const char* UserIniReadString(const char* key, const char* def);
void UserIniWriteString(const char* key, const char* value);
// Integers of the user INI file: reading writes the default back when the value
// read equals it (so a missing key is created). Without a user INI file reads give
// their defaults and writes are dropped. UserIniReadInt / UserIniWriteInt use
// section [Save].
int UserIniReadInt(const char* key, int def);
void UserIniWriteInt(const char* key, int value);
int UserIniReadSectionInt(const char* section, const char* key, int def);
void UserIniWriteSectionInt(const char* section, const char* key, int value);
// The user INI object opened by OpenUserIni (null when there is none); shared by
// every reader and writer of the user INI file in this library.
kdtq::IniFile* UserIniObject();
// While one of these lives, the user INI file's writes stay in memory; they
// reach the disk together, in one replace of the file, when the outermost one
// ends (or when the object is freed before).
class UserIniBatch {
 public:
  UserIniBatch();
  ~UserIniBatch();
  UserIniBatch(const UserIniBatch&) = delete;
  UserIniBatch& operator=(const UserIniBatch&) = delete;
};

// True when the system language is not Japanese (LC_ALL, LC_MESSAGES, LANG).
bool IsNonJapaneseSystem();
// True when the user interface speaks English: the registry flag "EIGO" when
// it is set (1 English, 0 Japanese), otherwise when the system language is
// not Japanese.
bool UseEnglishTexts();
// True when the task INI file's [Boundary] "TypeNum" is 7.
bool TaskIniTypeIs7();

// The INI folder (registry "IniDir"), ending with '/'.
std::string IniDirPath();

// Drops the main and user INI objects and the names read for them, so the next
// use opens the files the registry names now (the program calls it once its
// folders are recorded: a window shown before may have opened another data
// home's files).
void ForgetSettingsFiles();

// Drops every cached path and object of this unit (tests that change the
// registry or the data home between cases).
void ResetRegistryCachesForTest();

namespace kdtq::detail {
// Used by the message layer's FreeMsgFiles.
void FreeMainAndUserIni();
}  // namespace kdtq::detail
