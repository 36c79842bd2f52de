#include "common/storefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/messages.h"
#include "common/plainmessage.h"
#include "common/filehelpers.h"
#include "common/programsettings.h"
#include "platform/diskname.h"
#include "platform/fileio.h"
#include "platform/fileupdate.h"
#include "platform/processhub.h"
#include "platform/retry.h"

namespace {

// Why a store file has no usable index.
enum class IndexState { kOk, kMissing, kEmpty, kUnreadable };

// A store file open for reading, with its index once read. The version it
// belongs to is its stamp: a replaced file (new inode) or one patched in place
// (its modification time moves) gives another stamp.
struct OpenFile {
  int fd = -1;
  kdtq::io::FileStamp stamp;
  bool indexRead = false;
  bool indexOk = false;
  SfileIndex index;
  // Worked out once from the index: the highest number, whether free entries
  // carry sizes, and per circuit number the offset of its first entry and the
  // sum of the sizes of its entries (what a read of one circuit asks).
  int highest = 0;
  bool stray = false;
  std::vector<int64_t> offsetOf;
  std::vector<int64_t> sizeOf;
  // The run of lookups (see kdtq::IniFileRun) in which the name was last
  // compared with this version; 0: none.
  uint64_t checkedInRun = 0;
  // The whole file, read at the first circuit read from it within a run of
  // lookups when it is small enough: the circuits of a compile are read one
  // after the other.
  std::string bytes;
  bool bytesRead = false;
  OpenFile() = default;
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  ~OpenFile() {
    if (fd >= 0) ::close(fd);
  }
};
using OpenRef = std::shared_ptr<OpenFile>;

// The held files (SfileHold): each as an open file without a descriptor whose
// bytes are the held ones, and what puts them in place.
struct Hold {
  std::vector<std::pair<std::string, OpenRef>> files;
  std::function<void()> settle;
};
Hold& Held() {
  static Hold hold;
  return hold;
}

OpenRef HeldFile(const char* file) {
  for (const auto& [name, f] : Held().files)
    if (name == file) return f;
  return nullptr;
}

// Reads size bytes at offset of an open file: the held bytes, or the file's.
bool ReadAt(const OpenFile& f, int64_t offset, void* buffer, size_t size) {
  if (f.fd >= 0) return kdtq::io::ReadAllAt(f.fd, offset, buffer, size);
  if (offset < 0 || static_cast<uint64_t>(offset) + size > f.bytes.size()) {
    errno = EIO;
    return false;
  }
  std::memcpy(buffer, f.bytes.data() + offset, size);
  return true;
}

// One index entry and where its record comes from: a run of the file as it is
// (from >= 0) or new bytes.
struct Entry {
  uint16_t no = 0;
  uint16_t size = 0;
  int64_t from = -1;
  std::string bytes;
};

// A store file as an operation sees it: the index head, the 1024 entries with
// their records, and the file as it was read.
struct Store {
  std::string file;
  IndexState state = IndexState::kMissing;
  SfileHead head{};
  std::vector<Entry> e;
  int64_t length = 0;
  OpenRef open;  // the file as read (null when missing)
  int fd() const { return open ? open->fd : -1; }
};

// Opens file for reading once an unfinished update of it is settled; its stat
// through st. -1 (errno set) when it cannot be opened.
int OpenForRead(const char* file, struct stat* st) {
  for (int pass = 0; pass < 2; ++pass) {
    int fd = ::open(kdtq::disk::Name(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return -1;
    if (::fstat(fd, st) != 0 || !S_ISREG(st->st_mode)) {
      ::close(fd);
      errno = EISDIR;
      return -1;
    }
    int settled = kdtq::FinishPendingUpdate(file, st->st_dev, st->st_ino,
                                            static_cast<int64_t>(st->st_ctim.tv_sec) * 1000000000 + st->st_ctim.tv_nsec);
    if (settled < 0) {
      ::close(fd);
      errno = EIO;
      return -1;
    }
    if (settled == 0) return fd;
    ::close(fd);  // settled: read the file as it is now
  }
  errno = EIO;
  return -1;
}

// The number of the thread's run of lookups, 0 outside one.
uint64_t CurrentRun() {
  const kdtq::IniRunState& run = kdtq::SharedProcessHub().threadIniRun();
  return run.depth > 0 ? run.number : 0;
}

// A store file written: every file of the run is compared with its name again
// at its next use, as after an INI file's write.
void WrittenInRun() {
  kdtq::IniRunState& run = kdtq::SharedProcessHub().threadIniRun();
  if (run.depth > 0) run.number = ++kdtq::SharedProcessHub().iniRunNumbers;
}

// The store files read lately, kept open with their index while they stay the
// version read: a circuit window reads its two files circuit after circuit,
// and each read then costs the record. Every use looks at the name once: the
// open file still stands for it while the file there is the same one (device
// and inode) with the same size and times. Another program may replace, patch
// or remove the file at any moment; a removed file reads as missing. A read
// within a run of lookups (a compile) looks at the name at the run's first
// use only; writes always look.
OpenRef Opened(const char* file, bool reading = false) {
  static std::vector<std::pair<std::string, OpenRef>> recent;  // most recent last
  if (OpenRef held = HeldFile(file)) {
    if (reading) return held;
    // A write starts from the file on disk: the held files go there first.
    std::function<void()> settle;
    settle.swap(Held().settle);
    if (settle) settle();
    SfileHoldEnd();
  }
  constexpr size_t kKept = 8;
  const uint64_t run = CurrentRun();
  auto it = std::find_if(recent.begin(), recent.end(), [&](const auto& r) { return r.first == file; });
  if (it != recent.end()) {
    if ((reading && run != 0 && it->second->checkedInRun == run) ||
        (reading ? kdtq::io::StampInRun(kdtq::disk::Name(file)) : kdtq::io::StampOf(kdtq::disk::Name(file))) ==
            it->second->stamp) {
      it->second->checkedInRun = run;
      std::rotate(it, it + 1, recent.end());
      return recent.back().second;
    }
    recent.erase(it);
  }
  auto f = std::make_shared<OpenFile>();
  struct stat st;
  int fd = OpenForRead(file, &st);
  if (fd < 0) return nullptr;
  f->fd = fd;
  f->stamp = kdtq::io::StampOfStat(st);
  f->checkedInRun = run;
  recent.emplace_back(file, f);
  if (recent.size() > kKept) recent.erase(recent.begin());
  return f;
}

int HighestNumber(const SfileEntry* e) {
  int max = 0;
  for (int i = 0; i < kSfileEntryCount; ++i)
    if (e[i].circuitNo > max) max = e[i].circuitNo;
  return max;
}

int HighestNumber(const std::vector<Entry>& e) {
  int max = 0;
  for (const Entry& x : e)
    if (x.no > max) max = x.no;
  return max;
}

void WorkOut(OpenFile& f) {
  const SfileEntry* e = f.index.entries;
  f.highest = HighestNumber(e);
  f.offsetOf.assign(kSfileMaxCircuit + 1, -1);
  f.sizeOf.assign(kSfileMaxCircuit + 1, 0);
  int64_t off = kSfileIndexSize;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    const int n = e[i].circuitNo;
    if (n == 0) f.stray = f.stray || e[i].size != 0;
    if (n >= 1 && n <= kSfileMaxCircuit) {
      if (f.offsetOf[n] < 0) f.offsetOf[n] = off;
      f.sizeOf[n] += e[i].size;
    }
    off += e[i].size;
  }
}

// The open file with its index read; the state tells a missing or short file
// (no message) from one that could not be read (after the error box). Null
// unless the index was read.
OpenRef IndexOf(const char* file, IndexState* state, int64_t* length, bool reading) {
  *state = IndexState::kMissing;
  *length = 0;
  if (!file) return nullptr;
  OpenRef f = Opened(file, reading);
  if (!f) {
    if (errno == ENOENT || errno == EISDIR || errno == ENOTDIR) return nullptr;
    *state = IndexState::kUnreadable;
    ShowErrorBox("Sym_Msg20");
    return nullptr;
  }
  *length = f->stamp.size;
  if (f->stamp.size < kSfileIndexSize) return nullptr;
  if (!f->indexRead) {
    f->indexOk = ReadAt(*f, 0, &f->index, sizeof f->index);
    f->indexRead = true;
    if (f->indexOk) WorkOut(*f);
  }
  if (!f->indexOk) {
    *state = IndexState::kUnreadable;
    ShowErrorBox("Sym_Msg20");
    return nullptr;
  }
  *state = f->highest ? IndexState::kOk : IndexState::kEmpty;
  return f;
}

// The index block as IndexOf reads it (zeroed when there is none).
// reading: the caller only reads (held bytes serve it).
bool ReadBlock(const char* file, SfileIndex* out, IndexState* state, int64_t* length, OpenRef* keep,
               bool reading = false) {
  OpenRef f = IndexOf(file, state, length, reading);
  if (!f) {
    std::memset(out, 0, sizeof *out);
    return false;
  }
  *out = f->index;
  if (keep) *keep = std::move(f);
  return true;
}

SfileIndex BlockOf(const Store& s) {
  SfileIndex b;
  b.head = s.head;
  for (int i = 0; i < kSfileEntryCount; ++i) b.entries[i] = {s.e[i].no, s.e[i].size};
  return b;
}

void FillEntries(Store* s, const SfileIndex& block) {
  s->head = block.head;
  s->e.assign(kSfileEntryCount, Entry{});
  int64_t off = kSfileIndexSize;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    s->e[i].no = block.entries[i].circuitNo;
    s->e[i].size = block.entries[i].size;
    s->e[i].from = off;
    off += block.entries[i].size;
  }
}

// A commit, tried again while its failure may pass by itself; the read-only
// mark is cleared before each attempt.
bool CommitWithRetry(const char* file, kdtq::FileUpdate& update) {
  int tries = 0;
  for (;;) {
    ClearReadOnly(file);
    const bool done = update.Commit();
    WrittenInRun();
    if (done) return true;
    if (!kdtq::io::TransientError(errno) || ++tries >= kdtq::kRetryCount) return false;
    kdtq::RetrySleep(kdtq::kRetryPauseMs);
  }
}

// The message of a failed index write: the file could not be made, or not
// written whole.
void IndexWriteFailed(int err) {
  const bool space = err == ENOSPC || err == EDQUOT || err == EFBIG || err == EIO;
  ShowErrorBox(space ? "Sym_Msg24" : "Sym_Msg22");
}

// Writes the index block, keeping the rest of the file (a missing or short
// file becomes the block alone). One attempt. With from, the block was worked
// out from that version of the file: a file changed since is left alone.
bool CommitIndex(const char* file, const SfileIndex& block, int64_t length, const OpenFile* from = nullptr) {
  kdtq::FileUpdate u(file);
  if (from) u.Expect(from->stamp);
  u.Put(std::string_view(reinterpret_cast<const char*>(&block), sizeof block));
  if (length >= kSfileIndexSize) u.KeepRest(kSfileIndexSize);
  ClearReadOnly(file);
  const bool done = u.Commit();
  const int err = errno;
  WrittenInRun();
  if (done) return true;
  IndexWriteFailed(err);
  return false;
}

// Writes the index and the records in entry order: the file is then exactly
// as long as they are. errno tells why it failed.
bool CommitLayout(Store& s) {
  kdtq::FileUpdate u(s.file);
  if (s.open) u.Expect(s.open->stamp);
  SfileIndex block = BlockOf(s);
  u.Put(std::string_view(reinterpret_cast<const char*>(&block), sizeof block));
  for (const Entry& x : s.e) {
    if (x.size == 0) continue;
    if (x.from >= 0) u.Keep(x.from, x.size);
    else u.Put(std::string_view(x.bytes.data(), x.size));
  }
  return CommitWithRetry(s.file.c_str(), u);
}

// Whether every record kept from the file lies inside it.
bool RecordsInside(const Store& s) {
  for (const Entry& x : s.e)
    if (x.size > 0 && x.from >= 0 && x.from + x.size > s.length) return false;
  return true;
}

// Reads the index of file. With create, a missing or short file is written as
// an empty index, and an index without circuits loses sizes left on its free
// entries (its head is kept). false when the index cannot be read or written
// (after the message). reading: the caller writes nothing with it (held bytes
// serve it).
bool Load(const char* file, Store* s, bool create, bool reading = false) {
  s->file = file ? file : "";
  SfileIndex block;
  ReadBlock(file, &block, &s->state, &s->length, &s->open, reading);
  if (s->state == IndexState::kUnreadable) return false;
  if (s->state == IndexState::kMissing) {
    std::memset(&block, 0, sizeof block);
    if (!create) return false;
    if (!CommitIndex(file, block, 0)) return false;
    s->length = kSfileIndexSize;
    s->open = Opened(file);  // what the next write starts from
  } else if (s->state == IndexState::kEmpty && create) {
    bool stray = false;
    for (const SfileEntry& x : block.entries) stray = stray || x.size != 0;
    if (stray) {
      std::memset(block.entries, 0, sizeof block.entries);
      if (!CommitIndex(file, block, s->length, s->open.get())) return false;
      s->open = Opened(file);
    }
  }
  FillEntries(s, block);
  return true;
}

// The open file of an index that a read takes as it stands: one with circuits,
// or an empty one without sizes left on its entries. Null for a missing or
// short file and an empty index with such sizes, which Load writes or cleans
// first; unreadable is set when the index could not be read (after the
// message).
OpenRef IndexAsItStands(const char* file, bool* unreadable) {
  IndexState state;
  int64_t length = 0;
  OpenRef f = IndexOf(file, &state, &length, true);
  *unreadable = state == IndexState::kUnreadable;
  if (!f || (state != IndexState::kOk && (state != IndexState::kEmpty || f->stray))) return nullptr;
  return f;
}

// The head as every index write leaves it: a non-zero kind is stored, the
// version follows the registry.
void StampHead(Store& s, int kind) {
  if (kind != 0) s.head.kind = static_cast<uint16_t>(kind);
  s.head.version = static_cast<int16_t>(ReadRegInt("Version", 0));
}

// Sum of the sizes of circuits from..to and the offset of circuit from (after
// all entries when none has that number).
template <typename Entries, typename NumberOf>
long RangeOf(const Entries& entries, NumberOf number, int from, int to, long* offset) {
  long off = kSfileIndexSize;
  bool found = false;
  long sum = 0;
  for (const auto& x : entries) {
    const int no = number(x);
    if (!found && no == from && from != 0) found = true;
    if (!found) off += x.size;
    if (no != 0 && no >= from && no <= to) sum += x.size;
  }
  if (offset) *offset = off;
  return sum;
}
long RangeIn(const Store& s, int from, int to, long* offset) {
  return RangeOf(s.e, [](const Entry& x) { return x.no; }, from, to, offset);
}

// The largest store file read whole at its first circuit read in a run (a
// program of the drive's 1024 circuits of a few elements each stays well
// below it).
constexpr int64_t kWholeReadMax = 1 << 20;

bool ValidRange(int from, int to) { return from >= 1 && from <= to && to <= kSfileMaxCircuit; }

// Reads size bytes at offset into buffer (8192 bytes zeroed first), tried
// again while the failure may pass. false after the error box.
bool ReadData(const char* file, int fd, long offset, int size, void* buffer) {
  int tries = 0;
  for (;;) {
    std::memset(buffer, 0, kSfileRecordMax);
    if (fd >= 0) {
      if (kdtq::io::ReadAllAt(fd, offset, buffer, static_cast<size_t>(size))) return true;
    } else if (OpenRef own = Opened(file, true)) {
      if (ReadAt(*own, offset, buffer, static_cast<size_t>(size))) return true;
    }
    if (!kdtq::io::TransientError(errno) || ++tries >= kdtq::kRetryCount) break;
    kdtq::RetrySleep(kdtq::kRetryPauseMs);
  }
  std::memset(buffer, 0, kSfileRecordMax);
  ShowErrorBox("Sym_Msg20");
  return false;
}

int ReadCircuit(const char* file, int n, void* buffer) {
  if (buffer) std::memset(buffer, 0, kSfileRecordMax);
  if (!file || !buffer || n < 1 || n > kSfileMaxCircuit) return -1;
  IndexState state;
  int64_t length = 0;
  OpenRef open = IndexOf(file, &state, &length, true);
  if (state == IndexState::kUnreadable) return -1;
  if (state != IndexState::kOk) {
    // No circuit in it: what every index access does to a missing file (made)
    // or to an index without circuits that has sizes left on its entries
    // (cleared), then nothing to read.
    if (state == IndexState::kMissing || (open && open->stray)) {
      open.reset();
      Store s;
      Load(file, &s, true);
    }
    return -1;
  }
  // The offset of the circuit's first entry (after all entries when it has
  // none) and the sizes of all its entries, as a range of one circuit counts.
  long size = static_cast<long>(open->sizeOf[n]);
  long offset = 0;
  if (open->offsetOf[n] >= 0) {
    offset = static_cast<long>(open->offsetOf[n]);
  } else {
    offset = kSfileIndexSize;
    for (const SfileEntry& x : open->index.entries) offset += x.size;
  }
  if (size > kSfileRecordMax) {
    ShowPlainMessage("Circuit size error!");
    size = kSfileRecordMax;
  }
  if (size <= 0) return -1;
  if (open && !open->bytesRead && open->stamp.size <= kWholeReadMax && CurrentRun() != 0) {
    std::string whole(static_cast<size_t>(open->stamp.size), '\0');
    if (kdtq::io::ReadAllAt(open->fd, 0, whole.data(), whole.size())) open->bytes = std::move(whole);
    open->bytesRead = true;  // a failed read falls back to reading each record
  }
  if (open && !open->bytes.empty() && offset + size <= static_cast<long>(open->bytes.size())) {
    std::memcpy(buffer, open->bytes.data() + offset, static_cast<size_t>(size));
    return static_cast<int>(size);
  }
  if (!ReadData(file, open ? open->fd : -1, offset, static_cast<int>(size), buffer)) return -1;
  return static_cast<int>(size);
}

// Removes circuit n from the entries as the store operations do: the entry
// goes (the ones behind it close up), every higher number moves down by one.
void DeleteEntry(Store& s, int n) {
  int pos = 0;
  while (pos < kSfileEntryCount && s.e[pos].no != 0 && s.e[pos].no != n) ++pos;
  if (pos < kSfileEntryCount && s.e[pos].no == n) {
    s.e.erase(s.e.begin() + pos);
    s.e.push_back(Entry{});
  }
  for (int i = 0; i < kSfileEntryCount && s.e[i].no != 0; ++i)
    if (s.e[i].no > n) --s.e[i].no;
}

// Gives the first free entry the number n + 1 (size 0) after moving every
// higher number up. false when no entry is free or circuit 1024 would move.
bool InsertEntry(Store& s, int n) {
  int freePos = -1;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    if (s.e[i].no == 0) {
      freePos = i;
      break;
    }
    if (s.e[i].no > n && s.e[i].no >= kSfileMaxCircuit) return false;
  }
  if (freePos < 0) return false;
  for (int i = 0; i < freePos; ++i)
    if (s.e[i].no > n) ++s.e[i].no;
  s.e[freePos].no = static_cast<uint16_t>(n + 1);
  s.e[freePos].size = 0;
  s.e[freePos].from = -1;
  s.e[freePos].bytes.clear();
  return true;
}

