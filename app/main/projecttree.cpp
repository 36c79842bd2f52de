#include "app/main/projecttree.h"
#include "app/shared/modelkindlabel.h"
#include "app/shared/componentnames.h"

#include <QAction>
#include <QPointer>
#include <QScrollBar>
#include <QSplitter>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>

#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/shared/programcommon.h"
#include "app/main/projectfiles.h"
#include "app/shared/projectstate.h"
#include "app/main/toolmodes.h"
#include "common/commatext.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/taskini.h"
#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/cp932scan.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

// The widget item's link to the node it shows.
constexpr int kNodeRole = Qt::UserRole + 2;

kdtq::IniFile* Ini(TMainForm* f) { return f->Config().MainIni.get(); }

void Plain(const char* utf8) { ShowPlainMessage(kdtq::Utf8ToCp932(utf8).c_str()); }

// Entries of a main INI section by key, looked up without regard to case.
class SectionMap {
 public:
  SectionMap(TMainForm* f, const char* section) {
    if (kdtq::IniFile* ini = Ini(f))
      for (auto& kv : ini->ReadSectionValues(section)) {
        std::string key = kdtq::UpperAscii(kv.first);
        if (!map_.count(key)) map_.emplace(key, kv.second);
      }
  }
  std::string Get(const std::string& key) const {
    auto it = map_.find(kdtq::UpperAscii(key));
    return it == map_.end() ? std::string() : it->second;
  }
  const std::map<std::string, std::string>& Entries() const { return map_; }  // keys in upper case

 private:
  std::map<std::string, std::string> map_;
};


// Kind (3 to 7) of a node by its [ProjectParentForm] entry, 0 when none.
int ParentKind(const SectionMap& parents, const std::string& text) {
  CommaText p(parents.Get(text).c_str());
  if (p.Count() < 2) return 0;
  int k = p.GetInt(1, 0);
  return k >= 3 && k <= 7 ? k : 0;
}

// Removes the program nodes (children without a [ProjectForm] entry) below the
// group parents of kinds 3 to 5.
void DropTemplatePrograms(TMainForm* f) {
  SectionMap forms(f, "ProjectForm");
  for (int g = 0; g < 3; ++g) {
    ProjectNode* parent = Model(f).GroupParent(g);
    if (!parent) continue;
    for (int i = parent->ChildCount() - 1; i >= 0; --i)
      if (forms.Get(NodeText(parent->Child(i))).empty()) Model(f).Remove(parent->Child(i));
  }
}

// Opens a node in the model and the widget alike.
void SetExpanded(TMainForm* f, ProjectNode* node) {
  node->expanded = true;
  if (QTreeWidgetItem* item = ItemOf(f, node)) item->setExpanded(true);
}

// The widget is being rebuilt: its signals say nothing about the model.
bool& Rebuilding() {
  static bool rebuilding = false;
  return rebuilding;
}

}  // namespace

// ---- files -----------------------------------------------------------------------

ProjectModel& Model(TMainForm* f) { return Project(f).Model; }

// ---- the widget ------------------------------------------------------------------------

ProjectNode* NodeOf(const QTreeWidgetItem* item) {
  return item ? reinterpret_cast<ProjectNode*>(item->data(0, kNodeRole).value<quintptr>()) : nullptr;
}

QTreeWidgetItem* ItemOf(TMainForm* f, const ProjectNode* node) {
  if (!node) return nullptr;
  QTreeWidget* tree = f->ProjectTree;
  std::function<QTreeWidgetItem*(QTreeWidgetItem*)> find = [&](QTreeWidgetItem* i) -> QTreeWidgetItem* {
    if (NodeOf(i) == node) return i;
    for (int c = 0; c < i->childCount(); ++c)
      if (QTreeWidgetItem* hit = find(i->child(c))) return hit;
    return nullptr;
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i)
    if (QTreeWidgetItem* hit = find(tree->topLevelItem(i))) return hit;
  return nullptr;
}

