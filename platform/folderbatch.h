#pragma once
// Putting many whole files into one folder at once, each as a crash-safe
// replace, without paying a data sync and a folder sync per file one after the
// other. Each file is written into a private scratch folder inside the target
// ("<folder>/.unpack-XXXXXX/", made at the first file) and its data started
// for the disk; its sync waits with those of the next files (a few at a time,
// so a big batch goes on syncing while it is written) until the batch is
// committed, so the disk takes all of them, and whatever the commit adds, in
// one flush. Commit waits for every sync, gives each file its name in the
// target by one rename and syncs the target folder once. A scratch
// folder in a folder the start-up clean-up does not look into (anything but the
// data home and the folders directly in it) is named in a note in the data home
// before it is made, so the next start finds it wherever it is. The file a
// rename replaces is held open over it and let go of on the sync threads, so
// that freeing its blocks (on some disks a wait for them to be trimmed)
// stalls neither a rename nor the end of the commit. A write that
// fails, a full disk or a kill at any moment leaves every file of the target
// its old bytes or its new ones, never a half file under a real name (a kill
// leaves the scratch folder, which the next start clears away or, for a set
// whose renames had begun, finishes, or puts back to the old set when it
// cannot be finished).
#include <cstddef>
#include <cstdint>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/diskname.h"
#include "platform/writefailure.h"

#include "platform/syncqueue.h"

namespace kdtq {

class FolderBatch {
 public:
  // folder: the target, as the system holds it.
  explicit FolderBatch(const std::string& folder);
  ~FolderBatch();  // what was not put in place goes with the scratch folder
  FolderBatch(const FolderBatch&) = delete;
  FolderBatch& operator=(const FolderBatch&) = delete;

  // The file name of the target is to hold data, last modified at modified
  // when given (else now); a later file of the same name takes the place of an
  // earlier one. A name is a file of the target or of a folder directly inside
  // it ("sub/name"), so one set can span a folder and the folder beside a file
  // of it. false when it could not be written (the target's file then stays as
  // it is).
  bool Add(const std::string& name, std::string_view data, std::optional<std::time_t> modified = std::nullopt);
  // The same with the bytes of the file from (the system's path); false also
  // when it cannot be read.
  bool Copy(const std::string& from, const std::string& name);
  // Whether a file of that name waits in the batch.
  bool Has(const std::string& name) const { return latest_.count(name) != 0; }
  // The file name of the target (named as Add names it) goes with the set
  // CommitSet puts in place: removed once every file took its place, put back
  // when the set fails. One that is not there when the set is committed is
  // passed over. false when the name is no file name of the target or a file
  // of the batch, or the scratch folder cannot be made.
  bool Remove(const std::string& name);
  // Work of the caller's that does not depend on the outcome, done by the next
  // Commit or CommitSet while the files' data goes to the disk (once their
  // syncs have started, before it waits for them), so that the caller's
  // thread does it instead of waiting. Not done when the batch has nothing to
  // put in place or fails before its syncs start; dropped by the commit then.
  void WhileSyncing(std::function<void()> step) { whileSyncing_ = std::move(step); }

  // Puts every file added in place. Returns the number of names that could not
  // be (each keeps its old file); the batch is empty afterwards.
  int Commit();
  // The same, telling failed of each name that could not be put in place.
  int Commit(const std::function<void(const std::string& name)>& failed);
  // Puts every file added in place as one set: all of them take their new
  // bytes, or (a file that could not be written or synced, a rename that
  // failed) every file of the target keeps what it held. A list of the
  // renames, with a check of each file's bytes, is written beside the files
  // and made lasting together with their data; the renames begin once all of
  // it is on the disk, so a kill during them is finished by the next start
  // (SettleBatchLeftover), and a kill or a crash before them leaves the old
  // set, or the new one when the list and every file's bytes had reached the
  // disk whole. Returns 0, or the number of files added (none placed), telling
  // failed of each name that could not be written or put in place.
  // Once the files are in place, the set's ending (the sync of their folders,
  // the removal of the list and of the scratch folder) is done before the
  // return, or with kBeside on a thread of low priority while the caller goes
  // on (io::SyncQueue::Later; a kill meanwhile leaves the new
  // set, and the scratch folder stays locked until it is gone); the program
  // waits for such endings before it ends (io::SyncQueue::WaitLater).
  enum class Ending { kInLine, kBeside };
  int CommitSet(const std::function<void(const std::string& name)>& failed, Ending ending = Ending::kInLine);
  // After Commit: whether name took its new bytes.
  bool Placed(const std::string& name) const;
  // After Commit: how many of the files added reached the disk, those a later
  // file of the same name took the place of counted too.
  int Written() const { return written_; }
  // The first failure of the batch (its file: the target's file that could not
  // be written or put in place, or the file Copy could not read); it is noted
  // as the thread's last write failure when Add, Copy or Commit fail.
  const WriteFailure& Failure() const { return failure_; }

