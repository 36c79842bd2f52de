#include "common/storefile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include "common/codetable.h"
#include "common/messages.h"
#include "common/programsettings.h"
#include "common/plainmessage.h"
#include "common/filehelpers.h"
#include "platform/atomicfile.h"
#include "platform/diskname.h"
#include "platform/retry.h"

namespace {

// Why ReadIndex found no usable index.
enum class IndexState { kOk, kMissing, kEmpty, kUnreadable };

// Reads or writes size bytes at offset, all or nothing.
bool TransferAt(int fd, off_t offset, unsigned char* p, size_t size, bool write) {
  while (size > 0) {
    ssize_t n = write ? ::pwrite(fd, p, size, offset) : ::pread(fd, p, size, offset);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    p += n;
    offset += n;
    size -= static_cast<size_t>(n);
  }
  return true;
}
bool ReadAt(int fd, off_t offset, void* buf, size_t size) {
  return TransferAt(fd, offset, static_cast<unsigned char*>(buf), size, false);
}
bool WriteAt(int fd, off_t offset, const void* buf, size_t size) {
  return TransferAt(fd, offset, static_cast<unsigned char*>(const_cast<void*>(buf)), size, true);
}

long FileBytes(const char* file) {
  struct stat st;
  if (!file || ::stat(kdtq::disk::Name(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return -1;
  return static_cast<long>(st.st_size);
}

int HighestNumber(const SfileEntry* e) {
  int max = 0;
  for (int i = 0; i < kSfileEntryCount; ++i)
    if (e[i].circuitNo > max) max = e[i].circuitNo;
  return max;
}

int ReadIndexState(const char* file, SfileIndex* out, IndexState* state) {
  std::memset(out, 0, sizeof *out);
  *state = IndexState::kMissing;
  long len = FileBytes(file);
  if (len < kSfileIndexSize) return -1;
  int fd = ::open(kdtq::disk::Name(file).c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) {
    *state = IndexState::kUnreadable;
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  bool ok = ReadAt(fd, 0, out, sizeof *out);
  ::close(fd);
  if (!ok) {
    std::memset(out, 0, sizeof *out);
    *state = IndexState::kUnreadable;
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  int max = HighestNumber(out->entries);
  *state = max ? IndexState::kOk : IndexState::kEmpty;
  return max ? max : -1;
}

// Sum of the sizes of circuits from..to and the offset of circuit from; -1 when
// the index cannot be read.
long RangeOf(const char* file, int from, int to, long* offset) {
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, 0) != 0) return -1;
  long off = kSfileIndexSize;
  bool found = false;
  long sum = 0;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    if (!found && e[i].circuitNo == from && from != 0) found = true;
    if (!found) off += e[i].size;
    if (e[i].circuitNo != 0 && e[i].circuitNo >= from && e[i].circuitNo <= to) sum += e[i].size;
  }
  if (offset) *offset = off;
  return sum;
}

bool ValidRange(int from, int to) { return from >= 1 && from <= to && to <= kSfileMaxCircuit; }

int ReadCircuit(const char* file, int n, void* buffer) {
  if (buffer) std::memset(buffer, 0, kSfileRecordMax);
  if (!file || !buffer || n < 1 || n > kSfileMaxCircuit) return -1;
  long offset = 0;
  int size = sfilerange(file, n, n, &offset);
  if (size <= 0) return -1;
  if (sfiledata(file, offset, size, kSfileRead, buffer) != 0) return -1;
  return size;
}

// Cuts the file to total bytes: the first total bytes are read and written to a
// temporary file that replaces the old one, so a failure keeps the old content.
bool RewriteExact(const char* file, long total) {
  std::vector<unsigned char> bytes(static_cast<size_t>(total));
  bool read = kdtq::Retry([&] {
    int fd = ::open(kdtq::disk::Name(file).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    bool ok = ReadAt(fd, 0, bytes.data(), bytes.size());
    ::close(fd);
    return ok;
  });
  if (!read) return false;
  return kdtq::Retry([&] {
    ClearReadOnly(file);
    return kdtq::AtomicWriteFile(file, std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()));
  });
}

// Moves size bytes from offset from to offset to (to < from) through a buffer of
// one record's capacity.
bool MoveBytes(const char* file, long from, long to, long size) {
  unsigned char buf[kSfileRecordMax];
  while (size > 0) {
    int part = size > kSfileRecordMax ? kSfileRecordMax : static_cast<int>(size);
    if (sfiledata(file, from, part, kSfileRead, buf) != 0) {
      ShowPlainMessage("sfiledel sfiledata READ Error");
      return false;
    }
    if (sfiledata(file, to, part, kSfileWrite, buf) != 0) {
      ShowPlainMessage("sfiledel sfiledata WRITE Error");
      return false;
    }
    from += part;
    to += part;
    size -= part;
  }
  return true;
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
  return ReadIndexState(file, out, &state);
}

int ReadIndexBlock(const char* file, SfileIndex* out) {
  if (!out) return -1;
  IndexState state;
  ReadIndexState(file, out, &state);
  return state == IndexState::kOk || state == IndexState::kEmpty ? 0 : -1;
}

int WriteIndex(const char* file, const SfileIndex* index) {
  if (!file || !index) return -1;
  int fd = -1;
  if (FileBytes(file) >= kSfileIndexSize) fd = ::open(kdtq::disk::Name(file).c_str(), O_WRONLY | O_CLOEXEC);
  else fd = ::open(kdtq::disk::Name(file).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) {
    ShowErrorBox("Sym_Msg22");
    return -1;
  }
  if (::lseek(fd, 0, SEEK_SET) != 0) {
    ::close(fd);
    ShowErrorBox("Sym_Msg23");
    return -1;
  }
  bool ok = WriteAt(fd, 0, index, sizeof *index);
  ok = (::close(fd) == 0) && ok;
  if (!ok) {
    ShowErrorBox("Sym_Msg24");
    return -1;
  }
  return 0;
}

int sfileindx(const char* file, int mode, SfileEntry* entries, int kind) {
  if (!file || !entries) return -1;
  SfileIndex block;
  IndexState state;
  ReadIndexState(file, &block, &state);
  if (state == IndexState::kUnreadable) return -1;
  if (state == IndexState::kMissing) {
    // A missing or short file starts afresh.
    std::memset(&block, 0, sizeof block);
    if (WriteIndex(file, &block) != 0) return -1;
  } else if (state == IndexState::kEmpty) {
    // An index without circuits starts its entries afresh but keeps its head:
    // the program number and block counts stored there belong to the program,
    // not to its circuits.
    bool stray = false;
    for (const SfileEntry& x : block.entries) stray = stray || x.size != 0;
    if (stray) {
      std::memset(block.entries, 0, sizeof block.entries);
      if (WriteIndex(file, &block) != 0) return -1;
    }
  }
  if (kind != 0) block.head.kind = static_cast<uint16_t>(kind);
  block.head.version = static_cast<int16_t>(ReadRegInt("Version", 0));
  if (mode == kSfileWrite) {
    std::memcpy(block.entries, entries, sizeof block.entries);
    return WriteIndex(file, &block) == 0 ? 0 : -1;
  }
  std::memcpy(entries, block.entries, sizeof block.entries);
  return 0;
}

int sfiledata(const char* file, long offset, int size, int mode, void* buffer) {
  if (size == 0) return 0;
  if (!file || !buffer || size < 0 || size > kSfileRecordMax || offset < 0) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  bool ok;
  if (mode == kSfileWrite) {
    ok = kdtq::Retry([&] {
      ClearReadOnly(file);
      int fd = ::open(kdtq::disk::Name(file).c_str(), O_WRONLY | O_CLOEXEC);
      if (fd < 0) return false;
      bool w = WriteAt(fd, offset, buffer, static_cast<size_t>(size));
      return (::close(fd) == 0) && w;
    });
  } else {
    ok = kdtq::Retry([&] {
      std::memset(buffer, 0, kSfileRecordMax);
      int fd = ::open(kdtq::disk::Name(file).c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) return false;
      bool r = ReadAt(fd, offset, buffer, static_cast<size_t>(size));
      ::close(fd);
      return r;
    });
  }
  if (!ok) {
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
  long sum = RangeOf(file, from, to, offset);
  if (sum < 0) return -1;
  if (from == to && sum > kSfileRecordMax) {
    ShowPlainMessage("Circuit size error!");
    return kSfileRecordMax;
  }
  return static_cast<int>(sum);
}

int sfileread(const char* file, int circuitNo, void* buffer) { return ReadCircuit(file, circuitNo, buffer); }

int mfileread(const char* file, int circuitNo, void* buffer) { return ReadCircuit(file, circuitNo, buffer); }

int crctmax(const char* file) {
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, 0) != 0) return -1;
  int max = HighestNumber(e);
  return max ? max : -1;
}

int sfileins(const char* file, int n) {
  if (n < 0 || n >= kSfileMaxCircuit) return -1;
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, 0) != 0) return -1;
  int freePos = -1;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    if (e[i].circuitNo == 0) {
      freePos = i;
      break;
    }
    // Circuit 1024 cannot move up: the index has no number above it.
    if (e[i].circuitNo > n && e[i].circuitNo >= kSfileMaxCircuit) return -1;
  }
  if (freePos < 0) return -1;
  for (int i = 0; i < freePos; ++i)
    if (e[i].circuitNo > n) ++e[i].circuitNo;
  e[freePos].circuitNo = static_cast<uint16_t>(n + 1);
  e[freePos].size = 0;
  return sfileindx(file, kSfileWrite, e, 0) == 0 ? 0 : -1;
}

