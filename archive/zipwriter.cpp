/*
 * Builds a ZIP archive whose members are imploded in memory, then appended one after another to a
 * file or a string. ZipArchiveDriver parses the arguments, creates the archive and has the members
 * prepared, in turn or by several threads, while the appending stays on the calling thread.
 * ImplodeBlock links the codec to its callbacks, which advance the read position, CRC and packed
 * byte count. The calls must run Create, the adds, WriteCentralDirectory, WriteEndRecord, Close:
 * the directory needs the gathered entries and the end record needs the directory's offset.
 */
#include "archive/zipwriter.h"

#include <sys/stat.h>

#include <cstring>

#include "archive/archivestate.h"
#include "archive/memberpreparer.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/paths.h"
#include "platform/cp932scan.h"
#include "platform/diskname.h"

using namespace kdtq::zip;

unsigned int ReadImplodeBlock(char* buffer, unsigned int* size, void* param) {
  auto* b = static_cast<ImplodeBlock*>(param);
  // Clamping to what is left makes the last read short and a later one 0, which tells the codec
  // the input has ended: for 10000 bytes asked for 4096 at a time, the results are 4096, 4096,
  // 1808 and 0.
  size_t n = std::min<size_t>(*size, b->source.size() - b->readPos);
  std::memcpy(buffer, b->source.data() + b->readPos, n);
  b->readPos += n;
  // The CRC covers the bytes before compression, as ZIP requires, and is carried from call to
  // call, so it is right however the codec splits its reads.
  b->crc = Crc32(b->crc, buffer, n);
  return static_cast<unsigned int>(n);
}

void WriteImplodeBlock(char* buffer, unsigned int* size, void* param) {
  auto* b = static_cast<ImplodeBlock*>(param);
  b->packed->append(buffer, *size);
  b->compressedCount += *size;
}

unsigned int ImplodeMember(ImplodeBlock* block, std::string_view source, std::string* packed, char* work) {
  block->source = source;
  block->readPos = 0;
  block->packed = packed;
  block->crc = 0;
  block->compressedCount = 0;
  if (!block->read) block->read = ReadImplodeBlock;
  if (!block->write) block->write = WriteImplodeBlock;
  packed->clear();
  // The codec's choice of matches near the end of a member depends on what its
  // work area held before (it looks at bytes it has not written for this
  // member), so every member is imploded from a cleared area: its bytes then
  // depend on the file alone, not on what was imploded before in the same area
  // or on the thread that does it.
  std::memset(work, 0, kImplodeWorkSize);
  // implode takes both settings by pointer, so it gets copies and the block keeps its coding for
  // the next member.
  unsigned int type = block->type;
  unsigned int dict = block->dictSize;
  return implode(block->read, block->write, work, block, &type, &dict);
}

ZIPFILE::ZIPFILE(ImplodeBlock* block) : block_(block) {
  block_->packed = nullptr;
  block_->crc = 0;
  end_.signature = kEndSignature;
  // The archive comment is exactly two bytes, the low 16 bits of the Version setting: 0x12345
  // would be stored as 0x2345.
  end_.commentLength = 2;
  end_.comment = static_cast<uint16_t>(ReadRegInt("Version", 0) & 0xFFFF);
}

ZIPFILE::~ZIPFILE() = default;

int ZIPFILE::Create(const char* path, std::string* image) {
  path_ = kdtq::path::ToSlash(path ? path : "");
  if (path_.empty() || kdtq::path::FileNameOf(path_).empty()) return 1;
  // Only the file name is searched, so a dot in a folder does not count: a.b/proj becomes
  // a.b/proj.zip, while proj.dat stays as it is.
  if (kdtq::cp932::Find(kdtq::path::FileNameOf(path_), '.') == kdtq::cp932::npos) path_ += ".zip";
  if (image) {
    image_ = image;
    image_->clear();
    imageOpen_ = true;
    return 0;
  }
  out_ = std::make_unique<kdtq::AtomicFileWriter>(path_);
  if (!out_->ok()) {
    out_.reset();
    return 1;
  }
  return 0;
}

bool ZIPFILE::Put(const void* data, size_t size) {
  if (image_) {
    if (imageOpen_) image_->append(static_cast<const char*>(data), size);
    return imageOpen_;
  }
  return out_ && out_->Write(data, size);
}

int64_t ZIPFILE::Tell() const {
  if (image_) return imageOpen_ ? static_cast<int64_t>(image_->size()) : -1;
  return out_ ? out_->Tell() : -1;
}

