#pragma once
// The project's tree file and task list files, and the nodes of the project
// model: the model only, no window.
//
// Task list files: one program name per line, CR LF, in tree order.
#include <cstddef>
#include <string>
#include <vector>

#include "app/shared/projectmodel.h"

// ---- tree and list files ----------------------------------------------------
// Largest tree or list file read (bigger files are refused as bad input).
inline constexpr size_t kMaxTreeFileBytes = 4u << 20;
// Replaces the tree's nodes with the file's; false (tree unchanged) when the
// file is missing, too large or holds no node.
bool LoadTreeFile(ProjectModel& model, const std::string& path);
// The tree in the file format (CP932, CR LF).
std::string TreeFileText(const ProjectModel& model);
// Writes the tree file whole (a failure keeps the old file).
bool SaveTreeFile(const ProjectModel& model, const std::string& path);
// Lines of a list file (trimmed, empty lines dropped); false when missing.
bool ReadListFile(const std::string& path, std::vector<std::string>& names);
bool WriteListFile(const std::string& path, const std::vector<std::string>& names);

// ---- nodes ---------------------------------------------------------------------
std::string NodeText(const ProjectNode* node);  // CP932
void SetNodeText(ProjectNode* node, const std::string& text);
int NodeImage(const ProjectNode* node);
void SetNodeImage(ProjectNode* node, int image, int selected);
int NodeCount(const ProjectModel& model);
// The node at a depth-first position (null past the end).
ProjectNode* NodeAtPosition(const ProjectModel& model, int position);
// The depth-first order of all nodes.
std::vector<ProjectNode*> AllNodes(const ProjectModel& model);