int sfiledel(const char* file, int n) {
  if (n < 1 || n > kSfileMaxCircuit) return -1;
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, 0) != 0) return -1;
  long offset = kSfileIndexSize;
  int pos = 0;
  while (pos < kSfileEntryCount && e[pos].circuitNo != 0 && e[pos].circuitNo != n) offset += e[pos++].size;
  // Only a used entry gives up bytes; a free one ends the used entries.
  long delSize = (pos < kSfileEntryCount && e[pos].circuitNo == n) ? e[pos].size : 0;
  if (pos < kSfileEntryCount && e[pos].circuitNo == n) {
    std::memmove(&e[pos], &e[pos + 1], sizeof(SfileEntry) * (kSfileEntryCount - 1 - pos));
    e[kSfileEntryCount - 1] = SfileEntry{0, 0};
  }
  for (int i = 0; i < kSfileEntryCount && e[i].circuitNo != 0; ++i)
    if (e[i].circuitNo > n) --e[i].circuitNo;
  if (delSize > 0) {
    // The records behind the removed one move up by its size, one at a time.
    offset += delSize;
    for (int i = pos; i < kSfileEntryCount && e[i].circuitNo != 0; ++i) {
      if (e[i].size == 0) continue;
      if (!MoveBytes(file, offset, offset - delSize, e[i].size)) return -1;
      offset += e[i].size;
    }
  }
  return sfileindx(file, kSfileWrite, e, 0) == 0 ? 0 : -1;
}