static void FitLeftPanelToTree(TMainForm* f);

void ShowProjectTree(TMainForm* f) {
  QTreeWidget* tree = f->ProjectTree;
  ProjectModel& model = Model(f);
  const ProjectNode* modelNode = model.ModelNode();
  if (!model.Contains(model.current)) model.current = nullptr;
  Rebuilding() = true;
  tree->clear();
  QTreeWidgetItem* selected = nullptr;
  std::function<QTreeWidgetItem*(ProjectNode*)> build = [&](ProjectNode* n) {
    auto* item = new QTreeWidgetItem;
    // The drive kind is stored under its own name and shown in the user's language.
    item->setText(0, ToQ(modelNode && n->parent == modelNode ? ModelKindLabel(n->text) : n->text));
    item->setData(0, kNodeRole, QVariant::fromValue(reinterpret_cast<quintptr>(n)));
    if (n->image >= 0 && n->image < static_cast<int>(f->ProjectImage.size())) item->setIcon(0, f->ProjectImage[n->image]);
    if (n == model.current) selected = item;
    for (auto& c : n->children) item->addChild(build(c.get()));
    return item;
  };
  QList<QTreeWidgetItem*> items;
  for (auto& t : model.top) items.append(build(t.get()));
  tree->addTopLevelItems(items);
  // Expanded states apply once the items are in the widget.
  std::function<void(QTreeWidgetItem*)> expand = [&](QTreeWidgetItem* i) {
    if (ProjectNode* n = NodeOf(i)) i->setExpanded(n->expanded);
    for (int c = 0; c < i->childCount(); ++c) expand(i->child(c));
  };
  for (QTreeWidgetItem* i : items) expand(i);
  if (selected) tree->setCurrentItem(selected);
  Rebuilding() = false;
  FitLeftPanelToTree(f);
  // The items are laid out (and an opening's panel shown) only later: their
  // widths are measured again then.
  QMetaObject::invokeMethod(f, [f]() { FitLeftPanelToTree(f); }, Qt::QueuedConnection);
}

// Widens the left panel to the tree's longest shown text: never narrower than
// the user made it, never more than half the window.
static void FitLeftPanelToTree(TMainForm* f) {
  QTreeWidget* tree = f->ProjectTree;
  if (tree->topLevelItemCount() == 0) return;
  const int needed = static_cast<QAbstractItemView*>(tree)->sizeHintForColumn(0) + 2 * tree->frameWidth() +
                     tree->verticalScrollBar()->sizeHint().width() + 12;
  const int limit = qMax(160, f->width() / 2);
  if (needed > f->LeftPanelWidth()) f->SetLeftPanelWidth(qMin(needed, limit));
}

ProjectNode* CurrentNode(TMainForm* f) {
  ProjectModel& model = Model(f);
  return model.Contains(model.current) ? model.current : nullptr;
}

void SelectNode(TMainForm* f, ProjectNode* node) {
  Model(f).current = Model(f).Contains(node) ? node : nullptr;
  Rebuilding() = true;
  f->ProjectTree->setCurrentItem(ItemOf(f, Model(f).current));
  Rebuilding() = false;
}

void AttachProjectTreeView(TMainForm* f) {
  QTreeWidget* tree = f->ProjectTree;
  if (tree->property("projectView").toBool()) return;
  tree->setProperty("projectView", true);
  QObject::connect(tree, &QTreeWidget::currentItemChanged, f, [f](QTreeWidgetItem* item, QTreeWidgetItem*) {
    if (!Rebuilding()) Model(f).current = NodeOf(item);
  });
  QObject::connect(tree, &QTreeWidget::itemExpanded, f, [f](QTreeWidgetItem* item) {
    if (Rebuilding()) return;
    if (ProjectNode* n = NodeOf(item)) n->expanded = true;
    // The texts just shown may be wider than the panel: once the expanding is done.
    QMetaObject::invokeMethod(f, [f]() { FitLeftPanelToTree(f); }, Qt::QueuedConnection);
  });
  QObject::connect(tree, &QTreeWidget::itemCollapsed, f, [](QTreeWidgetItem* item) {
    if (!Rebuilding())
      if (ProjectNode* n = NodeOf(item)) n->expanded = false;
  });
}

