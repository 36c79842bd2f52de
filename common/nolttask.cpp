/*
 * Gives access to the task settings file in the work folder. Open runs before each integer read:
 * it takes the work folder's copy if there is one, otherwise copies the installed file there
 * first, and keeps the opened file for later calls.
 */
#include "common/nolttask.h"

#include "circuitfile/workdir.h"
#include "common/noltreg.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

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
  // A failure is not remembered, so the next call tries again and shows the box again.
  kdtq::MessageBox("Not FileExists NOLTTASK.INI ! (NOLTPRM Create)", "", kdtq::kMbIconWarning);
  return 0;
}

int NoltTask::ReadInteger(const char* section, const char* key, int def) {
  if (!Open()) return def;
  lastValue_ = ini_->ReadInteger(section, key, def);
  return lastValue_;
}