int sfilewrite(const char* file, int circuitNo, int size, const void* data, int kind) {
  const int n = circuitNo;
  if (!file || n < 1 || n > kSfileMaxCircuit) return -1;
  // The index keeps sizes as 16 bits and a reader takes at most 8192 bytes.
  if (size < 0 || size > kSfileRecordMax || (size > 0 && !data)) return -1;
  // The stored size as it is (not cut to 8192), so a too-large record is moved
  // out rather than overwritten in place.
  long oldSize = RangeOf(file, n, n, nullptr);
  if (oldSize < 0) return -1;
  if (oldSize != size) {
    if (sfiledel(file, n) != 0) return -1;
    if (sfileins(file, n - 1) != 0) return -1;
  } else if (size == 0) {
    return 0;
  }
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, kind) != 0) return -1;
  int result = -1;
  long offset = kSfileIndexSize;
  for (int i = 0; i < kSfileEntryCount; ++i) {
    if (e[i].circuitNo == n) {
      e[i].size = static_cast<uint16_t>(size);
      if (sfileindx(file, kSfileWrite, e, kind) != 0) return -1;
      result = sfiledata(file, offset, size, kSfileWrite, const_cast<void*>(data));
      break;
    }
    offset += e[i].size;
  }
  long total = kSfileIndexSize;
  for (const auto& entry : e) total += entry.size;
  if (!RewriteExact(file, total)) {
    ShowErrorBox("Sym_Msg20");
    return -1;
  }
  return result;
}

