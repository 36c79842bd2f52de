/*
 * Edits a zip archive held in memory as a list of records, each pairing a member's local part with
 * its central entry. The constructor reads the file and Locate cuts it into views; Delete blanks a
 * record, Add appends one that owns its bytes, and the disk keeps the old archive until Write
 * joins the live records into a new file. When loading or locating failed, Delete, Add and Write
 * return at once.
 */
#include "archive/zipaddel.h"

#include <sys/stat.h>

#include <memory>

#include "archive/archivestate.h"
#include "archive/dclcodec.h"
#include "archive/qvdcl.h"
#include "archive/zipwriter.h"
#include "common/workfolder.h"
#include "common/programsettings.h"
#include "platform/atomicfile.h"
#include "platform/inifile.h"
#include "platform/paths.h"
#include "platform/diskname.h"

using namespace kdtq::zip;

namespace {

const char kTraceFirst[] = "\x90\xE6\x93\xAA";   // first
const char kTraceMiddle[] = "\x92\x86\x8A\xD4";  // middle
const char kTraceLast[] = "\x8D\xC5\x8F\x49";    // last
const char kTraceLocal[] = "\x88\xB3\x8F\x6B" "LOCAL_FILE_HEADER";
// The literal is split because a hex escape takes every hex digit after it, and the C of CENTRAL
// is one.
const char kTraceCentral[] = "\x88\xB3\x8F\x6B" "CENTRAL_HEADER";

}  // namespace

ZIPADDDEL::ZIPADDDEL(const char* archivePath) : path_(kdtq::path::ToSlash(archivePath ? archivePath : "")) {
  if (!kdtq::path::FileExists(path_) || !kdtq::ReadWholeFile(path_, image_)) return;
  loaded_ = true;
  // The records are views into image_, so image_ must not change once they are made.
  Locate();
  if (!accepted_) ArchivePlainBox("Bad EndRecord zip file!");
}

void ZIPADDDEL::Locate() {
  std::string_view image(image_);
  size_t size = 0;
  if (!FindEndRecord(image, &end_, &size)) return;
  size_t localPos = 0;
  size_t centralPos = end_.centralOffset;
  size_t centralEnd = size_t{end_.centralOffset} + end_.centralSize;
  for (int i = 0; i < end_.entriesTotal; ++i) {
    LocalHeader h{};
    CentralEntry c{};
    // Cutting the image at centralOffset keeps a local header from being read out of the central
    // directory.
    if (!ReadRecord(image.substr(0, end_.centralOffset), localPos, &h) || h.signature != kLocalSignature) return;
    if (!ReadRecord(image.substr(0, centralEnd), centralPos, &c) || c.signature != kCentralSignature) return;
    size_t localLen = sizeof h + uint64_t{h.nameLength} + h.extraLength + h.compressedSize;
    size_t centralLen = sizeof c + size_t{c.nameLength} + c.extraLength + c.commentLength;
    // Neither subtraction can wrap, since both headers were just read whole below these limits.
    if (localLen > end_.centralOffset - localPos || centralLen > centralEnd - centralPos) return;
    auto r = std::make_unique<Record>();
    r->local = image.substr(localPos, localLen);
    r->central = image.substr(centralPos, centralLen);
    records_.push_back(std::move(r));
    localPos += localLen;
    centralPos += centralLen;
  }
  // Set only after every entry was paired; an earlier return may leave some records behind, which
  // the other methods then ignore.
  accepted_ = true;
}

// Blanks at most one member per call, the first live match, so a second member of the same name
// needs a second call.
void ZIPADDDEL::Delete(const char* path) {
  if (!loaded_ || !accepted_ || !path) return;
  std::string wanted = kdtq::path::FileNameOf(kdtq::path::ToSlash(path));
  for (size_t i = 0; i < records_.size(); ++i) {
    Record& r = *records_[i];
    if (r.local.empty()) continue;
    LocalHeader h{};
    CentralEntry c{};
    ReadRecord(r.local, 0, &h);
    ReadRecord(r.central, 0, &c);
    // MemberNameDiffers lets an empty name match everything, so without the first test a path with
    // no file name would delete a member.
    if (wanted.empty() || MemberNameDiffers(wanted, r.local.substr(sizeof h, h.nameLength))) continue;
    // A member whose two headers disagree is kept.
    if (h.compressedSize != c.compressedSize || h.uncompressedSize != c.uncompressedSize) return;
    bool hasNext = false;
    for (size_t k = i + 1; k < records_.size() && !hasNext; ++k) hasNext = !records_[k]->local.empty();
    bool first = i == 0;  // the first record stays in the chain as a placeholder
    r.local = {};
    r.central = {};
    ArchiveTrace(first ? kTraceFirst : hasNext ? kTraceMiddle : kTraceLast, 8);
    return;
  }
}

