#pragma once
// The open project as the main window's commands see it, free of any window:
// the project tree (root = the project name, the communication node, the model
// node with the model's name, the task nodes with their programs, the further
// groups), the program lists by group, and the files that belong to the project.
// The project tree widget only shows this model (projecttree.h).
//
// Tree file (the template trees, the work folder's tree file and the project
// file): one node per line in depth-first order, the depth written as that many
// TABs before the node text, CR LF line ends; the first line is the root (the
// project name). When read, each leading TAB or blank counts as one level and a
// line is at most one level deeper than the line before it.
//
// The root's children: 0 the communication node (its child: the serial port), 1
// the model node (its child: the model's name), 2 and 3 the task-1 and task-2
// nodes, the first program under each is the task's
// main program. Texts are CP932.
#include <array>
#include <memory>
#include <string>
#include <vector>

struct ProjectNode {
  std::string text;
  int image = -1;          // picture index, -1 none
  int selectedImage = -1;
  bool expanded = false;
  ProjectNode* parent = nullptr;
  std::vector<std::unique_ptr<ProjectNode>> children;

  int ChildCount() const { return static_cast<int>(children.size()); }
  ProjectNode* Child(int i) const;
  int IndexOf(const ProjectNode* child) const;  // -1 when not a child
  int Level() const;                           // 0 for a top-level node
  ProjectNode* Add(const std::string& childText);
  ProjectNode* Insert(int index, const std::string& childText);
  ProjectNode* Insert(int index, std::unique_ptr<ProjectNode> child);
  std::unique_ptr<ProjectNode> Take(int index);
};

// Collapses or expands a node and everything below it.
void CollapseAll(ProjectNode* node);
void ExpandAll(ProjectNode* node);

class ProjectModel {
 public:
  // ---- the tree -----------------------------------------------------------------
  // Top-level nodes; the first is the project's root.
  std::vector<std::unique_ptr<ProjectNode>> top;
  // The selected node (null when none).
  ProjectNode* current = nullptr;

  bool Empty() const { return top.empty(); }
  // Forgets the tree, the selection, the group nodes and the program lists.
  void Clear();
  std::vector<ProjectNode*> AllNodes() const;  // depth-first
  int NodeCount() const;
  ProjectNode* NodeAt(int position) const;  // null past the end
  bool Contains(const ProjectNode* node) const;
  // Removes a node (not the root) and what is below it.
  void Remove(ProjectNode* node);

  // Replaces the tree with the file text's nodes; false (tree unchanged) when the
  // text holds no node.
  bool ParseTreeText(const std::string& data);
  std::string TreeText() const;  // CP932, CR LF

  // The project name (the root's text), empty without a tree.
  std::string RootName() const;
  // The model node (the root's second child) and the model's name, its child
  // (empty while the project has no model).
  ProjectNode* ModelNode() const;
  std::string ModelName() const;
  // The serial port the project names under its communication node (the
  // root's first child); empty when it names none.
  std::string PortName() const;

  // ---- programs -----------------------------------------------------------------
  // Group parent nodes of kinds 3 to 7 (task 1, task 2, subroutines, ...), null
  // until a refresh meets them.
  std::array<ProjectNode*, 5> groupParents{};
  std::vector<std::string> Task1Programs, Task2Programs, AllTaskPrograms, Group4Programs, Group5Programs,
      Group6Programs;
  // Group code of a program name: 2 task 1, 3 task 2, 5, 6, then (unless kind is
  // 4) 4; 0 when the name is no program. Case is ignored.
  int ProgramGroupOf(const std::string& name, int kind) const;
  // The group parent of index 0 (task 1) to 4 while it is in the tree.
  ProjectNode* GroupParent(int index) const;
  void ClearProgramLists();
  // Task 1 then task 2 (AllTaskPrograms rebuilt from the two).
  void JoinTaskPrograms();
  // Task programs and subroutines, the programs whose files the project holds.
  std::vector<std::string> Programs() const;

  // ---- files ----------------------------------------------------------------------
  // Every program keeps these files beside its name.
  static const std::array<const char*, 4>& ProgramFileExts();
  // File names of every program's file set.
  std::vector<std::string> ProgramFiles() const;
};
