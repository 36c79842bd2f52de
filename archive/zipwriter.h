#pragma once
// The archive writer: packs a list of files into a new archive, each file
// imploded in memory and written with its finished header in one piece (no
// going back into the archive). The archive is written, buffered, to a
// temporary file beside its path and takes the path's place only when it is
// complete.
//
// A member is made in two steps: PrepareMember looks the file up, reads it and
// implodes it into a buffer of its own, touching nothing but the parameter
// block and work area it is given (so members can be made on several threads
// at once); ZIPFILE::AddPrepared then appends it, in order, to the archive.
#include <sys/types.h>

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "archive/dclcodec.h"
#include "archive/zipformat.h"

namespace kdtq {
class AtomicFileWriter;
}

// Parameter block shared by implode and its two callbacks: one member's bytes
// in, its compressed bytes out, both in memory.
struct ImplodeBlock {
  std::string_view source;
  size_t readPos = 0;
  std::string* packed = nullptr;  // compressed bytes are appended here
  unsigned int type = kDclBinary;
  unsigned int dictSize = kDclDict4096;
  uint32_t crc = 0;               // running CRC-32 of the bytes read
  uint32_t compressedCount = 0;   // bytes written to packed
  DclReadFn read = nullptr;
  DclWriteFn write = nullptr;
};

unsigned int ReadImplodeBlock(char* buffer, unsigned int* size, void* param);
void WriteImplodeBlock(char* buffer, unsigned int* size, void* param);
// Implodes source into *packed with the block's coding; the codec's result
// (0 success). The block's crc and compressedCount describe the member after.
// work (kImplodeWorkSize bytes, whatever they hold) is cleared first.
unsigned int ImplodeMember(ImplodeBlock* block, std::string_view source, std::string* packed, char* work);

// One member made ready apart from any archive.
struct PreparedMember {
  enum Outcome {
    kReady,          // packed holds the imploded bytes
    kMissing,        // no such file: passed over
    kCannotOpen,     // not a file, too large, name too long, or not readable
    kTooLarge,       // grew past what a member holds while it was read
    kImplodeFailed,  // the codec refused it
  };
  Outcome outcome = kMissing;
  std::string path;  // as given
  std::string name;  // the member name: the file name part of the path
  time_t mtime = 0;
  bool readOnly = false;
  uint32_t crc = 0;
  uint32_t size = 0;
  uint32_t compressedSize = 0;
  std::string packed;
};

// A file packed from bytes held in memory instead of from the disk (one about
// to be written): its bytes and the time it will carry.
struct HeldMember {
  std::string_view data;
  time_t mtime = 0;
};
// Held files by the path they are packed under.
using HeldMembers = std::map<std::string, HeldMember>;

// Looks path up, reads it and implodes it with block's coding into the
// result's own buffer; block and work (kImplodeWorkSize bytes, whatever they
// hold) serve this one call. A path in held is packed from its bytes there
// (read-only as the file it replaces is, if there is one).
PreparedMember PrepareMember(const char* path, ImplodeBlock* block, char* work, const HeldMembers* held = nullptr);

class ZIPFILE {
 public:
  enum AddResult { kAdded = 0, kMissing = 1, kFailed = -1 };

  explicit ZIPFILE(ImplodeBlock* block);
  ~ZIPFILE();  // an archive not closed is discarded
  ZIPFILE(const ZIPFILE&) = delete;
  ZIPFILE& operator=(const ZIPFILE&) = delete;

  // Starts the archive (".zip" appended when the file name has no dot); with
  // image, the archive is made there instead of on disk (cleared first, and
  // whole only once Close returned true). 0 success, 1 failure.
  int Create(const char* path, std::string* image = nullptr);
  // Adds one file as the next member (from held when it is there). A missing
  // file is passed over; a failed member leaves nothing behind in the archive.
  AddResult AddFile(const char* path, char* work, const HeldMembers* held = nullptr);
  // Appends a member made by PrepareMember as the next one, with its log lines;
  // the same result as AddFile on its path.
  AddResult AddPrepared(const PreparedMember& member);
  // Whether the archive is still being written (no write has failed).
  bool Writing() const;
  bool WriteCentralDirectory();
  bool WriteEndRecord();
  // Puts the finished archive in place. false when anything failed.
  bool Close();

  const std::string& Path() const { return path_; }
  int Count() const { return count_; }

 private:
  struct Entry {
    kdtq::zip::CentralEntry entry;
    std::string name;
  };
  bool Put(const void* data, size_t size);
  int64_t Tell() const;  // where the next byte goes, -1 when nowhere

  ImplodeBlock* block_;
  std::vector<Entry> central_;
  kdtq::zip::EndRecord end_{};
  std::unique_ptr<kdtq::AtomicFileWriter> out_;
  std::string* image_ = nullptr;  // the archive in memory, instead of out_
  bool imageOpen_ = false;
  std::string path_;
  uint32_t centralSize_ = 0;
  int count_ = 0;
  uint32_t centralOffset_ = 0;
};

// argv[0] ignored; options "-a" (ASCII coding), "-1", "-2", "-4" (dictionary of
// 1024, 2048, 4096 bytes); the first other argument is the archive, the rest are
// the files to pack in order. Result: 0 when the archive was written with every
// file that exists, -1 when it was not written (the old archive is kept). The
// files of held are packed from their bytes there; with image the archive is
// made there, the disk left as it is.
int ZipArchiveDriver(int argc, const char* const* argv, const HeldMembers* held = nullptr,
                     std::string* image = nullptr);
