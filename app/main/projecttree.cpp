#include "app/main/projecttree.h"
#include "app/main/componentnames.h"

#include <QAction>
#include <QSplitter>
#include <QTreeWidget>

#include <algorithm>
#include <functional>
#include <map>

#include "app/main/mainform.h"
#include "app/main/mdichildren.h"
#include "app/main/programcommon.h"
#include "app/main/projectstate.h"
#include "app/main/toolmodes.h"
#include "common/commatext.h"
#include "common/filematch.h"
#include "common/messages.h"
#include "common/taskini.h"
#include "common/plainmsg.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/msgbox.h"
#include "platform/paths.h"
#include "platform/text.h"

namespace {

constexpr int kImageRole = Qt::UserRole;
constexpr int kSelectedImageRole = Qt::UserRole + 1;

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

 private:
  std::map<std::string, std::string> map_;
};

bool Contains(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (kdtq::EqualsNoCase(s, name)) return true;
  return false;
}

void AddLines(const std::string& data, std::vector<std::string>& lines) {
  size_t pos = 0;
  while (pos < data.size()) {
    size_t e = data.find('\n', pos);
    if (e == std::string::npos) e = data.size();
    std::string line = data.substr(pos, e - pos);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(std::move(line));
    pos = e + 1;
  }
}

bool InTree(QTreeWidget* tree, QTreeWidgetItem* node) {
  if (!node) return false;
  for (QTreeWidgetItem* n : AllNodes(tree))
    if (n == node) return true;
  return false;
}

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
    QTreeWidgetItem* parent = Project(f).GroupParentNodes[g];
    if (!InTree(f->ProjectTree, parent)) continue;
    for (int i = parent->childCount() - 1; i >= 0; --i)
      if (forms.Get(NodeText(parent->child(i))).empty()) delete parent->takeChild(i);
  }
}

}  // namespace

// ---- files -----------------------------------------------------------------------

bool LoadTreeFile(QTreeWidget* tree, const std::string& path) {
  int64_t size = kdtq::path::FileSize(path);
  if (size < 0 || size > static_cast<int64_t>(kMaxTreeFileBytes)) return false;
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return false;
  std::vector<std::string> lines;
  AddLines(data, lines);
  std::vector<QTreeWidgetItem*> items;
  std::vector<QTreeWidgetItem*> stack;  // stack[d] = last node at depth d
  for (const std::string& line : lines) {
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == '\t' || line[lead] == ' ')) ++lead;
    if (lead == line.size()) continue;  // a blank line holds no node
    const size_t depth = std::min(lead, stack.size());  // at most one level deeper
    auto* node = new QTreeWidgetItem;
    node->setText(0, ToQ(line.substr(lead)));
    if (depth == 0)
      items.push_back(node);
    else
      stack[depth - 1]->addChild(node);
    stack.resize(depth);
    stack.push_back(node);
  }
  if (items.empty()) return false;
  tree->clear();
  tree->addTopLevelItems(QList<QTreeWidgetItem*>(items.begin(), items.end()));
  return true;
}

std::string TreeFileText(QTreeWidget* tree) {
  std::string out;
  std::function<void(QTreeWidgetItem*, int)> walk = [&](QTreeWidgetItem* n, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
    out += NodeText(n);
    out += "\r\n";
    for (int i = 0; i < n->childCount(); ++i) walk(n->child(i), depth + 1);
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i), 0);
  return out;
}

bool SaveTreeFile(QTreeWidget* tree, const std::string& path) { return kdtq::AtomicWriteFile(path, TreeFileText(tree)); }

bool ReadListFile(const std::string& path, std::vector<std::string>& names) {
  names.clear();
  int64_t size = kdtq::path::FileSize(path);
  if (size < 0 || size > static_cast<int64_t>(kMaxTreeFileBytes)) return false;
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return false;
  std::vector<std::string> lines;
  AddLines(data, lines);
  for (const std::string& l : lines) {
    std::string name = kdtq::Trim(l);
    if (!name.empty()) names.push_back(name);
  }
  return true;
}