std::string ProjectListName(TMainForm* f, const char* key, const char* def) {
  std::string v = Ini(f) ? Ini(f)->ReadString("ProjectFileList", key, def) : def;
  return IsPlainFileName(v) ? v : def;
}

std::string TreeFileName(TMainForm* f) { return ProjectListName(f, "NewProject", "newproject.txt"); }

namespace {

// The same tree as saved, but for the labels the program gives its fixed
// nodes (the communication and model nodes, the group parents and the form
// nodes), which are in the language the tree was saved in.
bool SameTreeButFixedLabels(TMainForm* f, const ProjectModel& now, const ProjectModel& saved) {
  if (now.top.size() != saved.top.size()) return false;
  SectionMap parents(f, "ProjectParentForm"), forms(f, "ProjectForm");
  const ProjectNode* root = now.top.empty() ? nullptr : now.top.front().get();
  auto fixed = [&](const ProjectNode* node) {
    if (root && node->parent == root && (root->IndexOf(node) == 0 || root->IndexOf(node) == 1)) return true;
    return ParentKind(parents, node->text) != 0 || !forms.Get(node->text).empty();
  };
  std::function<bool(const ProjectNode*, const ProjectNode*)> same = [&](const ProjectNode* a, const ProjectNode* b) {
    if (a->ChildCount() != b->ChildCount()) return false;
    if (a->text != b->text && !fixed(a)) return false;
    for (int i = 0; i < a->ChildCount(); ++i)
      if (!same(a->Child(i), b->Child(i))) return false;
    return true;
  };
  for (size_t i = 0; i < now.top.size(); ++i)
    if (!same(now.top[i].get(), saved.top[i].get())) return false;
  return true;
}

}  // namespace

bool SaveWorkTreeFile(TMainForm* f) {
  const std::string path = f->Config().WorkDir + TreeFileName(f);
  ProjectModel saved;
  if (LoadTreeFile(saved, path) && SameTreeButFixedLabels(f, Model(f), saved)) return true;
  return SaveTreeFile(Model(f), path);
}

// ---- operations ----------------------------------------------------------------------

int ProgramGroupOf(TMainForm* f, const std::string& name, int kind) { return Model(f).ProgramGroupOf(name, kind); }

namespace {

// The program's node with the group's items under its group, current and
// collapsed; false when the project has no such group.
bool AddProgramNode(TMainForm* f, int group, const std::string& name) {
  ProjectModel& model = Model(f);
  ProjectNode* parent = nullptr;
  const std::vector<std::string>* items = &f->TaskAddList;
  if (group == 2)
    parent = model.GroupParent(0);
  else if (group == 3)
    parent = model.GroupParent(1);
  else if (group == 4) {
    parent = model.GroupParent(2);
    items = &f->SubAddList;
  }
  if (!parent) return false;
  ProjectNode* node = parent->Add(name);
  for (const std::string& item : *items) node->Add(item);
  model.current = node;
  CollapseAll(node);
  return true;
}

}  // namespace

namespace {

// Kind (3 to 7) of a group heading of a tree file: its [ProjectParentForm]
// entry, or the entry whose key it is without the key's part in brackets
// ("Task1" for "Task1(PLCH)"), as trees written by hand or elsewhere spell
// it; 0 when none.
int HeadingKind(const SectionMap& parents, const std::string& text) {
  if (const int kind = ParentKind(parents, text)) return kind;
  const std::string plain = kdtq::UpperAscii(kdtq::Trim(text));
  for (const auto& [key, value] : parents.Entries()) {
    const size_t open = key.rfind('(');
    if (open == std::string::npos || open == 0 || key.back() != ')') continue;
    if (kdtq::Trim(key.substr(0, open)) == plain) return ParentKind(parents, key);
  }
  return 0;
}

}  // namespace