 private:
  struct File {
    std::string name;     // the system's name in the target
    disk::Path scratch;  // in the scratch folder
    size_t sync = 0;      // its number in the sync queue
    std::string check;    // its size and the CRC-32 of its bytes
  };
  // A file written whose sync has not been started yet.
  struct Held {
    size_t file;  // its index in files_
    int fd;
  };
  // Hands the syncs held back to the queue.
  void StartSyncs();
  // Does the caller's work of WhileSyncing, once.
  void WorkWhileSyncing();
  bool MakeScratch();
  // Takes the lock of the scratch folder just made; false when it went meanwhile.
  bool HoldScratch();
  // Notes the failure of name (the target's file) with errno; false.
  bool AddFailed(const std::string& name);
  // Keeps the batch's first failure and notes it for the thread.
  void Fail(const std::string& name, int err);
  void Fail(const disk::Path& file, int err);
  void RemoveScratch();
  void Reset();
  // Makes the renames of names lasting: one sync of each folder they went into.
  void SyncFolders(const std::vector<std::string>& names);
  // Whether the start-up clean-up does not look into the target, so that its
  // scratch folder is named in a note in the data home.
  bool NoteNeeded() const;

  std::string folder_;  // the target as the system holds it, ending with '/'
  disk::Path scratch_;  // ending with '/'; empty until the first file
  int scratchFd_ = -1;  // holds the lock of scratch_
  disk::Path note_;     // the note naming scratch_ in the data home, if any
  int noteFd_ = -1;     // holds the lock of note_
  size_t made_ = 0;      // scratch files made so far (their names)
  std::vector<File> files_;
  std::vector<Held> held_;
  std::unordered_map<std::string, size_t> latest_;  // name -> its index in files_
  std::unordered_map<std::string, bool> placed_;
  int written_ = 0;
  std::vector<std::string> addFailed_;  // names whose Add did not reach a scratch file
  std::vector<std::string> removals_;   // names of the target the set removes
  WriteFailure failure_;
  std::function<void()> whileSyncing_;
  io::SyncQueue syncs_;
};

// What became of a scratch folder a batch left.
enum class LeftoverSet {
  kGone,      // there was none (or it was not a scratch folder)
  kCleared,   // no rename had begun: the folder went, the target is as it was
  kFinished,  // the renames not yet made were made: the new set is whole
  kDropped,   // a file of the set was no longer the one it expected (a newer
              // save, a change by hand): nothing more was renamed and the folder went
  kRestored,  // its renames had begun and it could not be finished (its list
              // lost or damaged, a file waiting not holding its bytes): the
              // files it had put in place took their old ones back (those it
              // made went), and the folder went
  kHeld,      // its batch still runs (in this or another program): untouched
  kKept,      // it could not be finished or removed: it stays for the next time
};

// Settles a scratch folder a killed batch left (its path on disk), unless its
// batch still holds it. When its list of renames is there, the renames not yet
// made are made only while every file of the set is still the one the list
// expects (a target not yet replaced is the file it replaces, one already
// replaced is the new file, a file still waiting holds the bytes its check
// describes); otherwise the set is dropped, and the files it had put in place
// are put back to the old set from the second names the scratch folder keeps
// of both (these need no list), unless a file of the set was changed since (a
// later writer's files are left as they are). The files still waiting
// are synced before their renames. The folder then goes, unless a sync, a
// rename or the removal failed. The files put back go to *restored when given
// (on disk).
LeftoverSet SettleBatchLeftover(const disk::Path& scratchDiskPath, std::vector<disk::Path>* restored = nullptr);

// The files (on disk) of the sets put into folder (as the system holds it)
// that are not whole yet: a set whose renames had begun and not ended, being
// put in place by a running program or left by a gone one and not settled.
// The sets gone writers left there are settled first.
std::vector<disk::Path> UnsettledSetFiles(const std::string& folder);

// The notes CommitSet leaves in the data home for a set outside it
// (".pendingset-" and the scratch folder's suffix; each holds the scratch
// folder's path on disk).
bool IsPendingSetName(const std::string& name);
// Settles the note at notePath (on disk) unless its batch still holds it: the
// scratch folder it names is settled as SettleBatchLeftover does; the note
// then goes. What became of the set goes to *result when given (kGone for a
// note that names no scratch folder), the files put back to *restored.
// false when the note is kept (its set is held or could not be settled) or
// could not be removed.
bool SettlePendingSet(const disk::Path& notePath, LeftoverSet* result = nullptr,
                      std::vector<disk::Path>* restored = nullptr);

}  // namespace kdtq
