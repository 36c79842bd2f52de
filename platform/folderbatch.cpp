#include "platform/folderbatch.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <set>

#include <zlib.h>

#include "platform/datahome.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/leftovers.h"
#include "platform/paths.h"
#include "platform/writefailure.h"

namespace kdtq {

namespace {
// The list of renames, with what each file of the set is expected to be.
constexpr const char* kRenameList = "setlist";
constexpr const char* kNotePrefix = ".pendingset-";
// The first field of a list that carries a check of each file's bytes (a list
// without it, from an earlier version, was written after the files' data had
// reached the disk).
constexpr const char* kCheckedList = "+checked";
// The scratch name of an entry of the list that removes its target (no
// scratch file is named so), with the target's state after it and its check.
constexpr const char* kRemoval = "-";
// The syncs held back before the batch's commit: a batch of more files starts
// syncing the first ones while it writes the next.
constexpr size_t kHeldSyncs = 8;

bool PlainName(std::string_view n) { return !n.empty() && n != "." && n != ".." && n.find('/') == std::string::npos; }

// A file of the target, or of a folder directly inside it ("sub/name"). A '/'
// byte is never part of a double-byte character.
bool TargetName(std::string_view n) {
  const size_t slash = n.find('/');
  if (slash == std::string_view::npos) return PlainName(n);
  return PlainName(n.substr(0, slash)) && PlainName(n.substr(slash + 1));
}

// The check of a file's bytes the list of renames keeps: its size, '.', the
// CRC-32 of its bytes in hex.
std::string CheckText(uint64_t size, uint32_t crc) {
  char hex[9];
  std::snprintf(hex, sizeof hex, "%08x", crc);
  return std::to_string(size) + "." + hex;
}

std::string CheckOf(std::string_view data) {
  const uint32_t crc = static_cast<uint32_t>(
      ::crc32_z(::crc32_z(0, Z_NULL, 0), reinterpret_cast<const Bytef*>(data.data()), data.size()));
  return CheckText(data.size(), crc);
}

// The check of the bytes of the file open as fd, read from its start.
std::string CheckOfFile(int fd) {
  uLong crc = ::crc32_z(0, Z_NULL, 0);
  uint64_t size = 0;
  std::vector<char> buffer(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buffer.data(), buffer.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return std::string();
    if (n == 0) break;
    crc = ::crc32_z(crc, reinterpret_cast<const Bytef*>(buffer.data()), static_cast<size_t>(n));
    size += static_cast<uint64_t>(n);
  }
  return CheckText(size, static_cast<uint32_t>(crc));
}

// The folder part of a name ("" for a file of the target itself).
std::string SubFolderOf(std::string_view n) {
  const size_t slash = n.find('/');
  return slash == std::string_view::npos ? std::string() : std::string(n.substr(0, slash + 1));
}

// The folders (relative to the target, "" for itself) names go into.
std::set<std::string> SubFolders(const std::vector<std::string>& names) {
  std::set<std::string> folders;
  for (const std::string& n : names) folders.insert(SubFolderOf(n));
  return folders;
}

// Each file of a set has, in the scratch folder, a second name of the file it
// replaces ("old<i>.<target>") and one of its new file ("new<i>.<target>", or
// "add<i>.<target>" when it replaces none), with its name in the target
// spelled in the link's own name ('%' and '/' escaped). So the files a set
// had put in place can be put back to the old ones from the scratch folder's
// names alone, even when its list of renames is lost.
constexpr std::string_view kKindOld = "old", kKindNew = "new", kKindAdd = "add";

std::string LinkName(std::string_view kind, size_t index, std::string_view target) {
  std::string name = std::string(kind) + std::to_string(index) + ".";
  for (char c : target) {
    if (c == '%')
      name += "%25";
    else if (c == '/')
      name += "%2F";
    else
      name += c;
  }
  return name;
}

// A link's name taken apart: its kind and index (the text before the '.') and
// its target's name. false for any other name.
bool ParseLinkName(std::string_view name, std::string& kindAndIndex, std::string& target) {
  const size_t dot = name.find('.');
  if (dot == std::string_view::npos || dot < 4) return false;
  kindAndIndex = std::string(name.substr(0, dot));
  const std::string_view kind = name.substr(0, 3);
  if (kind != kKindNew && kind != kKindAdd && kind != kKindOld) return false;
  if (!std::all_of(kindAndIndex.begin() + 3, kindAndIndex.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  target.clear();
  for (size_t i = dot + 1; i < name.size(); ++i) {
    if (name[i] != '%') {
      target += name[i];
      continue;
    }
    const std::string_view code = name.substr(i, 3);
    if (code == "%25")
      target += '%';
    else if (code == "%2F")
      target += '/';
    else
      return false;
    i += 2;
  }
  return TargetName(target);
}

// Removes a batch's scratch folder and the note naming it, each while its lock
// (the open fd, closed here) is held. An empty folder once its files took their
// places; else it goes with what it holds.
void RemoveScratchFolder(const disk::Path& scratch, int scratchFd, const disk::Path& note, int noteFd) {
  if (!scratch.empty() && io::Changed(::rmdir(scratch.c_str())) != 0) {
    std::error_code ec;
    std::filesystem::remove_all(scratch.str(), ec);
    io::NoteDiskChange();
  }
  if (scratchFd >= 0) ::close(scratchFd);
  if (!note.empty()) io::Remove(note);
  if (noteFd >= 0) ::close(noteFd);
}

// What is left of a set once its files are in place.
struct SetEndingWork {
  std::string folder;  // the target as the system holds it, ending with '/'
  std::set<std::string> subFolders;  // the folders the renames went into
  std::vector<disk::Path> backups;   // the old files' second names in the scratch folder
  std::vector<disk::Path> links;     // the new files' second names there
  disk::Path list, scratch;
  int scratchFd = -1;  // holds the scratch folder's lock until the end
  disk::Path note;
  int noteFd = -1;

  // behind: on a thread of its own, not the caller's.
  void Run(bool behind) {
    for (const std::string& sub : subFolders) io::SyncDir(disk::Name(folder + sub));
    // The new files' second names go first: a kill from here on leaves
    // nothing that the next start would put back.
    for (const disk::Path& l : links) io::Changed(::unlink(l.c_str()));
    // An old file's blocks are freed when the last of its names goes: on the
    // caller's thread that is left to the queue's threads. Behind the caller
    // it is done here, before the folder is removed: the folder's removal
    // while another thread lets go of its old names spins until that thread
    // is done, milliseconds of a core each time.
    for (const disk::Path& b : backups) {
      if (b.empty()) continue;
      const int old = ::open(b.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      io::Changed(::unlink(b.c_str()));
      if (old < 0) continue;
      if (behind)
        ::close(old);
      else
        io::SyncQueue::LetGo(old);
    }
    io::Changed(::unlink(list.c_str()));
    RemoveScratchFolder(scratch, scratchFd, note, noteFd);
  }
};
}  // namespace

FolderBatch::FolderBatch(const std::string& folder) : folder_(path::WithTrailingSep(folder)) {}

FolderBatch::~FolderBatch() {
  Reset();
}

bool FolderBatch::MakeScratch() {
  const disk::Path base = disk::Name(folder_);  // folder_ ends with '/'
  if (!NoteNeeded()) {
    for (int attempt = 0; attempt < 8; ++attempt) {
      std::string tmpl = base.Plus(kScratchFolderPrefix).Plus("XXXXXX").str();
      if (!io::Changed(::mkdtemp(tmpl.data()))) return false;
      scratch_ = base.Plus(tmpl.substr(base.str().size()) + "/");
      if (HoldScratch()) return true;
    }
    return false;
  }
  // A target the start-up clean-up does not look into: the note in the data
  // home names the scratch folder before there is one, so a kill at any moment
  // leaves nothing the next start does not find.
  std::error_code ec;
  const std::string absolute = std::filesystem::absolute(base.str(), ec).string();
  if (ec || absolute.empty() || absolute.back() != '/') return false;
  const disk::Path home = disk::Name(path::WithTrailingSep(DataHome()));
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::random_device random;
  for (int attempt = 0; attempt < 8; ++attempt) {
    std::string suffix;
    for (int i = 0; i < 6; ++i) suffix += kLetters[random() % (sizeof kLetters - 1)];
    const std::string scratch = absolute + kScratchFolderPrefix + suffix + "/";
    const disk::Path note = home.Plus(kNotePrefix + suffix);
    const int fd = io::CreateNew(note, O_WRONLY | O_EXCL, 0600);
    if (fd < 0) {
      if (errno == EEXIST) continue;
      return false;
    }
    // Held from the start: a clean-up that took the new note first has removed it.
    struct stat held;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(fd, &held) != 0 || held.st_nlink == 0) {
      ::close(fd);
      io::Changed(::unlink(note.c_str()));  // gone already when a clean-up took it
      continue;
    }
    if (!io::WriteAll(fd, scratch.data(), scratch.size(), note.c_str())) {
      ::close(fd);
      io::Changed(::unlink(note.c_str()));
      return false;
    }
    if (io::Changed(::mkdir(base.Plus(kScratchFolderPrefix + suffix).c_str(), 0700)) != 0) {
      const int err = errno;
      ::close(fd);
      io::Changed(::unlink(note.c_str()));
      if (err == EEXIST) continue;
      return false;
    }
    note_ = note;
    noteFd_ = fd;
    scratch_ = base.Plus(kScratchFolderPrefix + suffix + "/");
    if (HoldScratch()) return true;
    RemoveScratch();
  }
  return false;
}

bool FolderBatch::HoldScratch() {
  const int fd = ::open(scratch_.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  struct stat held;
  // A clean-up that took the new folder first has removed it (or is about to).
  if (fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) == 0 && ::fstat(fd, &held) == 0 && held.st_nlink > 0) {
    scratchFd_ = fd;
    return true;
  }
  if (fd >= 0) ::close(fd);
  io::Changed(::rmdir(scratch_.c_str()));  // empty still (gone already when a clean-up took it)
  scratch_ = disk::Path();
  return false;
}

bool FolderBatch::NoteNeeded() const {
  // The start-up clean-up looks into the data home and the folders directly in it.
  const std::string home = disk::Name(path::WithTrailingSep(DataHome())).str();
  std::string target = disk::Name(folder_).str();
  if (target == home) return false;
  target.pop_back();
  return target.substr(0, target.rfind('/') + 1) != home;
}

void FolderBatch::RemoveScratch() {
  RemoveScratchFolder(scratch_, scratchFd_, note_, noteFd_);
  scratch_ = disk::Path();
  scratchFd_ = -1;
  note_ = disk::Path();
  noteFd_ = -1;
}

bool FolderBatch::Add(const std::string& name, std::string_view data, std::optional<std::time_t> modified) {
  if (!TargetName(name)) {
    errno = EINVAL;
    return AddFailed(name);
  }
  if (scratch_.empty() && !MakeScratch()) return AddFailed(name);
  File f;
  f.name = name;
  f.scratch = scratch_.Plus(std::to_string(made_++));
  const int fd = io::CreateNew(f.scratch, O_WRONLY | O_EXCL, 0600);
  if (fd < 0) return AddFailed(name);
  if (!io::WriteAll(fd, data.data(), data.size(), f.scratch.c_str())) {
    const int err = errno;
    ::close(fd);
    io::Changed(::unlink(f.scratch.c_str()));
    errno = err;
    return AddFailed(name);
  }
  // The data starts for the disk now; its sync waits for the commit's.
  ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
  f.check = CheckOf(data);
  // The permissions of the file it replaces (a new file gets the usual ones).
  struct stat st;
  if (::stat(disk::Name(folder_ + name).c_str(), &st) == 0) {
    io::Changed(::fchmod(fd, st.st_mode & 07777));
  } else {
    mode_t mask = ::umask(0);
    ::umask(mask);
    io::Changed(::fchmod(fd, 0666 & ~mask));
  }
  if (modified) {
    struct timespec ts[2];
    ts[0].tv_sec = *modified;
    ts[0].tv_nsec = 0;
    ts[1] = ts[0];
    io::Changed(::futimens(fd, ts));
  }
  auto [latest, isNew] = latest_.try_emplace(name, files_.size());
  if (!isNew) {
    io::Changed(::unlink(files_[latest->second].scratch.c_str()));  // written over before it took its place
    latest->second = files_.size();
  }
  held_.push_back({files_.size(), fd});
  files_.push_back(std::move(f));
  if (held_.size() >= kHeldSyncs) StartSyncs();
  return true;
}

bool FolderBatch::Remove(const std::string& name) {
  if (!TargetName(name) || latest_.count(name) != 0) {
    errno = EINVAL;
    return false;
  }
  if (scratch_.empty() && !MakeScratch()) return false;
  if (std::find(removals_.begin(), removals_.end(), name) == removals_.end()) removals_.push_back(name);
  return true;
}

void FolderBatch::StartSyncs() {
  for (const Held& h : held_) files_[h.file].sync = syncs_.Add(h.fd, files_[h.file].scratch.str());
  held_.clear();
}

void FolderBatch::WorkWhileSyncing() {
  std::function<void()> step;
  step.swap(whileSyncing_);
  if (step) step();
}

bool FolderBatch::Copy(const std::string& from, const std::string& name) {
  std::string data;
  if (!io::ReadWhole(disk::Name(from), data)) {
    // The file that could not be read is the one to name.
    Fail(disk::Name(from), errno);
    addFailed_.push_back(name);
    return false;
  }
  return Add(name, data);
}

bool FolderBatch::AddFailed(const std::string& name) {
  Fail(name, errno);
  addFailed_.push_back(name);
  return false;
}

void FolderBatch::Fail(const std::string& name, int err) {
  Fail(TargetName(name) ? disk::Name(folder_ + name) : disk::Name(folder_), err);
}

void FolderBatch::Fail(const disk::Path& file, int err) {
  if (!failure_) {
    failure_.file = file;
    failure_.error = err != 0 ? err : EIO;
  }
  NoteWriteFailure(failure_);
  errno = failure_.error;
}

int FolderBatch::Commit() { return Commit([](const std::string&) {}); }

int FolderBatch::Commit(const std::function<void(const std::string& name)>& failed) {
  StartSyncs();
  if (!files_.empty()) WorkWhileSyncing();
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
      const disk::Path target = disk::Name(folder_ + f.name);
      const int old = ::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
      ok = io::Rename(f.scratch, target);
      if (!ok) Fail(f.name, errno);
      if (old >= 0) io::SyncQueue::LetGo(old);
    } else {
      Fail(f.name, syncs_.Error(f.sync));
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
  if (renamed) {
    std::vector<std::string> names;
    for (const auto& [name, placed] : placed_)
      if (placed) names.push_back(name);
    SyncFolders(names);
  }
  Reset();
  if (notPlaced > 0) {
    NoteWriteFailure(failure_);
    errno = failure_.error;
  }
  return notPlaced;
}

void FolderBatch::SyncFolders(const std::vector<std::string>& names) {
  // Folders side by side are synced together on the queue's threads.
  for (const std::string& sub : SubFolders(names)) {
    const disk::Path dir = disk::Name(folder_ + sub);
    const int fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0)
      syncs_.AddFolder(fd, dir.str());
    else
      io::SyncDir(dir);
  }
  syncs_.Wait();
}

void FolderBatch::Reset() {
  // Files never committed go unsynced.
  for (const Held& h : held_) ::close(h.fd);
  held_.clear();
  RemoveScratch();
  syncs_.Finish();
  files_.clear();
  latest_.clear();
  addFailed_.clear();
  removals_.clear();
  whileSyncing_ = nullptr;
}

namespace {
// The list of renames: kCheckedList, then for each file its scratch name and
// its name in the target (both as on disk, without folder), what the target is
// before its rename and what it is after it (Stamp), and the check of its bytes
// (CheckText), each ended by a zero byte; then "." and the number of files: a
// list cut short is no list. A list of an earlier version has no kCheckedList
// and no checks.
struct SetEntry {
  std::string from, to, before, after;
  std::string check;  // empty in a list of an earlier version
};

// A version of a file as the list records it: device, inode, size and time of
// the last change of its bytes ("-": no file). A file replaced (a new inode)
// or rewritten in place (its size or time) reads differently; the rename of
// the file itself does not change it.
std::string Stamp(const disk::Path& path) {
  struct stat st;
  if (::lstat(path.c_str(), &st) != 0) return "-";
  const io::FileStamp s = io::StampOfStat(st);
  return std::to_string(s.dev) + "." + std::to_string(s.ino) + "." + std::to_string(s.size) + "." +
         std::to_string(s.mtimeNs);
}

bool ReadSetList(const disk::Path& scratch, std::vector<SetEntry>& out) {
  std::string data;
  if (!io::ReadWhole(scratch.Plus(kRenameList), data)) return false;
  out.clear();
  std::vector<std::string> fields;
  size_t at = 0;
  size_t perFile = 4;
  const std::string mark = std::string(kCheckedList) + '\0';
  if (data.compare(0, mark.size(), mark) == 0) {
    perFile = 5;
    at = mark.size();
  }
  while (at < data.size()) {
    const size_t end = data.find('\0', at);
    if (end == std::string::npos) return false;
    fields.push_back(data.substr(at, end - at));
    at = end + 1;
    if (fields.size() == 2 && fields[0] == ".")
      return at == data.size() && fields[1] == std::to_string(out.size());
    if (fields.size() == perFile) {
      out.push_back({fields[0], fields[1], fields[2], fields[3], perFile == 5 ? fields[4] : std::string()});
      if (perFile == 5 && out.back().check.empty()) return false;
      fields.clear();
    }
  }
  return false;
}

// Whether a file of the list still waits in the scratch folder for its rename.
bool Waiting(const disk::Path& scratch, const SetEntry& e) {
  struct stat st;
  return ::lstat(scratch.Plus(e.from).c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

bool UsableEntry(const SetEntry& e) { return PlainName(e.from) && e.from != kRenameList && TargetName(e.to); }

bool Removal(const SetEntry& e) { return e.from == kRemoval; }

// Whether an entry of the list has not been done yet: a file waiting for its
// rename, a file of the target still there to be removed.
bool Pending(const disk::Path& scratch, const disk::Path& folder, const SetEntry& e) {
  return Removal(e) ? Stamp(folder.Plus(e.to)) != "-" : Waiting(scratch, e);
}

// Whether a file waiting for its rename holds the bytes its check describes
// (a list without checks was written once the bytes were on the disk).
bool BytesAsChecked(const disk::Path& scratch, const SetEntry& e) {
  if (e.check.empty()) return true;
  const int fd = ::open(scratch.Plus(e.from).c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool same = CheckOfFile(fd) == e.check;
  ::close(fd);
  return same;
}

// Puts back what a set that cannot be finished had put in place, from the
// second names of its files: each target that is still the set's new file
// takes the old file back, or goes when the set made it. Only while every
// target is the set's new file or still what it was before the set (the old
// file, or none): a target changed since (a later save, a change by hand)
// means a later writer was there, and then nothing is put back. restored gets
// the targets put back; false when a rename or a removal failed (the scratch
// folder is then kept for the next time).
bool PutBackOldSet(const disk::Path& scratch, const disk::Path& folder, std::vector<disk::Path>& restored) {
  std::vector<std::string> names;
  if (DIR* d = ::opendir(scratch.c_str())) {
    while (const dirent* e = ::readdir(d)) names.emplace_back(e->d_name);
    ::closedir(d);
  }
  auto same = [](const struct stat& a, const struct stat& b) { return a.st_dev == b.st_dev && a.st_ino == b.st_ino; };
  struct Back {
    disk::Path placed, old, link;  // old: empty for a file the set made
    std::string target;
  };
  std::vector<Back> back;
  for (const std::string& name : names) {
    std::string kindAndIndex, target;
    if (!ParseLinkName(name, kindAndIndex, target)) continue;
    const std::string_view kind = std::string_view(kindAndIndex).substr(0, 3);
    if (kind == kKindOld) continue;
    const disk::Path link = scratch.Plus(name), placed = folder.Plus(target);
    const disk::Path old = kind == kKindAdd ? disk::Path() : scratch.Plus(std::string(kKindOld) + name.substr(kind.size()));
    struct stat l, p, o;
    if (::lstat(link.c_str(), &l) != 0) continue;
    const bool there = ::lstat(placed.c_str(), &p) == 0;
    const bool oldThere = !old.empty() && ::lstat(old.c_str(), &o) == 0 && S_ISREG(o.st_mode);
    // Only a put-back takes the old file's second name: one gone was put back
    // by an earlier try.
    if (kind == kKindNew && !oldThere) continue;
    if (there && S_ISREG(p.st_mode) && same(l, p)) {
      back.push_back({placed, old, link, target});
      continue;
    }
    const bool asBefore = kind == kKindAdd ? !there : there && same(o, p);
    if (!asBefore) return true;  // a later writer's file
  }
  std::set<std::string> into;
  bool ok = true;
  for (const Back& b : back) {
    if (!(b.old.empty() ? io::Remove(b.placed) : io::Rename(b.old, b.placed))) {
      ok = false;
      continue;
    }
    // Put back: its new file's second name goes too (a later try passes it over).
    io::Changed(::unlink(b.link.c_str()));
    restored.push_back(b.placed);
    into.insert(SubFolderOf(b.target));
  }
  for (const std::string& sub : into) ok = io::SyncDir(folder.Plus(sub)) && ok;
  return ok;
}

// Makes the data of a file waiting for its rename lasting.
bool SyncWaiting(const disk::Path& scratch, const SetEntry& e) {
  const disk::Path file = scratch.Plus(e.from);
  const int fd = ::open(file.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  const bool synced = io::SyncData(fd, file.c_str());
  return ::close(fd) == 0 && synced;
}
}  // namespace

int FolderBatch::CommitSet(const std::function<void(const std::string& name)>& failed, Ending ending) {
  written_ = 0;
  std::vector<const File*> latest;
  for (size_t i = 0; i < files_.size(); ++i)
    if (latest_[files_[i].name] == i) latest.push_back(&files_[i]);
  const int count = static_cast<int>(latest.size() + addFailed_.size());
  const disk::Path listPath = scratch_.empty() ? disk::Path() : scratch_.Plus(kRenameList);
  bool listMade = false;
  auto fail = [&](const std::vector<std::string>& names) {
    // The first failure of the set is the one the caller reads.
    if (!failure_) Fail(names.empty() ? std::string() : names.front(), errno);
    const WriteFailure first = failure_;
    if (listMade) {
      // The list goes lastingly before the failure is told: no later start
      // finishes a set its writer gave up.
      syncs_.Wait();
      io::Changed(::unlink(listPath.c_str()));
      io::SyncDir(scratch_);
    }
    for (const File* f : latest) placed_[f->name] = false;
    for (const std::string& n : names) failed(n);
    Reset();
    NoteWriteFailure(first);
    errno = first.error;
    return std::max(count, 1);
  };
  // The files not written, and those whose data did not reach the disk.
  auto unwritten = [&] {
    std::vector<std::string> names = addFailed_;
    for (const File* f : latest)
      if (!syncs_.Synced(f->sync)) {
        Fail(f->name, syncs_.Error(f->sync));
        names.push_back(f->name);
      }
    return names;
  };
  if (!addFailed_.empty()) {
    StartSyncs();
    syncs_.Wait();
    return fail(unwritten());
  }
  if (latest.empty() && removals_.empty()) {
    Reset();
    return 0;
  }
  const std::string firstName = latest.empty() ? removals_.front() : latest.front()->name;
  // The old files stay reachable in the scratch folder until the set is in
  // place, so a failed rename can put them back.
  const disk::Path target = disk::Name(folder_);
  std::string list = std::string(kCheckedList) + '\0';
  std::vector<std::string> names;
  std::vector<disk::Path> targets, backups, links;
  std::vector<bool> made;  // the target did not exist before the set
  for (size_t i = 0; i < latest.size(); ++i) {
    names.push_back(latest[i]->name);
    targets.push_back(disk::Name(folder_ + latest[i]->name));
    // Its name on disk below the target, as the list keeps it.
    const std::string& t = targets.back().str();
    if (t.compare(0, target.str().size(), target.str()) != 0) {
      errno = EINVAL;
      return fail({latest[i]->name});
    }
    // The second names that let the next start put the old set back (a name
    // too long to be spelled in them leaves its file out of that).
    const std::string relative = t.substr(target.str().size());
    const bool spelled = LinkName(kKindOld, i, relative).size() <= NAME_MAX;
    struct stat old;
    made.push_back(::lstat(targets.back().c_str(), &old) != 0 && errno == ENOENT);
    disk::Path backup, link;
    if (!made.back()) {
      backup = scratch_.Plus(spelled ? LinkName(kKindOld, i, relative) : std::string(kKindOld) + std::to_string(i));
      if (io::Changed(::link(targets.back().c_str(), backup.c_str())) != 0) backup = disk::Path();
    }
    if (spelled && (made.back() || !backup.empty())) {
      link = scratch_.Plus(LinkName(made.back() ? kKindAdd : kKindNew, i, relative));
      if (io::Changed(::link(latest[i]->scratch.c_str(), link.c_str())) != 0) link = disk::Path();
    }
    backups.push_back(backup);
    links.push_back(link);
    list += path::FileNameOf(latest[i]->scratch.str()) + '\0' + t.substr(target.str().size()) + '\0' +
            Stamp(targets.back()) + '\0' + Stamp(latest[i]->scratch) + '\0' + latest[i]->check + '\0';
  }
  // The files the set removes, each kept under a second name until the set is
  // in place; one that is not there is passed over.
  std::vector<std::string> removed;
  std::vector<disk::Path> removedTargets, removedBackups;
  for (const std::string& name : removals_) {
    const disk::Path t = disk::Name(folder_ + name);
    struct stat st;
    if (::lstat(t.c_str(), &st) != 0) continue;
    if (t.str().compare(0, target.str().size(), target.str()) != 0) {
      errno = EINVAL;
      return fail({name});
    }
    const disk::Path backup = scratch_.Plus("gone" + std::to_string(removed.size()));
    if (io::Changed(::link(t.c_str(), backup.c_str())) != 0) {
      Fail(name, errno);
      return fail({name});
    }
    removed.push_back(name);
    removedTargets.push_back(t);
    removedBackups.push_back(backup);
    list += std::string(kRemoval) + '\0' + t.str().substr(target.str().size()) + '\0' + Stamp(t) + '\0' + "-" +
            '\0' + "-" + '\0';
  }
  list += std::string(".") + '\0' + std::to_string(latest.size() + removed.size()) + '\0';
  // One round of syncs makes the files' data, the list, the names in the
  // scratch folder and the note of a target elsewhere (with its folder's
  // names) lasting together; the renames wait for all of it. The list may
  // reach the disk before a file's data does: the check of each file's bytes
  // tells the next start whether the set is whole.
  const int fd = io::CreateNew(listPath, O_WRONLY | O_EXCL, 0600);
  listMade = fd >= 0;
  if (!listMade || !io::WriteAll(fd, list.data(), list.size(), listPath.c_str())) {
    if (fd >= 0) ::close(fd);
    return fail({firstName});
  }
  StartSyncs();
  std::vector<size_t> lasting = {syncs_.Add(fd, listPath.str())};
  std::vector<disk::Path> folders = {scratch_};
  if (noteFd_ >= 0) {
    const int note = ::dup(noteFd_);
    if (note < 0) return fail({firstName});
    lasting.push_back(syncs_.Add(note, note_.str()));
    folders.push_back(note_.Folder());
  }
  for (const disk::Path& dir : folders) {
    const int d = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (d < 0) return fail({firstName});
    lasting.push_back(syncs_.AddFolder(d, dir.str()));
  }
  WorkWhileSyncing();
  syncs_.Wait();
  if (const std::vector<std::string> notWritten = unwritten(); !notWritten.empty()) return fail(notWritten);
  for (size_t i : lasting)
    if (!syncs_.Synced(i)) {
      errno = syncs_.Error(i);
      return fail({firstName});
    }
  size_t done = 0, gone = 0;
  for (; done < latest.size(); ++done)
    if (!io::Rename(latest[done]->scratch, targets[done])) break;
  if (done == latest.size())
    for (; gone < removed.size(); ++gone)
      if (!io::Remove(removedTargets[gone])) break;
  if (done < latest.size() || gone < removed.size()) {
    // Back to the old set: the list goes first, so a kill from here on leaves
    // what the target holds now, the renames and removals undone so far among it.
    const std::string failedName = done < latest.size() ? latest[done]->name : removed[gone];
    Fail(failedName, errno);
    io::Changed(::unlink(listPath.c_str()));
    listMade = false;
    io::SyncDir(scratch_);
    for (size_t i = 0; i < done; ++i) {
      if (!backups[i].empty())
        io::Changed(::rename(backups[i].c_str(), targets[i].c_str()));
      else if (made[i])
        io::Changed(::unlink(targets[i].c_str()));
    }
    for (size_t i = 0; i < gone; ++i) io::Changed(::rename(removedBackups[i].c_str(), removedTargets[i].c_str()));
    names.insert(names.end(), removed.begin(), removed.end());
    SyncFolders(names);
    return fail({failedName});
  }
  names.insert(names.end(), removed.begin(), removed.end());
  backups.insert(backups.end(), removedBackups.begin(), removedBackups.end());
  for (const File* f : latest) placed_[f->name] = true;
  written_ = static_cast<int>(files_.size());
  // The set is in place. What remains is its ending: the renames made lasting,
  // the old files let go of, the list and the scratch folder removed. Until it
  // is done the scratch folder stays locked, so no clean-up takes it for a
  // set left behind, and a kill meanwhile leaves a list whose renames are all
  // made, which the next start settles as finished. Beside the caller only
  // when there is a sync to wait for, on a thread that gives way to the
  // caller's work (on one core, at the same priority, it cut into the window's
  // drawing), and in line while a step hook follows the steps (in one order).
  SetEndingWork work{folder_,  SubFolders(names), std::move(backups), std::move(links),
                     listPath, scratch_,          scratchFd_,         note_,
                     noteFd_};
  scratch_ = disk::Path();
  scratchFd_ = -1;
  note_ = disk::Path();
  noteFd_ = -1;
  Reset();
  if (ending == Ending::kBeside && io::SyncEnabled() && !io::FaultHookSet())
    io::SyncQueue::Later([work = std::move(work)]() mutable { work.Run(true); });
  else
    work.Run(false);
  return 0;
}

namespace {
// Takes the lock of the scratch folder a batch left (its path on disk, ending
// with '/'): fd holds it. false when its batch still runs or it is gone.
bool TakeLeftover(const disk::Path& scratch, int& fd, bool& held) {
  held = false;
  fd = ::open(scratch.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return false;
  struct stat mine, named;
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    held = true;
  } else if (::fstat(fd, &mine) == 0 && mine.st_nlink > 0 && ::lstat(scratch.c_str(), &named) == 0 &&
             mine.st_dev == named.st_dev && mine.st_ino == named.st_ino) {
    return true;
  }
  ::close(fd);
  fd = -1;
  return false;
}
}  // namespace

LeftoverSet SettleBatchLeftover(const disk::Path& scratchDiskPath, std::vector<disk::Path>* restored) {
  // The scratch folder's path names the folder itself (no '/' at its end).
  const disk::Path scratch = scratchDiskPath.Plus("/");
  const disk::Path folder = scratchDiskPath.Folder();
  int lock = -1;
  bool held = false;
  if (folder.empty() || !TakeLeftover(scratch, lock, held)) return held ? LeftoverSet::kHeld : LeftoverSet::kGone;
  LeftoverSet result = LeftoverSet::kCleared;
  std::vector<SetEntry> set;
  const bool parsed = ReadSetList(scratch, set);
  const bool listed = parsed && std::all_of(set.begin(), set.end(), UsableEntry);
  if (parsed && !listed) result = LeftoverSet::kDropped;
  // Every file of the set is still the one it expects, or nothing is renamed:
  // each target the version the list records (no later writer was there) and
  // each file waiting the bytes it describes.
  bool targetsHold = listed, expected = listed;
  if (listed) {
    for (size_t i = 0; targetsHold && i < set.size(); ++i) {
      const SetEntry& e = set[i];
      if (Removal(e)) {
        const std::string now = Stamp(folder.Plus(e.to));
        targetsHold = now == e.before || now == "-";
      } else if (Waiting(scratch, e)) {
        targetsHold = Stamp(folder.Plus(e.to)) == e.before && Stamp(scratch.Plus(e.from)) == e.after;
        expected = expected && targetsHold && BytesAsChecked(scratch, e);
      } else {
        targetsHold = Stamp(folder.Plus(e.to)) == e.after;
      }
    }
    expected = expected && targetsHold;
    result = expected ? LeftoverSet::kFinished : LeftoverSet::kDropped;
    if (expected) {
      // The bytes checked are on the disk before any of them takes its place.
      for (const SetEntry& e : set)
        if (Waiting(scratch, e) && !SyncWaiting(scratch, e)) {
          ::close(lock);
          return LeftoverSet::kKept;
        }
      std::set<std::string> renamedInto;
      for (const SetEntry& e : set) {
        if (!Waiting(scratch, e)) continue;
        if (!io::Rename(scratch.Plus(e.from), folder.Plus(e.to))) {
          // The set stays as it is, list and all, for the next time.
          ::close(lock);
          return LeftoverSet::kKept;
        }
        renamedInto.insert(SubFolderOf(e.to));
      }
      // The files the set removes go once every file took its place.
      for (const SetEntry& e : set) {
        if (!Removal(e) || !Pending(scratch, folder, e)) continue;
        if (!io::Remove(folder.Plus(e.to))) {
          ::close(lock);
          return LeftoverSet::kKept;
        }
        renamedInto.insert(SubFolderOf(e.to));
      }
      for (const std::string& sub : renamedInto) io::SyncDir(folder.Plus(sub));
    }
  }
  if (!expected && !(listed && !targetsHold)) {
    // A set that cannot be finished (its list lost or damaged, a file
    // waiting without its bytes) and that no later writer has touched: what
    // it had put in place goes back to the old.
    std::vector<disk::Path> back;
    const bool allBack = PutBackOldSet(scratch, folder, back);
    if (restored) restored->insert(restored->end(), back.begin(), back.end());
    if (!allBack) {
      ::close(lock);
      return LeftoverSet::kKept;
    }
    if (!back.empty()) result = LeftoverSet::kRestored;
  }
  std::error_code ec;
  std::filesystem::remove_all(scratch.str(), ec);
  io::NoteDiskChange();
  ::close(lock);
  return ec ? LeftoverSet::kKept : result;
}

std::vector<disk::Path> UnsettledSetFiles(const std::string& folder) {
  std::vector<disk::Path> files;
  const disk::Path dir = disk::Name(path::WithTrailingSep(folder));
  std::vector<disk::Entry> entries;
  if (!disk::List(folder, entries)) return files;
  for (const disk::Entry& e : entries) {
    if (!e.isDir || !IsScratchFolderName(e.diskName)) continue;
    const disk::Path scratch = dir.Plus(e.diskName);
    const LeftoverSet settled = SettleBatchLeftover(scratch);
    if (settled != LeftoverSet::kHeld && settled != LeftoverSet::kKept) continue;
    // A set whose renames have begun and not ended: all of its files are in doubt.
    std::vector<SetEntry> set;
    const disk::Path inside = scratch.Plus("/");
    if (!ReadSetList(inside, set) ||
        std::none_of(set.begin(), set.end(), [&](const SetEntry& s) { return Pending(inside, dir, s); }))
      continue;
    for (const SetEntry& s : set)
      if (TargetName(s.to)) files.push_back(dir.Plus(s.to));
  }
  return files;
}

bool IsPendingSetName(const std::string& name) {
  return name.rfind(kNotePrefix, 0) == 0 && name.size() > std::string(kNotePrefix).size();
}

bool SettlePendingSet(const disk::Path& notePath, LeftoverSet* result, std::vector<disk::Path>* restored) {
  if (result) *result = LeftoverSet::kGone;
  const int fd = ::open(notePath.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
  if (fd < 0) return errno == ENOENT;
  // A note its batch still holds, or one that is not the file named so, stays.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    if (result) *result = LeftoverSet::kHeld;
    ::close(fd);
    return false;
  }
  struct stat mine, there;
  if (::fstat(fd, &mine) != 0 || !S_ISREG(mine.st_mode) || mine.st_size > 4096 ||
      ::lstat(notePath.c_str(), &there) != 0 || mine.st_ino != there.st_ino || mine.st_dev != there.st_dev) {
    ::close(fd);
    return false;
  }
  std::string named;
  const bool read = io::ReadWhole(notePath, named);
  // Only a scratch folder, named by its whole path, is ever settled.
  const size_t slash = named.rfind('/');
  const bool scratchFolder = read && !named.empty() && named[0] == '/' && named.back() == '/' &&
                             slash != std::string::npos && named.find('\0') == std::string::npos;
  LeftoverSet settled = LeftoverSet::kGone;
  if (scratchFolder) {
    const std::string dir = named.substr(0, named.size() - 1);
    if (IsScratchFolderName(dir.substr(dir.rfind('/') + 1))) settled = SettleBatchLeftover(disk::Path::Recorded(dir), restored);
  }
  if (result) *result = settled;
  const bool removed = read && settled != LeftoverSet::kHeld && settled != LeftoverSet::kKept && io::Remove(notePath);
  ::close(fd);
  return removed;
}

bool FolderBatch::Placed(const std::string& name) const {
  auto it = placed_.find(name);
  return it != placed_.end() && it->second;
}

}  // namespace kdtq
