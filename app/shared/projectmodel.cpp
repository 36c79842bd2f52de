/*
 * Keeps the project tree and the program names, and turns the tree to and from its indented text.
 * Parents own their children through unique_ptr, while parent, current and groupParents are plain
 * pointers that must not outlive the nodes they name. Insertion sets the parent link and Take
 * clears it, so links stay right only when nodes move through these methods. Lookups by position,
 * membership and count walk the tree in depth-first order, and the program lists are separate data
 * that editing the tree does not update.
 */
#include "app/shared/projectmodel.h"

#include <algorithm>
#include <functional>

#include "platform/text.h"
#include "platform/cp932scan.h"

// ---- nodes ---------------------------------------------------------------------------

ProjectNode* ProjectNode::Child(int i) const {
  return i >= 0 && i < ChildCount() ? children[static_cast<size_t>(i)].get() : nullptr;
}

int ProjectNode::IndexOf(const ProjectNode* child) const {
  for (int i = 0; i < ChildCount(); ++i)
    if (children[static_cast<size_t>(i)].get() == child) return i;
  return -1;
}

int ProjectNode::Level() const {
  int level = 0;
  for (const ProjectNode* p = parent; p; p = p->parent) ++level;
  return level;
}

ProjectNode* ProjectNode::Add(const std::string& childText) { return Insert(ChildCount(), childText); }

ProjectNode* ProjectNode::Insert(int index, const std::string& childText) {
  auto n = std::make_unique<ProjectNode>();
  n->text = childText;
  return Insert(index, std::move(n));
}

ProjectNode* ProjectNode::Insert(int index, std::unique_ptr<ProjectNode> child) {
  // Out-of-range positions are moved to the nearest end: -1 inserts first, a large index appends.
  index = std::clamp(index, 0, ChildCount());
  child->parent = this;
  // The address is taken before the move empties child; it stays valid when the vector grows,
  // since only the owning pointers move.
  ProjectNode* raw = child.get();
  children.insert(children.begin() + index, std::move(child));
  return raw;
}

// Ownership passes to the caller, and dropping the result deletes the node with its whole subtree.
std::unique_ptr<ProjectNode> ProjectNode::Take(int index) {
  if (index < 0 || index >= ChildCount()) return nullptr;
  std::unique_ptr<ProjectNode> n = std::move(children[static_cast<size_t>(index)]);
  children.erase(children.begin() + index);
  n->parent = nullptr;
  return n;
}

void CollapseAll(ProjectNode* node) {
  if (!node) return;
  for (auto& c : node->children) CollapseAll(c.get());
  node->expanded = false;
}

void ExpandAll(ProjectNode* node) {
  if (!node) return;
  node->expanded = true;
  for (auto& c : node->children) ExpandAll(c.get());
}

// ---- the tree ------------------------------------------------------------------------

void ProjectModel::Clear() {
  top.clear();
  current = nullptr;
  groupParents = {};
  ClearProgramLists();
}

std::vector<ProjectNode*> ProjectModel::AllNodes() const {
  std::vector<ProjectNode*> out;
  std::function<void(ProjectNode*)> walk = [&](ProjectNode* n) {
    out.push_back(n);
    for (auto& c : n->children) walk(c.get());
  };
  for (auto& t : top) walk(t.get());
  return out;
}

int ProjectModel::NodeCount() const { return static_cast<int>(AllNodes().size()); }

ProjectNode* ProjectModel::NodeAt(int position) const {
  if (position < 0) return nullptr;
  std::vector<ProjectNode*> all = AllNodes();
  return position < static_cast<int>(all.size()) ? all[static_cast<size_t>(position)] : nullptr;
}

// Compares addresses without reading through node, so a pointer to a deleted node can be asked
// about.
bool ProjectModel::Contains(const ProjectNode* node) const {
  if (!node) return false;
  for (ProjectNode* n : AllNodes())
    if (n == node) return true;
  return false;
}

void ProjectModel::Remove(ProjectNode* node) {
  if (!node || !node->parent || !Contains(node)) return;
  // Walking up from the selection finds whether it is the node or lies below it; this must happen
  // before the nodes are deleted.
  for (const ProjectNode* n = current; n; n = n->parent)
    if (n == node) {
      current = nullptr;
      break;
    }
  for (auto& g : groupParents)
    for (const ProjectNode* n = g; n; n = n->parent)
      if (n == node) {
        g = nullptr;
        break;
      }
  node->parent->Take(node->parent->IndexOf(node));
}

