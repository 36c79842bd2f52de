#pragma once
// The project tree in the left panel: the open project's table of contents.
//
// Tree file (the template trees, the work folder's tree file and the project
// file): one node per line in depth-first order, the depth written as that many
// TABs before the node text, CR LF line ends; the first line is the root (the
// project name). When read, each leading TAB or blank counts as one level and a
// line is at most one level deeper than the line before it.
//
// Task list files: one program name per line, CR LF, in tree order.
//
// Fixed positions (depth-first over all nodes): 0 the root, 1 the communication
// node, 2 the model node; the root's children 2 and 3 are the task-1 and task-2
// nodes, the first program under each is the task's main program.
#include <string>
#include <vector>

class QObject;
class QTreeWidget;
class QTreeWidgetItem;
class TMainForm;

// ---- tree and list files ----------------------------------------------------
// Largest tree or list file read (bigger files are refused as bad input).
inline constexpr size_t kMaxTreeFileBytes = 4u << 20;
// Replaces the tree's nodes with the file's; false (tree unchanged) when the
// file is missing, too large or holds no node.
bool LoadTreeFile(QTreeWidget* tree, const std::string& path);
// The tree in the file format (CP932, CR LF).
std::string TreeFileText(QTreeWidget* tree);
// Writes the tree file whole (a failure keeps the old file).
bool SaveTreeFile(QTreeWidget* tree, const std::string& path);
// Lines of a list file (trimmed, empty lines dropped); false when missing.
bool ReadListFile(const std::string& path, std::vector<std::string>& names);
bool WriteListFile(const std::string& path, const std::vector<std::string>& names);

// ---- nodes ---------------------------------------------------------------------
std::string NodeText(const QTreeWidgetItem* node);  // CP932
void SetNodeText(QTreeWidgetItem* node, const std::string& text);
int NodeImage(const QTreeWidgetItem* node);
void SetNodeImage(TMainForm* f, QTreeWidgetItem* node, int image, int selected);
int NodeCount(QTreeWidget* tree);
// The node at a depth-first position (null past the end).
QTreeWidgetItem* NodeAtPosition(QTreeWidget* tree, int position);
// The depth-first order of all nodes.
std::vector<QTreeWidgetItem*> AllNodes(QTreeWidget* tree);
void CollapseAll(QTreeWidgetItem* node);
void ExpandAll(QTreeWidgetItem* node);

// File names of the project's lists from the main INI [ProjectFileList] (a value
// that is no plain file name gives the default).
std::string ProjectListName(TMainForm* f, const char* key, const char* def);
std::string TreeFileName(TMainForm* f);  // "NewProject", "newproject.txt"

// ---- the tree's operations ------------------------------------------------------
// Group code of a program name: 2 task 1, 3 task 2, 5, 6, then (unless kind is 4)
// 4; 0 when the name is no program. Case is ignored.
int ProgramGroupOf(TMainForm* f, const std::string& name, int kind);
void LoadProjectTree(TMainForm* f, const char* title);
void RefreshProjectTree(TMainForm* f, bool arrange, bool rebuild);
void AddProgramToTree(TMainForm* f, int group, const std::string& name, bool check);
void OpenTreeNode(TMainForm* f, QTreeWidgetItem* node);
void OpenSelectedNodeClick(TMainForm* f, QObject* sender);
void ScanTimeClick(TMainForm* f);
void NodeSubItemClick(TMainForm* f, QObject* sender);
void MovesUpClick(TMainForm* f);
void MovesDownClick(TMainForm* f);
void ProgramAddClick(TMainForm* f);
void AddOldProgramFile(TMainForm* f, const std::string& path, int preset);
// 0 task 1, 1 task 2, -1 not found (after its messages).
int CSParentCheck(TMainForm* f, const std::string& name);
void ArrangeLeftPanel(TMainForm* f);
