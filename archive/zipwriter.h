#pragma once
// The archive writer: packs a list of files into a new archive, each file
// streamed through the DCL implode codec. The archive is written to a temporary
// file beside its path and takes the path's place only when it is complete.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "archive/dclcodec.h"
#include "archive/zipformat.h"

namespace kdtq {
class AtomicFileWriter;
}

// Parameter block shared by implode and its two callbacks.
struct ImplodeBlock {
  std::FILE* input = nullptr;
  kdtq::AtomicFileWriter* output = nullptr;
  unsigned int type = kDclBinary;
  unsigned int dictSize = kDclDict4096;
  uint32_t crc = 0;               // running CRC-32 of the bytes read
  uint32_t compressedCount = 0;   // bytes written to the archive
  DclReadFn read = nullptr;
  DclWriteFn write = nullptr;
  uint64_t bytesRead = 0;
  bool readFailed = false;
  bool writeFailed = false;
};

unsigned int ReadImplodeBlock(char* buffer, unsigned int* size, void* param);
void WriteImplodeBlock(char* buffer, unsigned int* size, void* param);

class ZIPFILE {
 public:
  enum AddResult { kAdded = 0, kMissing = 1, kFailed = -1 };

  explicit ZIPFILE(ImplodeBlock* block);
  ~ZIPFILE();  // an archive not closed is discarded
  ZIPFILE(const ZIPFILE&) = delete;
  ZIPFILE& operator=(const ZIPFILE&) = delete;

  // Starts the archive (".zip" appended when the file name has no dot).
  // 0 success, 1 failure.
  int Create(const char* path);
  // Adds one file as the next member. A missing file is passed over; a failed
  // member leaves nothing behind in the archive.
  AddResult AddFile(const char* path, char* work);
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
  AddResult Skip(const std::string& name);

  ImplodeBlock* block_;
  std::vector<Entry> central_;
  kdtq::zip::EndRecord end_{};
  std::unique_ptr<kdtq::AtomicFileWriter> out_;
  std::string path_;
  int64_t localOffset_ = 0;
  uint32_t centralSize_ = 0;
  int count_ = 0;
  uint32_t centralOffset_ = 0;
  uint32_t uncompressedSize_ = 0;
};

// argv[0] ignored; options "-a" (ASCII coding), "-1", "-2", "-4" (dictionary of
// 1024, 2048, 4096 bytes); the first other argument is the archive, the rest are
// the files to pack in order. Result: 0 when the archive was written with every
// file that exists, -1 when it was not written (the old archive is kept).
int ZipArchiveDriver(int argc, const char* const* argv);