void Renumber(Store& s, int n, int from, int to) {
  const int k = to - from + 1;
  for (int i = 0; i < kSfileEntryCount && s.e[i].no != 0; ++i) {
    int c = s.e[i].no;
    if (n < from) {
      if (c > n && c < from) c += k;
      else if (c >= from && c <= to) c += n - from + 1;
    } else if (to < n) {
      if (c > to && c <= n) c -= k;
      else if (c >= from && c <= to) c += n - to;
    }
    s.e[i].no = static_cast<uint16_t>(c);
  }
}

// A delete of circuits to down to from, committed at once; the messages of a
// failed delete.
int DeleteRange(const char* file, int from, int to) {
  Store s;
  if (!Load(file, &s, true)) return -1;
  for (int k = to; k >= from; --k) DeleteEntry(s, k);
  StampHead(s, 0);
  if (!RecordsInside(s)) {
    ShowPlainMessage("sfiledel sfiledata READ Error");
    return -1;
  }
  if (!CommitLayout(s)) {
    ShowPlainMessage("sfiledel sfiledata WRITE Error");
    return -1;
  }
  return 0;
}

bool SameFile(const char* a, const char* b) {
  struct stat sa, sb;
  if (::stat(kdtq::disk::Name(a).c_str(), &sa) == 0 && ::stat(kdtq::disk::Name(b).c_str(), &sb) == 0)
    return sa.st_dev == sb.st_dev && sa.st_ino == sb.st_ino;
  return std::strcmp(a, b) == 0;
}

}  // namespace