bool ProjectModel::ParseTreeText(const std::string& data) {
  std::vector<std::unique_ptr<ProjectNode>> items;
  std::vector<ProjectNode*> stack;  // stack[d] = last node at depth d
  for (std::string_view line : kdtq::cp932::Lines(data)) {
    size_t lead = 0;
    while (lead < line.size() && (line[lead] == '\t' || line[lead] == ' ')) ++lead;
    if (lead == line.size()) continue;  // a blank line holds no node
    // With only the root read, the stack holds one entry, so a line with three TABs gets depth 1
    // and becomes the root's child.
    const size_t depth = std::min(lead, stack.size());  // at most one level deeper
    ProjectNode* node;
    if (depth == 0) {
      items.push_back(std::make_unique<ProjectNode>());
      node = items.back().get();
      node->text = line.substr(lead);
    } else {
      node = stack[depth - 1]->Add(std::string(line.substr(lead)));
    }
    // Entries from this depth down belong to a finished branch; dropping them leaves node as the
    // last at index depth.
    stack.resize(depth);
    stack.push_back(node);
  }
  if (items.empty()) return false;
  // The old nodes are deleted here, so the pointers into them are reset next; the program lists
  // stay as they were.
  top = std::move(items);
  current = nullptr;
  groupParents = {};
  return true;
}

std::string ProjectModel::TreeText() const {
  std::string out;
  std::function<void(const ProjectNode*, int)> walk = [&](const ProjectNode* n, int depth) {
    out.append(static_cast<size_t>(depth), '\t');
    out += n->text;
    out += "\r\n";
    for (auto& c : n->children) walk(c.get(), depth + 1);
  };
  for (auto& t : top) walk(t.get(), 0);
  return out;
}

std::string ProjectModel::RootName() const { return top.empty() ? std::string() : top.front()->text; }

ProjectNode* ProjectModel::ModelNode() const { return top.empty() ? nullptr : top.front()->Child(1); }

std::string ProjectModel::ModelName() const {
  ProjectNode* model = ModelNode();
  return model && model->ChildCount() > 0 ? model->Child(0)->text : std::string();
}

std::string ProjectModel::PortName() const {
  ProjectNode* comm = top.empty() ? nullptr : top.front()->Child(0);
  return comm && comm->ChildCount() > 0 ? comm->Child(0)->text : std::string();
}

// ---- programs ------------------------------------------------------------------------

namespace {
bool ContainsName(const std::vector<std::string>& list, const std::string& name) {
  for (const std::string& s : list)
    if (kdtq::EqualsNoCase(s, name)) return true;
  return false;
}
}  // namespace

// The lists are tried in a fixed order, so a name in several gets the first match's code. With
// kind 4 a name found only in Group4Programs gives 0.
int ProjectModel::ProgramGroupOf(const std::string& name, int kind) const {
  if (ContainsName(Task1Programs, name)) return 2;
  if (ContainsName(Task2Programs, name)) return 3;
  if (ContainsName(Group5Programs, name)) return 5;
  if (ContainsName(Group6Programs, name)) return 6;
  if (kind == 4) return 0;
  if (ContainsName(Group4Programs, name)) return 4;
  return 0;
}

// The stored pointer is checked against the tree on each call, and a null entry fails that check
// too.
ProjectNode* ProjectModel::GroupParent(int index) const {
  if (index < 0 || index >= static_cast<int>(groupParents.size())) return nullptr;
  ProjectNode* n = groupParents[static_cast<size_t>(index)];
  return Contains(n) ? n : nullptr;
}

void ProjectModel::ClearProgramLists() {
  for (auto* list : {&AllTaskPrograms, &Task1Programs, &Task2Programs, &Group4Programs, &Group5Programs, &Group6Programs})
    list->clear();
}

void ProjectModel::JoinTaskPrograms() {
  AllTaskPrograms = Task1Programs;
  AllTaskPrograms.insert(AllTaskPrograms.end(), Task2Programs.begin(), Task2Programs.end());
}

// Reads the two task lists directly, so it needs no JoinTaskPrograms first; groups 5 and 6 are
// left out.
std::vector<std::string> ProjectModel::Programs() const {
  std::vector<std::string> programs = Task1Programs;
  programs.insert(programs.end(), Task2Programs.begin(), Task2Programs.end());
  programs.insert(programs.end(), Group4Programs.begin(), Group4Programs.end());
  return programs;
}

const std::array<const char*, 4>& ProjectModel::ProgramFileExts() {
  static const std::array<const char*, 4> exts = {".smb", ".cmt", ".par", ".msg"};
  return exts;
}

// A program "MAIN" yields MAIN.smb, MAIN.cmt, MAIN.par and MAIN.msg, in that order.
std::vector<std::string> ProjectModel::ProgramFiles() const {
  std::vector<std::string> files;
  for (const std::string& p : Programs())
    for (const char* e : ProgramFileExts()) files.push_back(p + e);
  return files;
}
