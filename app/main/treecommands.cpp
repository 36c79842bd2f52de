// The project tree's program commands: popup and Edit menu states, the task
// programs named after the project, delete, rename in place, the trend graph of
// a program and the left panel's view command.
#include <QAction>
#include <QMenu>
#include <QTreeWidget>

#include "app/main/maincommands.h"
#include "app/shared/componentnames.h"
#include "app/main/mainform.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/projecttree.h"
#include "app/main/toolmodes.h"
#include "app/shared/toolwindows.h"
#include "circuitfile/projectops.h"
#include "common/messages.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// The first depth-first position from 1 on whose text is text; the node count
// when there is none.
int FirstPositionOf(const ProjectModel& model, const std::string& text) {
  std::vector<ProjectNode*> nodes = AllNodes(model);
  for (size_t i = 1; i < nodes.size(); ++i)
    if (NodeText(nodes[i]) == text) return static_cast<int>(i);
  return static_cast<int>(nodes.size());
}

// The task node of group 2 (index 0) or 3 (index 1) while it is in the tree.
ProjectNode* TaskNode(TMainForm* f, int index) { return Model(f).GroupParent(index); }

// Position of the task-1 node: the fixed nodes before it (root, communication,
// port, model, model name) take positions 0 to 4 in a complete tree.
int TaskOnePosition(TMainForm* f) {
  ProjectNode* task = TaskNode(f, 0);
  if (!task) return 5;
  std::vector<ProjectNode*> nodes = AllNodes(Model(f));
  for (size_t i = 0; i < nodes.size(); ++i)
    if (nodes[i] == task) return static_cast<int>(i);
  return 5;
}

bool HasProgramChild(TMainForm* f, const ProjectNode* node) {
  for (int i = 0; node && i < node->ChildCount(); ++i)
    if (ProgramGroupOf(f, NodeText(node->Child(i)), 0) != 0) return true;
  return false;
}

bool InTaskOne(TMainForm* f, const ProjectNode* node) {
  ProjectNode* task = TaskNode(f, 0);
  for (const ProjectNode* n = node; task && n; n = n->parent)
    if (n == task) return true;
  return false;
}

bool TaskIsFree(TMainForm* f, int index) {
  ProjectNode* task = TaskNode(f, index);
  return task && !HasProgramChild(f, task);
}

void Enable(TMainForm* f, const char* name, bool on) { SetCommandEnabled(f->Act(name), on); }

void Caption(TMainForm* f, const char* name, const std::string& text) {
  if (QAction* a = f->Act(name)) a->setText(ToQ(text));
}

}  // namespace

void RefreshTaskAddCommands(TMainForm* f) {
  const char* names[2] = {ui::AddPLCH, ui::AddPLCL};
  for (int i = 0; i < 2; ++i) Enable(f, names[i], TaskIsFree(f, i));
}

void TreePopupMenuPopup(TMainForm* f) {
  ProjectNode* s = CurrentNode(f);
  const std::string t = s ? NodeText(s) : std::string();
  const bool p = s && ProgramGroupOf(f, t, 4) != 0;
  const bool g = s && !p && ProgramGroupOf(f, t, 0) != 0;

  // Captions.
  if (s && !p && !g) Caption(f, "CircuitView", LookupMsgText("Open"));
  if (p || g) {
    static const char* const kCaptions[][2] = {
        {ui::CircuitView, "CircuitOpen"},     {ui::TreeDelete, ui::ProgramDelete},  {ui::ProgCopy, ui::ProgramCopy},
        {ui::MovesUp, ui::MovesUp},             {ui::MovesDown, ui::MovesDown},       {ui::ProgramNameChg, ui::ProgramNameChg},
        {ui::ProgramDelete, ui::ProgramDelete}, {ui::ProgramCopy, ui::ProgramCopy},   {ui::MovesUpMenu, ui::MovesUp},
        {ui::MovesDownMenu, ui::MovesDown},     {ui::OneProgDownLoad, ui::OneProgDownLoad}};
    for (const auto& c : kCaptions) Caption(f, c[0], "[" + t + "] " + LookupMsgText(c[1]));
  }

  // Enabled states.
  Enable(f, ui::OneProgDownLoad, TaskIniTypeIs7());
  for (const char* n : {ui::TrendGraph, ui::RelayDisplay, ui::ResisterDisplay}) Enable(f, n, p);
  Enable(f, ui::POUEffective, false);
  Enable(f, ui::POUInvalid, false);
  if (s) {
    int image = NodeImage(s);
    if (image == TagOf(f->Act(ui::POUInvalid)))
      Enable(f, ui::POUEffective, p);
    else if (image == TagOf(f->Act(ui::POUEffective)))
      Enable(f, ui::POUInvalid, p);
  }
  for (const char* n : {ui::TreeDelete, ui::ProgCopy, ui::MovesUp, ui::MovesDown}) Enable(f, n, p || g);
  // A task's main program can be added while its task holds no program yet.
  Enable(f, ui::ProgNew, s && s->parent && s->Level() != 3 && TaskIsFree(f, InTaskOne(f, s) ? 0 : 1));
  // A program's circuit opens once the circuit window is part of the program.
  if (p || g) Enable(f, ui::CircuitView, seam::Get<CircuitWindowTool>() != nullptr);
  else Enable(f, ui::CircuitView, s != nullptr);
  for (const char* n : {ui::UsedMark, ui::Param, ui::Pattern}) Enable(f, n, p);
  for (const char* n : {ui::ProgramNameChg, ui::ProgramDelete, ui::ProgramCopy, ui::MovesUpMenu, ui::MovesDownMenu})
    Enable(f, n, p || g);

  // The fixed nodes before the task-1 node have no program commands.
  const bool fixedNode = !s || !s->parent || FirstPositionOf(Model(f), t) < TaskOnePosition(f);
  for (const char* n : {ui::CircuitView, ui::ProgNew, ui::TreeDelete})
    if (QAction* a = f->Act(n)) a->setVisible(!fixedNode);
  for (const char* n : {ui::RelayDisplay, ui::ResisterDisplay})
    if (QAction* a = f->Act(n)) a->setVisible(false);
}

