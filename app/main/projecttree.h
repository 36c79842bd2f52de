#pragma once
// The project tree in the left panel: the open project's table of contents.
//
// The tree's nodes and lists live in the project model (projectmodel.h); the
// widget is built from it in one place (ShowProjectTree).
//
// Task list files: one program name per line, CR LF, in tree order.
#include <array>
#include <string>
#include <vector>

#include "app/shared/projectmodel.h"
#include "app/shared/treefiles.h"

class QObject;
class QTreeWidgetItem;
class TMainForm;

// The project model of a main window.
ProjectModel& Model(TMainForm* f);

// ---- tree and list files ----------------------------------------------------
// Writes the project's tree to the work folder's tree file, unless that file
// holds the same tree with only the fixed labels in another interface language
// (a project saved in one language and looked at in the other keeps its bytes).
bool SaveWorkTreeFile(TMainForm* f);

// ---- the widget ------------------------------------------------------------------
// Builds the tree widget from the model (texts, pictures, expanded nodes, the
// selection). Every change of the model's tree ends here.
void ShowProjectTree(TMainForm* f);
// The selected node, and selecting one (null: none).
ProjectNode* CurrentNode(TMainForm* f);
void SelectNode(TMainForm* f, ProjectNode* node);
// The widget item that shows a node, and the node an item shows.
QTreeWidgetItem* ItemOf(TMainForm* f, const ProjectNode* node);
ProjectNode* NodeOf(const QTreeWidgetItem* item);
// Keeps the model's selection and expanded nodes in step with the widget.
void AttachProjectTreeView(TMainForm* f);

// File names of the project's lists from the main INI [ProjectFileList] (a value
// that is no plain file name gives the default).
std::string ProjectListName(TMainForm* f, const char* key, const char* def);
std::string TreeFileName(TMainForm* f);  // "NewProject", "newproject.txt"

// ---- the tree's operations ------------------------------------------------------
// Group code of a program name: 2 task 1, 3 task 2, 5, 6, then (unless kind is 4)
// 4; 0 when the name is no program. Case is ignored.
int ProgramGroupOf(TMainForm* f, const std::string& name, int kind);
void LoadProjectTree(TMainForm* f, const char* title);
// The programs a tree names below its task-1, task-2 and subroutine nodes (the
// group parents of the main INI's [ProjectParentForm], also spelled without
// their part in brackets), in tree order and spelled as the tree spells them,
// as the list files hold them. unplaced, when given, gets "heading: program"
// for each program below a heading of the root that is no group.
std::array<std::vector<std::string>, 3> ProgramsOfTree(TMainForm* f, const ProjectModel& tree,
                                                      std::vector<std::string>* unplaced = nullptr);
void RefreshProjectTree(TMainForm* f, bool arrange, bool rebuild);
void AddProgramToTree(TMainForm* f, int group, const std::string& name, bool check);
void OpenTreeNode(TMainForm* f, ProjectNode* node);
// A task's scan period as the drive takes it (milliseconds): 0.25, or a multiple
// of 0.5 up to 65535.
bool IsScanPeriod(const std::string& text);
void OpenSelectedNodeClick(TMainForm* f, QObject* sender);
void ScanTimeClick(TMainForm* f);
void NodeSubItemClick(TMainForm* f, QObject* sender);
void MovesUpClick(TMainForm* f);
void MovesDownClick(TMainForm* f);
void ProgramAddClick(TMainForm* f);
void AddOldProgramFile(TMainForm* f, const std::string& path, int preset);
// 0 task 1, 1 task 2, -1 not found (after its messages).
int CSParentCheck(TMainForm* f, const std::string& name);
// The same without the messages.
int ProgramTaskGroup(TMainForm* f, const std::string& name);
void ArrangeLeftPanel(TMainForm* f);