bool WriteListFile(const std::string& path, const std::vector<std::string>& names) {
  std::string out;
  for (const std::string& n : names) out += n + "\r\n";
  return kdtq::AtomicWriteFile(path, out);
}

// ---- nodes -------------------------------------------------------------------------

std::string NodeText(const QTreeWidgetItem* node) { return node ? FromQ(node->text(0)) : std::string(); }
void SetNodeText(QTreeWidgetItem* node, const std::string& text) {
  if (node) node->setText(0, ToQ(text));
}
int NodeImage(const QTreeWidgetItem* node) {
  QVariant v = node ? node->data(0, kImageRole) : QVariant();
  return v.isValid() ? v.toInt() : -1;
}

void SetNodeImage(TMainForm* f, QTreeWidgetItem* node, int image, int selected) {
  if (!node) return;
  node->setData(0, kImageRole, image);
  node->setData(0, kSelectedImageRole, selected);
  if (image >= 0 && image < static_cast<int>(f->ProjectImage.size()))
    node->setIcon(0, f->ProjectImage[image]);
  else
    node->setIcon(0, QIcon());
}

std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget* tree) {
  std::vector<QTreeWidgetItem*> out;
  std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* n) {
    out.push_back(n);
    for (int i = 0; i < n->childCount(); ++i) walk(n->child(i));
  };
  for (int i = 0; i < tree->topLevelItemCount(); ++i) walk(tree->topLevelItem(i));
  return out;
}

int NodeCount(QTreeWidget* tree) { return static_cast<int>(AllNodes(tree).size()); }

QTreeWidgetItem* NodeAtPosition(QTreeWidget* tree, int position) {
  if (position < 0) return nullptr;
  std::vector<QTreeWidgetItem*> all = AllNodes(tree);
  return position < static_cast<int>(all.size()) ? all[position] : nullptr;
}

void CollapseAll(QTreeWidgetItem* node) {
  if (!node) return;
  for (int i = 0; i < node->childCount(); ++i) CollapseAll(node->child(i));
  node->setExpanded(false);
}

void ExpandAll(QTreeWidgetItem* node) {
  if (!node) return;
  node->setExpanded(true);
  for (int i = 0; i < node->childCount(); ++i) ExpandAll(node->child(i));
}

std::string ProjectListName(TMainForm* f, const char* key, const char* def) {
  std::string v = Ini(f) ? Ini(f)->ReadString("ProjectFileList", key, def) : def;
  return IsPlainFileName(v) ? v : def;
}

std::string TreeFileName(TMainForm* f) { return ProjectListName(f, "NewProject", "newproject.txt"); }

// ---- operations ----------------------------------------------------------------------

int ProgramGroupOf(TMainForm* f, const std::string& name, int kind) {
  if (Contains(f->Task1Programs, name)) return 2;
  if (Contains(f->Task2Programs, name)) return 3;
  if (Contains(f->Group5Programs, name)) return 5;
  if (Contains(f->Group6Programs, name)) return 6;
  if (kind == 4) return 0;
  if (Contains(f->Group4Programs, name)) return 4;
  return 0;
}

