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

NoltTask::NoltTask() {
  workDir_ = kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, ""));
  iniDir_ = IniDirPath();
  fileName_ = kdtq::path::ToSlash(MainIniReadString("IniFile", "Task", ""));
}

NoltTask::~NoltTask() = default;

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
  if (!Open()) return def;
  lastValue_ = ini_->ReadInteger(section, key, def);
  return lastValue_;
}

double NoltTask::ReadFloat(const char* section, const char* key, double def) {
  if (!Open()) return def;
  std::string v = kdtq::Trim(ini_->ReadString(section, key, ""));
  if (v.empty()) return def;
  char* end = nullptr;
  double d = std::strtod(v.c_str(), &end);
  return end && *end == 0 && std::isfinite(d) ? d : def;
}

void NoltTask::WriteFloat(const char* section, const char* key, double value) {
  if (!Open()) return;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.15g", value);
  ini_->WriteString(section, key, buf);
}

void NoltTask::WriteInteger(const char* section, const char* key, int value) {
  if (Open()) ini_->WriteInteger(section, key, value);
}

std::string NoltTask::ReadString(const char* section, const char* key, const char* def) {
  text_ = def ? def : "";
  if (Open()) text_ = ini_->ReadString(section ? section : "", key ? key : "", text_);
  return text_;
}

void NoltTask::WriteString(const char* section, const char* key, const char* value) {
  if (Open()) ini_->WriteString(section ? section : "", key ? key : "", value ? value : "");
}
