// A new project from the installed template, closing a project with its save
// question, and the project-modified flag.
#include <cstdio>

#include <QAction>
#include <QApplication>
#include <QPlainTextEdit>
#include <QTreeWidget>

#include "app/main/maincommands.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/main/projecthold.h"
#include "app/main/unsavedchanges.h"
#include "app/shared/projectstate.h"
#include "app/shared/variantlists.h"
#include "app/main/projecttree.h"
#include "app/main/screentexts.h"
#include "app/main/toolmodes.h"
#include "circuitfile/projectops.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/filehelpers.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

kdtq::IniFile* Ini(TMainForm* f) { return f->Config().MainIni.get(); }

void ShowLeftPanel(TMainForm* f) {
  f->LeftPanel->show();
  if (QAction* v = f->Act(ui::ProjectTreeView1)) v->setChecked(f->LeftPanel->isVisible());
}

void MenuState(TMainForm* f, int state) {
  if (Services().setProjectMenuState) Services().setProjectMenuState(f, state);
}

void ClearTree(TMainForm* f) {
  Project(f).Open = false;
  Model(f).Clear();
  Project(f).RootNode = nullptr;
  ShowProjectTree(f);
}

}  // namespace

void SetProjectModified(TMainForm* f, bool flag, const char* what) {
  ProjectState& st = Project(f);
  if (!flag) st.ModifiedBy.clear();
  else if (!st.ProjectModified || st.ModifiedBy.empty()) st.ModifiedBy = what ? what : "";
  st.ProjectModified = flag;
}
bool IsProjectModified(TMainForm* f) { return Project(f).ProjectModified; }
bool IsProjectOpen(TMainForm* f) { return Project(f).Open; }

void DisableProjectCommands(TMainForm* f) {
  for (const char* n : {ui::FileProjectSave, ui::ProjectSaveAs, ui::ProjectZip, ui::Print, ui::ProjectClose,
                        ui::CBEPrjSave, ui::ToolButtonProjectSave})
    SetCommandEnabled(f->Act(n), false);
}

void CreateNewProjectFiles(TMainForm* f) {
  SetHourglass(true);
  const std::string& work = f->Config().WorkDir;
  const std::string& iniDir = f->Config().IniDir;
  std::vector<std::string> files;
  if (Ini(f)) ReadIniSectionValues(Ini(f), files, "NewFileList");
  for (const std::string& v : files) {
    if (!IsPlainFileName(v)) continue;
    if (kdtq::path::FileExists(iniDir + v))
      kdtq::path::CopyFile(iniDir + v, work + v, true);
    else
      kdtq::AtomicWriteFile(work + v, "");
  }
  const std::string treeFile = work + TreeFileName(f);
  if (kdtq::path::FileExists(treeFile) && LoadTreeFile(Model(f), treeFile))
    for (auto& t : Model(f).top) CollapseAll(t.get());
  RefreshProjectTree(f, true, true);
  SetProjectModified(f, false);
  f->SetCaption(ToQ(EditorCaption(f)));
  SetHourglass(false);
}

void NewProjectClick(TMainForm* f) {
  // The project open before is let go of.
  ReleaseProjectHold(f);
  // The message list and the compile results spoke of the project before.
  f->InformationMemo->clear();
  ClearCompileResults(f);
  Project(f).Open = true;
  MenuState(f, 1);
  SetToolMode(f, 10);
  ShowLeftPanel(f);
  DeleteWorkFile("ProjectFileList", nullptr);
  CreateNewProjectFiles(f);
  ProjectState& st = Project(f);
  st.SaveAsCancelled = false;
  st.SaveDialogTag = -1;
  // The new project has no file yet: a later save asks for its name. The
  // normal-end mark is cleared while a project is open.
  UserIniWriteString("ProjectFile", "");
  UserIniWriteInt("NormalEnd", 0);
  RefreshProjectTree(f, false, false);
  if (Services().showModelSelect) Services().showModelSelect(f);
  ShowCommPort(f);
  SaveTreeFile(Model(f), f->Config().WorkDir + TreeFileName(f));
  SaveProjectAs(f, nullptr);
  if (!st.SaveAsCancelled) {
    f->ProjectTree->setEnabled(true);
    Project(f).RootNode = NodeAtPosition(Model(f), 0);
  } else {
    st.SaveDialogTag = 0;
    ClearTree(f);
    MenuState(f, -1);
    SetToolMode(f, 15);
    f->ProjectTree->setEnabled(false);
  }
}

namespace {

// A project that was never saved but holds something worth keeping.
bool NeverSavedWithContent(TMainForm* f) {
  int n = Ini(f) ? Ini(f)->ReadInteger("ZipFileName", "IndispensableOffline", 4) : 4;
  return !Model(f).AllTaskPrograms.empty() || !Model(f).Group4Programs.empty() ||
         (Services().requiredFilesPresent && Services().requiredFilesPresent(n));
}

}  // namespace

std::string ProjectDifference(TMainForm* f) {
  if (!IsProjectOpen(f)) return "";
  if (IsProjectModified(f)) {
    const std::string& by = Project(f).ModifiedBy;
    return "changed in the program (" + (by.empty() ? std::string("an edit") : by) + ")";
  }
  const std::string path = ProjectFileSetting();
  if (path.empty()) return NeverSavedWithContent(f) ? "never saved" : "";
  // The open merged the installed operand list into the work folder's copy of
  // a project folder's list: the saved list is compared as the open made it.
  const std::string operandList = kdtq::path::LowerExtOf(path) == ".zip" ? std::string() : ModelOperandListPath();
  char name[512];
  if (ProjectChangedFile(path.c_str(), operandList.empty() ? nullptr : operandList.c_str(), name, sizeof name) == 0)
    return "";
  return name;
}

bool ProjectHasUnsavedChanges(TMainForm* f) {
  const std::string difference = ProjectDifference(f);
  if (difference.empty()) return false;
  // What made the question come is logged, so that a question after only
  // looking can be traced to its file or setting.
  std::fprintf(stderr, "KdTq Workdesk: the open project differs from its saved files: %s\n",
               kdtq::Cp932ToUtf8(difference).c_str());
  return true;
}

void AskSaveOnClose(TMainForm* f) {
  // Without an open project there is nothing to save.
  if (!IsProjectOpen(f)) return;
  const std::string path = ProjectFileSetting();
  const unsigned flags = kdtq::kMbYesNo | kdtq::kMbIconInformation;
  if (path.empty()) {
    if (!NeverSavedWithContent(f)) return;
    const char* key = IsProjectModified(f) ? "ProjectMes5" : "ProjectMes2";
    if (ShowMsgBox(key, "Title", flags) == kdtq::kIdYes) SaveProjectAs(f, nullptr);
  } else if (ProjectHasUnsavedChanges(f)) {
    if (ShowMsgBox("ProjectMes2", "Title", flags) == kdtq::kIdYes) SaveProject(f, nullptr);
  }
}

void ProjectCloseClick(TMainForm* f) {
  f->ProjectTree->setEnabled(false);
  SetCommandEnabled(f->Act(ui::CBEPrjSave), false);
  ClearCompileResults(f);
  CloseAllMdiChildren(f);
  AskSaveOnClose(f);
  // The caption changes last: a save on the way names the project again.
  f->SetCaption(ToQ(EditorCaption(f)));
  ClearTree(f);
  ReleaseProjectHold(f);
  UserIniWriteInt("NormalEnd", 1);
  MenuState(f, -1);
  DisableProjectCommands(f);
  SetToolMode(f, 15);
}