// Appends without looking for a member of the same name; to replace one, call Delete first.
void ZIPADDDEL::Add(const char* path) {
  if (!loaded_ || !accepted_ || !path) return;
  std::string file = kdtq::path::ToSlash(path);
  struct stat st;
  if (::stat(kdtq::disk::Name(file).c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return;
  std::string name = kdtq::path::FileNameOf(file);
  std::string data;
  int live = 0;
  for (const auto& r : records_) live += r->local.empty() ? 0 : 1;
  // Blanked records do not count towards the limit, as Write leaves them out.
  if (name.size() > kMaxMemberName || live >= kMaxMembers || !kdtq::ReadWholeFile(file, data) ||
      data.size() > 0xFFFFFFFFu) {
    ArchivePlainBox("implode Error!");
    return;
  }
  LocalHeader h = NewLocalHeader(name.size(), st.st_mtime);

  std::string compressed;
  ImplodeBlock b;
  std::unique_ptr<char[]> work(new char[kImplodeWorkSize]);
  if (ImplodeMember(&b, data, &compressed, work.get()) != 0) {
    ArchivePlainBox("implode Error!");
    return;
  }
  // CRC and compressed size are known only after ImplodeMember ran, and must be set before
  // CentralEntryFor copies the header.
  h.crc = b.crc;
  h.compressedSize = b.compressedCount;
  h.uncompressedSize = static_cast<uint32_t>(data.size());

  // The offset is filled in when the archive is written.
  CentralEntry c = CentralEntryFor(h, kAttrArchive, 0);

  auto r = std::make_unique<Record>();
  AppendRecord(r->ownLocal, h);
  r->ownLocal += name;
  r->ownLocal += compressed;
  AppendRecord(r->ownCentral, c);
  r->ownCentral += name;
  // The views are taken once both buffers are final. The record lives on the heap, so growth of
  // records_ does not move the buffers under them.
  r->local = r->ownLocal;
  r->central = r->ownCentral;
  records_.push_back(std::move(r));
}

void ZIPADDDEL::Write() {
  if (!loaded_ || !accepted_) return;
  std::string out;
  std::vector<uint32_t> offsets;
  ArchiveTrace(kTraceLocal, 8);
  for (const auto& r : records_) {
    if (r->local.empty()) continue;
    LocalHeader h{};
    ReadRecord(r->local, 0, &h);
    offsets.push_back(static_cast<uint32_t>(out.size()));
    out.append(r->local);
    ArchiveTrace(std::string(r->local.substr(sizeof h, h.nameLength)).c_str(), 8);
  }
  // The copy keeps the old end record's comment and disk fields; only counts, size and offset are
  // renewed.
  EndRecord end = end_;
  end.centralOffset = static_cast<uint32_t>(out.size());
  ArchiveTrace(kTraceCentral, 8);
  size_t k = 0;
  for (const auto& r : records_) {
    if (r->central.empty()) continue;
    CentralEntry c{};
    ReadRecord(r->central, 0, &c);
    // Both loops skip the same records, as the two views are filled and blanked together, so
    // offsets[k] belongs to this entry. With local parts of 130 and 90 bytes the offsets are 0 and
    // 130, and the directory starts at 220.
    c.localHeaderOffset = offsets[k++];
    AppendRecord(out, c);
    out.append(r->central.substr(sizeof c));
    ArchiveTrace(std::string(r->central.substr(sizeof c, c.nameLength)).c_str(), 8);
  }
  end.entriesHere = end.entriesTotal = static_cast<uint16_t>(k);
  end.centralSize = static_cast<uint32_t>(out.size() - end.centralOffset);
  AppendRecord(out, end);
  // Offsets were cut to 32 bits above; this size test keeps an archive in which one could have
  // wrapped from being written.
  if (out.size() > 0xFFFFFFFFu || !kdtq::AtomicWriteFile(path_, out)) ArchivePlainBox("Zip file save error!");
}
