#pragma once
// Editing an archive in memory: delete members by file name, add files as new
// members, write the archive anew in place of the old one.
#include <memory>
#include <string>
#include <vector>

#include "archive/zipformat.h"

class ZIPADDDEL {
 public:
  explicit ZIPADDDEL(const char* archivePath);
  ZIPADDDEL(const ZIPADDDEL&) = delete;
  ZIPADDDEL& operator=(const ZIPADDDEL&) = delete;

  bool Accepted() const { return accepted_; }
  void Delete(const char* path);
  void Add(const char* path);
  void Write();

 private:
  struct Record {
    std::string_view local;    // header + name + compressed data; empty when deleted
    std::string_view central;  // entry + name; empty when deleted
    std::string ownLocal;      // buffers of an added member
    std::string ownCentral;
  };
  void Locate();

  std::string path_;
  std::string image_;
  bool loaded_ = false;
  bool accepted_ = false;
  std::vector<std::unique_ptr<Record>> records_;
  kdtq::zip::EndRecord end_{};
};