void LoadProjectTree(TMainForm* f, const char* title) {
  QTreeWidget* tree = f->ProjectTree;
  const std::string& work = f->Config().WorkDir;
  const std::string& iniDir = f->Config().IniDir;
  const std::string name = TreeFileName(f);
  auto fromTemplate = [&](const char* message) {
    Plain(message);
    if (kdtq::path::FileExists(iniDir + name) && LoadTreeFile(tree, iniDir + name)) Project(f).GroupParentNodes = {};
    RefreshProjectTree(f, true, false);
  };
  if (!kdtq::path::FileExists(work + name)) return fromTemplate("Can't find newproject.txt!");
  std::vector<std::string> lines;
  if (!ReadListFile(work + name, lines) || lines.empty()) return fromTemplate("Bad file newproject.txt!");
  std::string projectName = kdtq::Trim(lines[0]);

  bool loaded = false;
  if (TaskIniTypeIs7()) {
    if (!kdtq::path::FileExists(iniDir + "newproject2.txt")) return Plain("Can't fined newproject2.txt!");
    loaded = LoadTreeFile(tree, iniDir + "newproject2.txt");
  } else if (kdtq::path::FileExists(iniDir + name)) {
    loaded = LoadTreeFile(tree, iniDir + name);
  }
  if (loaded) {
    Project(f).GroupParentNodes = {};
    SetNodeText(NodeAtPosition(tree, 0), title ? std::string(title) : projectName);
    RefreshProjectTree(f, true, false);
  }

  f->Task1Programs.clear();
  auto ownTree = [&](const char* message) {
    if (LoadTreeFile(tree, work + name)) Project(f).GroupParentNodes = {};
    RefreshProjectTree(f, false, false);
    Plain(message);
  };
  const std::string list1 = ProjectListName(f, "PrintIF1", "Tk1List.txt");
  if (!kdtq::path::FileExists(work + list1)) return ownTree("Can't fined Tk1List.txt!");
  ReadListFile(work + list1, f->Task1Programs);
  f->AllTaskPrograms = f->Task1Programs;
  const std::string list2 = ProjectListName(f, "PrintIF2", "Tk2List.txt");
  if (!kdtq::path::FileExists(work + list2)) return ownTree("Can't fine Tk2List.txt!");
  ReadListFile(work + list2, f->Task2Programs);
  f->AllTaskPrograms.insert(f->AllTaskPrograms.end(), f->Task2Programs.begin(), f->Task2Programs.end());
  // The subroutine programs live in the subroutine list beside the task lists.
  std::vector<std::string> subs;
  // The template's own example programs give way to the project's.
  DropTemplatePrograms(f);
  ReadListFile(work + ProjectListName(f, "PrintIF3", "SubList.txt"), subs);
  f->Group4Programs = subs;
  RefreshProjectTree(f, false, false);
  std::vector<std::string> t1 = f->Task1Programs, t2 = f->Task2Programs;
  for (const std::string& n : t1) AddProgramToTree(f, 2, n, false);
  for (const std::string& n : t2) AddProgramToTree(f, 3, n, false);
  for (const std::string& n : subs) AddProgramToTree(f, 4, n, false);
  if (QTreeWidgetItem* root = NodeAtPosition(tree, 0)) tree->scrollToItem(root, QAbstractItemView::PositionAtTop);
}

