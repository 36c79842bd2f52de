/*
 * Gives access to settings in three places: the registry, the main INI file and the user INI file.
 * The registry names both INI files, so opening either starts with a registry read. The objects
 * behind MainIniReadString and the user INI functions are opened once and kept in globals until
 * they are freed, so a changed registry value has no effect on them before that. The string
 * readers return pointers into static buffers, one for each reader, which its next call
 * overwrites.
 */
#include "common/programsettings.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "common/workfolder.h"
#include "common/messages.h"
#include "common/taskini.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/registry.h"

namespace {

// Shared by every ReadRegString call: copy the result before reading another value.
char g_regBuf[500];
std::string g_mainIniPath;
std::unique_ptr<kdtq::IniFile> g_mainIni;
char g_mainIniBuf[500];
std::string g_userIniName;
bool g_userIniNameRead = false;
std::unique_ptr<kdtq::IniFile> g_userIni;
// Can be above zero while no user INI file is open; OpenUserIni then applies the held state to the
// new object.
int g_userIniBatches = 0;  // UserIniBatch objects alive
char g_userIniBuf[1000];

// Clears the whole buffer and copies at most size - 1 bytes, so the text is always terminated; a
// 500-byte buffer keeps 499 bytes of a longer value.
void Store(char* buf, size_t size, const std::string& text) {
  std::memset(buf, 0, size);
  std::strncpy(buf, text.c_str(), size - 1);
}

}  // namespace

// The result is built in its own string before the buffer is cleared, so def may point into
// g_regBuf itself. dest, when given, needs room for up to 500 bytes, terminator included.
const char* ReadRegString(const char* name, char* dest, const char* def) {
  const char* d = def ? def : "";
  std::string value;
  kdtq::reg::Type type = kdtq::reg::Query(kdtq::reg::kProgramKey, name);
  std::string result;
  if (type == kdtq::reg::Type::String) {
    kdtq::reg::ReadString(kdtq::reg::kProgramKey, name, value);
    result = value.empty() ? d : value;
  } else if (type == kdtq::reg::Type::None) {
    result = d;
  } else {
    // A value of another type: replaced by the default.
    kdtq::reg::WriteString(kdtq::reg::kProgramKey, name, d);
    result = d;
  }
  Store(g_regBuf, sizeof g_regBuf, result);
  if (dest) std::strcpy(dest, g_regBuf);
  return g_regBuf;
}

int ReadRegInt(const char* name, int def) {
  int32_t v = 0;
  if (kdtq::reg::ReadInt(kdtq::reg::kProgramKey, name, v)) return v;
  kdtq::reg::WriteInt(kdtq::reg::kProgramKey, name, def);
  return def;
}

bool WriteRegString(const char* name, const char* value) {
  return kdtq::reg::WriteString(kdtq::reg::kProgramKey, name, value ? value : "");
}

bool WriteRegInt(const char* name, int value) { return kdtq::reg::WriteInt(kdtq::reg::kProgramKey, name, value); }

// The project's own entries of the main INI's file list (the names of its
// built image and code files) belong to this instance's project: they are kept
// in its work folder, saved and archived with the project, and the installed
// main INI is never written for them.
static std::string ProjectEntriesPath() {
  const std::string work = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  return work.empty() ? std::string() : kdtq::path::WithTrailingSep(work) + kProjectEntriesFile;
}

static void KeepProjectEntriesApart(kdtq::IniFile& ini) {
  ini.SetSectionLayer(kProjectFileListSection, ProjectEntriesPath());
}

static std::string MainIniPath() {
  // An empty value is not kept, so the registry is asked again next time. The search for the
  // file's actual spelling runs on every call, not just the first.
  if (g_mainIniPath.empty()) g_mainIniPath = ReadRegString("MainIni", nullptr, "");
  return kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(g_mainIniPath));
}

MainIniPaths MainIniFiles() { return {MainIniPath(), ProjectEntriesPath()}; }

kdtq::IniFile* OpenMainIni() {
  std::string p = MainIniPath();
  if (!kdtq::path::FileExists(p)) {
    kdtq::MessageBox("Can't Find NOLTQV.INI!", "HoQvEditor", kdtq::kMbIconError);
    return nullptr;
  }
  auto* ini = new kdtq::IniFile(p);
  KeepProjectEntriesApart(*ini);
  return ini;
}

const char* MainIniReadString(const char* section, const char* key, const char* def) {
  // Unlike OpenMainIni, this neither checks that the file exists nor shows a message, and the
  // object stays owned by this unit.
  if (!g_mainIni) {
    std::string p = kdtq::path::FindCaseInsensitive(kdtq::path::ToSlash(ReadRegString("MainIni", nullptr, "")));
    g_mainIni = std::make_unique<kdtq::IniFile>(p);
    KeepProjectEntriesApart(*g_mainIni);
  }
  Store(g_mainIniBuf, sizeof g_mainIniBuf, g_mainIni->ReadString(section, key, def ? def : ""));
  return g_mainIniBuf;
}

std::string IniDirPath() {
  return kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegString("IniDir", nullptr, "")));
}