PreparedMember PrepareMember(const char* path, ImplodeBlock* block, char* work, const HeldMembers* held) {
  PreparedMember m;
  m.path = path ? path : "";
  const auto kept = held ? held->find(m.path) : HeldMembers::const_iterator();
  const bool inMemory = held && kept != held->end();
  struct stat st;
  const bool onDisk = ::stat(kdtq::disk::Name(m.path).c_str(), &st) == 0;
  if (!onDisk && !inMemory) return m;  // kMissing
  m.name = kdtq::path::FileNameOf(m.path);
  // From here on an early return reports kCannotOpen, until a later step sets another outcome.
  m.outcome = PreparedMember::kCannotOpen;
  std::string read;
  std::string_view data;
  if (inMemory) {
    // Written with the permissions of the file it replaces.
    m.mtime = kept->second.mtime;
    m.readOnly = onDisk && (st.st_mode & S_IWUSR) == 0;
    if (kept->second.data.size() > 0xFFFFFFFFull || m.name.size() > kMaxMemberName) return m;
    data = kept->second.data;
  } else {
    m.mtime = st.st_mtime;
    m.readOnly = (st.st_mode & S_IWUSR) == 0;
    // The size is checked before the read so that an oversized file is not loaded; 0xFFFFFFFF, one
    // byte short of 4 GiB, is the largest value the 32-bit size fields hold.
    if (!S_ISREG(st.st_mode) || st.st_size > 0xFFFFFFFFll || m.name.size() > kMaxMemberName) return m;
    if (!kdtq::ReadWholeFile(m.path, read)) return m;
    data = read;
  }
  // A file that changed while it was read is stored as read, so size and CRC agree.
  if (data.size() > 0xFFFFFFFFull) {
    m.outcome = PreparedMember::kTooLarge;
    return m;
  }
  if (ImplodeMember(block, data, &m.packed, work) != 0) {
    m.outcome = PreparedMember::kImplodeFailed;
    m.packed.clear();
    return m;
  }
  m.outcome = PreparedMember::kReady;
  m.crc = block->crc;
  m.size = static_cast<uint32_t>(data.size());
  m.compressedSize = block->compressedCount;
  return m;
}

bool ZIPFILE::Writing() const { return image_ ? imageOpen_ : out_ && out_->ok(); }

ZIPFILE::AddResult ZIPFILE::AddFile(const char* path, char* work, const HeldMembers* held) {
  if (!Writing() || !path) return kFailed;
  return AddPrepared(PrepareMember(path, block_, work, held));
}

ZIPFILE::AddResult ZIPFILE::AddPrepared(const PreparedMember& m) {
  if (!Writing()) return kFailed;
  // Returned before anything is logged, and distinct from kFailed, so the driver does not count an
  // absent file as a failure.
  if (m.outcome == PreparedMember::kMissing) return kMissing;
  // Taken before the header is written, since the central entry must point at the member's first
  // header byte.
  const int64_t localOffset = Tell();
  // A member that fails leaves nothing in the archive: it is written only
  // when it is complete, header and all.
  auto skip = [&](bool opening) {
    if (opening) ArchiveLogLine("Error opening file: %s", m.path.c_str());
    else ArchiveLogLine("Error imploding the file");
    ArchiveLogLine("Skipping file: %s", m.name.c_str());
    return kFailed;
  };
  if (m.outcome == PreparedMember::kCannotOpen || count_ >= kMaxMembers || localOffset < 0 ||
      localOffset > 0xFFFFFFFFll)
    return skip(true);
  if (m.outcome == PreparedMember::kTooLarge) return skip(false);
  ArchiveLogLine("DCL imploding: %s", m.path.c_str());
  if (m.outcome != PreparedMember::kReady) return skip(false);

  LocalHeader h = NewLocalHeader(m.name.size(), m.mtime);
  h.crc = m.crc;
  h.compressedSize = m.compressedSize;
  h.uncompressedSize = m.size;
  if (!Put(&h, sizeof h) || !Put(m.name.data(), m.name.size()) || !Put(m.packed.data(), m.packed.size())) {
    ArchiveLogLine("Error writing member: %s", m.path.c_str());
    return kFailed;  // the writer has failed; the archive is not put in place
  }

  // Built from the header just written, and only after all three writes succeeded, so the
  // directory never lists a member that is not in the archive.
  Entry e;
  e.entry = CentralEntryFor(h, kAttrArchive | (m.readOnly ? kAttrReadOnly : 0), static_cast<uint32_t>(localOffset));
  e.name = m.name;
  central_.push_back(std::move(e));
  ++count_;
  // Must match what WriteCentralDirectory writes for the entry: a member named a.par adds
  // sizeof(CentralEntry) + 5 bytes.
  centralSize_ += static_cast<uint32_t>(sizeof(CentralEntry) + m.name.size());
  return kAdded;
}

