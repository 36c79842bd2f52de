/*
 * Moves the project tree and the task lists between disk and memory, and gives access to single
 * nodes. ProjectModel parses and formats the tree; the code here adds the size limit and the file
 * read or write around it. The node functions accept a null node: reads give an empty text or -1,
 * and writes do nothing.
 */
#include "app/shared/treefiles.h"

#include <cstdint>

#include "common/textlines.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/text.h"

bool LoadTreeFile(ProjectModel& model, const std::string& path) {
  // The size is tested before the read, so an oversized file is never loaded: 4194304 bytes pass,
  // 4194305 do not. A negative size also ends here.
  int64_t size = kdtq::path::FileSize(path);
  if (size < 0 || size > static_cast<int64_t>(kMaxTreeFileBytes)) return false;
  std::string data;
  if (!kdtq::ReadWholeFile(path, data)) return false;
  return model.ParseTreeText(data);
}

std::string TreeFileText(const ProjectModel& model) { return model.TreeText(); }

bool SaveTreeFile(const ProjectModel& model, const std::string& path) {
  return kdtq::AtomicWriteFile(path, model.TreeText());
}

bool ReadListFile(const std::string& path, std::vector<std::string>& names) {
  // Cleared before the read, so a failure leaves the list empty rather than holding its former
  // names.
  names.clear();
  std::vector<std::string> lines;
  if (!ReadTextLines(path, lines, kMaxTreeFileBytes)) return false;
  for (const std::string& l : lines) {
    std::string name = kdtq::Trim(l);
    if (!name.empty()) names.push_back(name);
  }
  return true;
}

bool WriteListFile(const std::string& path, const std::vector<std::string>& names) {
  std::string out;
  // The last name gets its CR LF too: "A" and "B" make 6 bytes. No names make an empty file.
  for (const std::string& n : names) out += n + "\r\n";
  return kdtq::AtomicWriteFile(path, out);
}

// ---- nodes -------------------------------------------------------------------------

std::string NodeText(const ProjectNode* node) { return node ? node->text : std::string(); }
void SetNodeText(ProjectNode* node, const std::string& text) {
  if (node) node->text = text;
}
int NodeImage(const ProjectNode* node) { return node ? node->image : -1; }

void SetNodeImage(ProjectNode* node, int image, int selected) {
  if (!node) return;
  node->image = image;
  node->selectedImage = selected;
}

std::vector<ProjectNode*> AllNodes(const ProjectModel& model) { return model.AllNodes(); }
int NodeCount(const ProjectModel& model) { return model.NodeCount(); }
ProjectNode* NodeAtPosition(const ProjectModel& model, int position) { return model.NodeAt(position); }
