#include "app/compiler/compileoutputs.h"

#include <utility>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"

void CompileOutputs::Put(const std::string& path, std::string bytes) { files_[path] = std::move(bytes); }

bool CompileOutputs::Read(const std::string& path, std::string& out) const {
  const auto it = files_.find(path);
  if (it != files_.end()) {
    out = it->second;
    return true;
  }
  return kdtq::path::FileExists(path) && kdtq::ReadWholeFile(path, out);
}

bool CompileOutputs::Exists(const std::string& path) const {
  return files_.count(path) != 0 || kdtq::path::FileExists(path);
}

int CompileOutputs::Commit() {
  // Files by folder, each folder one batch.
  std::map<std::string, std::vector<std::pair<std::string, const std::string*>>> folders;
  for (const auto& [path, bytes] : files_) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    folders[folder].emplace_back(name, &bytes);
  }
  int failed = 0;
  for (const auto& [folder, files] : folders) {
    kdtq::FolderBatch batch(folder);
    int added = 0;
    for (const auto& [name, bytes] : files) {
      if (batch.Add(name, *bytes))
        ++added;
      else
        ++failed;
    }
    if (added > 0) failed += batch.Commit();
  }
  files_.clear();
  return failed;
}
