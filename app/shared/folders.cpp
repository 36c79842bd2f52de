#include "app/shared/folders.h"

#include "app/shared/programcommon.h"
#include "common/workfolder.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"

namespace {

struct FolderPathRow {
  const char* text[2];
};
// Indexed by the English flag: main INI file, user INI file, INI folder.
const FolderPathRow kMainIniRow = {{"ini/NOLTQV.ini", "inie/NOLTQV.ini"}};
const FolderPathRow kUserIniRow = {{"ini/User.ini", "ini/User.ini"}};
const FolderPathRow kIniDirRow = {{"Ini/", "Inie/"}};

void WriteWhenDifferent(const char* name, const std::string& value) {
  std::string current = ReadRegString(name, nullptr, "");
  if (current != value) WriteRegString(name, value.c_str());
}

}  // namespace

bool PrepareFolders(MainConfig& cfg, int instance) {
  cfg.ExeDir = kdtq::DataHome();
  WriteWhenDifferent("WorkDir", cfg.ExeDir + "Temp/");
  cfg.WorkDir = ReadRegStringWorkDir(nullptr, "");
  if (!kdtq::path::DirExists(cfg.WorkDir)) kdtq::path::MakeDir(cfg.WorkDir);
  cfg.CodDir = cfg.ExeDir + "Cod/";
  WriteWhenDifferent("CodDir", cfg.CodDir);
  WriteWhenDifferent("BmpDir", cfg.ExeDir + "Bmp/");
  cfg.English = UseEnglishTexts() ? 1 : 0;
  // Installed folder names are looked up case-insensitively, as stored paths spell them freely.
  cfg.IniDir = kdtq::path::WithTrailingSep(kdtq::path::FindCaseInsensitive(cfg.ExeDir + kIniDirRow.text[cfg.English]));
  WriteWhenDifferent("IniDir", cfg.IniDir);
  WriteRegString("MainIni", (cfg.ExeDir + kMainIniRow.text[cfg.English]).c_str());
  WriteRegString("UserIni", kUserIniRow.text[cfg.English]);
  // What was opened before the folders were recorded (the splash reads the
  // user INI) may belong to another data home's values.
  ForgetSettingsFiles();
  cfg.MainIni.reset(OpenMainIni());
  if (!cfg.MainIni) {
    ShowMsgBox("MainErr13", "AboutMsg1", kdtq::kMbIconError);
    return false;
  }
  cfg.TitleText = LookupMsgText("Title");
  if (instance >= 2) cfg.TitleText += " [" + std::to_string(instance) + "]";
  return true;
}
