// The editor's project commands per project state, the standard address lists
// of a drive variant, and the project's model index.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "app/main/maincommands.h"
#include "app/main/componentnames.h"
#include "app/main/mainform.h"
#include "app/main/projectstate.h"
#include "app/main/projecttree.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// An installed file by name; a file that differs only in case is the same file.
std::string Installed(const std::string& path) { return kdtq::path::FindCaseInsensitive(path); }

}  // namespace

void SetProjectMenuState(TMainForm* f, int state) {
  const std::string check = Installed(kdtq::DataHome() + "cbEditor/P_Check.ini");
  if (!kdtq::path::FileExists(check)) {
    ShowPlainMessage("'P_Check.ini' is not found.");
  } else {
    kdtq::IniFile ini(check);
    ini.SetAutoFlush(false);
    for (const std::string& key : ini.ReadSection("Save")) ini.WriteString("Save", key, "");
    ini.Flush();
  }
  f->ListViewActive = 0;
  const bool project = state == 1 || state == 2 || state == 3;
  for (const char* n : {ui::FileNewProject, ui::FileProjectOpen, ui::DownLoad}) SetCommandEnabled(f->Act(n), !project);
  for (const char* n : {ui::FileProjectSave, ui::ProjectSaveAs, ui::ProjectZip, ui::Print, ui::ProjectClose, ui::Load,
                        ui::GlobalCross})
    SetCommandEnabled(f->Act(n), project);
  if (f->ListViewMenu) f->ListViewMenu->menuAction()->setEnabled(project);
  if (project) {
    // A task that holds its program already has nothing to add.
    RefreshTaskAddCommands(f);
  } else {
    SetCommandEnabled(f->Act(ui::AddPLCH), false);
    SetCommandEnabled(f->Act(ui::AddPLCL), false);
  }
}

void CopyVariantAddFiles(int variant) {
  static const char* const kSuffixes[] = {"_original", "_Chopper", "_KdTqG", "_KdTqR"};
  const std::string suffix = variant >= 0 && variant <= 3 ? kSuffixes[variant] : "";
  const std::string d = IniDirPath();
  const std::string e = kdtq::DataHome();
  struct List {
    const char* base;
    const char* ext;
    bool editorCopy;
  };
  static const List kLists[] = {{"RegAdd", ".ini", true}, {"RlyAdd", ".ini", true}, {"SPBList", ".lst", false}};
  for (const List& l : kLists) {
    std::string src = Installed(d + l.base + suffix + l.ext);
    if (!kdtq::path::FileExists(src)) {
      src = Installed(d + l.base + "_original" + l.ext);
      if (!kdtq::path::FileExists(src)) {
        ShowPlainMessage((src + kdtq::Utf8ToCp932("が見つかりません.")).c_str());
        return;
      }
    }
    kdtq::path::CopyFile(src, Installed(d + l.base + l.ext), true);
    // The editor's copies carry the names the project save and open use.
    if (l.editorCopy) kdtq::path::CopyFile(src, Installed(e + "cbEditor/" + l.base + ".INI"), true);
  }
}

int ProjectModelIndex() {
  if (!MainForm) return -1;
  ProjectNode* node = NodeAtPosition(Model(MainForm), 4);
  if (!node || !Services().modelNames) return -1;
  const std::string model = NodeText(node);
  std::vector<std::string> names = Services().modelNames();
  for (size_t i = 0; i < names.size() && i < 4; ++i)
    if (names[i] == model) return static_cast<int>(i);
  return -1;
}