std::array<std::vector<std::string>, 3> ProgramsOfTree(TMainForm* f, const ProjectModel& tree,
                                                      std::vector<std::string>* unplaced) {
  std::array<std::vector<std::string>, 3> programs;
  std::array<const ProjectNode*, 3> groups{};
  SectionMap parents(f, "ProjectParentForm"), forms(f, "ProjectForm");
  const ProjectNode* root = tree.top.size() == 1 ? tree.top.front().get() : nullptr;
  for (const ProjectNode* node : tree.AllNodes()) {
    if (!forms.Get(NodeText(node)).empty()) continue;
    if (const int kind = HeadingKind(parents, NodeText(node))) {
      if (kind <= 5) groups[kind - 3] = node;
      continue;
    }
    bool placed = false;
    for (size_t g = 0; g < groups.size(); ++g)
      if (node->parent && node->parent == groups[g]) {
        programs[g].push_back(NodeText(node));
        placed = true;
      }
    // A program below a heading that is none of the groups (the root's
    // children after the communication and model nodes head the groups).
    const ProjectNode* heading = node->parent;
    if (unplaced && !placed && root && heading && heading->parent == root && root->IndexOf(heading) >= 2 &&
        HeadingKind(parents, NodeText(heading)) == 0)
      unplaced->push_back(NodeText(heading) + ": " + NodeText(node));
  }
  return programs;
}

void LoadProjectTree(TMainForm* f, const char* title) {
  ProjectModel& model = Model(f);
  const std::string& work = f->Config().WorkDir;
  const std::string& iniDir = f->Config().IniDir;
  const std::string name = TreeFileName(f);
  auto fromTemplate = [&](const char* message) {
    Plain(message);
    if (kdtq::path::FileExists(iniDir + name)) LoadTreeFile(model, iniDir + name);
    RefreshProjectTree(f, true, false);
  };
  if (!kdtq::path::FileExists(work + name)) return fromTemplate("Can't find newproject.txt!");
  std::vector<std::string> lines;
  if (!ReadListFile(work + name, lines) || lines.empty()) return fromTemplate("Bad file newproject.txt!");
  std::string projectName = kdtq::Trim(lines[0]);

  bool loaded = false;
  if (TaskIniTypeIs7()) {
    if (!kdtq::path::FileExists(iniDir + "newproject2.txt")) return Plain("Can't fined newproject2.txt!");
    loaded = LoadTreeFile(model, iniDir + "newproject2.txt");
  } else if (kdtq::path::FileExists(iniDir + name)) {
    loaded = LoadTreeFile(model, iniDir + name);
  }
  if (loaded) {
    SetNodeText(NodeAtPosition(model, 0), title ? std::string(title) : projectName);
    RefreshProjectTree(f, true, false);
  }

  model.Task1Programs.clear();
  // The work folder's own tree file, whose program nodes give the lists again.
  auto ownTree = [&](const char* message) {
    LoadTreeFile(model, work + name);
    RefreshProjectTree(f, false, true);
    Plain(message);
  };
  const std::string list1 = ProjectListName(f, "PrintIF1", "Tk1List.txt");
  if (!kdtq::path::FileExists(work + list1)) return ownTree("Can't fined Tk1List.txt!");
  ReadListFile(work + list1, model.Task1Programs);
  model.AllTaskPrograms = model.Task1Programs;
  const std::string list2 = ProjectListName(f, "PrintIF2", "Tk2List.txt");
  if (!kdtq::path::FileExists(work + list2)) return ownTree("Can't fine Tk2List.txt!");
  ReadListFile(work + list2, model.Task2Programs);
  model.JoinTaskPrograms();
  // The subroutine programs live in the subroutine list beside the task lists.
  std::vector<std::string> subs;
  // The template's own example programs give way to the project's.
  DropTemplatePrograms(f);
  ReadListFile(work + ProjectListName(f, "PrintIF3", "SubList.txt"), subs);
  model.Group4Programs = subs;
  RefreshProjectTree(f, false, false);
  // Every program is added first and the tree is refreshed once.
  std::vector<std::string> t1 = model.Task1Programs, t2 = model.Task2Programs;
  for (const std::string& n : t1) AddProgramNode(f, 2, n);
  for (const std::string& n : t2) AddProgramNode(f, 3, n);
  for (const std::string& n : subs) AddProgramNode(f, 4, n);
  RefreshProjectTree(f, false, false);
  if (QTreeWidgetItem* root = ItemOf(f, NodeAtPosition(model, 0)))
    f->ProjectTree->scrollToItem(root, QAbstractItemView::PositionAtTop);
}

