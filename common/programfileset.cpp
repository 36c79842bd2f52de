#include "common/programfileset.h"

#include <cstring>

#include "common/messages.h"
#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/folderbatch.h"
#include "platform/paths.h"

namespace {

thread_local HeldProgramFiles* g_held = nullptr;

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
    // The new bytes of every file first: what nobody changed is not written,
    // and stores a later set takes are not written here at all.
    std::vector<const ProgramFileBytes*> changedFiles;
    std::vector<std::pair<std::string, kdtq::io::FileStamp>> bases;
    std::vector<std::pair<ProgramFileBytes, kdtq::io::FileStamp>> storeBytes;
    auto changes = [&](const std::string& path, const std::string& bytes) {
      // The set is put into one folder.
      if (kdtq::path::DirOf(path) != folder) return -1;
      return Holds(path, bytes) ? 0 : 1;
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
      const int c = changes(s.path, bytes);
      if (c < 0) return fail(s.path);
      if (c > 0) storeBytes.push_back({{s.path, std::move(bytes)}, basis});
      bases.emplace_back(s.path, basis);
    }
    for (const ProgramFileBytes& f : files) {
      const int c = changes(f.first, f.second);
      if (c < 0) return fail(f.first);
      if (c > 0) changedFiles.push_back(&f);
    }
    // A store another program changed since it was read is worked out again.
    auto stale = [&] {
      for (const auto& [path, basis] : bases)
        if (kdtq::io::StampOf(kdtq::disk::Name(path)) != basis) return true;
      return false;
    };
    if (stale()) {
      if (pass < kStalePasses) continue;
      return fail(bases.front().first);
    }
    const int changed = static_cast<int>(storeBytes.size() + changedFiles.size());
    if (changed == 0) return 0;
    // Changed stores alone wait for the set that takes them, when one is to come.
    if (HeldProgramFiles* held = HeldProgramFiles::Current(); held && changedFiles.empty()) {
      held->Keep(stores, std::move(storeBytes));
      if (written) *written = changed;
      return 0;
    }
    kdtq::FolderBatch batch(folder);
    for (const auto& [file, basis] : storeBytes)
      if (!batch.Add(kdtq::path::FileNameOf(file.first), file.second)) return fail(file.first);
    for (const ProgramFileBytes* f : changedFiles)
      if (!batch.Add(kdtq::path::FileNameOf(f->first), f->second)) return fail(f->first);
    if (stale()) {
      if (pass < kStalePasses) continue;
      return fail(bases.front().first);
    }
    std::string failed;
    auto told = [&](const std::string& name) { failed = failed.empty() ? folder + name : failed; };
    const int notPlaced = changed == 1 ? batch.Commit(told) : batch.CommitSet(told);
    if (notPlaced != 0) return fail(failed.empty() ? folder : failed);
    if (written) *written = changed;
    return 0;
  }
}

HeldProgramFiles::HeldProgramFiles() : outer_(g_held) { g_held = this; }

HeldProgramFiles::~HeldProgramFiles() {
  if (!Settle()) ShowErrorBox("Sym_Msg20");
  g_held = outer_;
}

HeldProgramFiles* HeldProgramFiles::Current() { return g_held; }

void HeldProgramFiles::Keep(const std::vector<ProgramStoreUpdate>& stores,
                            std::vector<std::pair<ProgramFileBytes, kdtq::io::FileStamp>> bytes) {
  // Files held before go first (a second store of one file starts from the
  // first: a write to a held file settles it).
  for (const ProgramStoreUpdate& s : stores) stores_.push_back(s);
  for (auto& b : bytes) {
    SfileHold(b.first.first, b.first.second, [this] {
      if (!Settle()) ShowErrorBox("Sym_Msg20");
    });
    files_.push_back(std::move(b));
  }
}

std::vector<ProgramFileBytes> HeldProgramFiles::Take() const {
  std::vector<ProgramFileBytes> out;
  for (const auto& [file, basis] : files_) {
    if (kdtq::io::StampOf(kdtq::disk::Name(file.first)) != basis) return {};
    out.push_back(file);
  }
  return out;
}

void HeldProgramFiles::Placed(bool placed) {
  if (!placed || files_.empty()) return;
  files_.clear();
  stores_.clear();
  SfileHoldEnd();
}

bool HeldProgramFiles::Settle(std::string* failedFile) {
  if (files_.empty()) return true;
  std::vector<ProgramStoreUpdate> stores;
  stores.swap(stores_);
  files_.clear();
  // Worked out from the files as they are now on disk, as one set.
  SfileHoldEnd();
  HeldProgramFiles* self = g_held;
  g_held = nullptr;
  const int r = CommitProgramFiles(stores, {}, failedFile);
  g_held = self;
  return r == 0;
}