void AddTaskMainProgram(TMainForm* f, int group) {
  std::string name = kdtq::UpperAscii(Model(f).RootName() + (group == 2 ? "_H" : "_L"));
  if (name.size() > 99) name.resize(99);
  AddProgramToTree(f, group, name, true);
  Enable(f, group == 2 ? ui::AddPLCH : ui::AddPLCL, false);
  f->ProjectTree->setFocus();
}

void ProgNewClick(TMainForm* f) {
  RefreshProjectTree(f, false, false);
  ProjectNode* s = CurrentNode(f);
  if (!s || !s->parent) return;
  AddTaskMainProgram(f, InTaskOne(f, s) ? 2 : 3);
}

void TreeDeleteClick(TMainForm* f) {
  ProjectNode* s = CurrentNode(f);
  if (!s || !s->parent) return;
  const std::string t = NodeText(s);
  if (ProgramGroupOf(f, t, 0) != 0) {
    std::string text = "[" + t + "]" + LookupMsgText("ProgramDeleteMsg1");
    std::string caption = LookupMsgText("Title");
    if (kdtq::MessageBox(text, caption, kdtq::kMbYesNo | kdtq::kMbIconQuestion | kdtq::kMbDefButton2) != kdtq::kIdYes)
      return;
    FileCopy_PSMC(t.c_str(), nullptr);
    Model(f).Remove(s);
    RefreshProjectTree(f, false, true);
  }
  Project(f).RootNode = NodeAtPosition(Model(f), 0);
  RefreshTaskAddCommands(f);
}

bool ProjectTreeIsEditing(TMainForm* f) { return Project(f).RenamingNode != nullptr; }

bool ProjectTreeEditing(TMainForm* f, const ProjectNode* node) {
  return node && node->parent && ProgramGroupOf(f, NodeText(node), 0) != 0;
}

void ProgramNameChgClick(TMainForm* f) {
  ProjectNode* s = CurrentNode(f);
  QTreeWidgetItem* item = ItemOf(f, s);
  if (!ProjectTreeEditing(f, s) || !item) return;
  ProjectState& st = Project(f);
  st.RenamingNode = s;
  st.RenamingOldText = NodeText(s);
  item->setFlags(item->flags() | Qt::ItemIsEditable);
  f->ProjectTree->editItem(item, 0);
}

// The in-place editor closed; its item holds the typed text.
void ProjectTreeEdited(TMainForm* f, ProjectNode* node) {
  ProjectState& st = Project(f);
  if (!node || node != st.RenamingNode) return;
  const std::string old = st.RenamingOldText;
  st.RenamingNode = nullptr;
  st.RenamingOldText.clear();
  QTreeWidgetItem* item = ItemOf(f, node);
  if (item) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
  std::string s = item ? FromQ(item->text(0)) : old;
  auto keep = [&]() {
    SetNodeText(node, old);
    if (item) item->setText(0, ToQ(old));
  };
  // The same name in another case names the same program files.
  if (kdtq::EqualsNoCase(s, old)) return keep();
  if (ProgramGroupOf(f, s, 0) != 0 &&
      ShowMsgBox("ProjectMes4", "TreeAdd1", kdtq::kMbYesNo | kdtq::kMbIconQuestion) != kdtq::kIdYes)
    return keep();
  if (!ProgNamePossible(s.c_str())) return keep();
  s = kdtq::UpperAscii(s);
  const std::string work = f->Config().WorkDir;
  if (AnyProgramFile(work, old)) {
    // Files of another program are never replaced, and the node keeps the name
    // its files carry.
    bool taken = AnyProgramFile(work, s);
    if (taken || !FileRename_PSMC(old.c_str(), s.c_str())) {
      // A rename that stopped half way is taken back (no file of the new name
      // was there before it).
      for (const char* e : {".par", ".smb", ".msg", ".cmt"})
        if (!taken && kdtq::path::Exists(work + s + e) && !kdtq::path::Exists(work + old + e))
          kdtq::path::RenameNoReplace(work + s + e, work + old + e);
      ShowErrorBox("CmdErr1");
      return keep();
    }
  }
  SetNodeText(node, s);
  // The program lists and the work folder's tree file follow the new name.
  RefreshProjectTree(f, false, true);
}

void AttachTreeEditing(TMainForm* f) {
  QTreeWidget* tree = f->ProjectTree;
  tree->setEditTriggers(QAbstractItemView::NoEditTriggers);
  QObject::connect(tree->itemDelegate(), &QAbstractItemDelegate::closeEditor, f,
                   [f](QWidget*, QAbstractItemDelegate::EndEditHint) { ProjectTreeEdited(f, Project(f).RenamingNode); });
}

void TrendGraphClick(TMainForm* f, QObject* sender) {
  RefreshProjectTree(f, false, false);
  ProjectNode* s = CurrentNode(f);
  if (s && ProgramGroupOf(f, NodeText(s), 4) != 0) OpenTrendGraph(f, sender, NodeText(s));
}

void ProjectTreeView1Click(TMainForm* f) {
  if (!f->LeftPanel->isHidden()) {
    f->LeftPanel->hide();
  } else {
    f->LeftPanel->show();
    f->SetLeftPanelWidth(165);
  }
  if (QAction* a = f->Act(ui::ProjectTreeView1)) a->setChecked(!f->LeftPanel->isHidden());
}
