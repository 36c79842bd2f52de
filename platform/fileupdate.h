#pragma once
// One change of a file as one transaction: after a crash, a kill or a full disk
// at any moment the file holds either its old content or its new content, whole.
//
// The caller describes the new content piece by piece: runs of the current file
// (kept, possibly at another offset) and new bytes. Commit() then picks the
// cheaper safe way:
//   - a rewrite: the new content goes to a temporary file beside the old one,
//     which replaces it by one rename;
//   - a journal, when few bytes change against the size of the file (or the
//     folder admits no new file): the changed bytes and the new length are
//     written to a journal file and synced, then applied in place, and the
//     journal is removed. A journal left by a process that died is rolled
//     forward by the next access of the file (FinishPendingUpdate); an
//     incomplete journal is dropped, the file never having been touched.
// Bytes that would be written unchanged are left alone, so an update that
// changes nothing writes nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/fileio.h"
#include "platform/diskname.h"
#include "platform/writefailure.h"

namespace kdtq {

class FileUpdate {
 public:
  explicit FileUpdate(std::string path);

  // Appends a run of the current file (offset, length) to the new content.
  void Keep(int64_t offset, int64_t length);
  // Appends the current file from offset to its end (nothing when it is shorter).
  void KeepRest(int64_t offset);
  // Appends new bytes.
  void Put(std::string_view bytes);
  // The runs kept and the new bytes were worked out from this version of the
  // file: Commit refuses (errno ESTALE, the file untouched) when the file at
  // the name is another one by then, or was written since (its device, inode,
  // size or modification time differ; the change time is left out, as the
  // writer may clear a read-only mark first). An invalid stamp: the file was
  // missing.
  void Expect(const io::FileStamp& stamp) {
    expect_ = stamp;
    expecting_ = true;
  }

  // Makes the new content the file's. false (errno set, and noted as the
  // thread's last write failure of this file) when the file keeps its old
  // content: nothing of the update is visible.
  bool Commit();

  // How the last Commit went (for tests and benchmarks).
  enum class Way { None, Unchanged, Rewrite, Journal };
  Way LastWay() const { return way_; }

 private:
  struct Piece {
    int64_t from = -1;  // offset in the current file, or -1 for bytes
    int64_t length = 0;  // -1: to the end of the current file
    std::string bytes;
  };
  bool CommitSteps();
  bool Rewrite(int oldFd);
  bool JournalUpdate(int oldFd, int64_t oldLength, uint64_t dev, uint64_t ino);

  disk::Path path_;  // on disk
  std::vector<Piece> pieces_;
  int64_t newLength_ = 0;  // known once the runs to the end are resolved
  Way way_ = Way::None;
  io::FileStamp expect_;
  bool expecting_ = false;
};

// Completes or drops a journal left for path by an update that did not finish.
// Checked once per version of the file in this process (a version: device,
// inode and change time; every update of this process notes the version it
// leaves); Force checks again.
// false when a complete journal exists but could not be applied.
bool FinishPendingUpdate(const std::string& path);
bool FinishPendingUpdateForce(const std::string& path);
// The same for a file already open (its device, inode and change time from
// fstat): 0 nothing was pending, 1 a journal was settled (the file may have
// changed), -1 failure.
int FinishPendingUpdate(const std::string& path, uint64_t dev, uint64_t ino, int64_t ctimeNs);

// Journal file of path beside it, and the folder for journals of files whose
// folder admits no new file.
disk::Path JournalPathOf(const disk::Path& path);
std::string FallbackJournalDir();
// Settles the journal file at journalPath, a name on disk (beside its file or in
// the fallback folder): its file is finished, or the journal dropped when it is incomplete or
// its file is gone or was replaced (start-up clean-up).
void SettleJournalFile(const disk::Path& journalPath);
// Whether a file name is that of a journal.
bool IsJournalName(const std::string& fileName);

// Test hook: updates that change at most this share of the new file (in 1/1000)
// go through a journal, all others are rewritten; -1 restores the usual choice
// (a journal where a rewrite would copy megabytes that do not change).
void SetJournalShareForTest(int perMille);

}  // namespace kdtq