bool ZIPFILE::WriteCentralDirectory() {
  if (!out_ && !imageOpen_) return false;
  int64_t pos = Tell();
  if (pos < 0 || pos > 0xFFFFFFFFll) return false;
  // Valid only if no member is added afterwards; WriteEndRecord copies this offset, so it has to
  // run second.
  centralOffset_ = static_cast<uint32_t>(pos);
  for (const Entry& e : central_)
    if (!Put(&e.entry, sizeof e.entry) || !Put(e.name.data(), e.name.size())) return false;
  return true;
}

bool ZIPFILE::WriteEndRecord() {
  if (!out_ && !imageOpen_) return false;
  end_.entriesHere = static_cast<uint16_t>(count_);
  end_.entriesTotal = static_cast<uint16_t>(count_);
  end_.centralSize = centralSize_;
  end_.centralOffset = centralOffset_;
  // Nothing of a failed last member may follow the end record.
  return Put(&end_, sizeof end_) && (image_ || out_->TruncateHere());
}

bool ZIPFILE::Close() {
  if (image_) {
    const bool ok = imageOpen_;
    imageOpen_ = false;
    return ok;
  }
  if (!out_) return false;
  bool ok = out_->Commit();
  out_.reset();
  return ok;
}

int ZipArchiveDriver(int argc, const char* const* argv, const HeldMembers* held, std::string* image) {
  ArchiveLogLine("DCL zip packer for project archives");
  unsigned int type = kDclBinary;
  unsigned int dict = kDclDict4096;
  std::vector<const char*> names;
  for (int i = 1; i < argc; ++i) {
    const char* a = argv[i];
    if (!a) continue;
    // Options may stand anywhere and the last of a kind wins: -1 out.zip a.par -2 gives a
    // 2048-byte dictionary, with out.zip and a.par as names. Unknown options are dropped silently.
    if (a[0] == '-') {
      if (a[1] == 'a' || a[1] == 'A') type = kDclAscii;
      if (a[1] == '1') dict = 1024;
      if (a[1] == '2') dict = 2048;
      if (a[1] == '4') dict = 4096;
      continue;
    }
    names.push_back(a);
  }
  if (names.empty()) {
    ArchiveLogLine("Usage: archive [-a] [-1|-2|-4] archive files...");
    return -1;
  }
  if (names.size() < 2) {
    ArchiveLogLine("Usage: archive [-a] [-1|-2|-4] archive files...");
    ArchiveLogLine("\nInvalid number of files specified\n");
  } else {
    ArchiveLogLine("Using %s compression, %d dictionary size\n", type == kDclBinary ? "Binary" : "ASCII",
                   static_cast<int>(dict));
  }
  std::unique_ptr<char[]> work(new (std::nothrow) char[kImplodeWorkSize]);
  if (!work) {
    ArchiveLogLine("Error allocating DCL work buffer");
    return -1;
  }
  ImplodeBlock block;
  block.type = type;
  block.dictSize = dict;
  block.read = ReadImplodeBlock;
  block.write = WriteImplodeBlock;
  ZIPFILE zip(&block);
  if (zip.Create(names[0], image) != 0) return -1;
  ArchiveLogLine("Creating: %s\n", zip.Path().c_str());
  bool allPacked = true;
  const size_t members = names.size() - 1;
  const int threads = MemberPreparer::ThreadsFor(members);
  if (threads <= 1) {
    // A missing file leaves allPacked true. After a member that cannot be opened or imploded the
    // loop goes on, so problems with later files are logged too, but the archive will not be
    // closed.
    for (size_t i = 1; i < names.size(); ++i)
      if (zip.AddFile(names[i], work.get(), held) == ZIPFILE::kFailed) allPacked = false;
  } else {
    // The members are made on several threads and appended strictly in order;
    // once a write has failed nothing more is made.
    MemberPreparer preparer({names.begin() + 1, names.end()}, block, threads, 2 * static_cast<size_t>(threads),
                            work.get(), held);
    for (size_t i = 0; i < members && zip.Writing(); ++i)
      if (zip.AddPrepared(preparer.Next()) == ZIPFILE::kFailed) allPacked = false;
  }
  // Returning without Close drops the file writer uncommitted, so one failed member is enough to
  // keep the old archive.
  if (!zip.WriteCentralDirectory() || !zip.WriteEndRecord() || !allPacked) return -1;
  return zip.Close() ? 0 : -1;
}