bool OpenUserIni() {
  if (g_userIni) return true;
  std::string work = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  std::string iniDir = IniDirPath();
  if (!g_userIniNameRead) {
    // Only the file name of the registry value counts; any folder in it is dropped, since the file
    // is used from the work folder.
    g_userIniName = kdtq::path::FileNameOf(ReadRegString("UserIni", nullptr, ""));
    // An empty name is not kept: the program writes the value during start-up.
    g_userIniNameRead = !g_userIniName.empty();
  }
  if (g_userIniName.empty()) return false;
  std::string target = work + g_userIniName;
  // The first use in a work folder starts from the INI folder's file of the same name; a copy
  // already there is left as it is. Without a source file the object is still made for the target
  // path.
  if (!kdtq::path::FileExists(target)) {
    std::string src = kdtq::path::FindCaseInsensitive(iniDir + g_userIniName);
    if (kdtq::path::FileExists(src)) kdtq::path::CopyFile(src, target, true);
  }
  g_userIni = std::make_unique<kdtq::IniFile>(target);
  // A batch begun before the file was opened had no object to switch, so its hold is applied here.
  if (g_userIniBatches > 0) g_userIni->SetAutoFlush(false);
  return true;
}

UserIniBatch::UserIniBatch() {
  // Only the step from 0 to 1 switches flushing off; nested batches just raise the count.
  if (g_userIniBatches++ == 0 && g_userIni) g_userIni->SetAutoFlush(false);
}

UserIniBatch::~UserIniBatch() {
  // An inner batch only lowers the count. With two alive, the first to end leaves 1 and returns,
  // and the second reaches 0 and lets the writes out.
  if (--g_userIniBatches > 0 || !g_userIni) return;
  g_userIni->SetAutoFlush(true);
  if (g_userIni->Unsaved()) g_userIni->Flush();
}

kdtq::IniFile* UserIniFile() { return OpenUserIni() ? g_userIni.get() : nullptr; }

const char* UserIniReadString(const char* key, const char* def) {
  std::memset(g_userIniBuf, 0, sizeof g_userIniBuf);
  const char* d = def ? def : "";
  // Does not open the file itself, unlike the integer functions. Until OpenUserIni has succeeded
  // the caller gets its own default pointer back, not the buffer.
  if (!g_userIni) return d;
  std::string v = g_userIni->ReadString("Save", key, d);
  // A missing key and one holding the default look alike here, so both are written.
  if (v == d) g_userIni->WriteString("Save", key, d);
  Store(g_userIniBuf, sizeof g_userIniBuf, v);
  return g_userIniBuf;
}

void UserIniWriteString(const char* key, const char* value) {
  if (g_userIni) g_userIni->WriteString("Save", key, value ? value : "");
}

kdtq::IniFile* UserIniObject() { return OpenUserIni() ? g_userIni.get() : nullptr; }

int UserIniReadSectionInt(const char* section, const char* key, int def) {
  kdtq::IniFile* ini = UserIniObject();
  if (!ini) return def;
  int v = ini->ReadInteger(section, key, def);
  if (v == def) ini->WriteInteger(section, key, def);
  return v;
}

void UserIniWriteSectionInt(const char* section, const char* key, int value) {
  if (kdtq::IniFile* ini = UserIniObject()) ini->WriteInteger(section, key, value);
}

int UserIniReadInt(const char* key, int def) { return UserIniReadSectionInt("Save", key, def); }
void UserIniWriteInt(const char* key, int value) { UserIniWriteSectionInt("Save", key, value); }

bool IsNonJapaneseSystem() {
  const char* vars[] = {"LC_ALL", "LC_MESSAGES", "LANG"};
  for (const char* v : vars) {
    const char* e = std::getenv(v);
    // The first variable that is set and not empty decides alone: LC_ALL=C gives true even when
    // LANG is ja_JP.UTF-8. With none set the result is true.
    if (e && *e) return std::strncmp(e, "ja", 2) != 0;
  }
  return true;
}

// The registry value "EIGO" decides for every window; a first start (no value
// yet) follows the desktop's language and records it, so that all windows
// speak one language from then on.
bool UseEnglishTexts() { return ReadRegInt("EIGO", IsNonJapaneseSystem() ? 1 : 0) != 0; }

bool TaskIniTypeIs7() {
  NoltTask task;
  return task.ReadInteger("Boundary", "TypeNum", 0) == 7;
}

namespace kdtq::detail {
// Leaves the batch count alone, so a user INI object opened later within the same batch starts
// with its writes held again.
void FreeMainAndUserIni() {
  g_mainIni.reset();
  // Writes held by a batch go out before the object does.
  if (g_userIni && g_userIniBatches > 0 && g_userIni->Unsaved()) g_userIni->Flush();
  g_userIni.reset();
}
}  // namespace kdtq::detail

void ForgetSettingsFiles() {
  kdtq::detail::FreeMainAndUserIni();
  // The names go together with the objects; otherwise the next open would use the old file names
  // again.
  g_mainIniPath.clear();
  g_userIniName.clear();
  g_userIniNameRead = false;
}

void ResetRegistryCachesForTest() {
  // The registry cache goes as well, so that the names forgotten next are not read back from
  // cached values.
  kdtq::reg::DropCache();
  ForgetSettingsFiles();
  FreeMsgFiles();
}
