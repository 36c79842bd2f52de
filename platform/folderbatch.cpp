#include "platform/folderbatch.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>

#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/paths.h"

namespace kdtq {

FolderBatch::FolderBatch(const std::string& folder) : folder_(path::WithTrailingSep(folder)) {}

FolderBatch::~FolderBatch() {
  syncs_.Finish();
  RemoveScratch();
}

bool FolderBatch::MakeScratch() {
  std::string tmpl = path::WithTrailingSep(disk::Name(folder_)) + kScratchFolderPrefix + "XXXXXX";
  if (!::mkdtemp(tmpl.data())) return false;
  scratch_ = tmpl + "/";
  return true;
}

void FolderBatch::RemoveScratch() {
  if (scratch_.empty()) return;
  std::error_code ec;
  std::filesystem::remove_all(scratch_, ec);
  scratch_.clear();
}

bool FolderBatch::Add(const std::string& name, std::string_view data, std::optional<std::time_t> modified) {
  if (name.empty() || (scratch_.empty() && !MakeScratch())) return false;
  File f;
  f.name = name;
  f.scratch = scratch_ + std::to_string(made_++);
  const int fd = io::CreateNew(f.scratch, O_WRONLY | O_EXCL, 0600);
  if (fd < 0) return false;
  if (!io::WriteAll(fd, data.data(), data.size(), f.scratch.c_str())) {
    ::close(fd);
    ::unlink(f.scratch.c_str());
    return false;
  }
  // The data starts for the disk now; the queue waits for it.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  // The permissions of the file it replaces (a new file gets the usual ones).
  struct stat st;
  if (::stat(disk::Name(folder_ + name).c_str(), &st) == 0) {
    ::fchmod(fd, st.st_mode & 07777);
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd, 0666 & ~mask);
  }
  if (modified) {
    struct timespec ts[2];
    ts[0].tv_sec = *modified;
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    ::futimens(fd, ts);
  }
  f.sync = syncs_.Add(fd, f.scratch);
  auto [latest, isNew] = latest_.try_emplace(name, files_.size());
  if (!isNew) {
    ::unlink(files_[latest->second].scratch.c_str());  // written over before it took its place
    latest->second = files_.size();
  }
  files_.push_back(std::move(f));
  return true;
}

bool FolderBatch::Copy(const std::string& from, const std::string& name) {
  std::string data;
  return io::ReadWhole(disk::Name(from), data) && Add(name, data);
}

int FolderBatch::Commit() { return Commit([](const std::string&) {}); }

int FolderBatch::Commit(const std::function<void(const std::string& name)>& failed) {
  syncs_.Finish();
  int notPlaced = 0;
  written_ = 0;
  bool renamed = false;
  for (size_t i = 0; i < files_.size(); ++i) {
    const File& f = files_[i];
    const bool synced = syncs_.Synced(f.sync);
    if (latest_[f.name] != i) {  // a later file of the same name stands
      written_ += synced ? 1 : 0;
      continue;
    }
    bool ok = false;
    if (synced) {
      // The file replaced is held open over the rename and closed on the
      // queue's threads, which then pay for freeing it.
      const std::string target = disk::Name(folder_ + f.name);
      const int old = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      ok = io::Rename(f.scratch, target);
      if (old >= 0) syncs_.Release(old);
    }
    placed_[f.name] = ok;
    renamed = renamed || ok;
    written_ += ok ? 1 : 0;
    if (!ok) {
      ++notPlaced;
      failed(f.name);
    }
  }
  // The renames made lasting at once.
  if (renamed) io::SyncDir(disk::Name(folder_));
  syncs_.Finish();
  files_.clear();
  latest_.clear();
  RemoveScratch();
  return notPlaced;
}

bool FolderBatch::Placed(const std::string& name) const {
  auto it = placed_.find(name);
  return it != placed_.end() && it->second;
}

}  // namespace kdtq
