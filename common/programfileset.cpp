#include "common/programfileset.h"

#include <cstring>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"

namespace {

// Whether the file holds exactly bytes.
bool Holds(const std::string& path, const std::string& bytes) {
  std::string now;
  return kdtq::ReadWholeFile(path, now) && now == bytes;
}

}  // namespace

int CommitProgramFiles(const std::vector<ProgramStoreUpdate>& stores, const std::vector<ProgramFileBytes>& files,
                       std::string* failedFile, int* written) {
  if (written) *written = 0;
  std::string folder;
  for (const ProgramStoreUpdate& s : stores)
    if (folder.empty()) folder = kdtq::path::DirOf(s.path);
  for (const auto& f : files)
    if (folder.empty()) folder = kdtq::path::DirOf(f.first);
  auto fail = [&](const std::string& path) {
    if (failedFile) *failedFile = path;
    return -1;
  };
  constexpr int kStalePasses = 4;
  for (int pass = 1;; ++pass) {
    kdtq::FolderBatch batch(folder);
    std::vector<std::pair<std::string, kdtq::io::FileStamp>> bases;
    int changed = 0;
    auto add = [&](const std::string& path, const std::string& bytes) {
      // The set is put into one folder.
      if (kdtq::path::DirOf(path) != folder) return false;
      if (Holds(path, bytes)) return true;
      ++changed;
      return batch.Add(kdtq::path::FileNameOf(path), bytes);
    };
    for (const ProgramStoreUpdate& s : stores) {
      // A store not made yet starts as an empty one.
      if (!kdtq::path::FileExists(s.path)) crctmax(s.path.c_str());
      std::string bytes;
      kdtq::io::FileStamp basis;
      if (sfilesetbytes(s.path.c_str(), s.records, 0, &bytes, &basis) != 0 || bytes.size() < sizeof(SfileHead))
        return fail(s.path);
      if (s.head) {
        SfileHead head;
        std::memcpy(&head, bytes.data(), sizeof head);
        s.head(head);
        std::memcpy(bytes.data(), &head, sizeof head);
      }
      if (!add(s.path, bytes)) return fail(s.path);
      bases.emplace_back(s.path, basis);
    }
    for (const auto& [path, bytes] : files)
      if (!add(path, bytes)) return fail(path);
    // A store another program changed since it was read is worked out again.
    bool stale = false;
    for (const auto& [path, basis] : bases) stale = stale || kdtq::io::StampOf(kdtq::disk::Name(path)) != basis;
    if (stale) {
      if (pass < kStalePasses) continue;
      return fail(bases.front().first);
    }
    if (changed == 0) return 0;
    std::string failed;
    auto told = [&](const std::string& name) { failed = failed.empty() ? folder + name : failed; };
    const int notPlaced = changed == 1 ? batch.Commit(told) : batch.CommitSet(told);
    if (notPlaced != 0) return fail(failed.empty() ? folder : failed);
    if (written) *written = changed;
    return 0;
  }
}