int ReadIndex(const char* file, SfileIndex* out) {
  if (!out) return -1;
  IndexState state;
  int64_t length = 0;
  if (!ReadBlock(file, out, &state, &length, nullptr, true)) return -1;
  int max = HighestNumber(out->entries);
  return max ? max : -1;
}

int ReadIndexBlock(const char* file, SfileIndex* out) {
  if (!out) return -1;
  IndexState state;
  int64_t length = 0;
  ReadBlock(file, out, &state, &length, nullptr, true);
  return state == IndexState::kOk || state == IndexState::kEmpty ? 0 : -1;
}

int WriteIndex(const char* file, const SfileIndex* index) {
  if (!file || !index) return -1;
  struct stat st;
  int64_t length = ::stat(kdtq::disk::Name(file).c_str(), &st) == 0 && S_ISREG(st.st_mode) ? st.st_size : 0;
  return CommitIndex(file, *index, length) ? 0 : -1;
}

int sfileindx(const char* file, int mode, SfileEntry* entries, int kind) {
  if (!file || !entries) return -1;
  if (mode != kSfileWrite) {
    bool unreadable = false;
    if (OpenRef f = IndexAsItStands(file, &unreadable)) {
      std::memcpy(entries, f->index.entries, sizeof f->index.entries);
      return 0;
    }
    if (unreadable) return -1;  // after the message
  }
  Store s;
  if (!Load(file, &s, true, mode != kSfileWrite)) return -1;
  if (mode == kSfileWrite) {
    StampHead(s, kind);
    SfileIndex block = BlockOf(s);
    std::memcpy(block.entries, entries, sizeof block.entries);
    return CommitIndex(file, block, s.length, s.open.get()) ? 0 : -1;
  }
  SfileIndex block = BlockOf(s);
  std::memcpy(entries, block.entries, sizeof block.entries);
  return 0;
}

