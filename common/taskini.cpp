/*
 * Gives access to the settings of one task INI file that exists as an installed original and, once
 * needed, as a copy in the work folder. The constructor only works out the two folders and the
 * file name; a file is opened on first use. While nothing is open and the work folder has no copy,
 * the read methods look into the installed file through a temporary object. Otherwise reads, and
 * in every case writes, go through Open, which makes the copy if needed and keeps it open in ini_
 * for the object's lifetime.
 */
#include "common/taskini.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "common/workfolder.h"
#include "common/programsettings.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// The installed task file when the work folder has no copy of its own yet;
// empty otherwise. Reading it leaves the work folder as it is: only a write
// makes the work folder's copy, so a project that was only looked at (opened,
// printed) keeps exactly its saved files.
std::string InstalledWhileNoCopy(const std::string& workDir, const std::string& iniDir, const std::string& fileName) {
  // With no file name set, the empty result sends a reader on to Open, which shows the message.
  if (fileName.empty() || kdtq::path::FileExists(workDir + fileName)) return std::string();
  std::string installed = kdtq::path::FindCaseInsensitive(iniDir + fileName);
  return kdtq::path::FileExists(installed) ? installed : std::string();
}

}  // namespace

NoltTask::NoltTask() {
  workDir_ = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  iniDir_ = IniDirPath();
  fileName_ = kdtq::path::ToSlash(MainIniReadString("IniFile", "Task", ""));
}

// Defined here because the header only forward-declares IniFile, and unique_ptr needs the complete
// type to delete it.
NoltTask::~NoltTask() = default;

// The work folder's copy wins over the installed file. A failure is not remembered, so each later
// call that gets here tries again and shows the message again.
int NoltTask::Open() {
  if (ini_) return 1;
  if (!fileName_.empty()) {
    std::string local = workDir_ + fileName_;
    if (kdtq::path::FileExists(local)) {
      ini_ = std::make_unique<kdtq::IniFile>(local);
      return 1;
    }
    std::string installed = kdtq::path::FindCaseInsensitive(iniDir_ + fileName_);
    if (kdtq::path::FileExists(installed) && kdtq::path::CopyFile(installed, local, true)) {
      ini_ = std::make_unique<kdtq::IniFile>(local);
      return 1;
    }
  }
  kdtq::MessageBox("Not FileExists NOLTTASK.INI ! (NOLTPRM Create)", "", kdtq::kMbIconWarning);
  return 0;
}

int NoltTask::ReadInteger(const char* section, const char* key, int def) {
  // ini_ stays null on this path, so a later write still goes through Open and makes the copy.
  if (!ini_)
    if (const std::string view = InstalledWhileNoCopy(workDir_, iniDir_, fileName_); !view.empty())
      return lastValue_ = kdtq::IniFile(view).ReadInteger(section, key, def);
  if (!Open()) return def;
  lastValue_ = ini_->ReadInteger(section, key, def);
  return lastValue_;
}

double NoltTask::ReadFloat(const char* section, const char* key, double def) {
  std::string v;
  if (const std::string view = ini_ ? std::string() : InstalledWhileNoCopy(workDir_, iniDir_, fileName_); !view.empty())
    v = kdtq::Trim(kdtq::IniFile(view).ReadString(section, key, ""));
  else if (!Open())
    return def;
  else
    v = kdtq::Trim(ini_->ReadString(section, key, ""));
  if (v.empty()) return def;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  // The whole trimmed text must be a finite number: "12.5" gives 12.5, while "12.5mm" (text left
  // over) and "1e999" (infinite) give def.
  return end && *end == 0 && std::isfinite(d) ? d : def;
}

void NoltTask::WriteFloat(const char* section, const char* key, double value) {
  if (!Open()) return;
  char buf[64];
  // 15 significant digits keep decimal input readable: 0.1 is written as "0.1", not as
  // 0.10000000000000001.
  std::snprintf(buf, sizeof buf, "%.15g", value);
  ini_->WriteString(section, key, buf);
}

void NoltTask::WriteInteger(const char* section, const char* key, int value) {
  if (Open()) ini_->WriteInteger(section, key, value);
}

std::string NoltTask::ReadString(const char* section, const char* key, const char* def) {
  // The default is stored first and then handed on as the default of the lookup, so text_ holds it
  // also when Open fails.
  text_ = def ? def : "";
  if (const std::string view = ini_ ? std::string() : InstalledWhileNoCopy(workDir_, iniDir_, fileName_); !view.empty())
    text_ = kdtq::IniFile(view).ReadString(section ? section : "", key ? key : "", text_);
  else if (Open())
    text_ = ini_->ReadString(section ? section : "", key ? key : "", text_);
  return text_;
}

void NoltTask::WriteString(const char* section, const char* key, const char* value) {
  if (Open()) ini_->WriteString(section ? section : "", key ? key : "", value ? value : "");
}
