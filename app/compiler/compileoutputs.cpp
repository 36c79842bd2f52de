#include "app/compiler/compileoutputs.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"

void CompileOutputs::Put(const std::string& path, std::string bytes, std::optional<std::time_t> modified) {
  files_[path] = File{std::move(bytes), modified};
}

bool CompileOutputs::Read(const std::string& path, std::string& out) const {
  const auto it = files_.find(path);
  if (it != files_.end()) {
    out = it->second.bytes;
    return true;
  }
  return kdtq::path::FileExists(path) && kdtq::ReadWholeFile(path, out);
}

bool CompileOutputs::Exists(const std::string& path) const {
  return files_.count(path) != 0 || kdtq::path::FileExists(path);
}

int CompileOutputs::Commit() {
  // Files by folder, each folder one batch; every file is written (and its
  // sync started) before the first set is put in place.
  std::map<std::string, std::vector<std::pair<std::string, const File*>>> folders;
  for (const auto& [path, file] : files_) {
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    folders[folder].emplace_back(name, &file);
  }
  std::vector<std::pair<std::unique_ptr<kdtq::FolderBatch>, size_t>> batches;
  for (const auto& [folder, files] : folders) {
    auto batch = std::make_unique<kdtq::FolderBatch>(folder);
    for (const auto& [name, file] : files) batch->Add(name, file->bytes, file->modified);
    batches.emplace_back(std::move(batch), files.size());
  }
  int failed = 0;
  for (auto& [batch, count] : batches) {
    if (failed > 0) {
      failed += static_cast<int>(count);
      continue;
    }
    // One file is a set by itself: its rename puts it in place whole, without
    // the list of renames and its syncs.
    failed += count == 1 ? batch->Commit() : batch->CommitSet([](const std::string&) {});
  }
  batches.clear();
  files_.clear();
  std::vector<std::function<void()>> after;
  after.swap(after_);
  if (failed == 0)
    for (const auto& step : after) step();
  return failed;
}