int sfiledata(const char* file, long offset, int size, int mode, void* buffer) {
  if (size == 0) return 0;
  if (!file || !buffer || size < 0 || size > kSfileRecordMax || offset < 0) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  if (mode != kSfileWrite) return ReadData(file, -1, offset, size, buffer) ? 0 : -1;
  // A positioned write as a transaction of its own: the file before the
  // offset (zeros where it is shorter), the bytes, and the file behind them.
  struct stat st;
  int64_t length = ::stat(kdtq::disk::Name(file).c_str(), &st) == 0 ? st.st_size : -1;
  if (length < 0) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  kdtq::FileUpdate u(file);
  u.Keep(0, std::min<int64_t>(offset, length));
  if (offset > length) u.Put(std::string(static_cast<size_t>(offset - length), '\0'));
  u.Put(std::string_view(static_cast<const char*>(buffer), static_cast<size_t>(size)));
  u.KeepRest(offset + size);
  if (!CommitWithRetry(file, u)) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  return 0;
}

long sfileoffset(const SfileEntry* entries, int n) {
  long off = kSfileIndexSize;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    if (entries[i].circuitNo == n && n != 0) return off;
    off += entries[i].size;
  }
  return -1;
}

int sfilesize(const SfileEntry* entries, int n) {
  for (int i = 0; i < kSfileEntryCount; ++i)
    if (entries[i].circuitNo == n && n != 0) return entries[i].size;
  return 0;
}