int sfilerenum(const char* file, int n, int from, int to) {
  if (!ValidRange(from, to) || n < 0 || n > kSfileMaxCircuit) return -1;
  SfileEntry e[kSfileEntryCount];
  if (sfileindx(file, kSfileRead, e, 0) != 0) return -1;
  const int k = to - from + 1;
  for (int i = 0; i < kSfileEntryCount && e[i].circuitNo != 0; ++i) {
    int c = e[i].circuitNo;
    if (n < from) {
      if (c > n && c < from) c += k;
      else if (c >= from && c <= to) c += n - from + 1;
    } else if (to < n) {
      if (c > to && c <= n) c -= k;
      else if (c >= from && c <= to) c += n - to;
    }
    e[i].circuitNo = static_cast<uint16_t>(c);
  }
  return sfileindx(file, kSfileWrite, e, 0) == 0 ? 0 : -1;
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
  SfileEntry se[kSfileEntryCount], de[kSfileEntryCount];
  if (sfileindx(src, kSfileRead, se, 0) != 0 || sfileindx(dst, kSfileRead, de, 0) != 0) {
    ShowPlainMessage("sfilecopy sfileindx error!");
    return -1;
  }
  int found = 0;
  for (int i = 0; i < kSfileEntryCount && found < k; ++i) {
    if (de[i].circuitNo != 0) continue;
    de[i].circuitNo = static_cast<uint16_t>(after + 1 + found);
    de[i].size = 0;
    ++found;
  }
  if (found < k) {
    ShowPlainMessageF("sfilecopy indx over kx=%d ix=%d", found, k);
    return -1;
  }
  const bool otherFile = !SameFile(dst, src);
  // Zero padding behind the record lets a record reader look past its end safely.
  std::vector<unsigned char> buf(kSfileRecordMax + 64);
  std::vector<unsigned char> rec(kSfileRecordMax + 64);
  int j = 0;
  for (; j < k; ++j) {
    std::fill(buf.begin(), buf.end(), 0);
    long srcOff = sfileoffset(se, from + j);
    int size = sfilesize(se, from + j);
    if (size > kSfileRecordMax) size = kSfileRecordMax;
    if (size > 0 && (srcOff < 0 || sfiledata(src, srcOff, size, kSfileRead, buf.data()) != 0)) break;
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
    const int number = after + j + 1;
    long dstOff = sfileoffset(de, number);
    if (dstOff < 0 || sfiledata(dst, dstOff, size, kSfileWrite, buf.data()) != 0) break;
    for (auto& entry : de)
      if (entry.circuitNo == number) {
        entry.size = static_cast<uint16_t>(size);
        break;
      }
  }
  int written = sfileindx(dst, kSfileWrite, de, 0);
  if (j == k && written == 0) {
    sfilemove(dst, n, after + 1, after + k);
    return 0;
  }
  // Every reserved number goes again, the empty ones too, highest first so the
  // lower ones keep their numbers.
  if (written == 0)
    for (int c = after + k; c > after; --c) sfiledel(dst, c);
  ShowPlainMessage("copy halt");
  return -1;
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
