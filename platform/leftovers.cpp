/*
 * Clears what interrupted saves leave in folders: temp files, journals, scratch folders of batches
 * and notes of pending sets. Each folder's names are read first, sorted by kind from the name,
 * confirmed with lstat and handed to the code that settles that kind. Scratch folders and notes
 * are settled whatever their age, while the start sweep takes temp files and journals only when
 * they are older than a time limit. Results come back as a count, with optional lists that the
 * callees and the sweep append to.
 */
#include "platform/leftovers.h"

#include <dirent.h>
#include <sys/stat.h>

#include <filesystem>

#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/datahome.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/folderbatch.h"
#include "platform/instancelock.h"
#include "platform/paths.h"

namespace kdtq {

namespace {
// The names in a folder (as on disk); none when it cannot be read.
std::vector<std::string> NamesIn(const disk::Path& dir) {
  // The whole list is taken before the caller removes anything, so no entry is deleted while
  // readdir is still walking the folder.
  std::vector<std::string> names;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return names;
  while (dirent* e = ::readdir(d)) names.push_back(e->d_name);
  ::closedir(d);
  return names;
}
}  // namespace

bool IsScratchFolderName(const std::string& name) {
  // The bare prefix with nothing after it does not count.
  return name.rfind(kScratchFolderPrefix, 0) == 0 && name.size() > std::string(kScratchFolderPrefix).size();
}

int RemoveLeftovers(const std::vector<std::string>& folders, int64_t beforeNs, std::vector<std::string>* unsettled,
                    std::vector<disk::Path>* restored) {
  int removed = 0;
  auto count = [&](LeftoverSet set, const disk::Path& where) {
    if (set == LeftoverSet::kKept && unsettled) unsettled->push_back(disk::Printable(where.str()));
    // Held and kept sets are still there, so they add nothing to the count.
    return set != LeftoverSet::kHeld && set != LeftoverSet::kKept ? 1 : 0;
  };
  for (const std::string& f : folders) {
    const disk::Path dir = disk::Name(path::WithTrailingSep(f));  // names below are as on disk
    for (const std::string& name : NamesIn(dir)) {
      const bool temp = AtomicFileWriter::IsTempName(name);
      const bool journal = IsJournalName(name);
      const bool scratch = IsScratchFolderName(name);
      const bool note = IsPendingSetName(name);
      if (!temp && !journal && !scratch && !note) continue;
      const disk::Path p = dir.Plus(name);
      struct stat st;
      if (::lstat(p.c_str(), &st) != 0) continue;
      // A set's scratch folder and note are held by their batch while it runs.
      if (scratch && S_ISDIR(st.st_mode)) {
        removed += count(SettleBatchLeftover(p, restored), p);
        continue;
      }
      if (note && S_ISREG(st.st_mode)) {
        LeftoverSet set = LeftoverSet::kGone;
        std::string named;
        // A kept set is reported by the text inside its note, not by the note's own name; a note
        // that cannot be read is not reported.
        if (!SettlePendingSet(p, &set, restored) && set == LeftoverSet::kKept && unsettled && io::ReadWhole(p, named))
          unsettled->push_back(disk::Printable(named));
        removed += set != LeftoverSet::kHeld && set != LeftoverSet::kKept ? 1 : 0;
        continue;
      }
      const int64_t changed = static_cast<int64_t>(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
      // A file changed at or after the limit may belong to a running instance. With a limit of
      // 2000000000, a stamp of 2 s and 0 ns stays and one of 1 s and 999999999 ns goes on.
      if (changed >= beforeNs) continue;
      if (temp && S_ISREG(st.st_mode)) {
        if (io::Remove(p)) ++removed;
      } else if (journal && S_ISREG(st.st_mode)) {
        SettleJournalFile(p);
        ++removed;
      }
    }
  }
  return removed;
}

// Has no age limit: RemoveIfAbandoned decides for each temp file. Journals and notes are left
// alone, and kept sets are not reported.
int RemoveSaveLeftovers(const std::vector<std::string>& folders, std::vector<disk::Path>* restored) {
  int removed = 0;
  for (const std::string& f : folders) {
    const disk::Path dir = disk::Name(path::WithTrailingSep(f));
    for (const std::string& name : NamesIn(dir)) {
      const disk::Path p = dir.Plus(name);
      struct stat st;
      if (::lstat(p.c_str(), &st) != 0) continue;
      if (AtomicFileWriter::IsOwnTempName(name) && S_ISREG(st.st_mode)) {
        removed += AtomicFileWriter::RemoveIfAbandoned(p) ? 1 : 0;
      } else if (IsScratchFolderName(name) && S_ISDIR(st.st_mode)) {
        const LeftoverSet set = SettleBatchLeftover(p, restored);
        removed += set != LeftoverSet::kHeld && set != LeftoverSet::kKept ? 1 : 0;
      }
    }
  }
  return removed;
}

int RemoveLeftoversAtStart(std::vector<std::string>* unsettled, std::vector<disk::Path>* restored) {
  const std::string home = DataHome();
  const disk::Path diskHome = disk::Name(home);
  std::vector<std::string> folders{home};
  std::vector<disk::Entry> entries;
  if (disk::List(home, entries)) {
    for (const disk::Entry& e : entries) {
      // A scratch folder is settled whole during the pass over the home folder, so it is not swept
      // from inside.
      if (!e.isDir || IsScratchFolderName(e.diskName)) continue;
      struct stat st;  // a link to a folder elsewhere is not ours to clear
      if (::lstat(diskHome.Plus(e.diskName).c_str(), &st) == 0 && S_ISDIR(st.st_mode)) folders.push_back(home + e.name + "/");
    }
  }
  // With no instance running the limit is the present moment, so every earlier temp file and
  // journal qualifies.
  return RemoveLeftovers(folders, InstanceLock::OldestRunningStart(), unsettled, restored);
}

}  // namespace kdtq