void RefreshProjectTree(TMainForm* f, bool arrange, bool rebuild) {
  try {
    ProjectModel& model = Model(f);
    if (arrange)
      for (auto& t : model.top) CollapseAll(t.get());
    if (rebuild) model.ClearProgramLists();
    SectionMap parents(f, "ProjectParentForm"), forms(f, "ProjectForm");
    int programImage = Ini(f) ? Ini(f)->ReadInteger("Image", "PROGRAM", 0) : 0;
    for (ProjectNode* node : model.AllNodes()) {
      const std::string text = NodeText(node);
      CommaText p(parents.Get(text).c_str());
      std::string formEntry = forms.Get(text);
      if (formEntry.empty()) {
        int kind = ParentKind(parents, text);
        if (kind) {
          model.groupParents[kind - 3] = node;
          if (arrange) ExpandAll(node);
        } else {
          ProjectNode* parent = node->parent;
          std::vector<std::string>* lists[] = {&model.Task1Programs, &model.Task2Programs, &model.Group4Programs};
          int group = -1;
          for (int g = 0; g < 3 && parent; ++g)
            if (parent == model.groupParents[g]) group = g;
          if (group >= 0) {
            // A program's name keeps the spelling of its node, which is the
            // spelling of its files.
            if (rebuild) lists[group]->push_back(text);
            SetNodeImage(node, programImage, programImage);
          }
          if (arrange) CollapseAll(node);
        }
      }
      if (p.Count() >= 2) {
        int image = p.GetInt(2, 4);
        SetNodeImage(node, image, image + 1);
      } else {
        CommaText form(formEntry.c_str());
        if (form.Count() >= 2) {
          int image = form.GetInt(1, 5);
          SetNodeImage(node, image, image);
        }
      }
      if (arrange && NodeImage(node) == 1) CollapseAll(node);
    }
    ShowProjectTree(f);
    if (rebuild) {
      const std::string& work = f->Config().WorkDir;
      bool ok = SaveWorkTreeFile(f);
      ok = WriteListFile(work + ProjectListName(f, "PrintIF1", "Tk1List.txt"), model.Task1Programs) && ok;
      ok = WriteListFile(work + ProjectListName(f, "PrintIF2", "Tk2List.txt"), model.Task2Programs) && ok;
      ok = WriteListFile(work + ProjectListName(f, "PrintIF3", "SubList.txt"), model.Group4Programs) && ok;
      model.JoinTaskPrograms();
      ProgramListMenu(f, 1);
      if (!ok) ShowErrorBox("MainErr18");
    }
  } catch (...) {
    ShowErrorBox("MainErr18");
  }
}

void AddProgramToTree(TMainForm* f, int group, const std::string& name, bool check) {
  if (check && ProgramGroupOf(f, name, 0) != 0) return;
  if (AddProgramNode(f, group, name)) RefreshProjectTree(f, false, check);
}

