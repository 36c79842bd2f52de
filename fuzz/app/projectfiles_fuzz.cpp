// The project's own files from outside: the tree file (also the project file),
// the task list files and the firmware image's version at the end of a ".mot"
// file. Any bytes must load without overrun; a loaded tree must write out and
// load again to the same tree.
#include <string>
#include <vector>

#include "app/main/projectfiles.h"
#include "app/shared/projectmodel.h"
#include "app/main/projecttree.h"
#include "fuzz/files/fuzzhome.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The tree reader takes the bytes themselves.
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  ProjectModel model;
  if (model.ParseTreeText(bytes)) {
    const std::string text = model.TreeText();
    ProjectModel again;
    if (!again.ParseTreeText(text) || again.TreeText() != text) __builtin_trap();
  }
  // The list and firmware files are read from a file only.
  const std::string path = kdtq::fuzz::ScratchFile("list.txt", data, size);
  std::vector<std::string> names;
  if (ReadListFile(path, names)) WriteListFile(kdtq::fuzz::ScratchDir() + "again.txt", names);
  uint32_t version = 0;
  ReadMotVersion(path, &version);
  return 0;
}
