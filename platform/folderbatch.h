#pragma once
// Putting many whole files into one folder at once, each as a crash-safe
// replace, without paying a data sync and a folder sync per file one after the
// other. Each file is written into a private scratch folder inside the target
// ("<folder>/.unpack-XXXXXX/", made at the first file) and handed to a sync
// queue at once, so the disk takes the data of all of them together while the
// next ones are written; Commit waits for every sync, gives each file its name
// in the target by one rename and syncs the target folder once. A write that
// fails, a full disk or a kill at any moment leaves every file of the target
// its old bytes or its new ones, never a half file under a real name (a kill
// leaves the scratch folder, which the next start clears away).
#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/syncqueue.h"

namespace kdtq {

class FolderBatch {
 public:
  // folder: the target, as the system holds it.
  explicit FolderBatch(const std::string& folder);
  ~FolderBatch();  // what was not put in place goes with the scratch folder
  FolderBatch(const FolderBatch&) = delete;
  FolderBatch& operator=(const FolderBatch&) = delete;

  // The file name (no folder) of the target is to hold data; a later file of
  // the same name takes the place of an earlier one. false when it could not be
  // written (the target's file then stays as it is).
  bool Add(const std::string& name, std::string_view data);
  // The same with the bytes of the file from (the system's path); false also
  // when it cannot be read.
  bool Copy(const std::string& from, const std::string& name);

  // Puts every file added in place. Returns the number of names that could not
  // be (each keeps its old file); the batch is empty afterwards.
  int Commit();
  // After Commit: whether name took its new bytes.
  bool Placed(const std::string& name) const;

 private:
  struct File {
    std::string name;     // the system's name in the target
    std::string scratch;  // on disk, in the scratch folder
    size_t sync = 0;      // its number in the sync queue
  };
  bool MakeScratch();
  void RemoveScratch();

  std::string folder_;  // the target as the system holds it, ending with '/'
  std::string scratch_;  // on disk, ending with '/'; empty until the first file
  size_t made_ = 0;      // scratch files made so far (their names)
  std::vector<File> files_;
  std::unordered_map<std::string, size_t> latest_;  // name -> its index in files_
  std::unordered_map<std::string, bool> placed_;
  io::SyncQueue syncs_;
};

}  // namespace kdtq