void RefreshProjectTree(TMainForm* f, bool arrange, bool rebuild) {
  try {
    QTreeWidget* tree = f->ProjectTree;
    ProjectState& st = Project(f);
    if (arrange)
      for (int i = 0; i < tree->topLevelItemCount(); ++i) CollapseAll(tree->topLevelItem(i));
    if (rebuild)
      for (auto* list : {&f->AllTaskPrograms, &f->Task1Programs, &f->Task2Programs, &f->Group4Programs,
                         &f->Group5Programs, &f->Group6Programs})
        list->clear();
    SectionMap parents(f, "ProjectParentForm"), forms(f, "ProjectForm");
    int programImage = Ini(f) ? Ini(f)->ReadInteger("Image", "PROGRAM", 0) : 0;
    for (QTreeWidgetItem* node : AllNodes(tree)) {
      const std::string text = NodeText(node);
      CommaText p(parents.Get(text).c_str());
      std::string formEntry = forms.Get(text);
      if (formEntry.empty()) {
        int kind = ParentKind(parents, text);
        if (kind) {
          st.GroupParentNodes[kind - 3] = node;
          if (arrange) {
            tree->scrollToItem(node);
            ExpandAll(node);
          }
        } else {
          QTreeWidgetItem* parent = node->parent();
          std::vector<std::string>* lists[] = {&f->Task1Programs, &f->Task2Programs, &f->Group4Programs};
          int group = -1;
          for (int g = 0; g < 3 && parent; ++g)
            if (parent == st.GroupParentNodes[g]) group = g;
          if (group >= 0) {
            if (rebuild) lists[group]->push_back(kdtq::UpperAscii(text));
            SetNodeImage(f, node, programImage, programImage);
          }
          if (arrange) CollapseAll(node);
        }
      }
      if (p.Count() >= 2) {
        int image = p.GetInt(2, 4);
        SetNodeImage(f, node, image, image + 1);
      } else {
        CommaText form(formEntry.c_str());
        if (form.Count() >= 2) {
          int image = form.GetInt(1, 5);
          SetNodeImage(f, node, image, image);
        }
      }
      if (arrange && NodeImage(node) == 1) CollapseAll(node);
    }
    tree->viewport()->update();
    if (rebuild) {
      const std::string& work = f->Config().WorkDir;
      bool ok = SaveTreeFile(tree, work + TreeFileName(f));
      ok = WriteListFile(work + ProjectListName(f, "PrintIF1", "Tk1List.txt"), f->Task1Programs) && ok;
      ok = WriteListFile(work + ProjectListName(f, "PrintIF2", "Tk2List.txt"), f->Task2Programs) && ok;
      ok = WriteListFile(work + ProjectListName(f, "PrintIF3", "SubList.txt"), f->Group4Programs) && ok;
      f->AllTaskPrograms = f->Task1Programs;
      f->AllTaskPrograms.insert(f->AllTaskPrograms.end(), f->Task2Programs.begin(), f->Task2Programs.end());
      ProgramListMenu(f, 1);
      if (!ok) ShowErrorBox("MainErr18");
    }
  } catch (...) {
    ShowErrorBox("MainErr18");
  }
}

void AddProgramToTree(TMainForm* f, int group, const std::string& name, bool check) {
  if (check && ProgramGroupOf(f, name, 0) != 0) return;
  ProjectState& st = Project(f);
  QTreeWidgetItem* parent = nullptr;
  const std::vector<std::string>* items = &f->TaskAddList;
  if (group == 2)
    parent = st.GroupParentNodes[0];
  else if (group == 3)
    parent = st.GroupParentNodes[1];
  else if (group == 4) {
    parent = st.GroupParentNodes[2];
    items = &f->SubAddList;
  }
  if (!InTree(f->ProjectTree, parent)) return;
  auto* node = new QTreeWidgetItem;
  SetNodeText(node, name);
  parent->addChild(node);
  for (const std::string& item : *items) {
    auto* sub = new QTreeWidgetItem;
    SetNodeText(sub, item);
    node->addChild(sub);
  }
  f->ProjectTree->setCurrentItem(node);
  CollapseAll(node);
  RefreshProjectTree(f, false, check);
}

