#include "app/compiler/compileoutputs.h"

#include <memory>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"

void CompileOutputs::Put(const std::string& path, std::string bytes, std::optional<std::time_t> modified) {
  files_[path] = File{std::move(bytes), modified};
}

void CompileOutputs::PutChanged(const std::string& path, std::string bytes) {
  files_[path] = File{std::move(bytes), std::nullopt, true};
}

bool CompileOutputs::Read(const std::string& path, std::string& out) const {
  const auto it = files_.find(path);
  if (it != files_.end()) {
    out = it->second.bytes;
    return true;
  }
  if (const auto k = known_.find(path); k != known_.end()) {
    out = k->second;
    return true;
  }
  return kdtq::path::FileExists(path) && kdtq::ReadWholeFile(path, out);
}

bool CompileOutputs::Exists(const std::string& path) const {
  return files_.count(path) != 0 || known_.count(path) != 0 || kdtq::path::FileExists(path);
}

namespace {

// The folder a file's name is relative to in the one set of folders (the
// folder itself, or the folder holding it and the folders beside it), or ""
// when the folders cannot be one set: more than one level apart, or on
// different disks (a set's renames stay on one disk).
std::string CommonTarget(const std::vector<std::string>& folders) {
  if (folders.size() == 1) return folders.front();
  auto parentOf = [](const std::string& folder) {
    return kdtq::path::DirOf(std::string_view(folder).substr(0, folder.size() - 1));
  };
  const std::string parent = parentOf(folders.front());
  if (parent.empty()) return std::string();
  const kdtq::io::FileStamp top = kdtq::io::StampOf(kdtq::disk::Name(parent));
  if (!top.valid) return std::string();
  for (const std::string& folder : folders) {
    if (folder == parent) continue;
    const std::string sub = kdtq::path::FileNameOf(std::string_view(folder).substr(0, folder.size() - 1));
    if (parentOf(folder) != parent || sub.empty() || sub == "." || sub == "..") return std::string();
    const kdtq::io::FileStamp st = kdtq::io::StampOf(kdtq::disk::Name(folder));
    if (!st.valid || st.dev != top.dev) return std::string();
  }
  return parent;
}

}  // namespace

int CompileOutputs::Commit() {
  // Files by folder; every file is written (and its sync started) before the
  // first is put in place.
  std::map<std::string, std::vector<std::pair<std::string, const File*>>> folders;
  size_t changed = 0;
  for (const auto& [path, file] : files_) {
    // A file that holds these bytes already is the same in the old set and
    // the new one: it is left as it is (one given a time of its own is written).
    std::string now;
    if (!file.modified && !file.differs && kdtq::ReadWholeFile(path, now) && now == file.bytes) continue;
    ++changed;
    const size_t slash = path.find_last_of('/');
    const std::string folder = slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
    const std::string name = slash == std::string::npos ? path : path.substr(slash + 1);
    folders[folder].emplace_back(name, &file);
  }
  // The folders of a run (the work folder and the editor folder beside it) are
  // one set, named from the folder that holds them; folders that cannot be are
  // a set each, one after the other.
  std::vector<std::string> names;
  for (const auto& [folder, files] : folders) names.push_back(folder);
  const std::string common = names.empty() ? std::string() : CommonTarget(names);
  std::vector<std::pair<std::unique_ptr<kdtq::FolderBatch>, size_t>> batches;
  if (!common.empty()) {
    auto batch = std::make_unique<kdtq::FolderBatch>(common);
    for (const auto& [folder, files] : folders) {
      const std::string sub = folder.substr(common.size());
      for (const auto& [name, file] : files) batch->Add(sub + name, file->bytes, file->modified);
    }
    batches.emplace_back(std::move(batch), changed);
  } else {
    for (const auto& [folder, files] : folders) {
      auto batch = std::make_unique<kdtq::FolderBatch>(folder);
      for (const auto& [name, file] : files) batch->Add(name, file->bytes, file->modified);
      batches.emplace_back(std::move(batch), files.size());
    }
  }
  int failed = 0;
  failure_ = kdtq::WriteFailure{};
  if (!batches.empty()) batches.front().first->WhileSyncing(std::move(whileWriting_));
  whileWriting_ = nullptr;
  for (auto& [batch, count] : batches) {
    if (failed > 0) {
      failed += static_cast<int>(count);
      continue;
    }
    // One file is a set by itself: its rename puts it in place whole, without
    // the list of renames and its syncs. The window waits for the run: the
    // ending of a set goes on beside it.
    failed += count == 1 ? batch->Commit()
                         : batch->CommitSet([](const std::string&) {}, kdtq::FolderBatch::Ending::kBeside);
    if (failed > 0) failure_ = batch->Failure();
  }
  batches.clear();
  files_.clear();
  known_.clear();
  std::vector<std::function<void()>> after;
  after.swap(after_);
  if (failed == 0)
    for (const auto& step : after) step();
  return failed;
}

void CompileOutputs::Discard() {
  files_.clear();
  known_.clear();
  after_.clear();
  whileWriting_ = nullptr;
}