void OpenTreeNode(TMainForm* f, ProjectNode* node) {
  if (!node) return;
  // The task whose settings the node edits: by the kind of its parent node.
  std::string task;
  if (node->parent) {
    SectionMap parents(f, "ProjectParentForm");
    switch (ParentKind(parents, NodeText(node->parent))) {
      case 3: task = "Task1"; break;
      case 4: task = "Task2"; break;
      case 5: task = "Task3"; break;
      case 6: task = "Task4"; break;
      default: break;
    }
  }
  const std::string text = NodeText(node);
  SectionMap forms(f, "ProjectForm");
  CommaText F(forms.Get(text).c_str());
  if (F.Count() == 0) {
    if (ProgramGroupOf(f, text, 0) != 0)
      OpenCircuitForm(f, text);
    else if (node->ChildCount() > 0)
      SetExpanded(f, node);
    return;
  }
  if (F.Is(0, "ScanTime")) {
    if (task.empty() || !Services().inputQuery) return;
    NoltTask nt;
    if (nt.Open() != 1 || !nt.Ini()) return;
    std::string period = nt.Ini()->ReadString(task, "Period", "");
    std::string prompt = NodeText(node->parent) + GetMsgPtr("ScanTimeSet2");
    // Asked again until the answer is a period the drive takes, or cancelled.
    while (Services().inputQuery(GetMsgPtr("ScanTimeSet1"), prompt, period)) {
      period = kdtq::Trim(period);
      if (IsScanPeriod(period)) {
        // A new period is a change of the project (its task file).
        if (period != kdtq::Trim(nt.Ini()->ReadString(task, "Period", ""))) {
          nt.Ini()->WriteString(task, "Period", period);
          SetProjectModified(f, true);
        }
        break;
      }
      ShowWarningBox("ScanTimeSet3");
    }
    return;
  }
  if (F.Is(0, "CommonParamForm") && F.Count() >= 3) {
    if (Services().createParamForm) Services().createParamForm(f, F.Get(2));
    return;
  }
  if (F.Is(0, "Curcuit")) {
    if (node->parent) OpenCircuitForm(f, NodeText(node->parent));
    return;
  }
  if (ProjectNode* sel = CurrentNode(f))
    if (sel->ChildCount() > 0) SetExpanded(f, node);
}

bool IsScanPeriod(const std::string& text) {
  // Decimal milliseconds: digits, at most one point, at most two decimals.
  size_t point = kdtq::cp932::Find(text, '.');
  std::string whole = text.substr(0, point), frac = point == kdtq::cp932::npos ? "" : text.substr(point + 1);
  if (whole.empty() || whole.size() > 5 || frac.size() > 2 || (point != kdtq::cp932::npos && frac.empty())) return false;
  for (char c : whole + frac)
    if (c < '0' || c > '9') return false;
  const long quarters = std::stol(whole) * 4 + (frac.empty() ? 0 : std::stol((frac + "0").substr(0, 2)) * 4 / 100);
  if (!frac.empty() && std::stol((frac + "0").substr(0, 2)) % 25 != 0) return false;
  // 0.25 ms, or a multiple of 0.5 ms whose whole milliseconds fit the drive's 16-bit period.
  return quarters == 1 || (quarters > 0 && quarters % 2 == 0 && (quarters + 3) / 4 <= 65535);
}

void OpenSelectedNodeClick(TMainForm* f, QObject* /*sender*/) {
  // A double-click and the popup item open the selected node alike.
  if (ProjectNode* sel = CurrentNode(f)) OpenTreeNode(f, sel);
}

void ScanTimeClick(TMainForm* f) {
  ProjectNode* n = CurrentNode(f);
  SectionMap parents(f, "ProjectParentForm");
  // The selected node, its parent, its grandparent: the first task node met.
  for (int level = 0; level < 3 && n; ++level, n = n->parent) {
    int kind = ParentKind(parents, NodeText(n));
    if (kind >= 3 && kind <= 6) {
      if (n->ChildCount() > 0) OpenTreeNode(f, n->Child(0));
      return;
    }
  }
}

void NodeSubItemClick(TMainForm* f, QObject* sender) {
  ProjectNode* sel = CurrentNode(f);
  int index = TagOf(sender);
  if (sel && index >= 0 && index < sel->ChildCount()) OpenTreeNode(f, sel->Child(index));
}

