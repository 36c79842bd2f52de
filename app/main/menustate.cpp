// The editor's project commands per project state, the standard lists of a
// drive variant, and the project's model index. What a project or a model
// choice changes is this instance's own (its work folder, or the process); the
// installed files are only read.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "app/main/maincommands.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "common/addresstables.h"
#include "common/programsettings.h"
#include "common/workfolder.h"
#include "common/plainmessage.h"
#include "platform/atomicfile.h"
#include "platform/datahome.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// An installed file by name; a file that differs only in case is the same file.
std::string Installed(const std::string& path) { return kdtq::path::FindCaseInsensitive(path); }

constexpr const char* kPCheckFile = "P_Check.ini";

std::string WorkFolder() {
  return kdtq::path::WithTrailingSep(kdtq::path::ToSlash(ReadRegStringWorkDir(nullptr, "")));
}

}  // namespace

std::string PCheckListPath() {
  const std::string own = Installed(WorkFolder() + kPCheckFile);
  return kdtq::path::FileExists(own) ? own : Installed(kdtq::DataHome() + "cbEditor/" + kPCheckFile);
}

void SetProjectMenuState(TMainForm* f, int state) {
  if (!kdtq::path::FileExists(PCheckListPath())) {
    ShowPlainMessage("'P_Check.ini' is not found.");
  } else if (const std::string own = Installed(WorkFolder() + kPCheckFile); kdtq::path::FileExists(own)) {
    // Only the instance's own marks are cleared; the installed list has none.
    kdtq::IniFile ini(own);
    ini.SetAutoFlush(false);
    bool marked = false;
    for (const std::string& key : ini.ReadSection("Save")) {
      marked = marked || !ini.ReadString("Save", key, "").empty();
      ini.WriteString("Save", key, "");
    }
    if (marked) ini.Flush();
  }
  f->ListViewActive = 0;
  const bool project = state == 1 || state == 2 || state == 3;
  for (const char* n : {ui::FileNewProject, ui::FileProjectOpen, ui::DownLoad}) SetCommandEnabled(f->Act(n), !project);
  for (const char* n : {ui::FileProjectSave, ui::ProjectSaveAs, ui::ProjectZip, ui::Print, ui::CompareCheck,
                        ui::ProjectClose, ui::Load, ui::GlobalCross})
    SetCommandEnabled(f->Act(n), project);
  if (f->ListViewMenu) f->ListViewMenu->menuAction()->setEnabled(project);
  // A read-back makes a project of its own: while one is open the command is
  // off, and its hint (in the menu and on the tool button) says why.
  const QString closeFirst = project ? MsgQ("DownloadOff") : QString();
  if (QAction* a = f->Act(ui::DownLoad)) {
    a->setToolTip(closeFirst);
    for (QObject* o : a->associatedObjects())
      if (auto* menu = qobject_cast<QMenu*>(o)) menu->setToolTipsVisible(true);
  }
  if (QAction* b = f->Act(ui::CBEUnLoad))
    b->setToolTip(project ? MsgQ("CBEUnLoad") + "\n" + closeFirst : MsgQ("CBEUnLoad"));
  if (project) {
    // A task that holds its program already has nothing to add.
    RefreshTaskAddCommands(f);
  } else {
    SetCommandEnabled(f->Act(ui::AddPLCH), false);
    SetCommandEnabled(f->Act(ui::AddPLCL), false);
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