int sfilerange(const char* file, int from, int to, long* offset) {
  Store s;
  if (!file || !Load(file, &s, true, true)) return -1;
  long sum = RangeIn(s, from, to, offset);
  if (from == to && sum > kSfileRecordMax) {
    ShowPlainMessage("Circuit size error!");
    return kSfileRecordMax;
  }
  return static_cast<int>(sum);
}

int sfileread(const char* file, int circuitNo, void* buffer) { return ReadCircuit(file, circuitNo, buffer); }

int mfileread(const char* file, int circuitNo, void* buffer) { return ReadCircuit(file, circuitNo, buffer); }

int crctmax(const char* file) {
  if (!file) return -1;
  {
    bool unreadable = false;
    if (OpenRef f = IndexAsItStands(file, &unreadable)) return f->highest ? f->highest : -1;
    if (unreadable) return -1;  // after the message
  }
  Store s;
  if (!Load(file, &s, true, true)) return -1;
  int max = HighestNumber(s.e);
  return max ? max : -1;
}

int sfileins(const char* file, int n) {
  if (!file || n < 0 || n >= kSfileMaxCircuit) return -1;
  Store s;
  if (!Load(file, &s, true)) return -1;
  if (!InsertEntry(s, n)) return -1;
  StampHead(s, 0);
  return CommitIndex(file, BlockOf(s), s.length, s.open.get()) ? 0 : -1;
}