static void MoveProgram(TMainForm* f, int direction) {
  ProjectNode* s = CurrentNode(f);
  if (!s || !s->parent) return;
  ProjectNode* parent = s->parent;
  int i = parent->IndexOf(s);
  int j = i + direction;
  if (j < 0 || j >= parent->ChildCount()) return;
  if (ProgramGroupOf(f, NodeText(s), 0) == 0 || ProgramGroupOf(f, NodeText(parent->Child(j)), 0) == 0) return;
  parent->Insert(j, parent->Take(i));
  Model(f).current = s;
  RefreshProjectTree(f, false, true);
}

void MovesUpClick(TMainForm* f) { MoveProgram(f, -1); }
void MovesDownClick(TMainForm* f) { MoveProgram(f, +1); }

void ProgramAddClick(TMainForm* f) {
  if (!Services().fileDialog) return;
  FileDialogRequest req;
  req.title = GetMsgPtr("ProgramAdd");
  req.filter = GetMsgPtr("ProgramAddFilter");
  std::string chosen;
  if (Services().fileDialog(req, chosen)) AddOldProgramFile(f, chosen, 2);
}

void AddOldProgramFile(TMainForm* f, const std::string& path, int preset) {
  if (!Services().oldFileConversion || !Services().treeAddDialog) return;
  // A program name holds at most 99 bytes, never half a character.
  std::string name = kdtq::path::BaseNameOf(path);
  name.resize(kdtq::cp932::CutPoint(name, 99));
  int choice = Services().treeAddDialog(preset, name);
  if (choice == 0) return;
  name.resize(kdtq::cp932::CutPoint(name, 99));
  if (ProgramGroupOf(f, name, 0) != 0 &&
      ShowMsgBox("ProjectMes4", "TreeAdd1", kdtq::kMbYesNo | kdtq::kMbIconQuestion) == kdtq::kIdNo)
    return;
  SetHourglass(true);
  Services().oldFileConversion(path.c_str(), name.c_str());
  AddProgramToTree(f, choice, name, true);
  SetHourglass(false);
}

int ProgramTaskGroup(TMainForm* f, const std::string& name) {
  // Every node of the tree is examined: programs stand wherever the tree puts them.
  std::vector<ProjectNode*> all = AllNodes(Model(f));
  SectionMap parents(f, "ProjectParentForm");
  for (size_t i = 1; i < all.size(); ++i) {
    ProjectNode* n = all[i];
    if (!kdtq::EqualsNoCase(NodeText(n), name) || !n->parent) continue;
    int kind = ParentKind(parents, NodeText(n->parent));
    if (kind == 3) return 0;
    if (kind == 4) return 1;
  }
  return -1;
}

int CSParentCheck(TMainForm* f, const std::string& name) {
  const int group = ProgramTaskGroup(f, name);
  if (group >= 0) return group;
  if (!AllNodes(Model(f)).empty()) Plain("File is broken!");
  Plain("回路フォームでない[CSParentCheck](MainTree)");
  return -1;
}

void ArrangeLeftPanel(TMainForm* f) {
  auto* sheet = f->findChild<QSplitter*>(ui::Splitter5);
  if (!sheet) return;
  // The compile panel keeps the height the user gave it (else what it needs);
  // the tree takes the rest.
  QList<int> sizes = sheet->sizes();
  int total = 0;
  for (int s : sizes) total += s;
  QWidget* panel = sheet->widget(1);
  int panelHeight = UserIniReadInt("CompilePanelHeight", panel ? panel->sizeHint().height() : 175);
  panelHeight = qBound(0, panelHeight, qMax(0, total - 60));
  sheet->setSizes({qMax(0, total - panelHeight), panelHeight});
  if (!sheet->property("keepsHeight").toBool()) {
    sheet->setProperty("keepsHeight", true);
    QObject::connect(sheet, &QSplitter::splitterMoved, sheet,
                     [sheet]() { UserIniWriteInt("CompilePanelHeight", sheet->sizes().value(1)); });
  }
}