void OpenTreeNode(TMainForm* f, QTreeWidgetItem* node) {
  if (!node) return;
  // The task whose settings the node edits: by the kind of its parent node.
  std::string task;
  if (node->parent()) {
    SectionMap parents(f, "ProjectParentForm");
    switch (ParentKind(parents, NodeText(node->parent()))) {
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
    else if (node->childCount() > 0)
      node->setExpanded(true);
    return;
  }
  if (F.Is(0, "ScanTime")) {
    if (task.empty() || !Services().inputQuery) return;
    NoltTask nt;
    if (nt.Open() != 1 || !nt.Ini()) return;
    std::string period = nt.Ini()->ReadString(task, "Period", "");
    std::string prompt = NodeText(node->parent()) + GetMsgPtr("ScanTimeSet2");
    if (Services().inputQuery(GetMsgPtr("ScanTimeSet1"), prompt, period)) {
      if (period.size() > 255) period.resize(255);
      nt.Ini()->WriteString(task, "Period", period);
    }
    return;
  }
  if (F.Is(0, "CommonParamForm") && F.Count() >= 3) {
    if (Services().createParamForm) Services().createParamForm(f, F.Get(2));
    return;
  }
  if (F.Is(0, "Curcuit")) {
    if (node->parent()) OpenCircuitForm(f, NodeText(node->parent()));
    return;
  }
  if (QTreeWidgetItem* sel = f->ProjectTree->currentItem())
    if (sel->childCount() > 0) node->setExpanded(true);
}

void OpenSelectedNodeClick(TMainForm* f, QObject* /*sender*/) {
  // A double-click and the popup item open the selected node alike.
  if (QTreeWidgetItem* sel = f->ProjectTree->currentItem()) OpenTreeNode(f, sel);
}

void ScanTimeClick(TMainForm* f) {
  QTreeWidgetItem* n = f->ProjectTree->currentItem();
  SectionMap parents(f, "ProjectParentForm");
  // The selected node, its parent, its grandparent: the first task node met.
  for (int level = 0; level < 3 && n; ++level, n = n->parent()) {
    int kind = ParentKind(parents, NodeText(n));
    if (kind >= 3 && kind <= 6) {
      if (n->childCount() > 0) OpenTreeNode(f, n->child(0));
      return;
    }
  }
}

void NodeSubItemClick(TMainForm* f, QObject* sender) {
  QTreeWidgetItem* sel = f->ProjectTree->currentItem();
  int index = TagOf(sender);
  if (sel && index >= 0 && index < sel->childCount()) OpenTreeNode(f, sel->child(index));
}

static void MoveProgram(TMainForm* f, int direction) {
  QTreeWidgetItem* s = f->ProjectTree->currentItem();
  if (!s || !s->parent()) return;
  QTreeWidgetItem* parent = s->parent();
  int i = parent->indexOfChild(s);
  int j = i + direction;
  if (j < 0 || j >= parent->childCount()) return;
  if (ProgramGroupOf(f, NodeText(s), 0) == 0 || ProgramGroupOf(f, NodeText(parent->child(j)), 0) == 0) return;
  bool expanded = s->isExpanded();
  parent->takeChild(i);
  parent->insertChild(j, s);
  s->setExpanded(expanded);
  f->ProjectTree->setCurrentItem(s);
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
  std::string name = kdtq::path::FileNameOf(path);
  size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  if (name.size() > 99) name.resize(99);
  int choice = Services().treeAddDialog(preset, name);
  if (choice == 0) return;
  if (name.size() > 99) name.resize(99);
  if (ProgramGroupOf(f, name, 0) != 0 &&
      ShowMsgBox("ProjectMes4", "TreeAdd1", kdtq::kMbYesNo | kdtq::kMbIconQuestion) == kdtq::kIdNo)
    return;
  SetHourglass(true);
  Services().oldFileConversion(path.c_str(), name.c_str());
  AddProgramToTree(f, choice, name, true);
  SetHourglass(false);
}

int CSParentCheck(TMainForm* f, const std::string& name) {
  // Every node of the tree is examined: programs stand wherever the tree puts them.
  std::vector<QTreeWidgetItem*> all = AllNodes(f->ProjectTree);
  SectionMap parents(f, "ProjectParentForm");
  for (size_t i = 1; i < all.size(); ++i) {
    QTreeWidgetItem* n = all[i];
    if (!kdtq::EqualsNoCase(NodeText(n), name) || !n->parent()) continue;
    int kind = ParentKind(parents, NodeText(n->parent()));
    if (kind == 3) return 0;
    if (kind == 4) return 1;
  }
  if (!all.empty()) Plain("File is broken!");
  Plain("回路フォームでない[CSParentCheck](MainTree)");
  return -1;
}

void ArrangeLeftPanel(TMainForm* f) {
  if (auto* sheet = f->findChild<QSplitter*>(ui::Splitter5)) {
    QList<int> sizes = sheet->sizes();
    int total = 0;
    for (int s : sizes) total += s;
    sheet->setSizes({175, qMax(0, total - 175)});
  }
}