int sfiledel(const char* file, int n) {
  if (!file || n < 1 || n > kSfileMaxCircuit) return -1;
  return DeleteRange(file, n, n);
}

int sfiledelrange(const char* file, int from, int to) {
  if (!file || !ValidRange(from, to)) return -1;
  return DeleteRange(file, from, to);
}

namespace {
// Stores a record as circuit n in the entries: a record whose size changes
// moves to the end of the used entries. false when no entry can take it.
bool PutRecord(Store& s, int n, int size, const void* data) {
  // The stored size as it is (not cut to 8192), so a too-large record is moved
  // out rather than overwritten in place.
  const long oldSize = RangeIn(s, n, n, nullptr);
  if (oldSize != size) {
    DeleteEntry(s, n);
    if (!InsertEntry(s, n - 1)) return false;
  } else if (size == 0) {
    return true;
  }
  for (Entry& x : s.e) {
    if (x.no != n) continue;
    x.size = static_cast<uint16_t>(size);
    x.from = -1;
    x.bytes.assign(static_cast<const char*>(data), static_cast<size_t>(size));
    return true;
  }
  return false;
}

bool ValidRecord(int n, int size, const void* data) {
  // The index keeps sizes as 16 bits and a reader takes at most 8192 bytes.
  return n >= 1 && n <= kSfileMaxCircuit && size >= 0 && size <= kSfileRecordMax && (size == 0 || data);
}

// Stores every record in one commit; a file another program changed between
// the read of its index and the commit is read again, so the records go into
// the file as it is now.
int WriteRecords(const char* file, const std::vector<SfileRecord>& records, int kind) {
  constexpr int kStalePasses = 4;
  for (int pass = 1;; ++pass) {
    Store s;
    if (!Load(file, &s, true)) return -1;
    bool changed = false;
    for (const SfileRecord& r : records) {
      const int size = static_cast<int>(r.data.size());
      if (size == 0 && RangeIn(s, r.circuitNo, r.circuitNo, nullptr) == 0) continue;
      if (!PutRecord(s, r.circuitNo, size, r.data.data())) return -1;
      changed = true;
    }
    if (!changed) return 0;
    StampHead(s, kind);
    if (CommitLayout(s)) return 0;
    if (errno == ESTALE && pass < kStalePasses) continue;
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
}
}  // namespace

int sfilewrite(const char* file, int circuitNo, int size, const void* data, int kind) {
  if (!file || !ValidRecord(circuitNo, size, data)) return -1;
  SfileRecord r{circuitNo, std::string(static_cast<const char*>(data ? data : ""), static_cast<size_t>(size))};
  return WriteRecords(file, {r}, kind);
}

int sfilewriteset(const char* file, const std::vector<SfileRecord>& records, int kind) {
  if (!file) return -1;
  for (const SfileRecord& r : records)
    if (r.data.size() > static_cast<size_t>(kSfileRecordMax) ||
        !ValidRecord(r.circuitNo, static_cast<int>(r.data.size()), r.data.data()))
      return -1;
  return WriteRecords(file, records, kind);
}

int sfilesetbytes(const char* file, const std::vector<SfileRecord>& records, int kind, std::string* bytes,
                  kdtq::io::FileStamp* basis) {
  if (!file || !bytes || !basis) return -1;
  for (const SfileRecord& r : records)
    if (r.data.size() > static_cast<size_t>(kSfileRecordMax) ||
        !ValidRecord(r.circuitNo, static_cast<int>(r.data.size()), r.data.data()))
      return -1;
  Store s;
  if (!Load(file, &s, false) || !s.open) return -1;
  for (const SfileRecord& r : records) {
    const int size = static_cast<int>(r.data.size());
    if (size == 0 && RangeIn(s, r.circuitNo, r.circuitNo, nullptr) == 0) continue;
    if (!PutRecord(s, r.circuitNo, size, r.data.data())) return -1;
  }
  StampHead(s, kind);
  if (!RecordsInside(s)) return -1;
  const SfileIndex block = BlockOf(s);
  bytes->assign(reinterpret_cast<const char*>(&block), sizeof block);
  for (const Entry& x : s.e) {
    if (x.size == 0) continue;
    if (x.from < 0) {
      bytes->append(x.bytes.data(), x.size);
      continue;
    }
    const size_t at = bytes->size();
    bytes->resize(at + x.size);
    if (!kdtq::io::ReadAllAt(s.fd(), x.from, bytes->data() + at, x.size)) return -1;
  }
  *basis = s.open->stamp;
  return 0;
}

int sfilerenum(const char* file, int n, int from, int to) {
  if (!file || !ValidRange(from, to) || n < 0 || n > kSfileMaxCircuit) return -1;
  Store s;
  if (!Load(file, &s, true)) return -1;
  Renumber(s, n, from, to);
  StampHead(s, 0);
  return CommitIndex(file, BlockOf(s), s.length, s.open.get()) ? 0 : -1;
}

int sfilemove(const char* file, int n, int from, int to) {
  if (sfilerenum(file, n, from, to) != 0) return -1;
  return n > from ? n + from - to : n + 1;
}

int sfilecopy(const SfileRecordReader& getcrec, const char* dst, const char* src, int n, int from, int to,
              int after) {
  if (!dst || !src || !ValidRange(from, to) || n < 0 || n > kSfileMaxCircuit || after < 0) return -1;
  const int k = to - from + 1;
  // The copies take numbers after+1 .. after+k for a while; none may pass 1024.
  if (after + k > kSfileMaxCircuit) return -1;
  Store ss, ds;
  if (!Load(src, &ss, true) || !Load(dst, &ds, true)) {
    ShowPlainMessage("sfilecopy sfileindx error!");
    return -1;
  }
  std::vector<int> slots;
  for (int i = 0; i < kSfileEntryCount && static_cast<int>(slots.size()) < k; ++i)
    if (ds.e[i].no == 0) slots.push_back(i);
  if (static_cast<int>(slots.size()) < k) {
    ShowPlainMessageF("sfilecopy indx over kx=%d ix=%d", static_cast<int>(slots.size()), k);
    return -1;
  }
  const bool otherFile = !SameFile(dst, src);
  // Zero padding behind the record lets a record reader look past its end safely.
  std::vector<unsigned char> buf(kSfileRecordMax + 64);
  std::vector<unsigned char> rec(kSfileRecordMax + 64);
  SfileIndex srcBlock = BlockOf(ss);
  int j = 0;
  for (; j < k; ++j) {
    std::fill(buf.begin(), buf.end(), 0);
    long srcOff = sfileoffset(srcBlock.entries, from + j);
    int size = sfilesize(srcBlock.entries, from + j);
    if (size > kSfileRecordMax) size = kSfileRecordMax;
    if (size > 0 && (srcOff < 0 || !ReadData(src, ss.fd(), srcOff, size, buf.data()))) break;
    if (otherFile && getcrec && size > 0) {
      int pos = 0;
      while (pos < size) {
        int start = pos;
        int len = getcrec(buf.data(), &pos, rec.data());
        if (len <= 0 || pos <= start || pos > kSfileRecordMax) break;
        if (len == 6 && start + 6 <= size) {
          buf[start + 4] = static_cast<unsigned char>(kSfileNoTarget & 0xFF);
          buf[start + 5] = static_cast<unsigned char>(kSfileNoTarget >> 8);
        }
      }
    }
    Entry& x = ds.e[slots[j]];
    x.no = static_cast<uint16_t>(after + j + 1);
    x.size = static_cast<uint16_t>(size);
    x.from = -1;
    x.bytes.assign(reinterpret_cast<const char*>(buf.data()), static_cast<size_t>(size));
  }
  // A copy that could not read every circuit leaves the target as it was.
  if (j < k) {
    ShowPlainMessage("copy halt");
    return -1;
  }
  Renumber(ds, n, after + 1, after + k);
  StampHead(ds, 0);
  if (!RecordsInside(ds) || !CommitLayout(ds)) {
    ShowPlainMessage("copy halt");
    return -1;
  }
  return 0;
}

namespace {
SfileRecordReader ReaderOf(const CSTBL* table) {
  if (!table) return nullptr;
  return [table](const unsigned char* circuit, int* pos, unsigned char* out) {
    return table->getcrec(circuit, pos, out, kSfileRecordMax);
  };
}
}  // namespace

int sfilecopy(const CSTBL* table, const char* dst, const char* src, int n, int from, int to, int after) {
  return sfilecopy(ReaderOf(table), dst, src, n, from, to, after);
}

void SfileHold(const std::string& file, std::string bytes, std::function<void()> settle) {
  auto f = std::make_shared<OpenFile>();
  f->stamp.valid = true;
  f->stamp.size = static_cast<int64_t>(bytes.size());
  f->bytes = std::move(bytes);
  f->bytesRead = true;
  Hold& hold = Held();
  auto it = std::find_if(hold.files.begin(), hold.files.end(), [&](const auto& h) { return h.first == file; });
  if (it != hold.files.end()) it->second = std::move(f);
  else hold.files.emplace_back(file, std::move(f));
  hold.settle = std::move(settle);
}

bool SfileHeld(const std::string& file) { return HeldFile(file.c_str()) != nullptr; }

void SfileHoldEnd() {
  Hold& hold = Held();
  if (hold.files.empty() && !hold.settle) return;
  hold.files.clear();
  hold.settle = nullptr;
  // The files are read from the disk again, also within a run.
  WrittenInRun();
}

int crct_ins(const char* file, int n) { return sfileins(file, n); }
int crct_write(const char* file, int circuitNo, int size, const void* data) {
  return sfilewrite(file, circuitNo, size, data, 0);
}
int crct_del(const char* file, int n) { return sfiledel(file, n); }
int crct_indx(const char* file, int mode, SfileEntry* entries) { return sfileindx(file, mode, entries, 0); }
int crct_copy(const SfileRecordReader& getcrec, const char* dst, const char* src, int n, int from, int to,
              int after) {
  sfilecopy(getcrec, dst, src, n, from, to, after);
  return 0;
}
int crct_copy(const CSTBL* table, const char* dst, const char* src, int n, int from, int to, int after) {
  return crct_copy(ReaderOf(table), dst, src, n, from, to, after);
}
